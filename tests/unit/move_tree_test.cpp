// The move tree: node creation, child order, expansion and freeing.
#include <iterator>
#include <set>
#include <vector>

#include "board/LegalMoves.h"
#include "search_support.h"

namespace {

// A child whose key the test sets by choosing its position's material.
mnod* childWithKey(MoveTree& tree, mnod* parent, int pawns, uint8_t colour) {
  // The board has to be complete before adaugaCopil runs, because the key is drawn there from the
  // child's own position as `colour` sees it.
  mnod* child = tree.creareNod();
  child->board = boardOf("8/8/8/8/8/8/8/8 w - -");
  // For 3 pawns, (1 << 3) - 1 is 7, and shifting by 8 puts the bits on a2, b2 and c2. Counts up to
  // 8 stay on the second rank.
  child->board.board(WHITE, PAWN) = ((1ULL << pawns) - 1) << 8; // a2.. pawns, 100 each + table
  child->from = pawns;
  return tree.adaugaCopil(parent, child, colour);
}

} // namespace

// The record's members after the board follow one another without a hole,
// widest first, and the record ends within one alignment step of its last
// member: its only other padding is the board's own.
TEST(MoveTree, RecordHasNoHoleAfterTheBoard) {
  static mnod n;
  // Both pointers are to char, so their difference is the member's offset in bytes.
  const auto at = [](const void* member) {
    return static_cast<size_t>(static_cast<const char*>(member) - reinterpret_cast<char*>(&n));
  };
  // The rows must stand in the order in which the record lays its members out, since each is
  // compared with the row before it. A member put between two of them needs a row here, or the
  // next one appears to follow a hole.
  const struct {
    const char* name;
    size_t offset, size;
  } members[] = {
      {"board", at(&n.board), sizeof n.board},
      {"parent", at(&n.parent), sizeof n.parent},
      {"children", at(&n.children), sizeof n.children},
      {"quickValue", at(&n.quickValue), sizeof n.quickValue},
      {"childCount", at(&n.childCount), sizeof n.childCount},
      {"depth", at(&n.depth), sizeof n.depth},
      {"capacity", at(&n.capacity), sizeof n.capacity},
      {"from", at(&n.from), sizeof n.from},
      {"to", at(&n.to), sizeof n.to},
      {"piece", at(&n.piece), sizeof n.piece},
  };
  EXPECT_EQ(members[0].offset, 0u);
  for (size_t i = 1; i < std::size(members); ++i) {
    EXPECT_EQ(members[i].offset, members[i - 1].offset + members[i - 1].size) << members[i].name;
    EXPECT_LE(members[i].size, members[i - 1].size) << members[i].name << ": widest first";
  }
  const auto& last = members[std::size(members) - 1];
  // A record's size is rounded up to a multiple of its alignment, so tail padding is less than one
  // alignment step: at most 7 bytes for an alignment of 8.
  EXPECT_LT(sizeof(mnod) - (last.offset + last.size), alignof(mnod));
}

TEST(MoveTree, CreareNodSetsItsMembers) {
  MoveTree tree;
  mnod* node = tree.creareNod();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->parent, nullptr);
  EXPECT_EQ(node->childCount, 0);
  EXPECT_EQ(node->capacity, 0);
  EXPECT_EQ(node->depth, 0);
  EXPECT_EQ(node->children, nullptr); // the array comes with the first child
  tree.Dispose(node, 0);
  EXPECT_EQ(tree.bytesInUse(), 0u);
}

// The first child gets an array of one slot, and each time the array is full it gains 15: 1
// becomes 16 at the second child and 31 at the seventeenth. Eighteen children pass through both
// steps.
TEST(MoveTree, ChildArrayGrowsByFifteen) {
  platform::seedRandom(1);
  MoveTree tree;
  mnod* root = rootOf(tree, startBoard());
  const uint16_t expected[] = {1,  16, 16, 16, 16, 16, 16, 16, 16,
                               16, 16, 16, 16, 16, 16, 16, 31, 31};
  for (int i = 0; i < 18; ++i) {
    childWithKey(tree, root, 1, WHITE);
    EXPECT_EQ(root->capacity, expected[i]) << "after child " << i + 1;
    EXPECT_EQ(root->childCount, i + 1);
  }
  tree.Dispose(root, 0);
}

