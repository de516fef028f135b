// The debug log of a UCI process: one log per game, named after the
// engine's colour in that game, whatever the process played before; a
// working folder that takes no file sends the log to the user's state
// folder, which the engine names once. And a fixed time a move, judged by
// the log's own numbers: the level-4 search runs with all of the time but
// the answer's margin, and its line reaches the front end when it completes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "EngineRun.h"
#include "Scripts.h"

namespace protocol_test {
namespace {

namespace fs = std::filesystem;

const std::string UCI_START = lines({"uci", "isready"});
const std::string KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

std::vector<std::string> bestmoves(const std::string& output) {
  std::vector<std::string> moves;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("bestmove ", 0) == 0) moves.push_back(line.substr(9));
  return moves;
}

// One game of a UCI session: its lines and the log it must leave.
struct UciGame {
  std::vector<std::string> commands; // up to and with its "go"
  std::string log;                   // the log's name
  std::string playing;               // its first line
  std::string position;              // in its log alone: the position it was to move in
};

// Four games in one process, the engine white, black, white, black: each
// leaves a log of its own, the later ones of a colour numbered, and each
// log holds its own game's position and no other's.
TEST(UciDebugLog, OneLogPerGameNamedAfterTheEnginesColour) {
  ASSERT_TRUE(bookBuilt()) << "the build has made no key files or no book";
  const std::vector<UciGame> games = {
      {{"ucinewgame", "position startpos", "go depth 4"},
       WHITE_LOG,
       PLAYING_WHITE,
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w"},
      {{"ucinewgame", "position startpos moves e2e4", "go depth 4"},
       BLACK_LOG,
       PLAYING_BLACK,
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b"},
      {{"position fen " + KIWIPETE, "go depth 4"},
       "VornkelDebugFile_WHITE-2.txt",
       PLAYING_WHITE,
       KIWIPETE.substr(0, KIWIPETE.find(" w ") + 2)},
      {{"ucinewgame", "position startpos moves d2d4", "go depth 4"},
       "VornkelDebugFile_BLACK-2.txt",
       PLAYING_BLACK,
       "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b"},
  };
  std::string input = UCI_START;
  for (const UciGame& game : games) input += lines(game.commands);
  RunOptions options;
  options.data = DataFiles::KeysAndBook;
  const EngineRun run = runEngine(input + "quit\n", options);
  ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  ASSERT_EQ(bestmoves(run.output).size(), games.size()) << run.ending();
  EXPECT_EQ(run.files.size(), games.size()) << run.ending();
  for (const UciGame& game : games) {
    const std::string log = run.file(game.log);
    EXPECT_EQ(log.rfind(game.playing, 0), 0u) << game.log << "\n" << run.ending();
    EXPECT_EQ(countOf(log, "VornkelEngine is playing"), 1u) << game.log << "\n" << log;
    for (const UciGame& other : games)
      EXPECT_EQ(log.find(other.position) != std::string::npos, &other == &game)
          << game.log << " and " << other.position << "\n"
          << log;
  }
  EXPECT_TRUE(run.stateFiles.empty()) << run.ending();
}

// A working folder the engine may not write: the log goes to the state
// folder, and "info string debug log: PATH" says where, once for the log.
TEST(UciDebugLog, AFolderThatTakesNoFileSendsTheLogToTheStateFolder) {
  ASSERT_TRUE(bookBuilt()) << "the build has made no key files or no book";
  if (!canRunUnprivileged())
    GTEST_SKIP() << "running as root, and the user nobody cannot run the engine here";
  RunOptions options;
  options.data = DataFiles::KeysAndBook;
  options.unprivileged = true;
  options.prepare = [](const std::string& folder) {
    fs::permissions(folder,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  };
  // Black's only move is Ka7, so the second list extends the game: one game.
  const std::string fen = "position fen k7/2K5/8/8/8/8/8/1R6 b - - 0 1";
  const std::string input =
      UCI_START + lines({fen, "go depth 4", fen + " moves a8a7 b1b2", "go depth 4", "quit"});
  const EngineRun run = runEngine(input, options);
  ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_EQ(bestmoves(run.output).size(), 2u) << run.ending();
  EXPECT_TRUE(run.files.empty()) << run.ending();
  const std::string told =
      "info string debug log: " + (fs::path(run.stateFolder) / BLACK_LOG).string() + "\n";
  EXPECT_EQ(countOf(run.output, told), 1u) << run.ending();
  EXPECT_EQ(countOf(run.output, "info string debug log: "), 1u) << run.ending();
  ASSERT_EQ(run.stateFiles.count(BLACK_LOG), 1u) << run.ending();
  EXPECT_EQ(run.stateFiles.at(BLACK_LOG).rfind(PLAYING_BLACK, 0), 0u) << run.ending();
}

// The number after `text` in `log` at its first occurrence, or -1.
long numberAfter(const std::string& log, const std::string& text) {
  const size_t at = log.find(text);
  return at == std::string::npos ? -1 : std::strtol(log.c_str() + at + text.size(), nullptr, 10);
}

// "go movetime 50": no reserve for later moves, so level 4 starts with the
// 50 ms less the answer's 5 ms; once the log says level 4 completed, its
// "info depth 4" line was sent. Whether it completes in 45 ms depends on the
// machine's load; what it was given does not.
TEST(UciFixedTime, MovetimeFiftyGivesLevelFourItsTime) {
  ASSERT_TRUE(bookBuilt()) << "the build has made no key files or no book";
  RunOptions options;
  options.data = DataFiles::KeysAndBook;
  const std::string input =
      UCI_START + lines({"position fen " + KIWIPETE, "go movetime 50", "isready", "quit"});
  const EngineRun run = runEngine(input, options);
  ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  ASSERT_EQ(bestmoves(run.output).size(), 1u) << run.ending();
  const std::string log = run.file(WHITE_LOG);
  EXPECT_EQ(numberAfter(log, "Time left 0. Time per move "), 50) << log;
  const long given = numberAfter(log, "Starting Iterative deepening with duration ");
  EXPECT_LE(given, 45) << log;
  EXPECT_GE(given, 40) << "a few ms may pass before the search starts\n" << log;
  const bool completed = log.find("-->S-a generat complet nivelul 4") != std::string::npos;
  EXPECT_EQ(run.output.find("\ninfo depth 4 ") != std::string::npos, completed) << run.ending();
}

} // namespace
} // namespace protocol_test
