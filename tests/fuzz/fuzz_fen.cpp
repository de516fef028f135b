// The FEN reader on arbitrary text: an error or a position it can write back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/Fen.h"
#include "board/SlidingAttacks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sliding::initTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FenPosition position;
  std::string error;
  if (!parseFen(text, position, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  FenPosition again;
  if (!parseFen(toFen(position.board, position.sideToMove), again, error)) std::abort();
  for (int i = 0; i < 12; ++i)
    if (again.board.boards[i] != position.board.boards[i]) std::abort();
  return 0;
}