TEST(MoveTree, ChildrenSortedStableByUnsignedKey) {
  platform::seedRandom(3);
  MoveTree tree;
  mnod* root = rootOf(tree, startBoard());
  // keys: pawns * 100 + table (+0..2); a negative key sorts last as unsigned
  mnod* three = childWithKey(tree, root, 3, WHITE);
  mnod* one = childWithKey(tree, root, 1, WHITE);
  // Two white pawns seen by BLACK give a negative sum, which wraps when stored in the unsigned
  // 16-bit key and so lands behind every positive key here.
  mnod* negative = childWithKey(tree, root, 2, BLACK); // -200ish: 65336 and up
  mnod* oneAgain = childWithKey(tree, root, 1, WHITE);
  ASSERT_EQ(root->childCount, 4);
  EXPECT_GT(negative->quickValue, 60000);
  // one and oneAgain hold the same position: their keys differ only by the
  // random term, and equal keys keep insertion order
  std::vector<mnod*> order(root->children, root->children + 4);
  EXPECT_EQ(order.back(), negative);
  EXPECT_EQ(order[2], three);
  // The random term decides which of the two comes first. The later one may go ahead only if its
  // key is strictly smaller.
  if (one->quickValue <= oneAgain->quickValue) {
    EXPECT_EQ(order[0], one);
    EXPECT_EQ(order[1], oneAgain);
  } else {
    EXPECT_EQ(order[0], oneAgain);
  }
  for (int i = 0; i + 1 < 4; ++i) EXPECT_LE(order[i]->quickValue, order[i + 1]->quickValue);
  // childWithKey sets neither member, so adaugaCopil must have linked the parent and set the
  // depth.
  for (mnod* c : order) {
    EXPECT_EQ(c->parent, root);
    EXPECT_EQ(c->depth, 1);
  }
  tree.Dispose(root, 0);
}

// With equal keys the array must keep the order of insertion; placing a new child before its
// equals would reverse it. Forty children also make the array grow at the 2nd, 17th and 32nd, so
// growing must keep the order too.
TEST(MoveTree, EqualKeysGoAfterExistingOnes) {
  MoveTree tree;
  mnod* root = rootOf(tree, startBoard());
  std::vector<mnod*> added;
  for (int i = 0; i < 40; ++i) {
    platform::seedRandom(5); // the same random draw: equal keys every time
    added.push_back(childWithKey(tree, root, 1, WHITE));
  }
  for (int i = 0; i < 40; ++i) EXPECT_EQ(root->children[i], added[i]);
  tree.Dispose(root, 0);
}

// The children stand in key order and the enumeration has its own, so the two are compared as
// multisets of SAN texts. A multiset also catches a move that is added twice.
TEST(MoveTree, ExpansionMatchesTheLegalMoves) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -",
      "4k3/8/8/8/8/8/8/r1N1K1N1 w - -",
  };
  for (const char* fen : fens) {
    FenPosition p;
    std::string error;
    ASSERT_TRUE(parseFen(fen, p, error));
    std::multiset<std::string> expected, expectedCaptures;
    const uint64_t enemy = p.board.getAllBoardOf(1 - p.sideToMove);
    forEachLegalMove<false>(
        p.board, p.sideToMove, [&](int from, int to, uint8_t piece, const ChessBoard&) {
          const std::string san = take(p.board.getSANofMove(p.sideToMove, from, to, piece));
          expected.insert(san);
          // A capture is told by an enemy piece on the target square before the move. Castling has
          // a negative `from` and is left out.
          if (from >= 0 && (enemy & (1ULL << to))) expectedCaptures.insert(san);
          return true;
        });
    MoveTree tree;
    mnod* root = rootOf(tree, p.board);
    tree.creareNivelTree(root, p.sideToMove);
    const std::vector<std::string> got = childSans(root, p.sideToMove);
    EXPECT_EQ(std::multiset<std::string>(got.begin(), got.end()), expected) << fen;
    for (uint16_t i = 0; i < root->childCount; ++i) {
      const mnod* c = root->children[i];
      // Each child's move is made again on a copy of the root position, and the child must hold
      // the same twelve piece boards and the same flags. A `from` of -1 means castling king side;
      // the other negative value is queen side.
      ChessBoard made = p.board;
      if (c->from >= 0)
        made.doMove(c->from, c->to, c->piece, p.sideToMove);
      else
        ASSERT_TRUE(castledPosition(p.board, p.sideToMove, c->from == -1, made));
      for (int k = 0; k < 12; ++k) EXPECT_EQ(c->board.boards[k], made.boards[k]);
      EXPECT_EQ(c->board.getFlags(), made.getFlags());
      EXPECT_EQ(c->depth, 1);
    }
    // A second tree keeps the captures apart, as expanding the same root again would add to the
    // children it already has.
    MoveTree captures;
    mnod* croot = rootOf(captures, p.board);
    captures.creareNivelAtac(croot, p.sideToMove);
    const std::vector<std::string> gotCaptures = childSans(croot, p.sideToMove);
    EXPECT_EQ(std::multiset<std::string>(gotCaptures.begin(), gotCaptures.end()), expectedCaptures)
        << fen;
    tree.Dispose(root, 0);
    captures.Dispose(croot, 0);
  }
}

