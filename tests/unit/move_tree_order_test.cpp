// The order of a node's children after an expansion, against a reference
// that adds them one at a time: each child, in the order the moves are
// generated, goes after every child already there whose key is smaller or
// equal, the keys compared as unsigned 16-bit numbers. The key of an
// ordinary move is the quick evaluation of the parent's position, drawn
// afresh for each child; a castling child's is that of the castled
// position.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "board/LegalMoves.h"
#include "platform/Random.h"
#include "search_support.h"

namespace {

// A position no game need reach, given piece by piece: a letter (upper case
// white, lower case black) names a kind, the squares after it hold one each:
// "K e1 f1 Q d4 k e8".
ChessBoard piecesOn(const std::string& list, uint8_t flags) {
  ChessBoard b;
  for (uint64_t& bits : b.boards) bits = 0;
  b.setFlags(flags);
  std::istringstream words(list);
  uint64_t* kind = nullptr;
  for (std::string word; words >> word;) {
    const size_t letter = std::string("pnbqrkPNBQRK").find(word[0]);
    if (word.size() == 1 && letter != std::string::npos)
      kind = &b.boards[letter];
    else if (kind != nullptr)
      *kind |= sq(word.c_str());
    else
      ADD_FAILURE() << "a square before any kind: " << list;
  }
  return b;
}

// Every material and square value is a multiple of 5, so the first sums
// whose keys (sum + 0, 1 or 2) wrap past 65535 are 65535 (keys 65535, 0, 1)
// and 131070 (keys 65534, 65535, 0): armies with a king for every 20000.
const char* const SUM_65535 = "K e1 f1 h2 a8 Q f2 c4 a7 d7 f7 h8 R d4 k e8 n d5";
const char* const SUM_131070 =
    "K e1 g1 b3 h5 a6 h6 a7 Q a2 g2 c3 a4 f4 a5 c5 e5 g7 a8 g8 R e3 b8 N f5 e7 k e8 n d5";
// White may still castle with its king on h2: castling king side keeps the
// king's square value (20 on h2 and g1) and the rook's (0 on h1 and f1), so
// its key is drawn on the parent's sum, as the ordinary moves' are.
const char* const CASTLING_TIES = "K h2 R a1 h1 P a2 b2 f2 g2 k e8 r a8 h8 p a7 b7";

struct OrderCase {
  const char* what;
  const char* fen;    // the position as a FEN, or
  const char* pieces; // piece by piece, with these flags
  uint8_t flags;
  uint8_t colour;
  bool capturesOnly;
};

const OrderCase ORDER_CASES[] = {
    {"the start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", nullptr, 0, WHITE, false},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", nullptr, 0,
     WHITE, false},
    {"kiwipete, black", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -", nullptr,
     0, BLACK, false},
    {"kiwipete, captures", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
     nullptr, 0, WHITE, true},
    {"a negative sum: keys near 65535 without a wrap", "r3k2r/pppppppp/8/8/8/8/8/R3K2R w KQkq -",
     nullptr, 0, WHITE, false},
    {"both castlings, keys above the ordinary ones", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", nullptr, 0,
     WHITE, false},
    {"black castles", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", nullptr, 0, BLACK, false},
    {"sum 65535: keys 0 and 1 come before 65535", nullptr, SUM_65535, 0, WHITE, false},
    {"sum 65535, captures", nullptr, SUM_65535, 0, WHITE, true},
    {"sum 131070: key 0 before 65534 and 65535", nullptr, SUM_131070, 0, WHITE, false},
    {"sum 131070, captures", nullptr, SUM_131070, 0, WHITE, true},
    {"castling with keys equal to the ordinary ones", nullptr, CASTLING_TIES, F_CASTLINGW, WHITE,
     false},
};

ChessBoard positionOf(const OrderCase& c) {
  return c.fen != nullptr ? boardOf(c.fen) : piecesOn(c.pieces, c.flags);
}

// A child as its move and key: "Ng1f3 65535", "O-O 20".
std::string keyed(int from, int to, uint8_t piece, uint16_t key) {
  std::string move;
  if (from == -1)
    move = "O-O";
  else if (from == -2)
    move = "O-O-O";
  else if (from < 0)
    move = "child" + std::to_string(-from);
  else
    move = std::string(1, "PNBQRK"[piece]) + squareName(from) + squareName(to);
  return move + " " + std::to_string(key);
}

using Order = std::vector<std::string>;
using Keys = std::vector<uint16_t>;

// The reference: one child at a time, after every child whose key is
// smaller or equal.
void addInTurn(Order& order, Keys& keys, const std::string& child, uint16_t key) {
  const size_t at = std::upper_bound(keys.begin(), keys.end(), key) - keys.begin();
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), child);
  keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
}

