// The bit scan, its table, the bitboard dump and the ten move tables,
// checked against a naive walk of the board on all 64 squares.
#include <vector>

#include "TestSupport.h"

namespace {
struct Step {
  int file, rank;
};

// Unions the squares reached from `square` along each step, once or, with `slide`, up to the edge;
// the start square is left out. File and rank are tracked apart, so a step over a side edge ends
// the walk instead of wrapping onto another rank. A knight on 0 reaches file 1, rank 2 (bit 17)
// and file 2, rank 1 (bit 10); its other six steps leave the board, so the set is 0x20400.
uint64_t walk(int square, const std::vector<Step>& steps, bool slide) {
  uint64_t set = 0;
  for (const Step& d : steps) {
    int f = square % 8 + d.file, r = square / 8 + d.rank;
    while (f >= 0 && f < 8 && r >= 0 && r < 8) {
      set |= 1ULL << (f + 8 * r);
      if (!slide) break;
      f += d.file, r += d.rank;
    }
  }
  return set;
}
} // namespace

TEST(BitScan, FixedValues) {
  EXPECT_EQ(Tools::bitScan(1), 0);
  EXPECT_EQ(Tools::bitScan(0x8000000000000000ULL), 63);
  EXPECT_EQ(Tools::bitScan(0x300), 8);
  // An empty set gives 0, the same answer as a set holding square 0, so a caller has to test for
  // empty itself.
  EXPECT_EQ(Tools::bitScan(0), 0);
}

TEST(BitScan, EqualsTrailingZeros) {
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(Tools::bitScan(1ULL << i), i);
    EXPECT_EQ(Tools::bitScan(~0ULL << i), i);
    EXPECT_EQ(Tools::bitScan((0xA5A5A5A5A5A5A5A5ULL << i) | (1ULL << i)), i);
  }
}

TEST(BitScan, MagicTableRuleAndKnownEnds) {
  // Multiplying the lone bit 1 << i by magic equals shifting magic left by i, and the top six bits
  // of that index the table. Getting every i back proves that the 64 indexes differ.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(magictable[(magic << i) >> 58], i);
  // The loop above would also pass for another multiplier with a table made to match; these
  // entries pin this table.
  const int begin[] = {0, 1, 2, 53, 3, 7, 54, 27, 4, 38, 41, 8, 34, 55, 48, 28};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(magictable[i], begin[i]);
  EXPECT_EQ(magictable[60], 30);
  EXPECT_EQ(magictable[61], 14);
  EXPECT_EQ(magictable[62], 13);
  EXPECT_EQ(magictable[63], 12);
}

TEST(MoveTables, EqualTheRulesOnEverySquare) {
  struct Table {
    const char* name;
    const uint64_t* table;
    std::vector<Step> steps;
    bool slide;
  };
  const std::vector<Table> tables = {
      {"KNIGHT_MOVES",
       KNIGHT_MOVES,
       {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}},
       false},
      {"KING_MOVES",
       KING_MOVES,
       {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}},
       false},
      {"ROOK_NORTH", ROOK_NORTH, {{0, 1}}, true},
      {"ROOK_SOUTH", ROOK_SOUTH, {{0, -1}}, true},
      {"ROOK_EAST", ROOK_EAST, {{1, 0}}, true},
      {"ROOK_VEST", ROOK_VEST, {{-1, 0}}, true},
      {"BISHOP_NE", BISHOP_NE, {{1, 1}}, true},
      {"BISHOP_NV", BISHOP_NV, {{-1, 1}}, true},
      {"BISHOP_SE", BISHOP_SE, {{1, -1}}, true},
      {"BISHOP_SV", BISHOP_SV, {{-1, -1}}, true},
  };
  for (const Table& t : tables)
    for (int s = 0; s < 64; ++s) {
      EXPECT_EQ(t.table[s], walk(s, t.steps, t.slide)) << t.name << " square " << s;
      EXPECT_FALSE(t.table[s] & (1ULL << s)) << t.name << " holds its own square " << s;
    }
}

