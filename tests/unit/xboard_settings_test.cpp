// The XBoard lines that set the engine's settings and its time control,
// read in-process: "memory" and "option" into the game's options, "level"
// and "st" as one time control, "new" ending "sd".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "driver/game/Game.h"
#include "protocol/ClockLines.h"
#include "protocol/Xboard.h"

namespace {

struct OptionsCase {
  const char* what;
  std::vector<std::string> lines;
  Options expected;
};

Options with(bool ownBook, int32_t memory, bool debugLog, const std::string& folder) {
  Options options;
  options.ownBook = ownBook;
  options.treeMemoryMb = memory;
  options.debugLog = debugLog;
  options.debugLogFolder = folder;
  return options;
}

const OptionsCase OPTIONS_CASES[] = {
    {"NothingSent", {}, with(true, 0, true, "")},
    {"Memory", {"memory 32\n"}, with(true, 32, true, "")},
    {"MemoryNotAboveZeroOrWithoutNumberIgnored",
     {"memory 64\n", "memory 0\n", "memory -5\n", "memory\n", "memory x\n"},
     with(true, 64, true, "")},
    {"BookOff", {"option OwnBook=0\n"}, with(false, 0, true, "")},
    {"BookOffAndOnAgain", {"option OwnBook=0\n", "option OwnBook=1\n"}, with(true, 0, true, "")},
    {"LogOff", {"option Debug Log=0\n"}, with(true, 0, false, "")},
    {"LogFolderWithBlanks",
     {"option Debug Log Folder=/home/me/chess logs\n"},
     with(true, 0, true, "/home/me/chess logs")},
    {"LogFolderEmptiedAgain",
     {"option Debug Log Folder=logs\n", "option Debug Log Folder=\n"},
     with(true, 0, true, "")},
    // A value that does not fit, a name not offered or no value: unchanged.
    {"WrongValuesAndNamesIgnored",
     {"option OwnBook=yes\n", "option OwnBook\n", "option ownbook=0\n", "option Hash=16\n",
      "option Debug Log=2\n", "option\n"},
     with(true, 0, true, "")},
};

class XboardOptions : public testing::TestWithParam<OptionsCase> {};

TEST_P(XboardOptions, ReadIntoTheGamesOptions) {
  joc.options = Options{};
  for (const std::string& line : GetParam().lines) {
    std::string text = line;
    if (text.rfind("memory", 0) == 0)
      xboard.memoryCommandXboardToEngine(&text[0]);
    else
      xboard.optionCommandXboardToEngine(&text[0]);
  }
  const Options& expected = GetParam().expected;
  EXPECT_EQ(joc.options.ownBook, expected.ownBook);
  EXPECT_EQ(joc.options.treeMemoryMb, expected.treeMemoryMb);
  EXPECT_EQ(joc.options.debugLog, expected.debugLog);
  EXPECT_EQ(joc.options.debugLogFolder, expected.debugLogFolder);
  joc.options = Options{};
}

INSTANTIATE_TEST_SUITE_P(Unit, XboardOptions, testing::ValuesIn(OPTIONS_CASES), NamedByWhat());

// The time control after each line of a sequence: whichever of "level" and
// "st" came last holds alone.
struct ControlCase {
  const char* what;
  std::vector<std::string> lines;
  int64_t fixedMoveMs;
  int32_t periodMoves;
  int64_t incrementMs;
};

const ControlCase CONTROL_CASES[] = {
    {"StAlone", {"st 5\n"}, 5000, MOVES_PER_CONTROL, 0},
    {"LevelAlone", {"level 30 2 3\n"}, 0, 30, 3000},
    {"LevelAfterSt", {"st 0.05\n", "level 0 5 0\n"}, 0, 0, 0},
    {"StAfterLevel", {"level 30 2 3\n", "st 2\n"}, 2000, MOVES_PER_CONTROL, 0},
    {"StLevelSt", {"st 1\n", "level 30 2 3\n", "st 2\n"}, 2000, MOVES_PER_CONTROL, 0},
    // A line that is refused replaces nothing.
    {"RefusedLevelKeepsSt", {"st 1\n", "level 30\n"}, 1000, MOVES_PER_CONTROL, 0},
    {"RefusedStKeepsLevel", {"level 30 2 3\n", "st 0\n"}, 0, 30, 3000},
};

class XboardTimeControl : public testing::TestWithParam<ControlCase> {};

TEST_P(XboardTimeControl, TheLastLineHoldsAlone) {
  Clock clock;
  for (const std::string& line : GetParam().lines) {
    if (line.rfind("st", 0) == 0)
      readStLine(line.c_str(), clock);
    else
      readLevelLine(line.c_str(), clock);
  }
  EXPECT_EQ(clock.fixedMoveMs, GetParam().fixedMoveMs);
  EXPECT_EQ(clock.periodMoves, GetParam().periodMoves);
  EXPECT_EQ(clock.incrementMs, GetParam().incrementMs);
}

INSTANTIATE_TEST_SUITE_P(Unit, XboardTimeControl, testing::ValuesIn(CONTROL_CASES), NamedByWhat());

// "new" ends the depth limit of "sd" and keeps the time control.
TEST(XboardNew, EndsTheDepthLimitAndKeepsTheTimeControl) {
  const Clock before = joc.clock;
  char sd[] = "sd 1\n", st[] = "st 3\n", newLine[] = "new\n";
  xboard.sdCommandXboardToEngine(sd);
  xboard.stCommandXboardToEngine(st);
  ASSERT_EQ(joc.clock.depthLimit, 1);
  xboard.newCommandXboardToEngine(newLine);
  EXPECT_EQ(joc.clock.depthLimit, 0);
  EXPECT_EQ(joc.clock.fixedMoveMs, 3000);
  joc.clock = before;
}

} // namespace
