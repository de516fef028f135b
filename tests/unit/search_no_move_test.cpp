// Nodes without a legal move. Below the root a stalemate is a draw and a
// checkmate the mated side's loss at its distance from the root, each kept
// inside the window (fail-hard); at the root
// the engine resigns when its king is attacked at all and claims the draw
// otherwise, and the game is over: nothing more is read.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/LegalMoves.h"
#include "board/MoveRules.h"
#include "search/Mind.h"
#include "search_support.h"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#define VORNKEL_CAN_REDIRECT_STDIN 1
#endif

namespace {

constexpr int32_t BOUND = MoveTree::SEARCH_BOUND;

const char* const STALEMATED_BLACK = "7k/5Q2/6K1/8/8/8/8/8 b - -";
// The a8 rook gives check undefended (isCheck 2) in the first, defended by
// the a1 rook (isCheck 1) in the second.
const char* const MATED_BLACK_LOOSE_ROOK = "R5k1/5ppp/8/8/8/8/8/4K3 b - -";
const char* const MATED_BLACK_DEFENDED_ROOK = "R5k1/5ppp/8/8/8/8/8/R3K3 b - -";

// A root with one child holding `fen`; returns the child.
mnod* childBelowRoot(MoveTree& tree, const char* fen) {
  mnod* root = rootOf(tree, boardOf("4k3/8/8/8/8/8/8/4K3 w - -"));
  mnod* child = tree.creareNod();
  child->board = boardOf(fen);
  tree.adaugaCopil(root, child, WHITE);
  tree.beginSearch();
  return child;
}

struct WindowCase {
  int32_t alpha, beta;
  int32_t stalemate; // the draw clamped into [alpha, beta]
  int32_t mated;     // mated one ply below the root, clamped into [alpha, beta]
};

const WindowCase WINDOWS[] = {
    {-BOUND, BOUND, 0, -(BOUND - 1)},
    {-100, 100, 0, -100},
    {50, 100, 50, 50},
    {-100, -50, -50, -100},
    {0, 10, 0, 0},
    {-10, 0, 0, -10},
    {-BOUND, -(BOUND - 1), -(BOUND - 1), -(BOUND - 1)},
    {-BOUND, -(BOUND - 2), -(BOUND - 2), -(BOUND - 1)},
};

} // namespace

TEST(SearchNoMove, PreconditionsOfThePositions) {
  const char* const fens[] = {STALEMATED_BLACK, MATED_BLACK_LOOSE_ROOK, MATED_BLACK_DEFENDED_ROOK};
  for (const char* fen : fens) {
    bool any = false;
    forEachLegalMove<false>(boardOf(fen), BLACK, [&](int, int, uint8_t, const ChessBoard&) {
      any = true;
      return false;
    });
    EXPECT_FALSE(any) << fen;
  }
  const ChessBoard loose = boardOf(MATED_BLACK_LOOSE_ROOK);
  const ChessBoard defended = boardOf(MATED_BLACK_DEFENDED_ROOK);
  const ChessBoard stalemate = boardOf(STALEMATED_BLACK);
  EXPECT_EQ(loose.isCheck(BLACK, loose.kingSquare(BLACK)), 2);
  EXPECT_EQ(defended.isCheck(BLACK, defended.kingSquare(BLACK)), 1);
  EXPECT_EQ(stalemate.isCheck(BLACK, stalemate.kingSquare(BLACK)), 0);
}

TEST(SearchNoMove, StalemateBelowTheRootIsADrawInsideTheWindow) {
  for (int32_t depth = 1; depth <= 3; ++depth)
    for (const WindowCase& w : WINDOWS) {
      MoveTree tree;
      mnod* node = childBelowRoot(tree, STALEMATED_BLACK);
      EXPECT_EQ(tree.NegaScout(node, w.alpha, w.beta, BLACK, depth, AMPLE_MS), w.stalemate)
          << "depth " << depth << ", window " << w.alpha << " " << w.beta;
      tree.Dispose(tree.getTree(), 0);
    }
}

TEST(SearchNoMove, CheckmateBelowTheRootIsALossAtItsDistance) {
  for (const char* fen : {MATED_BLACK_LOOSE_ROOK, MATED_BLACK_DEFENDED_ROOK})
    for (const WindowCase& w : WINDOWS) {
      MoveTree tree;
      mnod* node = childBelowRoot(tree, fen);
      EXPECT_EQ(tree.NegaScout(node, w.alpha, w.beta, BLACK, 2, AMPLE_MS), w.mated)
          << fen << ", window " << w.alpha << " " << w.beta;
      tree.Dispose(tree.getTree(), 0);
    }
}

TEST(SearchNoMove, RootResultTellsMateFromStalemate) {
  using Meaning = NegaScoutAnswer::Meaning;
  const struct {
    const char* fen;
    Meaning expected;
  } cases[] = {
      {STALEMATED_BLACK, Meaning::Stalemated},
      {MATED_BLACK_LOOSE_ROOK, Meaning::Checkmated},
      {MATED_BLACK_DEFENDED_ROOK, Meaning::Checkmated},
  };
  for (const auto& c : cases) {
    MoveTree tree;
    mnod* root = rootOf(tree, boardOf(c.fen));
    tree.beginSearch();
    const NegaScoutAnswer answer =
        NegaScoutAnswer::read(tree.NegaScout(root, -BOUND, BOUND, BLACK, 3, AMPLE_MS), true);
    EXPECT_EQ(answer.meaning, c.expected) << c.fen;
    EXPECT_TRUE(answer.rootWithoutMove()) << c.fen;
    tree.Dispose(root, 0);
  }
}

