// What engine scripts and GUIs ask of an XBoard engine, as transcripts of
// their lines (python-chess's calls; pychess's analysers; version-1 front
// ends that end their lines with CR LF): every request a client waits on
// gets its line, and no answer a client shows as a dialog comes where none
// is due. The run's folder has the key files but no book, so every engine
// move is searched; each session is refereed as a whole.
#include <gtest/gtest.h>

#include <cstdio>

#include "EngineRun.h"
#include "Referee.h"
#include "Scripts.h"

namespace protocol_test {
namespace {

const std::string SET_UP = HANDSHAKE + ACCEPTED;
// White mates at once with Rd8; black to move there has no move.
const std::string MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
// Black to move, stalemated.
const std::string BLACK_STALEMATED = "k7/8/1Q6/8/8/8/8/7K b - - 0 1";
const std::string EMPTY_BOARD = "8/8/8/8/8/8/8/8 w - - 0 1";

EngineRun runWithKeysOnly(const std::string& input) {
  RunOptions options;
  options.data = DataFiles::KeysOnly;
  return runEngine(input, options);
}

// --- the game's end, said again ------------------------------------------------

struct AnswerCase {
  const char* name;
  std::vector<std::string> afterHandshake;
  std::string answers; // the whole output after the features
};

const AnswerCase ANSWER_CASES[] = {
    // python-chess plays the mate, then asks once more on the finished board.
    {"TheEnginesMateSaidAgain",
     {"new", "force", "setboard " + MATE_IN_ONE, "go", "force", "go", "ping 1", "quit"},
     "move Rd8+\n1-0 {White mates}\n1-0 {White mates}\npong 1\n"},
    {"TheEnginesResignationSaidAgain",
     {"new", "force", "setboard " + MATE_IN_ONE, "usermove d1d8", "go", "go", "ping 1", "quit"},
     "1-0 {BLACK resigns}\n1-0 {BLACK resigns}\npong 1\n"},
    {"TheEnginesStalemateClaimSaidAgain",
     {"new", "force", "setboard " + BLACK_STALEMATED, "go", "go", "ping 1", "quit"},
     "1/2-1/2 {Stalemate}\n1/2-1/2 {Stalemate}\npong 1\n"},
    // A result line on a board with moves left: no move, and nothing to say.
    {"NothingAfterAResultWithMovesLeft",
     {"new", "force", "usermove e4", "result 1-0 {White resigns}", "go", "ping 1", "quit"},
     "pong 1\n"},
    // python-chess's Limit(nodes=...) sends "nps 1"; the features said
    // nps=0, and the line itself is read without an error. Other unknown
    // lines keep theirs.
    {"NpsReadOtherUnknownLinesRefused",
     {"nps 1", "nps", "npsx 1", "depth 8", "ping 1", "quit"},
     "Error (unknown command): npsx 1\nError (unknown command): depth 8\npong 1\n"},
    // A refused position: the protocol's error line, never a dialog.
    {"RefusedPositionWithoutDialog",
     {"new", "setboard " + EMPTY_BOARD, "ping 1", "quit"},
     "Error (illegal position): setboard " + EMPTY_BOARD + "\npong 1\n"},
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class ClientWaits : public testing::TestWithParam<AnswerCase> {};

TEST_P(ClientWaits, EveryRequestGetsItsLine) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  const AnswerCase& c = GetParam();
  const std::string input = SET_UP + lines(c.afterHandshake);
  const EngineRun run = runWithKeysOnly(input);
  ASSERT_FALSE(run.hung) << run.ending();
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_EQ(run.output, FEATURES + c.answers) << run.ending();
  EXPECT_EQ(refereeFault(input, run.output), "") << run.ending();
}

INSTANTIATE_TEST_SUITE_P(Protocol, ClientWaits, testing::ValuesIn(ANSWER_CASES), CaseName());

// --- one time control at a time; sd until new ---------------------------------

// The "Time per move" figure of each search, from the log.
std::vector<int> sharesLogged(const std::string& log) {
  std::vector<int> shares;
  const std::string heading = "Engine WHITE:\nTime left ";
  for (size_t at = log.find(heading); at != std::string::npos; at = log.find(heading, at + 1)) {
    int left = 0, share = 0;
    if (std::sscanf(log.c_str() + at + heading.size(), "%d. Time per move %d.", &left, &share) == 2)
      shares.push_back(share);
  }
  return shares;
}

// "st" then "level" and back: each search has the control last sent (a
// second a move; 300 s over the whole game's 30 moves; two seconds).
TEST(OneTimeControl, LevelAndStReplaceEachOther) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  const std::string input =
      SET_UP + lines({"new", "st 1", "go", "level 0 5 0", "time 30000", "otim 30000",
                      "usermove Nc6", "st 2", "usermove Nb8", "quit"});
  const EngineRun run = runWithKeysOnly(input);
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_EQ(sharesLogged(run.file(WHITE_LOG)), (std::vector<int>{1000, 10000, 2000}))
      << run.file(WHITE_LOG);
  EXPECT_EQ(refereeFault(input, run.output), "") << run.ending();
}

// The levels of the thinking lines of each search, in order, a 0 after
// each move.
std::vector<int> levelsShown(const std::string& output) {
  std::vector<int> levels;
  for (const std::string& line : splitLines(output)) {
    int level = 0, score = 0;
    if (line.rfind("move ", 0) == 0)
      levels.push_back(0);
    else if (std::sscanf(line.c_str(), "%d %d", &level, &score) == 2)
      levels.push_back(level);
  }
  return levels;
}

// python-chess's Limit(depth=1) sends "sd 1": level 4 alone. After "new" the
// limit is gone, and a search without a clock completes level 5 again.
TEST(DepthLimit, EndsWithNew) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  const std::string input = SET_UP + lines({"new", "post", "sd 1", "go", "new", "go", "quit"});
  const EngineRun run = runWithKeysOnly(input);
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_EQ(levelsShown(run.output), (std::vector<int>{4, 0, 4, 5, 0})) << run.ending();
  EXPECT_EQ(refereeFault(input, run.output), "") << run.ending();
}

