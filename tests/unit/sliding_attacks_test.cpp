// The slider attacks must equal a square-by-square walk of each ray on every
// square, for boards from empty to crowded, and so must the board's attack
// sets that are built on them.
#include <cstdint>

#include "TestSupport.h"
#include "board/SlidingAttacks.h"

namespace {

// A fixed sequence of pseudo-random boards (xorshift), sparse and dense.
uint64_t nextRandom(uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

// The squares a slider on `square` reaches stepping by each of `steps`,
// up to and including the first occupied square of each ray.
template <int N> uint64_t walkedRays(int square, uint64_t occupied, const int (&steps)[N][2]) {
  uint64_t reached = 0;
  for (const auto& step : steps) {
    int file = square % 8 + step[0], rank = square / 8 + step[1];
    for (; file >= 0 && file < 8 && rank >= 0 && rank < 8; file += step[0], rank += step[1]) {
      const uint64_t bit = 1ULL << (file + 8 * rank);
      reached |= bit;
      if (occupied & bit) break;
    }
  }
  return reached;
}

constexpr int ROOK_STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BISHOP_STEPS[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// Occupancy spread over the twelve boards so getPseudoMoves sees it.
ChessBoard boardWith(uint64_t occupied) {
  ChessBoard b;
  for (uint64_t& board : b.boards) board = 0;
  b.setFlags(0);
  b.boards[0] = occupied & 0x5555555555555555ULL;
  b.boards[11] = occupied & ~0x5555555555555555ULL;
  return b;
}

} // namespace

TEST(SlidingAttacks, EqualAWalkOfEachRayAsDoTheBoardsAttackSets) {
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  for (int round = 0; round < 400; ++round) {
    uint64_t occupied = nextRandom(state);
    if (round % 4 == 1) occupied &= nextRandom(state);                     // sparse
    if (round % 4 == 2) occupied &= nextRandom(state) & nextRandom(state); // sparser
    if (round % 4 == 3) occupied |= nextRandom(state);                     // dense
    if (round == 0) occupied = 0;
    const ChessBoard b = boardWith(occupied);
    for (int square = 0; square < 64; ++square) {
      const uint64_t rook = walkedRays(square, occupied, ROOK_STEPS);
      const uint64_t bishop = walkedRays(square, occupied, BISHOP_STEPS);
      ASSERT_EQ(sliding::rookAttacks(square, occupied), rook)
          << "rook on " << square << ", occupancy " << occupied;
      ASSERT_EQ(sliding::bishopAttacks(square, occupied), bishop)
          << "bishop on " << square << ", occupancy " << occupied;
      ASSERT_EQ(b.getPseudoMoves(square, ROOK), rook) << square << ", " << occupied;
      ASSERT_EQ(b.getPseudoMoves(square, BISHOP), bishop) << square << ", " << occupied;
      ASSERT_EQ(b.getPseudoMoves(square, QUEEN), rook | bishop) << square << ", " << occupied;
    }
  }
}

// The lookup tables hold, for every square and every occupancy of its
// relevant squares (each taken with pieces on the rest of the board or
// none), the set the walk of its rays gives.
TEST(SlidingAttacks, LookupsEqualTheWalkForEveryRelevantOccupancy) {
  uint64_t state = 0xD1B54A32D192ED03ULL;
  const struct {
    sliding::Slider kind;
    uint64_t (*lookup)(int32_t, uint64_t);
    const int (&steps)[4][2];
  } kinds[] = {{sliding::Slider::rook, sliding::rookAttacks, ROOK_STEPS},
               {sliding::Slider::bishop, sliding::bishopAttacks, BISHOP_STEPS}};
  for (const auto& k : kinds) {
    for (int square = 0; square < 64; ++square) {
      const uint64_t relevant = sliding::relevantSquares(k.kind, square);
      ASSERT_EQ(relevant & (1ULL << square), 0u) << square;
      uint64_t subset = 0;
      do {
        const uint64_t elsewhere = nextRandom(state) & ~relevant;
        ASSERT_EQ(k.lookup(square, subset), walkedRays(square, subset, k.steps))
            << square << ", " << subset;
        ASSERT_EQ(k.lookup(square, subset | elsewhere), walkedRays(square, subset, k.steps))
            << square << ", " << subset << " with " << elsewhere;
        subset = (subset - relevant) & relevant;
      } while (subset != 0);
    }
  }
}

TEST(SlidingAttacks, LowestBitIsTheBitScan) {
  for (int square = 0; square < 64; ++square) {
    const uint64_t above = ~0ULL << square;
    EXPECT_EQ(Tools::lowestBit(1ULL << square), square);
    EXPECT_EQ(Tools::lowestBit(above), Tools::bitScan(above));
  }
}

TEST(SlidingAttacks, HighestBit) {
  const struct {
    uint64_t set;
    int32_t highest;
  } cases[] = {{1, 0},
               {0x80, 7},
               {0x8000000000000000ULL, 63},
               {0x0000000100000001ULL, 32},
               {0x00F0000000000000ULL, 55}};
  for (const auto& c : cases) EXPECT_EQ(Tools::highestBit(c.set), c.highest) << c.set;
}
