// The debug log as the game loop opens it: in the folder the front end set,
// named after the engine's colour, a new log for each new game that never
// replaces an earlier game's, and none at all with the log switched off.
#include "TestSupport.h"
#include "driver/GameLoop.h"
#include "driver/game/Game.h"

namespace {

// The game's settings and colour, put back when a test ends.
class GameSettings {
public:
  GameSettings() : options_(joc.options), colour_(joc.gameColor), games_(joc.gamesStarted) {}
  ~GameSettings() {
    closeDebugLogFile();
    joc.options = options_;
    joc.gameColor = colour_;
    joc.gamesStarted = games_;
  }

private:
  const Options options_;
  const uint8_t colour_;
  const int32_t games_;
};

} // namespace

TEST(DebugLogOptions, OneLogPerGameInTheFolderSet) {
  ScratchFolder scratch;
  GameSettings keep;
  joc.options.debugLogFolder = scratch.path.string();
  joc.options.debugLog = true;
  struct OneGame {
    uint8_t colour;
    const char* log;
    const char* playing;
  };
  const OneGame games[] = {
      {WHITE, "VornkelDebugFile_WHITE.txt", "VornkelEngine is playing WHITE\n"},
      {BLACK, "VornkelDebugFile_BLACK.txt", "VornkelEngine is playing BLACK\n"},
      {WHITE, "VornkelDebugFile_WHITE-2.txt", "VornkelEngine is playing WHITE\n"},
  };
  closeDebugLogFile();
  for (const OneGame& game : games) {
    joc.gameColor = game.colour;
    joc.gamesStarted += 1;
    startNewGameLog();
    debugLog("the game of %s\n", game.log);
  }
  closeDebugLogFile();
  for (const OneGame& game : games)
    EXPECT_EQ(contentOf(scratch.path / game.log),
              std::string(game.playing) + "the game of " + game.log + "\n")
        << game.log;

  joc.options.debugLog = false;
  joc.gamesStarted += 1;
  startNewGameLog();
  EXPECT_EQ(debug_file, nullptr) << "the log switched off";
  debugLog("dropped\n");
  EXPECT_FALSE(std::filesystem::exists(scratch.path / "VornkelDebugFile_WHITE-3.txt"));
}