// --- pychess's analysers ---------------------------------------------------------

// pychess clears an analyser with an empty board between positions. The
// refusal gets the error line alone, and no analysis is shown until a
// position comes again (an "analyze" before it included).
TEST(AnalysisOfARefusedPosition, WaitsSilentlyForTheNextPosition) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  const std::string afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
  const std::string input =
      SET_UP +
      lines({"new", "analyze", "ping 1", "exit", "setboard " + EMPTY_BOARD, "analyze",
             "setboard " + EMPTY_BOARD, "ping 2", "setboard " + afterE4, "ping 3", "exit", "quit"});
  const EngineRun run = runWithKeysOnly(input);
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_EQ(run.output.find("tellusererror"), std::string::npos) << run.ending();
  const std::string refused = "Error (illegal position): setboard " + EMPTY_BOARD + "\n";
  EXPECT_NE(run.output.find("pong 1\n" + refused + refused + "pong 2\n4 "), std::string::npos)
      << "the new position analysed, nothing between\n"
      << run.ending();
  EXPECT_EQ(levelsShown(run.output), (std::vector<int>{4, 5, 4, 5})) << run.ending();
  EXPECT_EQ(refereeFault(input, run.output), "") << run.ending();
}

// --- version 1 with CR LF ------------------------------------------------------

// A version-1 front end whose lines end in CR LF: "xboard" starts the
// session as it does with LF alone, its moves are answered in coordinates
// and its ping too.
TEST(Version1CrLf, XboardStartsTheSession) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  const EngineRun run = runWithKeysOnly("xboard\r\nnew\r\ne2e4\r\nping 1\r\nquit\r\n");
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  const std::vector<std::string> output = splitLines(run.output);
  ASSERT_EQ(output.size(), 2u) << run.ending();
  EXPECT_EQ(movesSent(run.output).size(), 1u) << run.ending();
  EXPECT_EQ(output[1], "pong 1") << run.ending();
  EXPECT_EQ(refereeFault(lines({"xboard", "new", "e2e4", "ping 1", "quit"}), run.output), "")
      << run.ending();
  EXPECT_TRUE(run.hasFile(BLACK_LOG)) << run.ending();
}

} // namespace
} // namespace protocol_test
