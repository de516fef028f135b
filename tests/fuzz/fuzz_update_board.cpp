// Arbitrary text applied with updateBoard to positions reached by random
// legal play: never a read past the text, a square off the board, or a
// position that breaks the board's invariants (one piece per square, one
// king per side).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/Fen.h"
#include "board/LegalMoves.h"
#include "board/SlidingAttacks.h"

namespace {

// A position after a few legal moves chosen by the input's first bytes.
ChessBoard positionFrom(const uint8_t* data, size_t size, size_t& used, uint8_t& side) {
  ChessBoard board;
  board.InitializePieces();
  side = WHITE;
  const size_t plies = size > 0 ? data[0] % 40 : 0;
  used = 1;
  for (size_t ply = 0; ply < plies && used < size; ++ply, ++used) {
    std::vector<ChessBoard> next;
    forEachLegalMove<false>(board, side, [&](int, int, uint8_t, const ChessBoard& after) {
      next.push_back(after);
      return true;
    });
    if (next.empty()) break;
    board = next[data[used] % next.size()];
    side = 1 - side;
  }
  return board;
}

void fail(const char* what, const ChessBoard& before, const ChessBoard& after,
          const std::string& text) {
  std::fprintf(stderr, "%s\nbefore: %s\nafter:  %s\ntext: '%s'\n", what,
               toFen(before, WHITE).c_str(), toFen(after, WHITE).c_str(), text.c_str());
  std::abort();
}

void checkInvariants(const ChessBoard& before, const ChessBoard& b, const std::string& text) {
  uint64_t seen = 0;
  for (uint64_t piece : b.boards) {
    if (seen & piece) fail("two pieces on one square", before, b, text);
    seen |= piece;
  }
  for (int colour = 0; colour < 2; ++colour) {
    const uint64_t king = b.boards[colour * 6 + KING];
    if (king == 0 || (king & (king - 1))) fail("not one king per side", before, b, text);
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sliding::initTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t used = 0;
  uint8_t side = WHITE;
  ChessBoard board = positionFrom(data, size, used, side);
  if (used > size) return 0;
  // The rest is the text, as the protocol would hand it over: NUL-terminated.
  const std::string text(reinterpret_cast<const char*>(data) + used, size - used);
  const ChessBoard before = board;
  board.updateBoard(text.c_str(), side);
  checkInvariants(before, board, text);
  board = before;
  board.updateBoard(text.c_str(), 1 - side);
  checkInvariants(before, board, text);
  return 0;
}
