// The move wait: the command table's second column, the clocks and the game
// loop's log lines. The run's folder has the key files but no book, so the
// book has no move and every engine move is searched. The engine is made
// white by "new" and "go" and makes its first move at once; each case's
// lines follow that move.
#include <gtest/gtest.h>

#include <cstdio>

#include "EngineRun.h"
#include "Scripts.h"

namespace protocol_test {
namespace {

const std::string ENGINE_WHITE_STARTS = HANDSHAKE + ACCEPTED + lines({"new", "go"});
const std::string START_POSITION_TEXT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n";
const std::string WAITING = "Obtinem mutarea adversarului...\n";
const std::string REPLY = "Tabla curenta dupa mutarea adversarului:";

using Colours = std::vector<std::string>;
const Colours W = {"WHITE"};
const Colours WW = {"WHITE", "WHITE"};
const Colours WWW = {"WHITE", "WHITE", "WHITE"};
const Colours WB = {"WHITE", "BLACK"};
const Colours WBW = {"WHITE", "BLACK", "WHITE"};

struct MoveWaitCase {
  const char* name;
  std::string afterFirstMove;
  Colours searches; // the colour of each search in turn, one per move sent
  std::vector<std::string> logHas;
  std::vector<std::string> logHasNot;
};

const MoveWaitCase MOVE_WAIT_CASES[] = {
    {"ClockLinesSetBothClocks",
     lines({"time 3000", "otim 2000", "usermove Nc6", "quit"}),
     WW,
     {WAITING + "Time Xboard: 3000" + REPLY + "Nc6\n", "Time left 3000. Time per move 760.\n",
      "Enemy Time left 2000. Time per move 760.\n"},
     {}},
    {"OtimeLineIsTheOpponentsClock",
     lines({"otime 700", "time 800", "usermove Nc6", "quit"}),
     WW,
     {"Time Xboard: 800" + REPLY, "Time left 800. ", "Enemy Time left 700. "},
     {"Time Xboard: 700"}},
    {"OtimLineLeavesTheEngineClock",
     lines({"otim 5000", "usermove Nc6", "quit"}),
     WW,
     // No time line: no clock, so the search has no time limit.
     {"Time left 0. Time per move 2147483647.\nEnemy Time left 5000. "},
     {"Time Xboard", "\nTime left 5000"}},
    {"ClockLineWithoutNumberChangesNothing",
     lines({"time 900", "otim 400", "time", "time abc", "otim", "otim x", "usermove Nc6", "quit"}),
     WW,
     {"Time Xboard: 900" + REPLY, "Time left 900. ", "Enemy Time left 400. "},
     {"Time Xboard: 0"}},
    {"LatestClockLineCounts",
     lines({"time 100", "time 200", "usermove Nc6", "quit"}),
     WW,
     {"Time Xboard: 100Time Xboard: 200" + REPLY, "Time left 200. "},
     {}},
    // "go" makes the engine move at once, for the side on move.
    {"GoMakesTheEngineMoveAtOnce", lines({"go", "go", "computer", "force"}), WBW, {WAITING}, {}},
    {"QuitEnds", lines({"quit", "usermove Nc6"}), W, {WAITING}, {REPLY}},
    {"EndOfInputEnds", "", W, {WAITING}, {REPLY}},
    // In force mode the move is applied without an answer.
    {"CommandsKeepTheWaitForceTakesTheMoveSilently",
     lines({"force", "computer", "random", "post", "hard", "usermove Nc6", "quit"}),
     W,
     {"Mutare fara raspuns (force):Nc6\n"},
     {REPLY}},
    {"CrLfLines",
     "time 3000\r\notim 2000\r\nusermove Nc6\r\nquit\r\nusermove Nb8\r\n",
     WW,
     {"Time Xboard: 3000" + REPLY + "Nc6\n", "Enemy Time left 2000. "},
     {}},
    // The engine's move is taken back first, so that a3 is legal for white.
    {"WhiteMakesEngineBlack",
     lines({"undo", "white", "usermove a3", "quit"}),
     WB,
     {REPLY + "a3\n"},
     {}},
    {"BlackThenGoMakesEngineBlack", lines({"black", "go", "quit"}), WB, {}, {REPLY}},
    {"BlackMakesEngineWhite", lines({"black", "usermove Nc6", "quit"}), WW, {REPLY + "Nc6\n"}, {}},
    // The word is cut where its line's first piece ends; it is no move.
    {"LongMoveWordIsOneMove",
     "usermove " + std::string(300, 'x') + "\nusermove Nc6\nquit\n",
     WW,
     {"Mutare ilegala refuzata:" + std::string(90, 'x') + "\n", REPLY + "Nc6\n"},
     {}},
    {"PieceOf99ThenMove", std::string(99, 'x') + "usermove Nc6\nquit\n", WW, {REPLY + "Nc6\n"}, {}},
    // After the result the move is applied and not answered.
    {"GarbageIgnored",
     "\x01\x02\xfe\xff\n\t\n\n\r\n" + std::string(1000, '#') + "\nresult 1-0 {White mates}\n" +
         "usermove Nc6\nquit\n",
     W,
     {"Mutare fara raspuns (force):Nc6\n"},
     {REPLY}},
};

void expectEveryMoveSearchedAndLogged(const EngineRun& run, const std::string& log) {
  for (const std::string& move : movesSent(run.output))
    EXPECT_NE(log.find("Mutarea este " + move + " \n"), std::string::npos) << move;
}

EngineRun runWithKeysOnly(const std::string& input) {
  RunOptions options;
  options.data = DataFiles::KeysOnly;
  return runEngine(input, options);
}

// A run that started as white and left the book at once; returns its log.
std::string expectWhiteGameWithoutBook(const EngineRun& run) {
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_EQ(run.output.rfind(FEATURES, 0), 0u) << run.ending();
  EXPECT_EQ(run.files.size(), 1u) << "one log, named when the game started\n" << run.ending();
  const std::string log = run.file(WHITE_LOG);
  EXPECT_EQ(log.rfind(PLAYING_WHITE + START_POSITION_TEXT, 0), 0u) << log;
  EXPECT_NE(log.find("Exiting OPENINGS Area!\n\nEngine WHITE:\n"), std::string::npos) << log;
  expectEveryMoveSearchedAndLogged(run, log);
  return log;
}

void PrintTo(const MoveWaitCase& c, std::ostream* out) { *out << c.name; }

class MoveWait : public testing::TestWithParam<MoveWaitCase> {};

TEST_P(MoveWait, ObeysItsColumnOfTheCommandTable) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  const MoveWaitCase& c = GetParam();
  const EngineRun run = runWithKeysOnly(ENGINE_WHITE_STARTS + c.afterFirstMove);
  const std::string log = expectWhiteGameWithoutBook(run);
  EXPECT_EQ(movesSent(run.output).size(), c.searches.size()) << run.ending();
  EXPECT_EQ(searchColours(log), c.searches) << log;
  for (const std::string& text : c.logHas) EXPECT_NE(log.find(text), std::string::npos) << text;
  for (const std::string& text : c.logHasNot) EXPECT_EQ(log.find(text), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Protocol, MoveWait, testing::ValuesIn(MOVE_WAIT_CASES), CaseName());

// The rows of a board dump, rank 8 first, from a FEN piece placement.
std::string dumpRows(const std::string& placement) {
  std::string rows, row;
  for (char c : placement + "/") {
    if (c == '/') {
      rows += row + "\n";
      row.clear();
    } else if (c >= '1' && c <= '8') {
      row += std::string(3 * static_cast<size_t>(c - '0'), ' ');
    } else {
      row += std::string(" ") + c + " ";
    }
  }
  return rows;
}

// "new" in a move wait: the start position again, the engine black, the
// loop in its phase; the next move is applied to the fresh position.
TEST(MoveWaitNew, RestartsThePositionAndMakesTheEngineBlack) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  const EngineRun run =
      runWithKeysOnly(ENGINE_WHITE_STARTS + lines({"new", "usermove e4", "quit"}));
  const std::string log = expectWhiteGameWithoutBook(run);
  EXPECT_EQ(searchColours(log), WB) << log;
  const std::string afterE4 = dumpRows("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR");
  EXPECT_NE(log.find(REPLY + "e4\n" + afterE4 + "\nFLAGS:"), std::string::npos) << log;
}

// The first period is 40 moves, later ones too; the moves to go of each
// search show the count: 40 less the moves made, and 70 less them once it
// has wrapped. The moves made are the game's, from its move number. A clock
// of 99 centiseconds keeps every share a few milliseconds, so every search
// is short. Each move is made from the start position again, set up by
// setboard with the move number the game has reached, and "go": so no reply
// can be refused, whatever the engine played.
TEST(MoveCounter, WrapsAfterFortyMovesAndCountsAgain) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  std::string script = ENGINE_WHITE_STARTS;
  for (int reply = 0; reply < 42; ++reply)
    script += lines({"time 99", "otim 99", "force",
                     "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 " +
                         std::to_string(reply + 2),
                     "go"});
  const EngineRun run = runWithKeysOnly(script + "quit\n");
  const std::string log = expectWhiteGameWithoutBook(run);

  // The first search: no clock line yet, so no time limit.
  std::vector<int> expected = {2147483647};
  for (int made = 1; made < 40; ++made) expected.push_back(99 / (40 - made) * 10);
  for (int made = 0; made < 3; ++made) expected.push_back(99 / (70 - made) * 10);
  std::vector<int> perMove;
  const std::string budget = "Engine WHITE:\nTime left ";
  for (size_t at = log.find(budget); at != std::string::npos; at = log.find(budget, at + 1)) {
    int left = 0, share = 0;
    if (std::sscanf(log.c_str() + at + budget.size(), "%d. Time per move %d.", &left, &share) == 2)
      perMove.push_back(share);
  }
  EXPECT_EQ(perMove, expected);
}

} // namespace
} // namespace protocol_test
