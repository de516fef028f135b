// Writing a move in SAN, on the position before the move.
#include <cstdlib>
#include <cstring>

#include "board/ChessBoard.h"

namespace {

using board_detail::bit;

// Writes what tells the moving piece apart from the other candidates. With
// two candidates one character: the rank when both share the file, else the
// file. With more, that character when it is enough; otherwise the file if
// unique, else the rank if unique, else both.
char* writeDisambiguation(char* out, uint64_t candidates, int from) {
  const uint64_t others = candidates & ~bit(from);
  const int other = Tools::bitScan(others);
  const bool sameFile = from % 8 == other % 8;
  const uint64_t fileMates = candidates & (FILE_A << (from % 8));
  const uint64_t rankMates = candidates & (RANK_1 << (8 * (from / 8)));
  const char file = fileLetter(from);
  const char rank = rankDigit(from);

  if (Tools::popCount(candidates) <= 2 ||
      (sameFile ? Tools::popCount(rankMates) : Tools::popCount(fileMates)) == 1) {
    *out++ = sameFile ? rank : file;
  } else if (Tools::popCount(fileMates) == 1) {
    *out++ = file;
  } else if (Tools::popCount(rankMates) == 1) {
    *out++ = rank;
  } else {
    *out++ = file;
    *out++ = rank;
  }
  return out;
}

char* writeSquare(char* out, int square) {
  *out++ = fileLetter(square);
  *out++ = rankDigit(square);
  return out;
}

} // namespace

char* ChessBoard::getSANofMove(uint8_t colour, int32_t from, int32_t to, uint8_t piece) const {
  char* const text = static_cast<char*>(std::calloc(10, 1));
  if (text == nullptr) return nullptr;
  if (piece == KING && (from == CASTLE_KING_SIDE || from == CASTLE_QUEEN_SIDE)) {
    std::strcpy(text, CASTLING_SAN[from == CASTLE_KING_SIDE]);
    return text;
  }

  const uint8_t enemy = 1 - colour;
  const bool capture = (getAllBoardOf(enemy) & bit(to)) != 0;
  char* out = text;
  if (piece != PAWN) {
    *out++ = PIECE_LETTERS[WHITE][piece];
    const uint64_t candidates = getPseudoMoves(to, piece) & board(colour, piece);
    if (candidates & (candidates - 1)) out = writeDisambiguation(out, candidates, from);
    if (capture) *out++ = 'x';
    out = writeSquare(out, to);
  } else {
    const int advance = colour == WHITE ? to - from : from - to;
    if (advance == 7 || advance == 9) {
      *out++ = fileLetter(from);
      *out++ = 'x';
    }
    out = writeSquare(out, to);
    if (attacks::onLastRank(colour, to)) *out++ = '=', *out++ = 'Q';
  }

  // The check mark is the position's after the move as it is played: a
  // promoted pawn checks as the queen it becomes.
  ChessBoard after = *this;
  after.doMove(from, to, piece, colour);
  if (piece == PAWN && attacks::onLastRank(colour, to)) {
    after.removePiece(colour, PAWN, to);
    after.addPiece(colour, QUEEN, to);
  }
  if (after.isCheck(enemy, after.kingSquare(enemy))) *out++ = '+';
  return text;
}
