// The opening book.
#pragma once

#include <cstdint>

#include "board/ChessBoard.h"

class Book {
public:
  // A book move for `colour` in `board`, as a new heap SAN text the caller
  // frees, or null when the book has nothing for the position.
  char* getNextMove(ChessBoard board, uint8_t colour);
};
