#include "board/MoveRules.h"

#include <cstdlib>
#include <cstring>

#include "board/LegalMoves.h"

namespace {

using board_detail::bit;

constexpr uint8_t PROMOTIONS[] = {QUEEN, ROOK, BISHOP, KNIGHT};

bool samePlacement(const ChessBoard& a, const ChessBoard& b) {
  return std::memcmp(a.boards, b.boards, sizeof a.boards) == 0;
}

// The pawns of colour that attack `enPassant`, the lower file's first when
// walked: those that could take en passant there.
uint64_t enPassantTakers(const ChessBoard& b, uint8_t colour, int enPassant) {
  return enemyPawnOrigins(1 - colour, enPassant) & b.board(colour, PAWN);
}

// Calls visit(after) for the position after every legal move of colour:
// the engine's own enumeration, with a pawn on the last rank turned into
// each of the four pieces, and the en-passant captures onto `enPassant`.
// `visit` returns true to stop.
template <class Visit>
bool anyLegalOutcome(const ChessBoard& b, uint8_t colour, int enPassant, Visit&& visit) {
  bool found = false;
  forEachLegalMove<false>(b, colour, [&](int, int to, uint8_t piece, const ChessBoard& after) {
    if (piece != PAWN || !attacks::onLastRank(colour, to)) return !(found = visit(after));
    for (uint8_t promoted : PROMOTIONS) {
      ChessBoard changed = after;
      changed.removePiece(colour, PAWN, to);
      changed.addPiece(colour, promoted, to);
      if ((found = visit(changed))) return false;
    }
    return true;
  });
  if (found || enPassant < 0) return found;
  const uint8_t enemy = static_cast<uint8_t>(1 - colour);
  const int passed = enPassant - attacks::pawnPush(colour); // where the enemy pawn stands
  if (passed < 0 || passed > 63 || !(b.board(enemy, PAWN) & bit(passed))) return false;
  if (b.getAllBoard() & bit(enPassant)) return false;
  for (uint64_t takers = enPassantTakers(b, colour, enPassant); takers; takers &= takers - 1) {
    const int from = Tools::bitScan(takers);
    ChessBoard after = b;
    after.movePiece(colour, PAWN, from, enPassant);
    after.removePiece(enemy, PAWN, passed);
    if (after.isCheck(colour, after.kingSquare(colour)) != 0) continue;
    if (visit(after)) return true;
  }
  return false;
}

// A promotion must name one of the four pieces; the reader would take any
// other letter for a knight.
bool namesAPromotionPiece(const char* san) {
  // The test for the terminator is needed because strchr would find it in "QRBN" and let "e8="
  // pass.
  const char* equals = std::strchr(san, '=');
  return equals == nullptr || (equals[1] != '\0' && std::strchr("QRBN", equals[1]) != nullptr);
}

} // namespace

bool isLegalOutcome(const ChessBoard& before, uint8_t colour, int enPassant,
                    const ChessBoard& after) {
  return anyLegalOutcome(before, colour, enPassant,
                         [&](const ChessBoard& legal) { return samePlacement(legal, after); });
}

bool applyLegalSan(ChessBoard& board, uint8_t colour, int enPassant, const char* san) {
  if (san == nullptr || !namesAPromotionPiece(san)) return false;
  // The trial runs on a copy so that a refusal leaves the caller's board alone. A text the reader
  // cannot apply leaves the copy unchanged, which no legal move does, so it is refused too.
  ChessBoard after = board;
  after.updateBoard(san, colour);
  if (!isLegalOutcome(board, colour, enPassant, after)) return false;
  board = after;
  return true;
}

int8_t passedSquare(const ChessBoard& before, const ChessBoard& after, uint8_t colour) {
  const uint64_t left = before.board(colour, PAWN) & ~after.board(colour, PAWN);
  const uint64_t arrived = after.board(colour, PAWN) & ~before.board(colour, PAWN);
  if (left == 0 || (left & (left - 1)) != 0) return NO_EN_PASSANT;
  const int push = attacks::pawnPush(colour);
  const uint64_t startRank = attacks::shifted(colour == WHITE ? RANK_1 : RANK_8, push);
  const bool doubleStep = (left & startRank) && arrived == attacks::shifted(left, 2 * push);
  if (!doubleStep) return NO_EN_PASSANT;
  return static_cast<int8_t>(Tools::bitScan(left) + push);
}

char* legalEnPassantCapture(const ChessBoard& board, uint8_t colour, int enPassant) {
  if (enPassant < 0 || enPassant > 63) return nullptr;
  for (uint64_t takers = enPassantTakers(board, colour, enPassant); takers; takers &= takers - 1) {
    const int from = Tools::bitScan(takers);
    const char san[] = {fileLetter(from), 'x', fileLetter(enPassant), rankDigit(enPassant), '\0'};
    ChessBoard after = board;
    if (!applyLegalSan(after, colour, enPassant, san)) continue;
    char* text = static_cast<char*>(std::malloc(sizeof san));
    if (text != nullptr) std::memcpy(text, san, sizeof san);
    return text;
  }
  return nullptr;
}
