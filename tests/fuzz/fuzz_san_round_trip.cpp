// Every legal move of positions reached by random play, written with
// getSANofMove and read back with updateBoard, must be the move written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/Fen.h"
#include "board/LegalMoves.h"
#include "board/SlidingAttacks.h"

namespace {
struct Move {
  int from, to;
  uint8_t piece;
  ChessBoard after;
};

std::vector<Move> legalMoves(const ChessBoard& board, uint8_t side) {
  std::vector<Move> moves;
  forEachLegalMove<false>(board, side,
                          [&](int from, int to, uint8_t piece, const ChessBoard& after) {
                            moves.push_back({from, to, piece, after});
                            return true;
                          });
  return moves;
}

bool samePlacement(const ChessBoard& a, const ChessBoard& b, uint8_t mover, const Move& m) {
  for (int i = 0; i < 12; ++i) {
    uint64_t x = a.boards[i], y = b.boards[i];
    // A pawn reaching the last rank stays a pawn in generation; SAN promotes it to a queen.
    if (m.piece == PAWN && (m.to >= 56 || m.to <= 7)) {
      const uint64_t target = 1ULL << m.to;
      if (i == mover * 6 + PAWN) y &= ~target;
      if (i == mover * 6 + QUEEN) x &= ~target;
    }
    if (x != y) return false;
  }
  return true;
}
// The game position also notes a capture on a rook's corner square, which the
// search's own move making leaves alone.
uint8_t expectedFlags(const ChessBoard& before, const Move& m) {
  uint8_t flags = m.after.getFlags();
  const bool capture = m.from >= 0 && (before.getAllBoard() & (1ULL << m.to));
  if (capture && m.to == 0) flags |= F_CASTLR_L_W;
  if (capture && m.to == 7) flags |= F_CASTLR_R_W;
  if (capture && m.to == 56) flags |= F_CASTLR_L_B;
  if (capture && m.to == 63) flags |= F_CASTLR_R_B;
  return flags;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sliding::initTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ChessBoard board;
  board.InitializePieces();
  uint8_t side = WHITE;
  for (size_t i = 0; i < size && i < 120; ++i) {
    const std::vector<Move> moves = legalMoves(board, side);
    if (moves.empty()) break;
    for (const Move& m : moves) {
      char* san = board.getSANofMove(side, m.from, m.to, m.piece);
      ChessBoard applied = board;
      applied.updateBoard(san, side);
      if (!samePlacement(applied, m.after, side, m) ||
          applied.getFlags() != expectedFlags(board, m)) {
        std::fprintf(stderr, "%s in %s gave %s, expected %s\n", san, toFen(board, side).c_str(),
                     toFen(applied, side).c_str(), toFen(m.after, side).c_str());
        std::abort();
      }
      std::free(san);
    }
    board = moves[data[i] % moves.size()].after;
    side = 1 - side;
  }
  return 0;
}
