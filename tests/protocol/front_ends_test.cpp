// The front ends that speak the protocol in their own ways, each with the
// exact lines it sends: version-1 front ends (gnome-chess, knights) that
// never send "protover" and move in coordinates, eboard, which takes the
// features without answering them and sends moves bare, a front end that
// rejects SAN; commands the engine does not know; the time commands; the
// positions where the search alone would go wrong. Every session is
// refereed as a whole by chess.js (Referee.h): each move legal where it was
// made, in the notation the front end reads, each answer where the protocol
// wants it and nothing else said.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "EngineRun.h"
#include "Referee.h"
#include "Scripts.h"

namespace protocol_test {
namespace {

// The opponent's knight out and back: legal whatever the engine plays in a
// few moves (were it not, the referee checks that it was refused).
std::vector<std::string> shuffle(const std::string& out, const std::string& back, int count,
                                 const std::string& prefix = "") {
  std::vector<std::string> moves;
  for (int i = 0; i < count; ++i) moves.push_back(prefix + (i % 2 == 0 ? out : back));
  return moves;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> QUIT = {"quit"};
const std::string UNKNOWN = "Error (unknown command): ";
const std::string EN_PASSANT_ONLY = "5r1k/8/2p5/1n1pP3/4K3/7q/8/8 w - d6 0 1";
const std::string MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";

enum class Notation { San, Coordinates };

struct FrontEndCase {
  const char* name;
  std::vector<std::string> input;
  DataFiles data;
  size_t engineMoves;
  Notation out;
  std::vector<std::string> outputHas = {};
  std::vector<std::string> logHas = {};
  std::vector<std::string> logHasNot = {};
  // When not 0: the first level's logged duration, the budget less what the
  // clock ticked before the line, lies in 1..firstBudgetMs.
  int64_t firstBudgetMs = 0;
  // When true: the first level's logged duration lies above the logged share
  // less the second kept back from shares of two seconds and more, so the
  // budget is half the share. Only a stall of the clock of nearly a second
  // between the search's start and its first line could put a right budget
  // there: the check holds on a loaded machine.
  bool budgetIsHalfTheShare = false;
};

const std::vector<std::string> V2 = {"xboard", "protover 2"};
const std::vector<std::string> V2_ACCEPTED = {"xboard",          "protover 2",
                                              "accepted san",    "accepted usermove",
                                              "accepted myname", "accepted done"};

const FrontEndCase FRONT_END_CASES[] = {
    // --- the front ends, as they were seen to talk ------------------------------
    // gnome-chess 43, engine black: no "protover", ever.
    {"GnomeChessEngineBlack",
     std::vector<std::string>{"xboard", "random", "force", "e2e4", "go"} +
         shuffle("g1f3", "f3g1", 4) + QUIT,
     DataFiles::KeysAndBook, 5, Notation::Coordinates},
    {"GnomeChessEngineWhite",
     std::vector<std::string>{"xboard", "random", "go"} + shuffle("b8c6", "c6b8", 4) + QUIT,
     DataFiles::KeysAndBook, 5, Notation::Coordinates},
    // knights 22.12: the move right after "xboard"; or its depth commands.
    {"KnightsEngineBlack",
     std::vector<std::string>{"xboard", "e2e4"} + shuffle("g1f3", "f3g1", 4) + QUIT,
     DataFiles::KeysAndBook, 5, Notation::Coordinates},
    {"KnightsEngineWhite",
     std::vector<std::string>{"xboard", "depth 8", "sd 8", "memory 32", "go"} +
         shuffle("b8c6", "c6b8", 4) + QUIT,
     DataFiles::KeysAndBook,
     5,
     Notation::Coordinates,
     {UNKNOWN + "depth 8\n"}},
    // eboard 1.1: version 2 without an answer to the features, bare moves in
    // coordinates; it reads SAN.
    {"EboardEngineBlack",
     V2 + std::vector<std::string>{"nopost", "hard", "new", "st 20", "e2e4"} +
         shuffle("g1f3", "f3g1", 4) + QUIT,
     DataFiles::KeysAndBook, 5, Notation::San},
    {"EboardEngineWhite",
     V2 + std::vector<std::string>{"nopost", "hard", "new", "st 20", "go"} +
         shuffle("b8c6", "c6b8", 4) + QUIT,
     DataFiles::KeysAndBook, 5, Notation::San},
    // A front end that takes no SAN gets coordinates; one that accepts it
    // again gets SAN.
    {"RejectedSanGetsCoordinates",
     V2 + std::vector<std::string>{"rejected san", "new", "go"} +
         shuffle("usermove b8c6", "usermove c6b8", 3) + QUIT,
     DataFiles::KeysAndBook, 4, Notation::Coordinates},
    {"Version1ThenProtover2GetsSan",
     std::vector<std::string>{"xboard", "random", "protover 2", "accepted san", "new", "go"} +
         shuffle("Nc6", "Nb8", 3) + QUIT,
     DataFiles::KeysAndBook, 4, Notation::San},
    // --- moves in either notation, with or without usermove ----------------------
    {"CoordinatesAndBareSanIn",
     V2_ACCEPTED +
         std::vector<std::string>{"new", "force", "e2e4", "Nc6", "usermove g1f3", "b8c6", "0-0",
                                  "go"} +
         QUIT,
     DataFiles::KeysOnly,
     1,
     Notation::San,
     {"Illegal move: b8c6\nIllegal move: 0-0\n"}},
    {"CastlingAndPromotionInCoordinates",
     V2_ACCEPTED +
         std::vector<std::string>{"force", "setboard r3k3/1P6/8/8/8/8/8/R3K2R w KQq - 0 1", "e1g1",
                                  "a8a6", "b7b8q", "go"} +
         QUIT,
     DataFiles::KeysOnly, 1, Notation::San},
    {"PromotionWithoutEqualsSign",
     V2_ACCEPTED +
         std::vector<std::string>{"force", "setboard 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8N",
                                  "go"} +
         QUIT,
     DataFiles::KeysOnly, 1, Notation::San},
    // --- commands the engine does not know, and those it leaves alone -----------
    {"UnknownCommandsAnswered",
     V2_ACCEPTED +
         std::vector<std::string>{"foo",
                                  "foo bar",
                                  "pause",
                                  "edit",
                                  "new",
                                  "random",
                                  "hard",
                                  "easy",
                                  "computer",
                                  "name Fairy-Max",
                                  "rating 2000 1800",
                                  "draw",
                                  "ics -",
                                  "memory 64",
                                  "cores 2",
                                  "egtpath syzygy tables",
                                  "option Foo=1",
                                  "variant normal",
                                  "?",
                                  "accepted setboard",
                                  "go"} +
         QUIT,
     DataFiles::KeysAndBook,
     1,
     Notation::San,
     {UNKNOWN + "foo\n" + UNKNOWN + "foo bar\n" + UNKNOWN + "pause\n" + UNKNOWN + "edit\n"}},
    // --- where the search alone would go wrong -----------------------------------
    {"OnlyMoveIsEnPassant",
     V2_ACCEPTED + std::vector<std::string>{"setboard " + EN_PASSANT_ONLY, "go"} + QUIT,
     DataFiles::KeysOnly,
     1,
     Notation::San,
     {"move exd6\n"},
     {"Singura mutare legala este en passant: exd6\n"}},
    {"OnlyMoveIsEnPassantInCoordinates",
     std::vector<std::string>{"xboard", "random", "setboard " + EN_PASSANT_ONLY, "go"} + QUIT,
     DataFiles::KeysOnly,
     1,
     Notation::Coordinates,
     {"move e5d6\n"}},
    {"MateInOneShownAsMate",
     V2_ACCEPTED + std::vector<std::string>{"post", "setboard " + MATE_IN_ONE, "time 30000", "go"} +
         QUIT,
     DataFiles::KeysOnly,
     1,
     Notation::San,
     {"4 100001 ", "5 100001 ", "move Rd8+\n"}},
    // Black mates next move whatever white plays.
    {"MatedInOneShownAsMated",
     V2_ACCEPTED +
         std::vector<std::string>{"post", "setboard 8/8/8/8/8/5kq1/P7/7K w - - 0 1", "time 30000",
                                  "go"} +
         QUIT,
     DataFiles::KeysOnly,
     1,
     Notation::San,
     {"4 -100001 ", "5 -100001 "}},
    // --- the time commands: every move searched ----------------------------------
    // The design's control: 40 moves, shares of two seconds or more.
    {"ClassicControlAsDesigned",
     V2_ACCEPTED +
         std::vector<std::string>{"new", "level 40 5 0", "time 30000", "otim 30000", "go"} + QUIT,
     DataFiles::KeysOnly,
     1,
     Notation::San,
     {},
     {"Time left 30000. Time per move 7500.\n", "Starting Iterative deepening with duration 6",
      "-->S-a generat complet nivelul 4"}},
    {"NoClockAtAll",
     V2_ACCEPTED + std::vector<std::string>{"new", "go"} + QUIT,
     DataFiles::KeysOnly,
     1,
     Notation::San,
     {},
     {"No clock: the levels are searched without a time limit.\n",
      "-->S-a generat complet nivelul 4", "-->S-a generat complet nivelul 5"}},
    {"FixedSecondsAMove",
     V2_ACCEPTED + std::vector<std::string>{"new", "st 1", "go"} + QUIT,
     DataFiles::KeysOnly,
     1,
     Notation::San,
     {},
     {"Time left 0. Time per move 1000.\n", "-->S-a generat complet nivelul 4"}},
    {"DepthLimitStopsAfterLevel4",
     V2_ACCEPTED + std::vector<std::string>{"new", "sd 4", "go"} + QUIT,
     DataFiles::KeysOnly,
     1,
     Notation::San,
     {},
     {"Depth limit: level 4\n", "-->S-a generat complet nivelul 4"},
     {"for level 5"}},
    {"LevelWithoutTimeLineUsesItsBase",
     V2_ACCEPTED + std::vector<std::string>{"new", "level 40 0:20 0", "go"} + QUIT,
     DataFiles::KeysOnly,
     1,
     Notation::San,
     {},
     {"Time left 2000. Time per move 500.\n"},
     {},
     250},
    {"IncrementIsPartOfTheShare",
     V2_ACCEPTED + std::vector<std::string>{"new", "level 0 1 1", "time 6000", "otim 6000", "go"} +
         QUIT,
     DataFiles::KeysOnly,
     1,
     Notation::San,
     {},
     {"Time left 6000. Time per move 3000.\n", "-->S-a generat complet nivelul 4"}},
    {"SuddenDeath",
     V2_ACCEPTED + std::vector<std::string>{"new", "level 0 5 0", "time 30000", "go"} + QUIT,
     DataFiles::KeysOnly,
     1,
     Notation::San,
     {},
     {"Time left 30000. Time per move 10000.\n", "-->S-a generat complet nivelul 4"}},
    // 40 moves in 5 s: a share of 120 ms (the clock's 500 centiseconds over
    // 40), of which half is searched, not the share less a second.
    {"ShareUnderOneSecondStillSearches",
     V2_ACCEPTED + std::vector<std::string>{"new", "level 40 0:05 0", "time 500", "go"} + QUIT,
     DataFiles::KeysOnly,
     1,
     Notation::San,
     {},
     // The first level may spend up to a quarter of the clock (a second):
     // searched.
     {"Time left 500. Time per move 120.\n", "-->S-a generat complet nivelul 4"},
     {},
     0,
     true},
};

// The search's figures are in the log; "duration 6" stands for the 6500 ms
// less what the clock ticked before the line was written.
void expectLogHas(const std::string& log, const std::string& text) {
  EXPECT_NE(log.find(text), std::string::npos) << "no \"" << text << "\" in the log:\n" << log;
}

constexpr int64_t NOT_LOGGED = INT64_MIN;
constexpr int64_t RESERVE_MS = 1000; // kept back from a share of two seconds and more

// The figure after the first `label` in the log, or NOT_LOGGED.
int64_t loggedFigure(const std::string& log, const std::string& label) {
  const size_t at = log.find(label);
  if (at == std::string::npos) return NOT_LOGGED;
  return std::strtoll(log.c_str() + at + label.size(), nullptr, 10);
}

// The duration of the first "Starting Iterative deepening" line.
int64_t firstLoggedDuration(const std::string& log) {
  return loggedFigure(log, "Starting Iterative deepening with duration ");
}

// The first level's duration against the share the log gives: above the
// share less the second kept back (see budgetIsHalfTheShare).
void expectBudgetIsHalfTheShare(const std::string& log) {
  const int64_t share = loggedFigure(log, "Time per move ");
  const int64_t duration = firstLoggedDuration(log);
  EXPECT_NE(share, NOT_LOGGED) << "no share in the log:\n" << log;
  EXPECT_NE(duration, NOT_LOGGED) << "no search in the log:\n" << log;
  if (share != NOT_LOGGED && duration != NOT_LOGGED) {
    EXPECT_GT(duration, share - RESERVE_MS) << log;
  }
}

// Two squares and perhaps a promotion letter: e2e4, e7e8q.
bool isCoordinateMove(const std::string& m) {
  const auto square = [&](size_t i) {
    return m[i] >= 'a' && m[i] <= 'h' && m[i + 1] >= '1' && m[i + 1] <= '8';
  };
  if (m.size() != 4 && m.size() != 5) return false;
  return square(0) && square(2) &&
         (m.size() == 4 || std::string("qrbn").find(m[4]) != std::string::npos);
}

void PrintTo(const FrontEndCase& c, std::ostream* out) { *out << c.name; }

class FrontEnd : public testing::TestWithParam<FrontEndCase> {};

TEST_P(FrontEnd, PlaysAsTheFrontEndReads) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  const FrontEndCase& c = GetParam();
  RunOptions options;
  options.data = c.data;
  const std::string input = lines(c.input);
  const EngineRun run = runEngine(input, options);
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  const std::vector<std::string> moves = movesSent(run.output);
  // A fixed reply that the engine's play made illegal is refused (the
  // referee checks that it was) and not answered.
  const size_t refused = countOf(run.output, "Illegal move: ");
  EXPECT_LE(moves.size(), c.engineMoves) << run.ending();
  EXPECT_GE(moves.size() + refused, c.engineMoves) << run.ending();
  for (const std::string& move : moves)
    EXPECT_EQ(isCoordinateMove(move), c.out == Notation::Coordinates) << move;
  for (const std::string& text : c.outputHas)
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.ending();
  std::string log;
  for (const auto& file : run.files) log += file.second;
  for (const std::string& text : c.logHas) expectLogHas(log, text);
  for (const std::string& text : c.logHasNot) EXPECT_EQ(log.find(text), std::string::npos) << text;
  if (c.firstBudgetMs != 0) {
    const int64_t duration = firstLoggedDuration(log);
    EXPECT_GE(duration, 1) << log;
    EXPECT_LE(duration, c.firstBudgetMs) << log;
  }
  if (c.budgetIsHalfTheShare) expectBudgetIsHalfTheShare(log);
  EXPECT_EQ(refereeFault(input, run.output), "") << run.ending();
}

INSTANTIATE_TEST_SUITE_P(Protocol, FrontEnd, testing::ValuesIn(FRONT_END_CASES), CaseName());

// Lines of the form the engine thinks in: LEVEL SCORE TIME NODES MOVE.
size_t thinkingLines(const std::string& output) {
  size_t count = 0;
  for (const std::string& line : splitLines(output)) {
    int level = 0;
    long long score = 0, time = 0, nodes = 0;
    char move[16];
    if (std::sscanf(line.c_str(), "%d %lld %lld %lld %15s", &level, &score, &time, &nodes, move) ==
        5)
      ++count;
  }
  return count;
}

// Analysis as xboard and scid drive it: the position searched when analysis
// starts and whenever it changes (a move, undo, setboard, new), two levels
// each, no move played; "." gets the progress line; "exit" ends it. Out of
// analysis, "hint" and "bk" answer for the side on move.
TEST(Analysis, FollowsThePositionAndPlaysNothing) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  const std::vector<std::string> script =
      V2_ACCEPTED + std::vector<std::string>{"new",
                                             "bk",
                                             "analyze",
                                             "e2e4",
                                             ".",
                                             "undo",
                                             "setboard " + EN_PASSANT_ONLY,
                                             "new",
                                             "exit",
                                             ".",
                                             "setboard " + EN_PASSANT_ONLY,
                                             "hint",
                                             "bk",
                                             "new",
                                             "hint",
                                             "quit"};
  const std::string input = lines(script);
  RunOptions options;
  options.data = DataFiles::KeysAndBook;
  const EngineRun run = runEngine(input, options);
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_TRUE(movesSent(run.output).empty()) << run.ending();
  // Five positions analysed: the start, after e4, the start again, the
  // en-passant position (no line: the tree has no move there), the start
  // once more.
  EXPECT_EQ(thinkingLines(run.output), 8u) << run.ending();
  EXPECT_EQ(countOf(run.output, "stat01: "), 1u) << run.ending();
  EXPECT_NE(run.output.find("Hint: exd6\n"), std::string::npos) << run.ending();
  EXPECT_NE(run.output.find(" no book move for this position\n\n"), std::string::npos)
      << run.ending();
  const std::string log = run.file(BLACK_LOG);
  EXPECT_NE(log.find("Analiza pozitiei rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Sfarsitul analizei (exit)\n"), std::string::npos) << log;
  EXPECT_EQ(refereeFault(input, run.output), "") << run.ending();
}

} // namespace
} // namespace protocol_test
