// The book's files, its own board, the position key and the lookup.
#include <cstdlib>
#include <cstring>

#include "book/Book.h"
#include "book/BookLines.h"
#include "platform/Platform.h"
#include "platform/Random.h"

namespace book {

int clockAndRand() {
  // The mask keeps the low 31 bits of the sum, so the result fits an int and is never negative.
  const int64_t value = platform::clockMs() + platform::drawRandom() % 9999;
  return static_cast<int>(value & 0x7FFFFFFF); // the low bits are what counts
}

RandomSource randomSource = clockAndRand;

int chooseCandidate(int count, int r) {
  // Guards the step below, where a count of 0 would divide by zero.
  if (count <= 0) return -1;
  // Goes round the candidates, taking each one's weight off r, and stops where r is used up. Those
  // from WEIGHTED_CANDIDATES on take nothing off, so r is still positive there and the walk passes
  // them by.
  for (int j = 0;; j = (j + 1) % count) {
    r -= j < WEIGHTED_CANDIDATES ? BOEKRND[j] : 0;
    if (r <= 0) return j;
  }
}

} // namespace book

namespace {

using book::Record;

// A key file of KEY_ENTRIES little-endian 32-bit numbers; false when it
// cannot be opened or ends before the last number.
bool readKeyFile(const char* name, uint32_t (&numbers)[book::KEY_ENTRIES]) {
  FILE* file = std::fopen(platform::dataFilePath(name).c_str(), "rb");
  if (file == nullptr) return false;
  unsigned char bytes[4 * book::KEY_ENTRIES];
  const size_t got = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  // A short file leaves `numbers` untouched; bytes past the expected size are ignored.
  if (got != sizeof bytes) return false;
  for (int i = 0; i < book::KEY_ENTRIES; ++i) {
    const unsigned char* b = bytes + 4 * i;
    // Shifting the bytes together gives the same number on any host byte order: 01 02 00 00 makes
    // 513.
    numbers[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                 static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  }
  return true;
}

// Writes a cell of the book board; a cell outside the board is skipped, so
// no record, however damaged, writes past it.
void setCell(Book& b, int cell, int value) {
  if (cell >= 0 && cell < book::CELLS) b.bookBoard[cell] = static_cast<int8_t>(value);
}

// XOR undoes itself, so the same call puts a piece into the key and takes it out again. Each piece
// value has its own run of CELLS numbers: with 80 cells, value 3 on cell 12 uses entry 252.
void toggleKey(Book& b, int value, int cell) {
  const int entry = value * book::CELLS + cell;
  b.hashKey1 ^= b.random1[entry];
  b.hashKey2 ^= b.random2[entry];
}

void clearBoard(Book& b) {
  for (int cell = 1; cell <= 78; ++cell)
    if (b.bookBoard[cell] > 0) b.bookBoard[cell] = book::EMPTY;
}

// Places the position text on the cleared board; false when it is malformed.
bool readPositionText(Book& b, bool& whiteToMove) {
  constexpr int LENGTH = sizeof b.positionText;
  const char* text = b.positionText;
  int square = 0;
  for (int i = 0; i < LENGTH; ++i) {
    // Tested before the character is used, so BORDPOS is only indexed with 0 to 63. Once the
    // squares are filled, the next two characters must be a space and the side to move.
    if (square > 63) {
      if (i + 1 >= LENGTH || text[i] != ' ') return false;
      if (text[i + 1] != 'w' && text[i + 1] != 'b') return false;
      whiteToMove = text[i + 1] == 'w';
      return true;
    }
    const char c = text[i];
    const int8_t value = book::valueOfLetter(c);
    if (c == '/') continue;
    if (c >= '1' && c <= '8') {
      square += c - '0';
    } else if (value != book::BORDER) {
      b.bookBoard[BORDPOS[square]] = value;
      ++square;
    } else {
      return false;
    }
  }
  return false;
}

void resetChoice(Book& b) {
  b.moveFromText[0] = '\0';
  b.moveToText[0] = '\0';
  b.candidateCount = 0;
}

// Several lines can reach the position with the same move. It is kept once, at its first place in
// the file, and that place decides its weight in chooseCandidate.
void addCandidate(Book& b, int from, int to) {
  for (int i = 0; i < b.candidateCount; ++i)
    if (b.candidateFromFile[i] == TA[from] && b.candidateFromRank[i] == TN[from] &&
        b.candidateToFile[i] == TA[to] && b.candidateToRank[i] == TN[to])
      return;
  if (b.candidateCount == book::MAX_CANDIDATES) return; // could never be chosen
  const int i = b.candidateCount++;
  b.candidateFromFile[i] = TA[from];
  b.candidateFromRank[i] = TN[from];
  b.candidateToFile[i] = TA[to];
  b.candidateToRank[i] = TN[to];
}

// Replays one line from the start position; the first position that matches
// the target key offers at most that ply's move.
void replayLine(Book& b, const Record* plies, int length, uint32_t target1, uint32_t target2,
                bool whiteToMove) {
  b.BOEK_BEGIN();
  // BOEKIN only updates the key, so it has to start out matching the board just set up.
  b.hashKey1 = book::START_KEY1;
  b.hashKey2 = book::START_KEY2;
  for (int i = 0; i < length; ++i) {
    const Record& move = plies[i];
    // Compared before the ply is played, so the start position can match too, at i = 0. The key
    // covers placement only, hence the separate check that the ply's side, White on even i, is the
    // side to move.
    if (b.hashKey1 == target1 && b.hashKey2 == target2) {
      const bool whitePly = i % 2 == 0;
      if (book::isRecommended(move) && whitePly == whiteToMove)
        addCandidate(b, BVELD[book::fromSquare(move)], BVELD[book::toSquare(move)]);
      return;
    }
    b.fromCell = BVELD[book::fromSquare(move)];
    b.toCell = BVELD[book::toSquare(move)];
    b.BOEKIN();
  }
}

void writeCellText(char* text, char file, char rank) {
  text[0] = file;
  text[1] = rank;
  text[2] = '\0';
}

void chooseMove(Book& b) {
  // Needs at least one candidate: chooseCandidate answers -1 for none, which would index before
  // the arrays.
  const int chosen = book::chooseCandidate(b.candidateCount, b.randomValue & 63);
  writeCellText(b.moveFromText, b.candidateFromFile[chosen], b.candidateFromRank[chosen]);
  writeCellText(b.moveToText, b.candidateToFile[chosen], b.candidateToRank[chosen]);
}

} // namespace

void Book::INITIALIZE() {
  std::strcpy(bookFileName, "mainbook.bin");
  status = 0;
  if (!readKeyFile("random1.bin", random1) || !readKeyFile("random2.bin", random2)) status = 1;
}

void Book::FIND_OPENING() {
  // Overwrites a 1 left by INITIALIZE, so a missing key file must be noticed before this call.
  status = 0;
  bookFile = std::fopen(platform::dataFilePath(bookFileName).c_str(), "rb");
  resetChoice(*this);
  if (bookFile == nullptr) {
    status = 2;
    return;
  }
  randomValue = book::randomSource();
  clearBoard(*this);
  bool whiteToMove = true;
  if (!readPositionText(*this, whiteToMove)) {
    status = 3;
    std::fclose(bookFile);
    return;
  }
  MAKE_HASHKEY();
  // Saved because replayLine reuses hashKey1, hashKey2 and bookBoard for every line it plays
  // through.
  const uint32_t target1 = hashKey1, target2 = hashKey2;

  book::LineAssembler lines;
  for (;;) {
    const int from = std::getc(bookFile);
    if (from == EOF) break;
    const int to = std::getc(bookFile);
    if (to == EOF) break;
    if (lines.add({static_cast<uint8_t>(from), static_cast<uint8_t>(to)}))
      replayLine(*this, lines.plies(), lines.length(), target1, target2, whiteToMove);
  }
  // With no candidate the move texts stay empty and status stays 0: an unknown position is not an
  // error.
  if (candidateCount > 0) chooseMove(*this);
  std::fclose(bookFile);
}

void Book::BOEK_BEGIN() {
  for (int file = 0; file < 8; ++file) {
    // A cell is 10 * file + rank, so a1 is 1, e1 is 41 and h8 is 78. One rank is a step of 1, one
    // file a step of 10.
    int8_t* column = bookBoard + 10 * file;
    column[0] = book::BORDER;
    column[1] = book::WHITE_BACK_RANK[file];
    column[2] = book::WHITE_PAWN;
    for (int rank = 3; rank <= 6; ++rank) column[rank] = book::EMPTY;
    column[7] = book::BLACK_PAWN;
    column[8] = book::BLACK_BACK_RANK[file];
    column[9] = book::BORDER;
  }
}

void Book::MAKE_HASHKEY() {
  hashKey1 = 0;
  hashKey2 = 0;
  for (int cell = 1; cell <= 78; ++cell)
    if (bookBoard[cell] > book::EMPTY) toggleKey(*this, bookBoard[cell], cell);
}

void Book::BOEKIN() {
  // Both are read before the board changes, as setCell overwrites them.
  const int piece = bookBoard[fromCell], taken = bookBoard[toCell];
  toggleKey(*this, piece, fromCell);
  toggleKey(*this, piece, toCell);
  setCell(*this, toCell, piece);
  setCell(*this, fromCell, book::EMPTY);
  // Empty cells have no part in the key, so only a real capture is toggled out.
  if (taken != book::EMPTY) toggleKey(*this, taken, toCell);

  const int step = toCell - fromCell;
  if (piece == book::WHITE_KING || piece == book::BLACK_KING) {
    // Two files make a step of 20: e1 to g1 is 41 to 61, the rook leaves 71 for 51. The rook's
    // value is taken to be two below its king's.
    if (step == 20) { // castling towards h: the rook comes from h to f
      setCell(*this, toCell + 10, book::EMPTY);
      setCell(*this, toCell - 10, piece - 2);
      // The updates above cover only the moving and the taken piece, so the key is rebuilt after
      // other cells change.
      MAKE_HASHKEY();
    } else if (step == -20) { // castling towards a: the rook comes from a to d
      setCell(*this, toCell - 20, book::EMPTY);
      setCell(*this, toCell + 10, piece - 2);
      MAKE_HASHKEY();
    }
  }
  // A pawn that reaches an empty cell other than by one or two ranks straight ahead moved
  // diagonally. From e5 to d6 is 45 to 36, a step of -9, and the pawn removed stands on d5, cell
  // 35.
  if (piece == book::WHITE_PAWN && taken == book::EMPTY && step != 1 && step != 2) {
    setCell(*this, toCell - 1, book::EMPTY); // the black pawn taken en passant
    MAKE_HASHKEY();
  }
  if (piece == book::BLACK_PAWN && taken == book::EMPTY && step != -1 && step != -2) {
    // Mirrored for Black: e4 to d3 is 44 to 33, and the white pawn on d4, cell 34, goes.
    setCell(*this, toCell + 1, book::EMPTY);
    MAKE_HASHKEY();
  }
}