// Queen and king against a bare king: Qf7 stalemates, Qc8 and Qe8 mate.
// At level 4 nothing else reaches the top score (a mate in two is only seen
// at level 5, and scores as much). Were the stalemate scored as a position
// without a move is scored below the root when mated, it would tie with
// the mates and be played whenever the tree holds it first; as a draw, the
// first mate in the tree's order is played.
TEST(SearchNoMove, TheWinningSideDoesNotStalemate) {
  const char* fen = "7k/8/4Q1K1/8/8/8/8/8 w - -";
  int stalemateFirst = 0;
  for (unsigned seed = 1; seed <= 16; ++seed) {
    const SearchOutcome outcome = searchPosition(fen, seed, AMPLE_MS, 4);
    const std::string& san = outcome.san;
    std::string first;
    for (const std::string& move : outcome.rootChildren)
      if (first.empty() && (move == "Qc8+" || move == "Qe8+" || move == "Qf7")) first = move;
    if (first == "Qf7") {
      ++stalemateFirst;
      EXPECT_TRUE(san == "Qc8+" || san == "Qe8+") << "seed " << seed << ": " << san;
    } else {
      EXPECT_EQ(san, first) << "seed " << seed;
    }
  }
  EXPECT_GT(stalemateFirst, 0) << "some seed should put the stalemate before the mates";
}

#ifdef VORNKEL_CAN_REDIRECT_STDIN
namespace {

// Standard input reads `text` while this lives; the protocol's output is
// captured.
class ScriptedFrontEnd {
public:
  explicit ScriptedFrontEnd(const std::string& text) : savedStdin(dup(0)) {
    FILE* script = std::tmpfile();
    std::fputs(text.c_str(), script);
    std::rewind(script);
    dup2(fileno(script), 0);
    std::fclose(script);
    std::clearerr(stdin);
    testing::internal::CaptureStdout();
  }
  ~ScriptedFrontEnd() {
    if (!captured) testing::internal::GetCapturedStdout();
    dup2(savedStdin, 0);
    close(savedStdin);
    std::clearerr(stdin);
  }
  std::string output() {
    captured = true;
    return testing::internal::GetCapturedStdout();
  }
  std::string nextLine() {
    char line[100] = {};
    return std::fgets(line, sizeof line, stdin) != nullptr ? line : "";
  }

private:
  int savedStdin;
  bool captured = false;
};

struct ConcedeCase {
  const char* fen; // the engine has the move
  const char* sent;
  const char* logged;
};

const ConcedeCase CONCEDE[] = {
    {MATED_BLACK_LOOSE_ROOK, "1-0 {BLACK resigns}\n", "Am primit sah mat.\n"},
    {MATED_BLACK_DEFENDED_ROOK, "1-0 {BLACK resigns}\n", "Am primit sah mat.\n"},
    {"4k3/8/8/8/8/8/1r6/r3K3 w - -", "0-1 {WHITE resigns}\n", "Am primit sah mat.\n"},
    {STALEMATED_BLACK, "1/2-1/2 {Stalemate}\n", "Am primit draw. Nu putem muta.\n"},
    {"8/8/8/8/8/5k2/5p2/5K2 w - -", "1/2-1/2 {Stalemate}\n", "Am primit draw. Nu putem muta.\n"},
};

} // namespace

// The tree says why it has no move and tells nobody; the move chooser
// concedes through the front end and ends the game.
TEST(SearchNoMove, RootWithoutMoveConcedesAndEndsTheGame) {
  for (const ConcedeCase& c : CONCEDE) {
    joc.enPassant = NO_EN_PASSANT;
    joc.gameOver = false;
    {
      ScriptedFrontEnd silent("");
      const SearchOutcome outcome = searchPosition(c.fen, 1);
      EXPECT_EQ(outcome.san, "(null)") << c.fen;
      EXPECT_EQ(outcome.noMove,
                c.sent[1] == '/' ? MoveTree::ROOT_STALEMATED : MoveTree::ROOT_CHECKMATED)
          << c.fen;
      EXPECT_EQ(silent.output(), "") << "the tree speaks to no front end: " << c.fen;
      EXPECT_FALSE(joc.gameOver) << c.fen;
    }
    LogCapture log;
    ScriptedFrontEnd frontEnd("usermove e4\n"); // one line: nothing stays buffered
    char* san = mind.getSanNegaMax();
    EXPECT_EQ(san, nullptr) << c.fen;
    std::free(san);
    EXPECT_EQ(frontEnd.nextLine(), "usermove e4\n") << "nothing read after " << c.fen;
    EXPECT_TRUE(joc.gameOver) << c.fen;
    EXPECT_EQ(frontEnd.output(), c.sent) << c.fen;
    const std::string text = log.text();
    EXPECT_NE(text.find(std::string("S-a ales pozitia ") + (c.sent[1] == '/' ? "-2" : "-1") +
                        " \n" + c.logged),
              std::string::npos)
        << text;
  }
  joc.gameOver = false;
}
#endif
