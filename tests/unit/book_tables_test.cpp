// The book's fixed tables, its start position, its position key and the
// project's key files.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "book/Book.h"
#include "book/KeyFiles.h"

namespace {

// A book cell is 10 * file + rank: a1 = 1, a8 = 8, b1 = 11, e1 = 41, h8 = 78.
int cellOf(const std::string& name) { return 10 * (name[0] - 'a') + (name[1] - '0'); }
// The engine's square: a1 = 0, h1 = 7, a8 = 56.
int squareOf(const std::string& name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// The 64 square names in placement-text order: a8, b8, ..., h8, a7, ..., h1.
std::vector<std::string> placementOrder() {
  std::vector<std::string> names;
  for (char rank = '8'; rank >= '1'; --rank)
    for (char file = 'a'; file <= 'h'; ++file) names.push_back({file, rank});
  return names;
}

TEST(BookTables, CellsOfSomeSquares) {
  // In both numberings d5 is 35 (30 + 5 and 3 + 32), so that square alone could not tell a cell
  // from an engine square; e1 can, being cell 41 and square 4.
  const struct {
    const char* name;
    int cell;
  } cases[] = {{"a1", 1}, {"a8", 8}, {"b1", 11}, {"e1", 41}, {"d5", 35}, {"h1", 71}, {"h8", 78}};
  for (const auto& c : cases) EXPECT_EQ(cellOf(c.name), c.cell) << c.name;
}

TEST(BookTables, BveldMapsSquaresToCells) {
  for (const std::string& name : placementOrder())
    EXPECT_EQ(BVELD[squareOf(name)], cellOf(name)) << name;
}

// Entry k belongs to the k-th square of a placement text: 0 is a8 (cell 8), 1 is b8 (cell 18) and
// 63 is h1 (cell 71).
TEST(BookTables, BordposFollowsThePlacementTextOrder) {
  const std::vector<std::string> names = placementOrder();
  for (size_t k = 0; k < names.size(); ++k) EXPECT_EQ(BORDPOS[k], cellOf(names[k])) << k;
}

TEST(BookTables, FileLettersAndRankDigitsOfEveryCell) {
  std::set<int> named;
  for (const std::string& name : placementOrder()) {
    const int cell = cellOf(name);
    named.insert(cell);
    EXPECT_EQ(TA[cell], name[0] - 'a' + 'A') << name;
    EXPECT_EQ(TN[cell], name[1]) << name;
  }
  // Cells run to 78, which is h8. The 15 cells not named by a square end in 0 or 9, such as 0, 9
  // and 10, and must hold X in both tables.
  for (int c = 0; c < 79; ++c) {
    if (named.count(c)) continue;
    EXPECT_EQ(TA[c], 'X') << "border cell " << c;
    EXPECT_EQ(TN[c], 'X') << "border cell " << c;
  }
}

// The earlier a candidate stands, the more it weighs: the first counts twice as much as the
// second. All 13 weights add up to 24.
TEST(BookTables, ChoiceWeights) {
  const int expected[13] = {8, 4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  for (int j = 0; j < 13; ++j) EXPECT_EQ(BOEKRND[j], expected[j]) << j;
}

TEST(BookBoard, StartPosition) {
  auto b = std::make_unique<Book>();
  b->BOEK_BEGIN();
  const char* const files = "abcdefgh";
  const char* const white = "RNBQKBNR";
  const char* const black = "rnbqkbnr";
  for (int f = 0; f < 8; ++f) {
    // Border cells hold 0 and empty squares 1, so a piece's value starts at 2. The pawns are 2 and
    // 8, the kings 7 and 13: Black's values are White's plus 6.
    EXPECT_EQ(b->bookBoard[10 * f], 0) << f;
    EXPECT_EQ(b->bookBoard[10 * f + 9], 0) << f;
    EXPECT_EQ(b->bookBoard[10 * f + 1], book::valueOfLetter(white[f])) << files[f];
    EXPECT_EQ(b->bookBoard[10 * f + 2], 2) << files[f];
    for (int r = 3; r <= 6; ++r) EXPECT_EQ(b->bookBoard[10 * f + r], 1) << files[f] << r;
    EXPECT_EQ(b->bookBoard[10 * f + 7], 8) << files[f];
    EXPECT_EQ(b->bookBoard[10 * f + 8], book::valueOfLetter(black[f])) << files[f];
  }
  EXPECT_EQ(b->bookBoard[41], 7);  // white king on e1
  EXPECT_EQ(b->bookBoard[38], 12); // black queen on d8
  EXPECT_EQ(b->bookBoard[71], 5);  // white rook on h1
}

TEST(BookKey, XorOfTheEntriesOfOccupiedCells) {
  auto b = std::make_unique<Book>();
  // Made-up entries keep this test independent of the key files. The unsigned products wrap
  // around, which is well defined.
  for (int i = 0; i < book::KEY_ENTRIES; ++i) {
    b->random1[i] = 0x9E3779B9u * static_cast<uint32_t>(i + 1);
    b->random2[i] = 0x85EBCA6Bu * static_cast<uint32_t>(i + 7);
  }
  for (int8_t& cell : b->bookBoard) cell = 0;
  for (int f = 0; f < 8; ++f)
    for (int r = 1; r <= 8; ++r) b->bookBoard[10 * f + r] = 1;
  b->bookBoard[cellOf("e1")] = 7;
  b->bookBoard[cellOf("e8")] = 13;
  b->bookBoard[cellOf("d5")] = 2;
  b->MAKE_HASHKEY();
  // An entry's index is 80 * value + cell: the king on e1 gives 601, the king on e8 1088 and the
  // pawn on d5 195. Empty squares and border cells add nothing.
  EXPECT_EQ(b->hashKey1,
            b->random1[7 * 80 + 41] ^ b->random1[13 * 80 + 48] ^ b->random1[2 * 80 + 35]);
  EXPECT_EQ(b->hashKey2,
            b->random2[7 * 80 + 41] ^ b->random2[13 * 80 + 48] ^ b->random2[2 * 80 + 35]);
}

// --- the project's key files ------------------------------------------------

class KeyTablesTest : public ::testing::Test {
protected:
  void SetUp() override {
    tables = std::make_unique<book::KeyTables>();
    book::makeKeyTables(*tables);
  }
  std::unique_ptr<book::KeyTables> tables;
};

// Pins both halves of the start key, so a change to the generator or to the way a key is formed
// shows up here.
TEST_F(KeyTablesTest, StartPositionHasTheFixedStartKey) {
  uint32_t key1 = 0, key2 = 0;
  book::startKeyOf(*tables, key1, key2);
  EXPECT_EQ(key1, 0x05035C45u);
  EXPECT_EQ(key2, 0xF1B92B1Fu);
}

TEST_F(KeyTablesTest, PieceRowsHoldDistinctNonZeroNumbers) {
  for (const uint32_t* table : {tables->random1, tables->random2}) {
    std::set<uint32_t> seen;
    // Rows 2 to 13 belong to the pieces, entries 160 to 1119. A zero would leave its piece out of
    // the XOR, and two equal entries would cancel each other. Repeats are looked for within one
    // table, not between the two.
    for (int i = 2 * 80; i < 14 * 80; ++i) {
      EXPECT_NE(table[i], 0u) << i;
      EXPECT_TRUE(seen.insert(table[i]).second) << "entry " << i << " repeats " << table[i];
    }
  }
}

TEST_F(KeyTablesTest, SameNumbersOnEveryRun) {
  auto again = std::make_unique<book::KeyTables>();
  book::makeKeyTables(*again);
  for (int i = 0; i < book::KEY_ENTRIES; ++i) {
    ASSERT_EQ(again->random1[i], tables->random1[i]) << i;
    ASSERT_EQ(again->random2[i], tables->random2[i]) << i;
  }
  // The generator is part of the files' definition: a change must be seen.
  uint64_t fnv = 0xCBF29CE484222325ULL;
  // An FNV-style hash taken over whole 32-bit entries instead of bytes, random1 before random2.
  // The order matters to the result, and the multiplication wraps at 64 bits.
  for (const uint32_t* table : {tables->random1, tables->random2})
    for (int i = 0; i < book::KEY_ENTRIES; ++i) fnv = (fnv ^ table[i]) * 0x100000001B3ULL;
  EXPECT_EQ(fnv, 0xD5EF2CAD5FE8BF25ULL) << std::hex << fnv;
}

} // namespace