TEST(MoveTables, KnownEntries) {
  // Written as literals, so that a mistake in walk() cannot hide the same mistake in a table.
  // Square 0 is a1, 27 is d4 and 63 is h8.
  EXPECT_EQ(KNIGHT_MOVES[0], 0x0000000000020400ULL);
  EXPECT_EQ(KNIGHT_MOVES[27], 0x0000142200221400ULL);
  EXPECT_EQ(KNIGHT_MOVES[7], 0x0000000000402000ULL);
  EXPECT_EQ(KING_MOVES[27], 0x0000001C141C0000ULL);
  EXPECT_EQ(KING_MOVES[63], 0x40C0000000000000ULL);
  EXPECT_EQ(ROOK_SOUTH[27], 0x0000000000080808ULL);
  EXPECT_EQ(ROOK_EAST[0], 0x00000000000000FEULL);
  EXPECT_EQ(ROOK_VEST[27], 0x0000000007000000ULL);
  EXPECT_EQ(BISHOP_NV[27], 0x0001020400000000ULL);
  EXPECT_EQ(BISHOP_SE[27], 0x0000000000102040ULL);
  EXPECT_EQ(BISHOP_SV[27], 0x0000000000040201ULL);
}

TEST(MoveTables, RaysPartitionLinesThroughSquare) {
  for (int s = 0; s < 64; ++s) {
    const uint64_t rookRays[] = {ROOK_NORTH[s], ROOK_SOUTH[s], ROOK_EAST[s], ROOK_VEST[s]};
    const uint64_t bishopRays[] = {BISHOP_NE[s], BISHOP_NV[s], BISHOP_SE[s], BISHOP_SV[s]};
    uint64_t rookUnion = 0, bishopUnion = 0;
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) {
        EXPECT_EQ(rookRays[i] & rookRays[j], 0u) << s;
        EXPECT_EQ(bishopRays[i] & bishopRays[j], 0u) << s;
      }
    for (int i = 0; i < 4; ++i) rookUnion |= rookRays[i], bishopUnion |= bishopRays[i];
    // The file and the rank through s. Both hold s itself, which is masked out below because a ray
    // starts one step away.
    const uint64_t lines = (0x0101010101010101ULL << (s % 8)) | (0xFFULL << (8 * (s / 8)));
    EXPECT_EQ(rookUnion, lines & ~(1ULL << s)) << s;
    EXPECT_EQ(bishopUnion, walk(s, {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}, true)) << s;
  }
}

TEST(PrintBitBoard, DrawsRanksFromTheEighth) {
  LogCapture log;
  Tools::printBitBoard(1);
  std::string expected;
  // Rank 8 is printed first, so square 0 is the first cell of the last row, after seven empty
  // ranks.
  for (int i = 0; i < 7; ++i) expected += " .  .  .  .  .  .  .  . \n";
  expected += " 1  .  .  .  .  .  .  . \n\n";
  EXPECT_EQ(log.text(), expected);
}

// The counts and scans the build uses (the processor's, where it has them)
// and the portable ones give the same answers.
TEST(BitTools, BuildAndPortableFormsAgree) {
  // A fixed nonzero seed gives the same inputs on each run; the xorshift below would stay at 0 if
  // it began there.
  uint64_t x = 0x9E3779B97F4A7C15ULL;
  const uint64_t fixed[] = {0, 1, 0x8000000000000000ULL, ~0ULL, 0xA5A5A5A5A5A5A5A5ULL};
  auto naiveCount = [](uint64_t b) {
    int32_t n = 0;
    for (int i = 0; i < 64; ++i) n += (b >> i) & 1;
    return n;
  };
  auto check = [&](uint64_t b) {
    EXPECT_EQ(Tools::popCount(b), naiveCount(b)) << std::hex << b;
    EXPECT_EQ(Tools::popCountPortable(b), naiveCount(b)) << std::hex << b;
    EXPECT_EQ(Tools::bitScan(b), Tools::bitScanPortable(b)) << std::hex << b;
    // Zero has no highest bit, so this pair is compared on other inputs only, while the bit scans
    // are compared on zero too.
    if (b != 0) {
      EXPECT_EQ(Tools::highestBit(b), Tools::highestBitPortable(b)) << std::hex << b;
    }
  };
  for (uint64_t b : fixed) check(b);
  for (int i = 0; i < 10000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    check(x);
    check(x & (x >> 5) & (x >> 11)); // sparse sets
  }
}
