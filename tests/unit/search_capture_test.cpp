// The capture search below the horizon: captures only, two plies and no
// further, no stand-pat, the static score where no capture is left.
#include "TestSupport.h"
#include "platform/Random.h"
#include "search/MoveTree.h"

namespace {

constexpr int32_t BOUND = MoveTree::SEARCH_BOUND;

// White: Ka1, Qd2, Rd1; black: Kh8, pawns d5 and e6. White's one capture
// is Qxd5, black's one answer exd5, and then Rxd5 would follow.
const char* const EXCHANGE = "7k/8/4p3/3p4/8/8/3Q4/K2R4 w - -";

ChessBoard after(ChessBoard b, const char* from, const char* to, uint8_t piece, uint8_t colour) {
  b.doMove(at(from), at(to), piece, colour);
  return b;
}

mnod* rootWith(MoveTree& tree, const ChessBoard& board) {
  mnod* root = tree.creareNod();
  root->board = board;
  tree.root = root;
  return root;
}

} // namespace

// Two plies: the queen is lost to the pawn and the rook's recapture is not
// looked at; the static score of the start, higher, is not taken either.
TEST(CaptureSearch, FollowsTwoPliesAndNoStandPat) {
  const ChessBoard start = boardOf(EXCHANGE);
  const ChessBoard queenTaken =
      after(after(start, "d2", "d5", QUEEN, WHITE), "e6", "d5", PAWN, BLACK);
  const ChessBoard rookBack = after(queenTaken, "d1", "d5", ROOK, WHITE);
  platform::seedRandom(1);
  MoveTree tree;
  mnod* root = rootWith(tree, start);
  const int32_t value = tree.quesenceSearch(root, -BOUND, BOUND, WHITE, 2);
  EXPECT_EQ(value, queenTaken.evaluateBoard(WHITE));
  EXPECT_LT(value, start.evaluateBoard(WHITE));
  EXPECT_NE(value, -rookBack.evaluateBoard(BLACK));
  ASSERT_EQ(root->childCount, 1);
  ASSERT_EQ(root->children[0]->childCount, 1);
  EXPECT_EQ(root->children[0]->children[0]->childCount, 0) << "the third ply is not expanded";
  tree.Dispose(root, 0);
}

TEST(CaptureSearch, DepthOneAndZero) {
  const ChessBoard start = boardOf(EXCHANGE);
  const ChessBoard queenGone = after(start, "d2", "d5", QUEEN, WHITE);
  const ChessBoard queenTaken = after(queenGone, "e6", "d5", PAWN, BLACK);
  platform::seedRandom(1);
  MoveTree tree;
  mnod* node = rootWith(tree, queenGone);
  EXPECT_EQ(tree.quesenceSearch(node, -BOUND, BOUND, BLACK, 1), -queenTaken.evaluateBoard(WHITE));
  tree.Dispose(node, 0);

  MoveTree other;
  mnod* leaf = rootWith(other, start);
  EXPECT_EQ(other.quesenceSearch(leaf, -BOUND, BOUND, WHITE, 0), start.evaluateBoard(WHITE));
  EXPECT_EQ(leaf->childCount, 0) << "depth 0 expands nothing";
  other.Dispose(leaf, 0);
}

TEST(CaptureSearch, NoCaptureScoresStatically) {
  const char* const quiet[] = {"7k/8/8/8/8/8/3Q4/K7 w - -",
                               "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"};
  for (const char* fen : quiet) {
    const ChessBoard b = boardOf(fen);
    MoveTree tree;
    mnod* root = rootWith(tree, b);
    EXPECT_EQ(tree.quesenceSearch(root, -BOUND, BOUND, WHITE, 2), b.evaluateBoard(WHITE)) << fen;
    EXPECT_EQ(root->childCount, 0) << fen;
    tree.Dispose(root, 0);
  }
}

// Only captures are made: a node expanded here holds no quiet move.
TEST(CaptureSearch, ExpandsCapturesOnly) {
  const ChessBoard b = boardOf("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  platform::seedRandom(4);
  MoveTree tree;
  mnod* root = rootWith(tree, b);
  tree.quesenceSearch(root, -BOUND, BOUND, WHITE, 2);
  ASSERT_GT(root->childCount, 0);
  const uint64_t black = b.getBlackBoard();
  for (uint16_t i = 0; i < root->childCount; ++i) {
    const mnod* c = root->children[i];
    EXPECT_GE(c->from, 0) << "no castling";
    EXPECT_TRUE(black & (1ULL << c->to)) << "child " << i << " lands on " << int(c->to);
  }
  tree.Dispose(root, 0);
}

// A capture worth at least beta returns at once with its own value.
TEST(CaptureSearch, FailsHighWithTheCapturesValue) {
  const ChessBoard start = boardOf("7k/8/8/3q4/8/8/3R4/K7 w - -"); // a free queen
  const ChessBoard taken = after(start, "d2", "d5", ROOK, WHITE);
  MoveTree tree;
  mnod* root = rootWith(tree, start);
  const int32_t v = -taken.evaluateBoard(BLACK);
  EXPECT_EQ(tree.quesenceSearch(root, -BOUND, v - 1, WHITE, 2), v);
  tree.Dispose(root, 0);
}
