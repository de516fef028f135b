// The book's own board and its fixed tables.
//
// Book cells: ten per file, cell = 10 * file + rank with file 0..7 (a..h)
// and rank 1..8, so a1 = 1, a8 = 8, b1 = 11, e1 = 41, h8 = 78. Cells whose
// last digit is 0 or 9 are border. One rank step is +-1, one file step +-10.
//
// Cell values: 0 (or less) border, 1 empty, 2..7 white pawn, knight, bishop,
// rook, queen, king, 8..13 the same for black: a piece's value is its place
// in "??PNBRQKpnbrqk??" (the rook before the queen, unlike the engine's own
// piece kinds).
#pragma once

#include <cstdint>

namespace book {

constexpr int CELLS = 80;
constexpr int VALUE_ROWS = 14;
constexpr int KEY_ENTRIES = VALUE_ROWS * CELLS; // 1120 numbers per key file
constexpr int FIRST_PIECE_ENTRY = 2 * CELLS;    // rows 2..13 key real pieces

constexpr int8_t BORDER = 0;
constexpr int8_t EMPTY = 1;
constexpr int8_t WHITE_PAWN = 2;
constexpr int8_t WHITE_KING = 7;
constexpr int8_t BLACK_PAWN = 8;
constexpr int8_t BLACK_KING = 13;

constexpr char PIECE_LETTERS[] = "??PNBRQKpnbrqk??";

// The key of the start position: a line's replay starts from it.
constexpr uint32_t START_KEY1 = 0x05035C45;
constexpr uint32_t START_KEY2 = 0xF1B92B1F;

constexpr int MAX_CANDIDATES = 20;
constexpr int MAX_PLIES = 200;
constexpr int WEIGHTED_CANDIDATES = 13;

// Back ranks of the start position, files a..h.
constexpr int8_t WHITE_BACK_RANK[8] = {5, 3, 4, 6, 7, 4, 3, 5};
constexpr int8_t BLACK_BACK_RANK[8] = {11, 9, 10, 12, 13, 10, 9, 11};

// The value of a placement letter, or BORDER for any other character.
constexpr int8_t valueOfLetter(char c) {
  for (int8_t v = WHITE_PAWN; v <= BLACK_KING; ++v)
    if (PIECE_LETTERS[v] == c) return v;
  return BORDER;
}

constexpr bool isInnerCell(int cell) {
  return cell >= 0 && cell < CELLS && cell % 10 >= 1 && cell % 10 <= 8;
}

namespace tables_detail {
template <class T, int N> struct Table { T at[N]; };

constexpr Table<uint8_t, 64> makeBveld() {
  Table<uint8_t, 64> t{};
  for (int k = 0; k < 64; ++k) t.at[k] = static_cast<uint8_t>(10 * (k % 8) + k / 8 + 1);
  return t;
}
constexpr Table<uint8_t, 64> makeBordpos() {
  Table<uint8_t, 64> t{};
  for (int k = 0; k < 64; ++k) t.at[k] = static_cast<uint8_t>(10 * (k % 8) + 8 - k / 8);
  return t;
}
constexpr Table<char, 79> makeTa() {
  Table<char, 79> t{};
  for (int c = 0; c < 79; ++c) t.at[c] = isInnerCell(c) ? static_cast<char>('A' + c / 10) : 'X';
  return t;
}
constexpr Table<char, 79> makeTn() {
  Table<char, 79> t{};
  for (int c = 0; c < 79; ++c) t.at[c] = isInnerCell(c) ? static_cast<char>('0' + c % 10) : 'X';
  return t;
}

inline constexpr Table<uint8_t, 64> bveld = makeBveld();
inline constexpr Table<uint8_t, 64> bordpos = makeBordpos();
inline constexpr Table<char, 79> ta = makeTa();
inline constexpr Table<char, 79> tn = makeTn();
} // namespace tables_detail

} // namespace book

// Square index (a1 = 0 ... h8 = 63) to book cell.
inline constexpr const uint8_t (&BVELD)[64] = book::tables_detail::bveld.at;
// Placement-text square order (a8, b8, ..., h8, a7, ..., h1) to book cell.
inline constexpr const uint8_t (&BORDPOS)[64] = book::tables_detail::bordpos.at;
// File letter and rank digit of a book cell; "X" for a border cell.
inline constexpr const char (&TA)[79] = book::tables_detail::ta.at;
inline constexpr const char (&TN)[79] = book::tables_detail::tn.at;
// Choice weights of the first thirteen candidates; every later one weighs 0.
inline constexpr uint8_t BOEKRND[book::WEIGHTED_CANDIDATES] = {8, 4, 2, 1, 1, 1, 1,
                                                               1, 1, 1, 1, 1, 1};

static_assert(BVELD[0] == 1 && BVELD[4] == 41 && BVELD[7] == 71 && BVELD[56] == 8 &&
                  BVELD[63] == 78,
              "BVELD follows its rule");
static_assert(BORDPOS[0] == 8 && BORDPOS[7] == 78 && BORDPOS[60] == 41 && BORDPOS[63] == 71,
              "BORDPOS follows its rule");
static_assert(TA[41] == 'E' && TN[41] == '1' && TA[40] == 'X' && TN[79 - 1] == '8',
              "TA and TN follow their rule");
static_assert(book::valueOfLetter('P') == 2 && book::valueOfLetter('R') == 5 &&
                  book::valueOfLetter('Q') == 6 && book::valueOfLetter('k') == 13 &&
                  book::valueOfLetter('?') == 0 && book::valueOfLetter('\0') == 0,
              "piece values follow their letter string");