// An ordinary child is keyed on the position it came from, not on the one it leads to, so a
// capture gets no better key for the piece it wins. Only castling is keyed on the resulting board.
TEST(MoveTree, OrdinaryKeysAreTheParentsValueAndCastlingTheCastledOne) {
  platform::seedRandom(9);
  const ChessBoard b = boardOf("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
  MoveTree tree;
  mnod* root = rootOf(tree, b);
  tree.creareNivelTree(root, WHITE);
  const int32_t parent = b.materialAndSquares(WHITE);
  int castlings = 0;
  for (uint16_t i = 0; i < root->childCount; ++i) {
    const mnod* c = root->children[i];
    const int32_t base = c->from < 0 ? c->board.materialAndSquares(WHITE) : parent;
    // The key is the base plus 0, 1 or 2. These bounds work only while the range doesn't cross the
    // 16-bit wrap: a base of 65535 would ask for a key of at least 65535 and at most 1.
    EXPECT_GE(c->quickValue, static_cast<uint16_t>(base));
    EXPECT_LE(c->quickValue, static_cast<uint16_t>(base + 2));
    if (c->from < 0) {
      ++castlings;
      EXPECT_EQ(c->piece, KING);
      EXPECT_EQ(c->to, c->from == -1 ? at("g1") : at("c1"));
      EXPECT_TRUE(c->board.getFlags() & F_CATLDONEW);
      EXPECT_FALSE(c->board.getFlags() & F_CASTLINGW);
    }
  }
  // Without this count, the castling checks in the loop would pass unnoticed if no castling child
  // had been added.
  EXPECT_EQ(castlings, 2);
  tree.Dispose(root, 0);
}

// The squares the king stands on, crosses and reaches must not be attacked, while b1 need only be
// empty. The last two columns are the expected answers, queen side first.
TEST(MoveTree, CastlingConditions) {
  struct Case {
    const char* fen;
    uint8_t colour;
    int queenSide, kingSide;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", WHITE, 1, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", BLACK, 1, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq -", WHITE, 0, 1},    // a1 rook has moved
      {"r3k2r/8/8/8/8/8/8/R3K2R w - -", WHITE, 0, 0},      // king has moved
      {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq -", WHITE, 0, 0}, // b1 and g1 occupied
      {"r3k2r/8/8/8/8/8/8/1R2K2R w KQkq -", WHITE, 0, 1},  // no rook on a1
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", WHITE, 1, 1},
      {"r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq -", WHITE, 0, 0}, // in check: e1 attacked
      {"r3k2r/8/8/8/8/8/3r4/R3K2R w KQkq -", WHITE, 0, 1}, // d1 attacked
      {"r3k2r/8/8/8/8/8/1r6/R3K2R w KQkq -", WHITE, 1, 1}, // b2 rook: b1 attacked only
      {"r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq -", WHITE, 1, 0}, // g1 attacked
      {"r3k2r/8/8/8/8/8/2r5/R3K2R w KQkq -", WHITE, 0, 1}, // c1 attacked
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQ -", BLACK, 0, 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQk -", BLACK, 0, 1},
  };
  for (const Case& c : cases) {
    const ChessBoard b = boardOf(c.fen);
    ChessBoard after;
    EXPECT_EQ(castledPosition(b, c.colour, false, after), c.queenSide != 0) << c.fen;
    EXPECT_EQ(castledPosition(b, c.colour, true, after), c.kingSide != 0) << c.fen;
  }
  // castled bit set: no second castling below
  ChessBoard castled;
  ASSERT_TRUE(castledPosition(boardOf("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"), WHITE, true, castled));
  EXPECT_EQ(castled.board(WHITE, KING), sq("g1"));
  EXPECT_EQ(castled.board(WHITE, ROOK), sq("a1") | sq("f1"));
  // The whole flag word is compared, so castling may change no flag beyond the ones named here.
  EXPECT_EQ(castled.getFlags(), (0x30 & ~F_CASTLINGW) | F_CATLDONEW | F_CASTLR_R_W);
  // The a1 rook is still at home and b1, c1 and d1 are empty, so F_CATLDONEW has to rule out the
  // second castling although F_CASTLINGW is set again.
  castled.setFlags(castled.getFlags() | F_CASTLINGW); // even with the right bit back
  ChessBoard again;
  EXPECT_FALSE(castledPosition(castled, WHITE, false, again));
}

// In the first position the rook on a8 gives check and Black's own pawns shut the king in; in the
// second the king isn't attacked but has no square. Both leave childCount at 0, so the count alone
// doesn't tell mate from stalemate.
TEST(MoveTree, NoLegalMoveNoChildren) {
  MoveTree tree;
  mnod* mated = rootOf(tree, boardOf("R5k1/5ppp/8/8/8/8/8/4K3 b - -"));
  tree.creareNivelTree(mated, BLACK);
  EXPECT_EQ(mated->childCount, 0);
  mnod* stalemated = tree.creareNod();
  stalemated->board = boardOf("7k/5Q2/6K1/8/8/8/8/8 b - -");
  tree.creareNivelTree(stalemated, BLACK);
  EXPECT_EQ(stalemated->childCount, 0);
  tree.Dispose(mated, 0);
  tree.Dispose(stalemated, 0);
  EXPECT_EQ(tree.bytesInUse(), 0u);
}

// The rook on d2 covers d1, e2 and f2, which leaves f1 and the capture of the undefended rook
// itself.
TEST(MoveTree, KingMovesIntoCheckAreDropped) {
  MoveTree tree;
  mnod* root = rootOf(tree, boardOf("4k3/8/8/8/8/8/3r4/4K3 w - -"));
  tree.creareNivelTree(root, WHITE);
  std::vector<std::string> got = childSans(root, WHITE);
  std::multiset<std::string> moves(got.begin(), got.end());
  EXPECT_EQ(moves, (std::multiset<std::string>{"Kxd2", "Kf1"}));
  tree.Dispose(root, 0);
}

TEST(MoveTree, EliberareNodAndDispose) {
  platform::seedRandom(2);
  MoveTree tree;
  mnod* root = rootOf(tree, startBoard());
  tree.creareNivelTree(root, WHITE);
  const size_t withChildren = tree.bytesInUse();
  // eliberareNod frees only a node without children; freeing this one would leave its 20 children
  // without an owner.
  tree.eliberareNod(root); // has children: nothing happens
  EXPECT_EQ(tree.bytesInUse(), withChildren);
  EXPECT_EQ(root->childCount, 20);

  mnod* leaf = root->children[5];
  tree.creareNivelTree(leaf, BLACK);
  mnod* grandChild = leaf->children[0];
  // Measured after the leaf's expansion, so that the difference below is the one freed record.
  const size_t before = tree.bytesInUse();
  tree.Dispose(grandChild, 2); // a leaf: exactly that node
  // the record alone, rounded up to the pool's 8-byte grain: a leaf has no child array
  const auto grain = [](size_t n) { return (n + 7) / 8 * 8; };
  // The grain rounds up to a multiple of 8: 129 gives 136, and 136 stays 136.
  EXPECT_EQ(before - tree.bytesInUse(), grain(sizeof(mnod)));
  // The leaf's array still points to the freed record, and disposing of the root would reach it a
  // second time. The last child takes its slot and the count drops by one; this breaks the key
  // order, which nothing reads afterwards.
  leaf->children[0] = leaf->children[--leaf->childCount]; // detach it as the search never does

  tree.Dispose(root, 0);
  EXPECT_EQ(tree.bytesInUse(), 0u);
}

// Four plies from the start position come to more than 200,000 nodes, and twelve 64-bit boards
// take 96 bytes in each, so a 2 MiB tree must run out on the way.
TEST(MoveTree, MemoryCapStopsGrowth) {
  MoveTree tree(size_t(2) << 20); // 2 MiB
  mnod* root = rootOf(tree, startBoard());
  std::vector<mnod*> frontier = {root};
  uint8_t colour = WHITE;
  for (int depth = 0; depth < 4 && !tree.outOfMemory; ++depth, colour = 1 - colour) {
    std::vector<mnod*> next;
    // Only the outer loop tests outOfMemory, so the rest of this ply is still expanded after the
    // cap is hit, and creareNivelTree has to cope with being called then.
    for (mnod* n : frontier) {
      tree.creareNivelTree(n, colour);
      for (uint16_t i = 0; i < n->childCount; ++i) next.push_back(n->children[i]);
    }
    frontier = next;
  }
  EXPECT_TRUE(tree.outOfMemory);
  EXPECT_LE(tree.peakBytes(), size_t(2) << 20);
  // Nodes whose expansion was cut short must still be freed in full, which the zero byte count
  // shows.
  tree.Dispose(root, 0);
  EXPECT_EQ(tree.bytesInUse(), 0u);
}
