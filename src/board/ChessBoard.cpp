/*
 * Fills the twelve bitboards for a new game, looks pieces up by square, tests the boards for
 * overlap, prints a diagram and finds out whether a piece shields a square. Everything indexes the
 * shared boards array by colour * 6 + piece. Of these methods only InitializePieces and canDoMove
 * write to it, and canDoMove restores what it changed before returning.
 */
#include "board/ChessBoard.h"

#include "platform/DebugLog.h"

namespace {
// Black's six boards come first, and each half runs in piece-code order: 0x08 in the top byte is
// the black queen on square 59.
constexpr uint64_t START_POSITION[12] = {
    0x00FF000000000000ULL, 0x4200000000000000ULL, 0x2400000000000000ULL, 0x0800000000000000ULL,
    0x8100000000000000ULL, 0x1000000000000000ULL, 0x000000000000FF00ULL, 0x0000000000000042ULL,
    0x0000000000000024ULL, 0x0000000000000008ULL, 0x0000000000000081ULL, 0x0000000000000010ULL,
};
} // namespace

void ChessBoard::InitializePieces() {
  for (int i = 0; i < 12; ++i) boards[i] = START_POSITION[i];
  flags = F_INITIAL;
}

uint8_t ChessBoard::pieceAt(uint8_t colour, int32_t square) const {
  const uint64_t mask = 1ULL << square;
  for (uint8_t piece = PAWN; piece < NO_PIECE; ++piece)
    if (boards[colour * 6 + piece] & mask) return piece;
  return NO_PIECE;
}

bool ChessBoard::piecesApart() const {
  uint64_t seen = 0;
  for (uint64_t pieces : boards) {
    if (seen & pieces) return false;
    seen |= pieces;
  }
  return true;
}

void ChessBoard::printBoard() const {
  char grid[8][8] = {};
  for (int colour = BLACK; colour <= WHITE; ++colour)
    for (int piece = PAWN; piece < PIECE_KINDS; ++piece)
      for (uint64_t b = boards[colour * 6 + piece]; b; b &= b - 1) {
        const int s = Tools::bitScan(b);
        // Row 0 is printed first and is rank 8, so square 0 lands in grid[7][0].
        grid[7 - s / 8][s % 8] = PIECE_LETTERS[colour][piece];
      }
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      if (grid[row][column])
        debugLog(" %c ", grid[row][column]);
      else
        debugLog("   ");
    }
    debugLog("\n");
  }
  debugLog("\nFLAGS: RRW RLW RRB RLB CAW CAB CADOW CADOB\n");
  debugLog("  %3d   ", flags);
  for (int b = 0; b < 8; ++b) debugLog((flags >> b) & 1 ? "1  " : "0  ");
  debugLog("\n\n");
}

int32_t ChessBoard::canDoMove(int32_t square, int32_t testSquare, int32_t colour) {
  static constexpr uint8_t SEARCH_ORDER[] = {QUEEN, ROOK, KNIGHT, BISHOP, PAWN, KING};
  const uint64_t mask = 1ULL << square;
  for (uint8_t piece : SEARCH_ORDER) {
    uint64_t& b = boards[colour * 6 + piece];
    if (!(b & mask)) continue;
    const uint64_t saved = b;
    // isCheck takes its occupancy from the boards, so lifting the piece opens the lines behind it;
    // where the piece would land plays no part.
    b &= ~mask;
    const int32_t attacked = isCheck(colour, testSquare);
    b = saved;
    return attacked ? 0 : 1;
  }
  return 1;
}
