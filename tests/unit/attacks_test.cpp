// The one home of the attack sets and the pawn's geometry (board/Attacks.h),
// held against the rules written out square by square, and the castling
// table against the squares the rule names.
#include <vector>

#include "TestSupport.h"
#include "board/Attacks.h"

namespace {

// The square one rank forward and `fileStep` files across from `square`
// for a pawn of colour, or -1 off the board.
int pawnStep(uint8_t colour, int square, int fileStep) {
  const int file = square % 8 + fileStep, rank = square / 8 + (colour == WHITE ? 1 : -1);
  return file >= 0 && file < 8 && rank >= 0 && rank < 8 ? file + 8 * rank : -1;
}

uint64_t bitOf(int square) { return square < 0 ? 0 : 1ULL << square; }

// The squares a pawn of colour on `square` captures on, by the rule.
uint64_t capturesByRule(uint8_t colour, int square) {
  return bitOf(pawnStep(colour, square, -1)) | bitOf(pawnStep(colour, square, 1));
}

// A pawn's targets by the rule: a step forward onto an empty square, a
// second from its starting rank over an empty one, captures onto `enemy`.
uint64_t pawnMovesByRule(uint8_t colour, int square, uint64_t occupied, uint64_t enemy) {
  uint64_t targets = capturesByRule(colour, square) & enemy;
  const int ahead = pawnStep(colour, square, 0);
  if (ahead < 0 || (occupied & bitOf(ahead))) return targets;
  targets |= bitOf(ahead);
  const int startRank = colour == WHITE ? 1 : 6;
  const int twoAhead = pawnStep(colour, ahead, 0);
  if (square / 8 == startRank && !(occupied & bitOf(twoAhead))) targets |= bitOf(twoAhead);
  return targets;
}

uint64_t pawnAttacksOf(uint8_t colour, uint64_t pawns) {
  return colour == WHITE ? attacks::pawnAttacks<White>(pawns) : attacks::pawnAttacks<Black>(pawns);
}

uint64_t pawnMovesOf(uint8_t colour, int square, uint64_t occupied, uint64_t enemy) {
  return colour == WHITE ? attacks::pawnMoves<White>(square, occupied, enemy)
                         : attacks::pawnMoves<Black>(square, occupied, enemy);
}

// A fixed stream of sets, some dense, some sparse.
std::vector<uint64_t> someSets() {
  std::vector<uint64_t> sets = {0, ~0ULL, FILE_A, FILE_H, RANK_1 | RANK_8};
  uint64_t x = 0x9E3779B97F4A7C15ULL;
  for (int i = 0; i < 200; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    sets.push_back(x);
    sets.push_back(x & (x >> 9) & (x >> 23));
  }
  return sets;
}

} // namespace

// Both forms, one square from the table and a whole set at once, capture one
// rank forward on the neighbouring files and never across an edge.
TEST(PawnAttacks, OneRankForwardOnTheNeighbouringFiles) {
  for (uint8_t colour : {BLACK, WHITE})
    for (int square = 0; square < 64; ++square) {
      EXPECT_EQ(attacks::pawnAttacksFrom(colour, square), capturesByRule(colour, square))
          << int(colour) << " " << square;
      EXPECT_EQ(pawnAttacksOf(colour, 1ULL << square), capturesByRule(colour, square))
          << int(colour) << " " << square;
    }
  for (uint8_t colour : {BLACK, WHITE})
    for (uint64_t pawns : someSets()) {
      uint64_t union_ = 0;
      for (uint64_t p = pawns; p; p &= p - 1) union_ |= capturesByRule(colour, Tools::bitScan(p));
      EXPECT_EQ(pawnAttacksOf(colour, pawns), union_) << int(colour) << " " << std::hex << pawns;
    }
}

// The pawns that capture, found all at once, are those with a target on one
// of their capture squares: every pawn square against every single target,
// both colours.
TEST(PawnsThatCapture, ThoseWithATargetOnACaptureSquare) {
  for (uint8_t colour : {BLACK, WHITE})
    for (int pawn = 0; pawn < 64; ++pawn)
      for (int target = 0; target < 64; ++target) {
        const uint64_t expected = (capturesByRule(colour, pawn) >> target & 1) ? 1ULL << pawn : 0;
        ASSERT_EQ(pawnsThatCapture(colour, 1ULL << pawn, 1ULL << target), expected)
            << int(colour) << " " << pawn << " " << target;
      }
}

TEST(PawnMoves, PushesAndCapturesByTheRule) {
  const std::vector<uint64_t> sets = someSets();
  for (uint8_t colour : {BLACK, WHITE})
    for (int square = 0; square < 64; ++square)
      for (size_t i = 0; i + 1 < sets.size(); i += 7) {
        const uint64_t occupied = sets[i] & ~(1ULL << square), enemy = occupied & sets[i + 1];
        ASSERT_EQ(pawnMovesOf(colour, square, occupied, enemy),
                  pawnMovesByRule(colour, square, occupied, enemy))
            << int(colour) << " " << square << " " << std::hex << occupied << " " << enemy;
      }
}

