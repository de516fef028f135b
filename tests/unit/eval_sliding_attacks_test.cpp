// The evaluation's own sliding attacks must equal the board's attack sets
// on every square, for boards from empty to crowded.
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

// Occupancy spread over the twelve boards so getPseudoMoves sees it.
ChessBoard boardWith(uint64_t occupied) {
  ChessBoard b;
  for (uint64_t& board : b.boards) board = 0;
  b.flags = 0;
  b.boards[0] = occupied & 0x5555555555555555ULL;
  b.boards[11] = occupied & ~0x5555555555555555ULL;
  return b;
}

} // namespace

TEST(SlidingAttacks, EqualTheBoardsAttackSets) {
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  for (int round = 0; round < 400; ++round) {
    uint64_t occupied = nextRandom(state);
    if (round % 4 == 1) occupied &= nextRandom(state);                     // sparse
    if (round % 4 == 2) occupied &= nextRandom(state) & nextRandom(state); // sparser
    if (round % 4 == 3) occupied |= nextRandom(state);                     // dense
    if (round == 0) occupied = 0;
    const ChessBoard b = boardWith(occupied);
    for (int square = 0; square < 64; ++square) {
      ASSERT_EQ(sliding::rookAttacks(square, occupied), b.getPseudoMoves(square, ROOK))
          << "rook on " << square << ", occupancy " << occupied;
      ASSERT_EQ(sliding::bishopAttacks(square, occupied), b.getPseudoMoves(square, BISHOP))
          << "bishop on " << square << ", occupancy " << occupied;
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