// The children an expansion of `b` adds, in the reference's order after
// those already there, drawing their keys as the tree does.
void expansionInTurn(const ChessBoard& b, uint8_t colour, bool capturesOnly, Order& order,
                     Keys& keys) {
  const auto add = [&](int from, int to, uint8_t piece, const ChessBoard& after) {
    const uint16_t key = static_cast<uint16_t>((from < 0 ? after : b).evaluateQuick(colour));
    addInTurn(order, keys, keyed(from, to, piece, key), key);
    return true;
  };
  if (capturesOnly)
    forEachLegalMove<true>(b, colour, add);
  else
    forEachLegalMove<false>(b, colour, add);
}

Order childrenOf(const mnod* node) {
  Order order;
  for (uint16_t i = 0; i < node->childCount; ++i) {
    const mnod* c = node->children[i];
    order.push_back(keyed(c->from, c->to, c->piece, c->quickValue));
  }
  return order;
}

void expand(MoveTree& tree, mnod* node, uint8_t colour, bool capturesOnly) {
  if (capturesOnly)
    tree.creareNivelAtac(node, colour);
  else
    tree.creareNivelTree(node, colour);
}

} // namespace

TEST(ChildOrder, FixturesHoldTheSumsTheyAreNamedFor) {
  EXPECT_EQ(piecesOn(SUM_65535, 0).materialAndSquares(WHITE), 65535);
  EXPECT_EQ(piecesOn(SUM_131070, 0).materialAndSquares(WHITE), 131070);
  const ChessBoard ties = piecesOn(CASTLING_TIES, F_CASTLINGW);
  ChessBoard kingSide, queenSide;
  ASSERT_TRUE(castledPosition(ties, WHITE, true, kingSide));
  ASSERT_TRUE(castledPosition(ties, WHITE, false, queenSide));
  EXPECT_EQ(kingSide.materialAndSquares(WHITE), ties.materialAndSquares(WHITE));
  EXPECT_EQ(queenSide.materialAndSquares(WHITE), ties.materialAndSquares(WHITE) - 5);
  EXPECT_LT(boardOf("r3k2r/pppppppp/8/8/8/8/8/R3K2R w KQkq -").materialAndSquares(WHITE), -500);
}

TEST(ChildOrder, ExpansionAddsAsOneChildAtATime) {
  for (const OrderCase& c : ORDER_CASES)
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
      const ChessBoard b = positionOf(c);
      platform::seedRandom(seed);
      Order expected;
      Keys keys;
      expansionInTurn(b, c.colour, c.capturesOnly, expected, keys);
      ASSERT_FALSE(expected.empty()) << c.what;

      platform::seedRandom(seed);
      MoveTree tree;
      mnod* root = rootOf(tree, b);
      expand(tree, root, c.colour, c.capturesOnly);
      EXPECT_EQ(childrenOf(root), expected) << c.what << ", seed " << seed;
      tree.Dispose(root, 0);
    }
}

// Children added one by one before an expansion stay ahead of the new
// children of equal key.
TEST(ChildOrder, ExpansionGoesAfterTheChildrenAlreadyThere) {
  for (const char* pieces : {SUM_65535, CASTLING_TIES}) {
    const ChessBoard b = piecesOn(pieces, F_CASTLINGW);
    for (unsigned seed : {1u, 2u, 3u}) {
      platform::seedRandom(seed);
      Order expected;
      Keys keys;
      for (int i = 1; i <= 3; ++i) {
        const uint16_t key = static_cast<uint16_t>(b.evaluateQuick(WHITE));
        addInTurn(expected, keys, keyed(-2 - i, 0, KING, key), key);
      }
      expansionInTurn(b, WHITE, false, expected, keys);

      platform::seedRandom(seed);
      MoveTree tree;
      mnod* root = rootOf(tree, b);
      for (int i = 1; i <= 3; ++i) {
        mnod* child = tree.creareNod();
        child->board = b; // keyed on the parent's position, as an ordinary move
        child->from = static_cast<int8_t>(-2 - i);
        child->to = 0;
        child->piece = KING;
        ASSERT_EQ(tree.adaugaCopil(root, child, WHITE), child);
      }
      tree.creareNivelTree(root, WHITE);
      EXPECT_EQ(childrenOf(root), expected) << pieces << ", seed " << seed;
      tree.Dispose(root, 0);
    }
  }
}