// The evaluation's queen threat looks at square + 7 and + 9 (white) or - 7
// and - 9 (black) as they stand: from an edge file one of them is on the
// far edge, on the same rank or two ranks on.
TEST(PawnDiagonalSteps, BareShiftsThatWrapAtTheEdges) {
  const struct {
    const char* square;
    uint8_t colour;
    const char* steps;
  } cases[] = {
      {"e4", WHITE, "d5 f5"}, {"e4", BLACK, "d3 f3"}, {"a4", WHITE, "h4 b5"},
      {"h4", WHITE, "g5 a6"}, {"h5", BLACK, "g4 a5"}, {"a5", BLACK, "h3 b4"},
      {"e8", WHITE, ""},      {"e1", BLACK, ""},
  };
  for (const auto& c : cases) {
    const uint64_t square = sq(c.square);
    const uint64_t steps = c.colour == WHITE ? attacks::pawnDiagonalSteps<White>(square)
                                             : attacks::pawnDiagonalSteps<Black>(square);
    EXPECT_EQ(steps, squares(c.steps)) << c.square << " " << int(c.colour);
  }
}

// The attackers of d4 (white stands there) kind by kind, in the walk's
// order, until the visitor stops it.
TEST(FindAttackers, KindByKindInTheWalksOrder) {
  const ChessBoard b = boardOf("3q4/8/1b2n3/4p3/3K1r2/2k5/8/8 w - -");
  const uint64_t occupied = b.getAllBoard();
  const int square = at("d4");
  const uint64_t straight = attacks::rookAttacks(square, occupied);
  const uint64_t diagonal = attacks::bishopAttacks(square, occupied);
  struct Found {
    uint8_t kind;
    uint64_t attackers;
    bool operator==(const Found& o) const { return kind == o.kind && attackers == o.attackers; }
  };
  const std::vector<Found> all = {{KNIGHT, sq("e6")}, {BISHOP, sq("b6")}, {ROOK, sq("f4")},
                                  {QUEEN, sq("d8")},  {PAWN, sq("e5")},   {KING, sq("c3")}};
  const auto walk = [&](bool withKing, size_t stopAfter) {
    std::vector<Found> found;
    const auto visit = [&](uint8_t kind, uint64_t attackers) {
      found.push_back({kind, attackers});
      return found.size() == stopAfter;
    };
    const uint64_t* black = &b.boards[BLACK * 6];
    const bool stopped =
        withKing ? attacks::findAttackers<true>(black, WHITE, square, straight, diagonal, visit)
                 : attacks::findAttackers<false>(black, WHITE, square, straight, diagonal, visit);
    EXPECT_EQ(stopped, found.size() == stopAfter);
    return found;
  };
  EXPECT_TRUE(walk(true, 99) == all);
  EXPECT_TRUE(walk(false, 99) == std::vector<Found>(all.begin(), all.end() - 1));
  EXPECT_TRUE(walk(true, 2) == std::vector<Found>(all.begin(), all.begin() + 2));
  EXPECT_TRUE(attacks::isAttackedBy<true>(&b.boards[BLACK * 6], WHITE, square, straight, diagonal));
  const ChessBoard kingOnly = boardOf("8/8/8/8/3K4/2k5/8/8 w - -");
  EXPECT_TRUE(attacks::isAttackedBy<true>(&kingOnly.boards[BLACK * 6], WHITE, square, 0, 0));
  EXPECT_FALSE(attacks::isAttackedBy<false>(&kingOnly.boards[BLACK * 6], WHITE, square, 0, 0));
}

// Each entry of the castling table, from the rule: the king two squares
// toward its rook, the rook onto the square the king passed, every square
// between them empty, the king's path from its square to its destination
// unattacked.
TEST(CastlingTable, FollowsTheRule) {
  for (uint8_t colour : {BLACK, WHITE})
    for (bool kingSide : {false, true}) {
      const CastlingRule& rule = CASTLING[colour][kingSide];
      const int home = colour == WHITE ? 0 : 56, toward = kingSide ? 1 : -1;
      EXPECT_EQ(rule.kingFrom, home + 4);
      EXPECT_EQ(rule.rookFrom, home + (kingSide ? 7 : 0));
      EXPECT_EQ(rule.kingTo, rule.kingFrom + 2 * toward);
      EXPECT_EQ(rule.rookTo, rule.kingFrom + toward);
      uint64_t between = 0;
      for (int s = rule.kingFrom + toward; s != rule.rookFrom; s += toward) between |= 1ULL << s;
      EXPECT_EQ(rule.mustBeEmpty, between);
      uint64_t path = 0, safe = 0;
      for (int s = rule.kingFrom; s != rule.kingTo + toward; s += toward) path |= 1ULL << s;
      for (int s : rule.safe) safe |= 1ULL << s;
      EXPECT_EQ(safe, path);
      EXPECT_EQ(rule.rookFlag, cornerRookFlag(rule.rookFrom));
    }
}
