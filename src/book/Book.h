// The opening book.
//
// Three files: random1.bin and random2.bin (the key numbers, required) and
// mainbook.bin (the opening lines, optional), each read from the working
// directory, else from beside the program or its install's data folder
// (platform::dataFilePath). The book
// keeps its own 80-cell board (book/BookTables.h) and matches positions by a
// 64-bit key of their placement, made of two 32-bit halves. Every lookup
// reads all three files afresh; nothing is kept between lookups.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/ChessBoard.h"
#include "book/BookTables.h"

class Book {
public:
  char bookFileName[300];
  char positionText[200]; // placement, " ", "w" or "b"; the rest is ignored
  char moveFromText[10];  // "E2": the chosen move's from square; "" for none
  char moveToText[10];
  int8_t status; // 0 fine, 1 key file missing, 2 book missing, 3 bad position
  uint32_t random1[book::KEY_ENTRIES];
  uint32_t random2[book::KEY_ENTRIES];
  int8_t bookBoard[book::CELLS] = {};
  uint32_t hashKey1, hashKey2;
  int fromCell, toCell;
  int candidateCount;
  int randomValue;
  char candidateFromFile[book::MAX_CANDIDATES];
  char candidateFromRank[book::MAX_CANDIDATES];
  char candidateToFile[book::MAX_CANDIDATES];
  char candidateToRank[book::MAX_CANDIDATES];
  FILE* bookFile;

  // Reads both key files; status 1 when either is missing or short.
  void INITIALIZE();
  // Looks positionText up in the book file and chooses one candidate.
  void FIND_OPENING();
  // The start position on bookBoard.
  void BOEK_BEGIN();
  // The key of bookBoard, into hashKey1 and hashKey2.
  void MAKE_HASHKEY();
  // Plays fromCell to toCell on bookBoard and keeps the key current.
  void BOEKIN();

  // A book move for `colour` in `board`, as a new heap SAN text the caller
  // frees, or null when the book has nothing for the position. Ends the
  // process with status 1 when a key file is missing.
  char* getNextMove(ChessBoard board, uint8_t colour);
  // Every move the book has for `colour` in `board`, in SAN, as the lookup
  // finds them (only those the position allows).
  std::vector<std::string> candidateMoves(ChessBoard board, uint8_t colour);
  // Whether both key files can be read: without them a lookup ends the
  // process.
  bool keysPresent();
};

namespace book {

// The random value of a lookup. By default the monotonic millisecond clock
// plus a draw of the engine's generator (platform/Random.h) % 9999; tests
// put a fixed source in its place.
using RandomSource = int (*)();
int clockAndRand();
extern RandomSource randomSource;

// Which candidate a random value r (0..63) chooses among `count`.
int chooseCandidate(int count, int r);

// Whether `colour` may play the book move from -> to with a piece of `kind`
// in `board`: the engine's legal moves, castling included, and the book's
// en passant (a pawn's diagonal step onto an empty square beside an enemy
// pawn), which the move generation does not make.
bool isPlayableBookMove(const ChessBoard& board, uint8_t colour, int from, int to, uint8_t kind);

// The SAN of a book move as getNextMove returns it: "O-O" / "O-O-O" for the
// king's step from e1 or e8 to the g or c file, else getSANofMove. A new heap
// text.
char* sanOfBookMove(const ChessBoard& board, uint8_t colour, int from, int to, uint8_t kind);

// The square index of a move text such as "E2", or -1.
int squareOfText(const char* text);

} // namespace book
