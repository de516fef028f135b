// The quick evaluation that orders the children of the move tree: material
// plus piece-square values, and a random 0..2 so that equal moves vary.
#include <cstdlib>

#include "eval/Evaluate.h"
#include "platform/Random.h"

int32_t eval::materialAndSquares(const ChessBoard& board, uint8_t colour) {
  int32_t score = 0;
  for (int side = BLACK; side <= WHITE; ++side) {
    const int32_t sign = side == colour ? 1 : -1;
    for (int piece = PAWN; piece < PIECE_KINDS; ++piece) {
      const int8_t* table = PIECE_SQUARE_TABLE[side][piece];
      for (uint64_t b = board.boards[side * 6 + piece]; b; b &= b - 1)
        score += sign * (MATERIAL_VALUE[piece] + table[squareTableEntry(Tools::bitScan(b))]);
    }
  }
  return score;
}

int32_t eval::evaluateQuick(const ChessBoard& board, uint8_t colour) {
  return materialAndSquares(board, colour) + platform::drawRandom() % 3;
}

int32_t ChessBoard::materialAndSquares(uint8_t colour) const {
  return eval::materialAndSquares(*this, colour);
}

int32_t ChessBoard::evaluateQuick(uint8_t colour) const {
  return eval::evaluateQuick(*this, colour);
}
