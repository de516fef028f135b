// The workflows of players and tournament managers, each as its front end
// sends it: force mode, go in any wait, undo and remove, setboard, ping,
// thinking output, illegal moves refused, the end of a game. Every session
// is refereed as a whole by chess.js (Referee.h): each engine move legal
// where it was made, each refusal and each answer where the protocol wants
// it. The opponent's moves are chosen so that they are legal whatever the
// engine plays before them. Nothing of the first wait is logged (the log is
// opened when it ends): the book's first lookup shows the position then.
#include <gtest/gtest.h>

#include <sstream>

#include "EngineRun.h"
#include "Referee.h"
#include "Scripts.h"

namespace protocol_test {
namespace {

const std::string SET_UP = HANDSHAKE + ACCEPTED;
// A clock that gives the searches of a move wait about four seconds.
const std::string CLOCKS = lines({"time 20000", "otim 20000"});
const std::string SICILIAN =
    lines({"usermove e4", "usermove c5", "usermove Nf3", "usermove d6", "usermove d4",
           "usermove cxd4", "usermove Nxd4", "usermove Nf6", "usermove Nc3", "usermove a6"});
// White to move, black mates with ...Rd1 next; here the rook is there.
const std::string WHITE_MATED = "6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1";

struct WorkflowCase {
  const char* name;
  std::string afterHandshake;
  DataFiles data;
  size_t engineMoves;
  std::string log; // the log's name
  std::vector<std::string> outputHas;
  std::vector<std::string> logHas;
  std::vector<std::string> outputHasNot = {};
};

const WorkflowCase WORKFLOW_CASES[] = {
    // --- the rows of what players and managers do ------------------------------
    // Retract Move: the engine's move and the user's are taken back, and the
    // user's new move is answered from there.
    {"RetractMove",
     lines({"new", "go", "usermove Nc6", "remove", "usermove Nf6", "usermove Ng8", "quit"}),
     DataFiles::KeysAndBook,
     4,
     WHITE_LOG,
     {},
     {"Doua mutari luate inapoi (remove)\n"}},
    // Machine White after 1.e4 and the engine's reply as black.
    {"MachineWhiteAfterTheEnginesBlackMove",
     lines({"new", "usermove e4", "black", "time 6000", "otim 6000", "white", "go", "quit"}),
     DataFiles::KeysAndBook,
     2,
     BLACK_LOG,
     {},
     {}},
    // A game loaded, then Machine Black.
    {"LoadAGameThenMachineBlack",
     lines({"new", "force", "usermove e4", "usermove e5", "usermove Nf3", "white", "time 6000",
            "otim 6000", "black", "go", "usermove Bc4", "quit"}),
     DataFiles::KeysAndBook,
     2,
     BLACK_LOG,
     {},
     {"Obtinem mutarea adversarului...\n"}},
    // xboard's own book plays the engine's first moves, then hands over.
    {"FrontEndBookThenEngine",
     lines({"new", "force", "usermove e4", "usermove e5", "usermove d3", "go", "usermove Nf3",
            "quit"}),
     DataFiles::KeysAndBook,
     2,
     BLACK_LOG,
     {},
     {"Nf3\n"}},
    // Edit Position or a pasted FEN.
    {"SetboardThenGoWhite",
     lines({"new", "force",
            "setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "go",
            "quit"}),
     DataFiles::KeysOnly,
     1,
     WHITE_LOG,
     {},
     {}},
    {"SetboardThenGoBlack",
     lines({"new", "force",
            "setboard rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2", "go",
            "quit"}),
     DataFiles::KeysAndBook,
     1,
     BLACK_LOG,
     {},
     {}},
    // pychess's book plays the first plies in force mode.
    {"PychessBookPliesThenGo",
     lines({"new", "force", "usermove d4", "usermove d5", "usermove c4", "go", "usermove Nc3",
            "quit"}),
     DataFiles::KeysAndBook,
     2,
     BLACK_LOG,
     {},
     {"Nc3\n"}},
    // A tournament manager's opening, the engine on either side of it.
    {"OpeningSuiteEngineWhite",
     lines({"new", "force"}) + SICILIAN + CLOCKS + lines({"go", "quit"}),
     DataFiles::KeysAndBook,
     1,
     WHITE_LOG,
     {},
     {}},
    {"OpeningSuiteEngineBlack",
     lines({"new", "force"}) + SICILIAN + lines({"usermove Be2"}) + CLOCKS + lines({"go", "quit"}),
     DataFiles::KeysAndBook,
     1,
     BLACK_LOG,
     {},
     {}},
    // An engine-engine match waits for its pongs.
    {"PingInTheWaits",
     lines({"ping 1", "new", "ping 2", "go", "ping 3", "usermove Nf6", "quit"}),
     DataFiles::KeysAndBook,
     2,
     WHITE_LOG,
     {"pong 1\npong 2\nmove ", "pong 3\n"},
     {}},
    // Show Thinking: a line for each level the searches complete.
    {"PostShowsThinking",
     lines({"new", "post", "go"}) + CLOCKS + lines({"usermove Nc6"}) + CLOCKS +
         lines({"usermove Nb8", "quit"}),
     DataFiles::KeysOnly,
     3,
     WHITE_LOG,
     {"\n4 "},
     {}},
    {"NoThinkingWithoutPost",
     lines({"new", "go"}) + CLOCKS + lines({"usermove Nc6", "quit"}),
     DataFiles::KeysOnly,
     2,
     WHITE_LOG,
     {},
     {},
     {"\n4 ", "\n5 "}},
    {"NopostEndsThinking",
     lines({"new", "post", "nopost", "go"}) + CLOCKS + lines({"usermove Nc6", "quit"}),
     DataFiles::KeysOnly,
     2,
     WHITE_LOG,
     {},
     {},
     {"\n4 ", "\n5 "}},
    // A move the rules do not allow.
    {"IllegalMoveInTheFirstWait",
     lines({"new", "usermove Ke5", "usermove e5", "usermove e4", "quit"}),
     DataFiles::KeysAndBook,
     1,
     BLACK_LOG,
     {"Illegal move: Ke5\nIllegal move: e5\nmove "},
     {}},
    {"IllegalMoveInAMoveWait",
     lines({"new", "go", "usermove Ke5", "usermove O-O", "usermove e2e4", "usermove Nc6", "quit"}),
     DataFiles::KeysAndBook,
     2,
     WHITE_LOG,
     {"Illegal move: Ke5\nIllegal move: O-O\nIllegal move: e2e4\nmove "},
     {"Mutare ilegala refuzata:Ke5\n"}},

    // --- the commands one by one ------------------------------------------------
    {"ForceInAMoveWait",
     lines({"new", "go", "force", "usermove Nc6", "go", "quit"}),
     DataFiles::KeysAndBook,
     2,
     WHITE_LOG,
     {},
     {"Mutare fara raspuns (force):Nc6\n"}},
    // "go" in a move wait: the engine moves for the side on move, here its
    // opponent's, at once.
    {"GoInAMoveWait",
     lines({"new", "go", "go", "quit"}),
     DataFiles::KeysOnly,
     2,
     WHITE_LOG,
     {},
     {"Engine WHITE:\n", "Engine BLACK:\n"}},
    {"GoInTheFirstWaitForBlack",
     lines({"new", "force", "usermove e4", "go", "quit"}),
     DataFiles::KeysAndBook,
     1,
     BLACK_LOG,
     {},
     {}},
    {"UndoAndRemoveAtTheStartChangeNothing",
     lines({"new", "undo", "remove", "go", "undo", "undo", "remove", "go", "quit"}),
     DataFiles::KeysAndBook,
     2,
     WHITE_LOG,
     {},
     {"Mutare luata inapoi (undo)\n"}},
    {"UndoMidGame",
     lines({"new", "force", "usermove e4", "usermove e5", "undo", "undo", "usermove d4", "go",
            "quit"}),
     DataFiles::KeysAndBook,
     1,
     BLACK_LOG,
     {},
     {}},
    {"RemoveMidGame",
     lines({"new", "usermove e4", "remove", "usermove d4", "force", "undo", "go", "quit"}),
     DataFiles::KeysAndBook,
     3,
     BLACK_LOG,
     {},
     {"Doua mutari luate inapoi (remove)\n", "Mutare luata inapoi (undo)\n"}},
    {"SetboardRefusedLeavesThePosition",
     lines({"new", "go", "force", "setboard 8/8/8/8/8/8/8/8 w - -",
            "setboard 4k3/8/8/8/8/8/8/3KK3 w - -", "setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra",
            "setboard 4k2R/8/8/8/8/8/8/4K3 w - -", "setboard 4k3/8/8/8/8/8/8/P3K3 w - -",
            "setboard 4k3/8/8/8/8/8/8/4K3 x - -", "setboard rnbqkbnr/ppp", "go", "quit"}),
     DataFiles::KeysOnly,
     2,
     WHITE_LOG,
     {"Error (illegal position): setboard 8/8/8/8/8/8/8/8 w - -\n"},
     {"Pozitie refuzata (setboard):8/8/8/8/8/8/8/8 w - -\n"},
     {"tellusererror"}},
    // En passant and castling from the FEN, the engine's opponent using them.
    {"SetboardWithEnPassantAndCastling",
     lines({"new", "force", "setboard rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQK2R w KQkq f6 0 3",
            "usermove exf6", "usermove Nxf6", "usermove O-O", "go", "quit"}),
     DataFiles::KeysOnly,
     1,
     BLACK_LOG,
     {},
     {PLAYING_BLACK + "rnbqkb1r/ppp1p1pp/5n2/3p4/8/8/PPPP1PPP/RNBQ1RK1 b "}},
    {"PingDuringASearch",
     lines({"new", "go"}) + CLOCKS + lines({"usermove Nc6", "ping 7", "quit"}),
     DataFiles::KeysOnly,
     2,
     WHITE_LOG,
     {"\nmove ", "pong 7\n"},
     {}},
    // The engine mated resigns and plays no more until a new game; asked to
    // move again, it resigns again.
    {"MovesAfterAResignation",
     lines({"new", "force", "setboard " + WHITE_MATED, "go", "usermove Kf1", "go", "new",
            "usermove e4", "quit"}),
     DataFiles::KeysAndBook,
     1,
     WHITE_LOG,
     {"0-1 {WHITE resigns}\nIllegal move: Kf1\n0-1 {WHITE resigns}\nmove "},
     {"Am primit sah mat.\n"}},
    {"MovesAfterAResult",
     lines({"new", "usermove e4", "result 0-1 {White resigns}", "usermove Nf3", "go", "quit"}),
     DataFiles::KeysAndBook,
     1,
     BLACK_LOG,
     {},
     {"Mutare fara raspuns (force):Nf3\n"}},
    // An opening played in force mode in the first wait, then the clocks and
    // "go": the engine's first search has its clock.
    {"ClocksOfTheFirstWaitCount",
     lines({"new", "force", "usermove e4", "usermove e5", "time 6000", "otim 5000", "go", "quit"}),
     DataFiles::KeysOnly,
     1,
     WHITE_LOG,
     {},
     {"Time left 6000. ", "Enemy Time left 5000. "}},
    // Promotion by the opponent, to a knight.
    {"PromotionToAKnight",
     lines({"new", "force", "setboard 8/1P2k3/8/8/8/8/8/4K3 w - - 0 1", "usermove b8=N", "go",
            "quit"}),
     DataFiles::KeysOnly,
     1,
     BLACK_LOG,
     {},
     {PLAYING_BLACK + "1N6/4k3/8/8/8/8/8/4K3 b "}},
};

void PrintTo(const WorkflowCase& c, std::ostream* out) { *out << c.name; }

class Workflow : public testing::TestWithParam<WorkflowCase> {};

// A thinking line: four numbers (the score may be negative) and a move.
bool isThinkingLine(const std::string& line) {
  std::istringstream in(line);
  long long level = 0, score = 0, time = 0, nodes = 0;
  std::string move, rest;
  return static_cast<bool>(in >> level >> score >> time >> nodes >> move) && !(in >> rest) &&
         line.find_first_not_of("0123456789") != 0;
}

size_t thinkingLines(const std::string& output) {
  size_t count = 0;
  for (const std::string& line : splitLines(output)) count += isThinkingLine(line);
  return count;
}

TEST_P(Workflow, PlaysOnAsTheFrontEndMeansIt) {
  ASSERT_TRUE(bookBuilt()) << "the build has made no key files or no book";
  const WorkflowCase& c = GetParam();
  RunOptions options;
  options.data = c.data;
  const std::string input = SET_UP + c.afterHandshake;
  const EngineRun run = runEngine(input, options);
  ASSERT_FALSE(run.hung) << run.ending();
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_EQ(movesSent(run.output).size(), c.engineMoves) << run.ending();
  for (const std::string& text : c.outputHas)
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.ending();
  for (const std::string& text : c.outputHasNot)
    EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.ending();
  ASSERT_EQ(run.files.size(), 1u) << run.ending();
  const std::string log = run.file(c.log);
  for (const std::string& text : c.logHas)
    EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
  EXPECT_EQ(refereeFault(input, run.output), "") << run.ending();
}

INSTANTIATE_TEST_SUITE_P(Protocol, Workflow, testing::ValuesIn(WORKFLOW_CASES), CaseName());

// With post on, every search that completes a level says so: one line for
// level 4 and one for level 5 when both complete, and never a line after
// the move it belongs to.
TEST(Thinking, OneLinePerCompletedLevelBeforeTheMove) {
  ASSERT_TRUE(dataFilesBuilt()) << "the build has made no key files";
  RunOptions options;
  options.data = DataFiles::KeysOnly;
  const EngineRun run = runEngine(
      SET_UP + lines({"new", "post", "go"}) + CLOCKS + lines({"usermove Nc6", "quit"}), options);
  const std::string log = run.file(WHITE_LOG);
  const size_t completed = countOf(log, "-->S-a generat complet nivelul");
  EXPECT_EQ(thinkingLines(run.output), completed) << run.ending();
  EXPECT_GE(completed, 1u) << log;
  const std::vector<std::string> output = splitLines(run.output);
  ASSERT_FALSE(output.empty());
  EXPECT_EQ(output.back().rfind("move ", 0), 0u) << "a move ends the output\n" << run.ending();
}

} // namespace
} // namespace protocol_test
