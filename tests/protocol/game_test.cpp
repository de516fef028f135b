// Whole games as xboard and cutechess play them, line for line, with the
// book and the search: the engine keeps its colour from the first move to
// the last, sends one move per reply, and ends on "quit". The replies are
// fixed, so the engine's play may make one illegal: such a reply is refused
// and not answered, and the referee checks that it was illegal indeed.
#include <gtest/gtest.h>

#include "EngineRun.h"
#include "Referee.h"
#include "Scripts.h"

namespace protocol_test {
namespace {

// 60 seconds on each clock: every search has half a second.
const std::string CLOCK = "6000";

const std::vector<std::string> XBOARD_SETUP = {"new",  "random", "level 40 1 0", "post",
                                               "hard", "easy",   "force",        "computer"};
const std::vector<std::string> CUTECHESS_SETUP = {"new", "force", "level 40 1 0", "post", "easy"};
const std::vector<std::string> GAME_OVER = {"result 1-0 {White mates}", "quit"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The opponent's replies: a knight out and back, which stays legal whatever
// the engine plays in these few moves.
std::vector<std::string> shuffle(const char* out, const char* back, int count) {
  std::vector<std::string> moves;
  for (int i = 0; i < count; ++i) moves.push_back(i % 2 == 0 ? out : back);
  return moves;
}

// "time", "otim" and "usermove" before each reply, as both front ends send.
std::vector<std::string> clockedReplies(const std::vector<std::string>& moves) {
  std::vector<std::string> script;
  for (const std::string& move : moves)
    script =
        script + std::vector<std::string>{"time " + CLOCK, "otim " + CLOCK, "usermove " + move};
  return script;
}

const int REPLIES = 10;
const std::vector<std::string> BLACK_REPLIES = shuffle("Nc6", "Nb8", REPLIES);
const std::vector<std::string> WHITE_REPLIES = shuffle("Nc3", "Nb1", REPLIES);
const std::string CLOCKS = "time " + CLOCK;

struct GameCase {
  const char* name;
  std::string input;
  bool engineWhite;
  size_t movesSent;
  size_t clockLines; // time lines read in move waits, each logged
};

const GameCase GAME_CASES[] = {
    {"XboardEngineWhite",
     HANDSHAKE + ACCEPTED +
         lines(XBOARD_SETUP +
               std::vector<std::string>{"black", CLOCKS, "otim " + CLOCK, "white", "go"} +
               clockedReplies(BLACK_REPLIES) + GAME_OVER),
     true, REPLIES + 1, REPLIES},
    {"XboardEngineBlack",
     HANDSHAKE + ACCEPTED +
         lines(XBOARD_SETUP +
               std::vector<std::string>{CLOCKS, "otim " + CLOCK, "usermove e4", "black", "go"} +
               clockedReplies(WHITE_REPLIES) + GAME_OVER),
     false, REPLIES + 1, REPLIES},
    {"CutechessEngineWhite",
     HANDSHAKE +
         lines(CUTECHESS_SETUP +
               std::vector<std::string>{CLOCKS, "otim " + CLOCK, CLOCKS, "otim " + CLOCK, "go"} +
               clockedReplies(BLACK_REPLIES) + GAME_OVER),
     true, REPLIES + 1, REPLIES},
    // No colour command at all: e4 in force mode, then "go" makes the
    // engine black. The clock lines before "go" are read in the first wait.
    {"CutechessEngineBlack",
     HANDSHAKE + lines(CUTECHESS_SETUP +
                       std::vector<std::string>{"usermove e4", CLOCKS, "otim " + CLOCK, "go"} +
                       clockedReplies(WHITE_REPLIES) + GAME_OVER),
     false, REPLIES + 1, REPLIES},
};

// The side letter of each position text the book logged ("... w KQkq -").
std::vector<std::string> lookupSides(const std::string& log) {
  const std::string tail = " KQkq -";
  std::vector<std::string> sides;
  for (const std::string& line : splitLines(log)) {
    const size_t size = line.size();
    if (size > tail.size() + 2 && line.compare(size - tail.size(), tail.size(), tail) == 0 &&
        line[size - tail.size() - 2] == ' ')
      sides.push_back(line.substr(size - tail.size() - 1, 1));
  }
  return sides;
}

void expectOneColourThroughout(const std::string& log, bool engineWhite) {
  const std::string colour = engineWhite ? "WHITE" : "BLACK";
  const std::string side = engineWhite ? "w" : "b";
  const auto lookups = lookupSides(log);
  EXPECT_FALSE(lookups.empty()) << "the book was asked first\n" << log;
  for (const std::string& s : searchColours(log)) EXPECT_EQ(s, colour) << log;
  for (const std::string& l : lookups) EXPECT_EQ(l, side) << log;
}

// Each reply read in a move wait is applied and logged once, in the book
// phase or in the engine phase, unless it was refused.
void expectEveryReplyLogged(const std::string& log, size_t clockLines, size_t refused) {
  const size_t logged =
      countOf(log, "Mutare adversar:") + countOf(log, "Tabla curenta dupa mutarea adversarului:");
  EXPECT_EQ(logged, static_cast<size_t>(REPLIES) - refused) << log;
  EXPECT_EQ(countOf(log, "Mutare ilegala refuzata:"), refused) << log;
  EXPECT_EQ(countOf(log, "Time Xboard: " + CLOCK), clockLines) << log;
}

void PrintTo(const GameCase& c, std::ostream* out) { *out << c.name; }

class FrontEndGame : public testing::TestWithParam<GameCase> {};

TEST_P(FrontEndGame, KeepsItsColourAndAnswersEveryMove) {
  ASSERT_TRUE(bookBuilt()) << "the build has made no key files or no book";
  const GameCase& c = GetParam();
  RunOptions options;
  options.data = DataFiles::KeysAndBook;
  const EngineRun run = runEngine(c.input, options);
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_EQ(run.output.rfind(FEATURES, 0), 0u) << run.ending();
  const size_t refused = countOf(run.output, "\nIllegal move: ");
  EXPECT_EQ(movesSent(run.output).size(), c.movesSent - refused) << run.ending();
  EXPECT_EQ(refereeFault(c.input, run.output), "") << run.ending();
  ASSERT_EQ(run.files.size(), 1u) << run.ending();
  const std::string log = run.file(c.engineWhite ? WHITE_LOG : BLACK_LOG);
  const std::string firstLookup =
      c.engineWhite ? PLAYING_WHITE + "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"
                    : PLAYING_BLACK + "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\n";
  EXPECT_EQ(log.rfind(firstLookup, 0), 0u) << log;
  expectOneColourThroughout(log, c.engineWhite);
  expectEveryReplyLogged(log, c.clockLines, refused);
}

INSTANTIATE_TEST_SUITE_P(Protocol, FrontEndGame, testing::ValuesIn(GAME_CASES), CaseName());

// Without the key files the first book lookup ends the engine, book or not.
TEST(MissingKeyFiles, EndTheEngineAtTheFirstLookupWithStatus1) {
  ASSERT_TRUE(bookBuilt()) << "the build has made no book";
  RunOptions options;
  options.data = DataFiles::BookOnly;
  const EngineRun run = runEngine(HANDSHAKE + lines({"new", "go", "usermove e5"}), options);
  EXPECT_TRUE(run.exited && run.exitStatus == 1) << run.ending();
  EXPECT_TRUE(run.output == FEATURES || run.output == FEATURES + TELL_MISSING_KEYS) << run.ending();
  EXPECT_EQ(run.file(WHITE_LOG), PLAYING_WHITE + MISSING_KEYS) << run.ending();
}

// A folder that bears the log's name: the engine plays on, its log under
// the next number.
TEST(TakenLogName, TheLogTakesTheNextNumber) {
  ASSERT_TRUE(bookBuilt()) << "the build has made no key files or no book";
  RunOptions options;
  options.data = DataFiles::KeysAndBook;
  options.directories = {WHITE_LOG};
  const std::string input = HANDSHAKE + lines(std::vector<std::string>{"new", "go"} +
                                              clockedReplies(BLACK_REPLIES) + GAME_OVER);
  const EngineRun run = runEngine(input, options);
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  const size_t refused = countOf(run.output, "\nIllegal move: ");
  EXPECT_EQ(movesSent(run.output).size(), static_cast<size_t>(REPLIES + 1) - refused)
      << run.ending();
  EXPECT_EQ(refereeFault(input, run.output), "") << run.ending();
  EXPECT_EQ(run.files.size(), 1u) << run.ending();
  EXPECT_EQ(run.file("VornkelDebugFile_WHITE-2.txt").rfind(PLAYING_WHITE, 0), 0u) << run.ending();
}

} // namespace
} // namespace protocol_test
