// The engine as a UCI engine: chosen by a first line "uci", then the
// commands of UCI front ends and tools. Every session is refereed as a whole
// by chess.js (tests/referee/uci-transcript.mjs): each bestmove legal in the
// position the front end set, each refusal and each answer where the
// protocol wants it, nothing else said.
#include <gtest/gtest.h>

#include "EngineRun.h"
#include "Referee.h"
#include "Scripts.h"

namespace protocol_test {
namespace {

const std::string UCI_START = lines({"uci", "isready", "ucinewgame"});
const std::string CLOCK = " wtime 60000 btime 60000 winc 1000 binc 1000";

struct UciCase {
  const char* name;
  std::string input;
  DataFiles data;
  size_t bestmoves;
  std::vector<std::string> outputHas = {};
  std::vector<std::string> outputHasNot = {};
  std::vector<std::string> logHas = {};
};

size_t bestmovesOf(const std::string& output) { return countOf(output, "bestmove "); }

// The debug logs the run left, each a game's, whatever their names.
std::vector<std::string> logsOf(const EngineRun& run) {
  std::vector<std::string> logs;
  for (const auto& file : run.files)
    if (file.first.rfind("VornkelDebugFile_", 0) == 0) logs.push_back(file.second);
  return logs;
}

// The one log of all that holds `text`; "" when none or several do.
std::string theLogWith(const EngineRun& run, const std::string& text) {
  std::string found;
  for (const std::string& log : logsOf(run)) {
    if (log.find(text) == std::string::npos) continue;
    if (!found.empty()) return "";
    found = log;
  }
  return found;
}

const UciCase UCI_CASES[] = {
    {"Handshake",
     lines({"uci", "isready", "quit"}),
     DataFiles::None,
     0,
     {"id name VornkelEngine\n", "uciok\nreadyok\n", "option name Hash type spin default ",
      "option name Threads type spin default 1 min 1 max 1\n",
      "option name OwnBook type check default true\n",
      "option name Debug Log type check default true\n",
      "option name Debug Log Folder type string default <empty>\n"}},
    // python-chess's configure({'Hash': 16, 'Threads': 1}), names in any
    // case, a folder with blanks: set in silence.
    {"OptionsSet",
     UCI_START + lines({"setoption name Hash value 16", "setoption name Threads value 1",
                        "setoption name hash value 64", "setoption name ownbook value TRUE",
                        "setoption name Debug Log value true",
                        "setoption name Debug  Log Folder value <empty>", "isready", "quit"}),
     DataFiles::None,
     0,
     {"uciok\nreadyok\nreadyok\n"}},
    {"OptionsRefused",
     UCI_START + lines({"setoption name Hash value 8", "setoption name Hash value lots",
                        "setoption name Threads value 2", "setoption name OwnBook value yes",
                        "setoption name NoSuch value 1", "setoption", "isready", "quit"}),
     DataFiles::None,
     0,
     {"info string option Hash refused the value '8'",
      "info string option Hash refused the value 'lots'",
      "info string option Threads refused the value '2'",
      "info string option OwnBook refused the value 'yes'", "info string unknown option NoSuch\n",
      "info string setoption without a name refused\nreadyok\n"}},
    // Without the book the first move is searched: a search's heading in the
    // log, no book move.
    {"OwnBookOff",
     UCI_START + lines({"setoption name OwnBook value false", "position startpos",
                        "go movetime 300", "quit"}),
     DataFiles::KeysAndBook,
     1,
     {"info depth 4 "},
     {"info string book move"},
     {"Engine WHITE:\n"}},
    // A client asking for an evaluation of a book position gets one: the
    // search's levels, then the book's move, said to be the book's.
    {"BookMoveComesWithASearch",
     UCI_START + lines({"position startpos moves d2d4", "go movetime 500", "quit"}),
     DataFiles::KeysAndBook,
     1,
     {"info depth 4 ", "info depth 5 ", "info string book move "},
     {},
     {"SAN:"}},
    // An analysis is never the book's: go infinite and go ponder search the
    // book position and play the search's move.
    {"AnalysisOfABookPosition",
     UCI_START + lines({"position startpos moves d2d4", "go infinite", "stop",
                        "position startpos moves e2e4", "go ponder" + CLOCK, "ponderhit", "quit"}),
     DataFiles::KeysAndBook,
     2,
     {"info depth 4 ", "info depth 5 "},
     {"info string book move"},
     {"Engine BLACK:\n"}},
    // A game as a UCI front end plays it: the whole list every time, the
    // engine's own moves in it; the game goes on, book first.
    {"GameFromTheStart",
     UCI_START + lines({"position startpos", "go" + CLOCK, "isready", "quit"}),
     DataFiles::KeysAndBook,
     1,
     {"bestmove "},
     {},
     {"VornkelEngine is playing WHITE\n"}},
    {"GameAsBlack",
     UCI_START + lines({"position startpos moves e2e4", "go" + CLOCK, "quit"}),
     DataFiles::KeysAndBook,
     1,
     {},
     {},
     {"VornkelEngine is playing BLACK\n"}},
    {"EachClockForm",
     UCI_START + lines({"position startpos moves e2e4", "go movetime 300",
                        "position startpos moves d2d4", "go depth 4",
                        "position startpos moves c2c4", "go wtime 5000 btime 5000 movestogo 5",
                        "position startpos moves g1f3", "go", "quit"}),
     DataFiles::KeysOnly,
     4,
     {"info depth 4 "},
     {},
     {"Time per move 300.\n", "Depth limit: level 4\n", "Time left 500. Time per move 1000.\n",
      "No clock: the levels are searched"}},
    // The bestmove of an infinite search waits for stop; isready is answered
    // meanwhile.
    {"InfiniteWaitsForStop",
     UCI_START + lines({"position startpos moves e2e4", "go infinite", "isready", "stop", "quit"}),
     DataFiles::KeysOnly,
     1,
     {"info depth 5 ", "readyok\nbestmove "}},
    {"PonderWaitsForPonderhit",
     UCI_START + lines({"position startpos moves e2e4", "go ponder" + CLOCK, "ponderhit", "quit"}),
     DataFiles::KeysOnly, 1},
    {"IllegalMoveInTheListRefused",
     UCI_START + lines({"position startpos moves e2e4 e7e5 e1e3 d2d4", "go" + CLOCK, "quit"}),
     DataFiles::KeysOnly,
     1,
     {"info string illegal move e1e3 refused"}},
    {"FenAndCastlingAndPromotion",
     UCI_START + lines({"position fen r3k3/1P6/8/8/8/8/8/R3K2R w KQq - 0 1 moves e1g1 a8a6 b7b8q",
                        "go" + CLOCK, "quit"}),
     DataFiles::KeysOnly, 1},
    // Moves only as UCI writes them: no letter on a move that does not
    // promote, a letter on one that does, lower case, no SAN.
    {"StrayPromotionLetterRefused",
     UCI_START + lines({"position startpos moves e2e4q", "go depth 4", "quit"}),
     DataFiles::KeysOnly,
     1,
     {"info string illegal move e2e4q refused: the position stays after the start\n"}},
    {"PromotionWithoutLetterRefused",
     UCI_START +
         lines({"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8", "go depth 4", "quit"}),
     DataFiles::KeysOnly,
     1,
     {"info string illegal move a7a8 refused"}},
    {"SanRefused",
     UCI_START + lines({"position startpos moves e4", "go depth 4", "quit"}),
     DataFiles::KeysOnly,
     1,
     {"info string illegal move e4 refused"}},
    {"CapitalsRefused",
     UCI_START +
         lines({"position startpos moves e2e4 E7E5", "go depth 4",
                "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8Q", "go depth 4", "quit"}),
     DataFiles::KeysOnly,
     2,
     {"info string illegal move E7E5 refused", "info string illegal move a7a8Q refused"}},
    // A position the engine cannot play from, or none: no move until a good
    // one comes, an infinite search's answer after stop.
    {"IllegalFenLeavesNoPosition",
     UCI_START +
         lines({"position fen 8/8/8/8/8/8/8/8 w - - 0 1 moves e2e4", "go depth 4", "go infinite",
                "isready", "stop", "position startpos", "go depth 4", "quit"}),
     DataFiles::KeysOnly,
     3,
     {"info string illegal position 8/8/8/8/8/8/8/8 w - - 0 1: no position",
      "info string no position\nbestmove 0000\ninfo string no position\nreadyok\nbestmove "
      "0000\n",
      "info depth 4 "},
     {"illegal move e2e4"}},
    {"FenMissing",
     UCI_START + lines({"position startpos moves e2e4", "go depth 4", "position fen", "go depth 4",
                        "position", "go depth 4", "quit"}),
     DataFiles::KeysOnly,
     3,
     {"info string illegal position (no FEN)",
      "info string no position\nbestmove 0000\ninfo string illegal position (no FEN): no "
      "position until the next position line\ninfo string no position\nbestmove 0000\n"}},
    {"MateInOne",
     UCI_START +
         lines({"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go" + CLOCK, "quit"}),
     DataFiles::KeysOnly,
     1,
     {"score mate 1 ", "bestmove d1d8\n"}},
    {"Checkmated",
     UCI_START +
         lines({"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1 moves d1d8", "go", "quit"}),
     DataFiles::KeysOnly,
     1,
     {"info string no legal move: checkmated\nbestmove 0000\n"}},
    {"Stalemated",
     UCI_START + lines({"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go", "quit"}),
     DataFiles::KeysOnly,
     1,
     {"info string no legal move: stalemate\nbestmove 0000\n"}},
    {"OnlyMoveIsEnPassant",
     UCI_START +
         lines({"position fen 5r1k/8/2p5/1n1pP3/4K3/7q/8/8 w - d6 0 1", "go" + CLOCK, "quit"}),
     DataFiles::KeysOnly,
     1,
     {"bestmove e5d6\n"}},
    // A new game after a game: the list no longer extends the game's.
    {"NewGameAfterAGame",
     UCI_START + lines({"position startpos moves e2e4", "go depth 4", "ucinewgame",
                        "position startpos moves d2d4", "go depth 4", "quit"}),
     DataFiles::KeysOnly, 2},
    // Words UCI allows that the engine has no use for are ignored.
    {"OtherCommandsIgnored",
     UCI_START + lines({"debug on", "register later", "stop", "ponderhit", "position startpos",
                        "go depth 4", "quit"}),
     DataFiles::KeysOnly,
     1,
     {},
     {"info string"}},
    // Without the key files the engine tells the user and stops.
    {"MissingKeysSaid",
     UCI_START + lines({"position startpos", "go"}),
     DataFiles::None,
     0,
     {"info string " + MISSING_KEYS + "\n"}},
};

void PrintTo(const UciCase& c, std::ostream* out) { *out << c.name; }

class Uci : public testing::TestWithParam<UciCase> {};

TEST_P(Uci, AnswersAsAUciEngine) {
  const UciCase& c = GetParam();
  if (c.data != DataFiles::None) {
    ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  }
  RunOptions options;
  options.data = c.data;
  const EngineRun run = runEngine(c.input, options);
  const bool stopsForKeys =
      c.data == DataFiles::None && c.bestmoves == 0 && c.input.find("go") != std::string::npos;
  EXPECT_TRUE(run.exited && run.exitStatus == (stopsForKeys ? 1 : 0)) << run.ending();
  EXPECT_EQ(bestmovesOf(run.output), c.bestmoves) << run.ending();
  for (const std::string& text : c.outputHas)
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.ending();
  for (const std::string& text : c.outputHasNot)
    EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.ending();
  std::string log;
  for (const auto& file : run.files) log += file.second;
  for (const std::string& text : c.logHas)
    EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
  if (!stopsForKeys) {
    EXPECT_EQ(refereeFault(c.input, run.output, "uci-transcript.mjs"), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Protocol, Uci, testing::ValuesIn(UCI_CASES), CaseName());

// A list that extends the game's moves (the engine's own included) plays on
// in the same game: the book, which had nothing, is not asked again. A list
// that does not starts the game anew, book first. Black's only move in the
// position is Ka7, so the front end's list can hold the engine's move.
TEST(UciGame, AListThatExtendsTheGamePlaysOn) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  const std::string fen = "position fen k7/2K5/8/8/8/8/8/1R6 b - - 0 1";
  const std::string input =
      UCI_START + lines({fen, "go depth 4", fen + " moves a8a7 b1b2", "go depth 4",
                         "position startpos moves e2e4", "go depth 4", "quit"});
  RunOptions options;
  options.data = DataFiles::KeysOnly;
  const EngineRun run = runEngine(input, options);
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_NE(run.output.find("bestmove a8a7\n"), std::string::npos) << run.ending();
  EXPECT_EQ(bestmovesOf(run.output), 3u) << run.ending();
  // Each game has a log of its own: the first plays on after b1b2, the new
  // one starts from e4.
  ASSERT_EQ(logsOf(run).size(), 2u) << run.ending();
  const std::string log = theLogWith(run, "Tabla curenta dupa mutarea adversarului:b1b2\n");
  EXPECT_EQ(countOf(log, "Exiting OPENINGS Area!"), 1u) << "the first game\n" << log;
  const std::string next = theLogWith(run, "rnbqkbnr/pppppppp/8/8/4P3/");
  EXPECT_EQ(countOf(next, "Exiting OPENINGS Area!"), 1u) << "the new game\n" << next;
  EXPECT_NE(log.find("Tabla curenta dupa mutarea adversarului:b1b2\n"), std::string::npos) << log;
  EXPECT_EQ(refereeFault(input, run.output, "uci-transcript.mjs"), "");
}

// Every game a UCI process plays has a log of its own, named after the
// engine's colour in it: here white in the first, black in the second.
TEST(UciGame, EachGameItsOwnLog) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  const std::string input =
      UCI_START + lines({"position startpos", "go depth 4", "ucinewgame",
                         "position startpos moves e2e4", "go depth 4", "quit"});
  RunOptions options;
  options.data = DataFiles::KeysOnly;
  const EngineRun run = runEngine(input, options);
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_EQ(bestmovesOf(run.output), 2u) << run.ending();
  ASSERT_EQ(logsOf(run).size(), 2u) << run.ending();
  const std::string white = theLogWith(run, PLAYING_WHITE), black = theLogWith(run, PLAYING_BLACK);
  EXPECT_EQ(countOf(white, "VornkelEngine is playing "), 1u) << white;
  EXPECT_EQ(countOf(black, "VornkelEngine is playing "), 1u) << black;
  EXPECT_EQ(countOf(white, "Mutarea este "), 1u) << white;
  EXPECT_EQ(countOf(black, "Mutarea este "), 1u) << black;
}

// scid's serious game sends "uci" only after the engine's first line, and
// a UCI engine says nothing unasked: its session opens with an option and
// "isready", and scid waits for "readyok" before each of the engine's turns,
// which come as a FEN and the clocks. The lines are scid's own.
TEST(UciGame, ASessionThatOpensWithoutUci) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  const std::string clocks = "go wtime 306000 btime 299000 winc 10000 binc 10000";
  const std::string input =
      lines({"setoption name Ponder value false", "isready", "uci",
             "position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", clocks,
             "isready", "position fen rnbqkbnr/pp1ppppp/2p5/8/3PP3/8/PPP2PPP/RNBQKBNR b KQkq - 0 2",
             clocks, "quit"});
  RunOptions options;
  options.data = DataFiles::KeysOnly;
  const EngineRun run = runEngine(input, options);
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_EQ(bestmovesOf(run.output), 2u) << run.ending();
  EXPECT_EQ(refereeFault(input, run.output, "uci-transcript.mjs"), "");
}

// A front end that sends each turn as a FEN alone (scid's serious game)
// goes on with one game while each FEN is one move on from the game's
// position; a FEN that no move leads to starts another game, with its own
// log. Black's king has one move here (Ka7), so the game's position after it
// is known: then white's Rh2.
TEST(UciGame, AFenOneMoveOnGoesOnWithTheGame) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  const std::string input =
      UCI_START + lines({"position fen k7/2K5/8/8/8/8/8/7R b - - 0 1", "go depth 4",
                         "position fen 8/k1K5/8/8/8/8/7R/8 b - - 2 2", "go depth 4",
                         "position fen 4k3/8/8/8/8/8/8/4K2R b K - 0 1", "go depth 4", "quit"});
  RunOptions options;
  options.data = DataFiles::KeysOnly;
  const EngineRun run = runEngine(input, options);
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_NE(run.output.find("bestmove a8a7\n"), std::string::npos) << run.output;
  EXPECT_EQ(bestmovesOf(run.output), 3u) << run.ending();
  EXPECT_EQ(run.output.find("illegal"), std::string::npos) << run.output;
  const std::vector<std::string> logs = logsOf(run);
  ASSERT_EQ(logs.size(), 2u) << run.ending();
  const std::string first = theLogWith(run, "h1h2\n"); // the opponent's move, as the game took it
  EXPECT_EQ(countOf(first, "Mutarea este "), 2u) << first;
}

} // namespace
} // namespace protocol_test
