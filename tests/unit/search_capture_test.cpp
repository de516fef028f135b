// The capture search below the horizon: captures only, two plies and no
// further, no stand-pat, the static score where no capture is left.
#include <algorithm>

#include "board/LegalMoves.h"
#include "search_support.h"

namespace {

constexpr int32_t BOUND = MoveTree::SEARCH_BOUND;

// White: Ka1, Qd2, Rd1; black: Kh8, pawns d5 and e6. White's one capture
// is Qxd5, black's one answer exd5, and then Rxd5 would follow.
const char* const EXCHANGE = "7k/8/4p3/3p4/8/8/3Q4/K2R4 w - -";

ChessBoard after(ChessBoard b, const char* from, const char* to, uint8_t piece, uint8_t colour) {
  b.doMove(at(from), at(to), piece, colour);
  return b;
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
  mnod* root = rootOf(tree, start);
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
  mnod* node = rootOf(tree, queenGone);
  EXPECT_EQ(tree.quesenceSearch(node, -BOUND, BOUND, BLACK, 1), -queenTaken.evaluateBoard(WHITE));
  tree.Dispose(node, 0);

  MoveTree other;
  mnod* leaf = rootOf(other, start);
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
    mnod* root = rootOf(tree, b);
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
  mnod* root = rootOf(tree, b);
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
  mnod* root = rootOf(tree, start);
  const int32_t v = -taken.evaluateBoard(BLACK);
  EXPECT_EQ(tree.quesenceSearch(root, -BOUND, v - 1, WHITE, 2), v);
  tree.Dispose(root, 0);
}

namespace {
// The values the searches must find, by plain recursion over the legal
// moves and evaluateBoard of every position scored, with nothing carried
// from parent to child: captures only and no stand-pat below the horizon.
// A pawn that reaches the last rank is a queen in the tree.
ChessBoard asTheTreeMakesIt(const ChessBoard& after, uint8_t colour, int to, uint8_t piece) {
  ChessBoard made = after;
  if (piece == PAWN && (colour == WHITE ? to >= 56 : to < 8)) {
    made.board(colour, PAWN) &= ~(1ULL << to);
    made.board(colour, QUEEN) |= 1ULL << to;
  }
  return made;
}

int32_t captureValue(const ChessBoard& b, uint8_t colour, int depth) {
  if (depth == 0) return b.evaluateBoard(colour);
  int32_t best = 0;
  bool any = false;
  forEachLegalMove<true>(b, colour, [&](int, int to, uint8_t piece, const ChessBoard& after) {
    const int32_t v = -captureValue(asTheTreeMakesIt(after, colour, to, piece),
                                    static_cast<uint8_t>(1 - colour), depth - 1);
    if (!any || v > best) best = v;
    any = true;
    return true;
  });
  return any ? best : b.evaluateBoard(colour);
}

// One full-width ply above the horizon (the positions below have moves).
int32_t oneMoveValue(const ChessBoard& b, uint8_t colour) {
  int32_t best = -BOUND;
  forEachLegalMove<false>(b, colour, [&](int, int to, uint8_t piece, const ChessBoard& after) {
    best = std::max(best, -captureValue(asTheTreeMakesIt(after, colour, to, piece),
                                        static_cast<uint8_t>(1 - colour), 2));
    return true;
  });
  return best;
}

struct SearchedPosition {
  const char* what;
  const char* fen;
  uint8_t colour;
};

// Captures of every kind, promotions (queens in the tree), castling either way,
// and one hand-made position in which the side to move can take the king.
const SearchedPosition SEARCHED[] = {
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", WHITE},
    {"kiwipete, black", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -", BLACK},
    {"promotions", "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq -", WHITE},
    {"exchange", EXCHANGE, WHITE},
    {"castling king side", "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K2R w K -", WHITE},
    {"castling queen side", "r3k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 b q -", BLACK},
    {"king en prise", "4k3/8/8/8/8/8/4q3/R3K2R b KQ -", BLACK},
};
} // namespace

// Both searches carry the material and square sum from node to node; their
// values are those of scoring every position afresh.
TEST(CaptureSearch, ValuesMatchAPlainRecursion) {
  for (const SearchedPosition& p : SEARCHED) {
    const ChessBoard b = boardOf(p.fen);
    platform::seedRandom(3);
    MoveTree captures;
    mnod* root = rootOf(captures, b);
    EXPECT_EQ(captures.quesenceSearch(root, -BOUND, BOUND, p.colour, 2),
              captureValue(b, p.colour, 2))
        << p.what;
    captures.Dispose(root, 0);

    MoveTree full;
    root = rootOf(full, b);
    full.beginSearch();
    full.NegaScout(root, -BOUND, BOUND, p.colour, 1, AMPLE_MS);
    EXPECT_EQ(full.rootScore, oneMoveValue(b, p.colour)) << p.what;
    full.Dispose(root, 0);
  }
}
