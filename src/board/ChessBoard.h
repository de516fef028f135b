// The position: twelve bitboards (colour * 6 + piece) and one byte of
// castling flags. No side to move, no en-passant square, no history: every
// operation that needs a side takes a colour code.
#pragma once

#include <cstdint>

#include "board/Constants.h"
#include "board/Tools.h"

class ChessBoard {
public:
  uint64_t boards[12];
  uint8_t flags;

  ChessBoard() {}
  ChessBoard(const ChessBoard& other) = default;
  ChessBoard& operator=(const ChessBoard& other) = default;
  virtual ~ChessBoard() {}

  // --- set-up and occupancy (board representation) ------------------------
  void InitializePieces();
  uint64_t getWhiteBoard() const {
    return boards[6] | boards[7] | boards[8] | boards[9] | boards[10] | boards[11];
  }
  uint64_t getBlackBoard() const {
    return boards[0] | boards[1] | boards[2] | boards[3] | boards[4] | boards[5];
  }
  uint64_t getAllBoard() const { return getWhiteBoard() | getBlackBoard(); }
  uint64_t getAllBoardOf(uint8_t colour) const {
    return colour == WHITE ? getWhiteBoard() : getBlackBoard();
  }
  uint8_t getFlags() const { return flags; }
  void setFlags(uint8_t value) { flags = value; }
  void printBoard() const;

  // --- pseudo-legal move generation ---------------------------------------
  inline uint64_t getPseudoMoves(int32_t square, uint8_t piece) const;
  inline uint64_t getPieceMoves(int32_t square, uint8_t piece, uint8_t colour) const;

  // --- move execution and check tests -------------------------------------
  inline void doMove(int32_t from, int32_t to, int32_t piece, uint8_t colour);
  inline int32_t isCheck(int32_t colour, int32_t square) const;
  inline int32_t DefByOther(int32_t colour, int32_t square) const;
  int32_t canDoMove(int32_t square, int32_t testSquare, int32_t colour);

  // --- SAN ----------------------------------------------------------------
  void updateBoard(const char* san, uint8_t colour);
  char* getSANofMove(uint8_t colour, int32_t from, int32_t to, uint8_t piece) const;

  // --- evaluation -----------------------------------------------------------
  int32_t evaluateQuick(uint8_t colour) const;
  int32_t evaluateBoard(uint8_t colour) const;

  // The material and piece-square sum of evaluateQuick, without its random
  // term. The move tree draws the random term per child on top of it.
  int32_t materialAndSquares(uint8_t colour) const;

  // --- small helpers --------------------------------------------------------
  uint64_t& board(uint8_t colour, uint8_t piece) { return boards[colour * 6 + piece]; }
  uint64_t board(uint8_t colour, uint8_t piece) const { return boards[colour * 6 + piece]; }
  int32_t kingSquare(uint8_t colour) const { return Tools::bitScan(boards[colour * 6 + KING]); }
  // The piece kind of colour on square, or NO_PIECE.
  uint8_t pieceAt(uint8_t colour, int32_t square) const;
};

// ===========================================================================
// Hot inline operations
// ===========================================================================
namespace board_detail {
// A ray cut after its first occupied square: the blockers are moved one to
// six steps further along the ray, and that shadow is removed from the ray.
inline uint64_t cutUp(uint64_t ray, uint64_t occ, int step) {
  const uint64_t b = occ & ray;
  const uint64_t shadow = b << step | b << (2 * step) | b << (3 * step) | b << (4 * step) |
                          b << (5 * step) | b << (6 * step);
  return ray & ~shadow;
}
inline uint64_t cutDown(uint64_t ray, uint64_t occ, int step) {
  const uint64_t b = occ & ray;
  const uint64_t shadow = b >> step | b >> (2 * step) | b >> (3 * step) | b >> (4 * step) |
                          b >> (5 * step) | b >> (6 * step);
  return ray & ~shadow;
}
inline uint64_t rookAttacks(int32_t s, uint64_t occ) {
  return cutDown(ROOK_VEST[s], occ, 1) | cutUp(ROOK_EAST[s], occ, 1) |
         cutUp(ROOK_NORTH[s], occ, 8) | cutDown(ROOK_SOUTH[s], occ, 8);
}
inline uint64_t bishopAttacks(int32_t s, uint64_t occ) {
  return cutUp(BISHOP_NE[s], occ, 9) | cutUp(BISHOP_NV[s], occ, 7) | cutDown(BISHOP_SV[s], occ, 9) |
         cutDown(BISHOP_SE[s], occ, 7);
}
inline uint64_t bit(int32_t square) { return 1ULL << square; }
} // namespace board_detail

inline uint64_t ChessBoard::getPseudoMoves(int32_t square, uint8_t piece) const {
  using namespace board_detail;
  switch (piece) {
  case KNIGHT:
    return KNIGHT_MOVES[square];
  case KING:
    return KING_MOVES[square];
  case ROOK:
    return rookAttacks(square, getAllBoard());
  case BISHOP:
    return bishopAttacks(square, getAllBoard());
  case QUEEN: {
    const uint64_t occ = getAllBoard();
    return rookAttacks(square, occ) | bishopAttacks(square, occ);
  }
  default:
    return 0;
  }
}

inline uint64_t ChessBoard::getPieceMoves(int32_t square, uint8_t piece, uint8_t colour) const {
  using board_detail::bit;
  if (piece >= NO_PIECE) return 0;
  if (piece != PAWN) return getPseudoMoves(square, piece) & ~getAllBoardOf(colour);

  const int rank = square / 8, file = square % 8;
  const uint64_t occ = getAllBoard();
  uint64_t targets = 0;
  if (colour == WHITE) {
    const uint64_t enemy = getBlackBoard();
    if (rank <= 6 && !(occ & bit(square + 8))) targets |= bit(square + 8);
    if (file <= 6 && rank <= 6 && (enemy & bit(square + 9))) targets |= bit(square + 9);
    if (file >= 1 && rank <= 6 && (enemy & bit(square + 7))) targets |= bit(square + 7);
    if (rank == 1 && !(occ & (bit(square + 8) | bit(square + 16)))) targets |= bit(square + 16);
  } else {
    const uint64_t enemy = getWhiteBoard();
    if (rank >= 1 && !(occ & bit(square - 8))) targets |= bit(square - 8);
    if (file <= 6 && rank >= 1 && (enemy & bit(square - 7))) targets |= bit(square - 7);
    if (file >= 1 && rank >= 1 && (enemy & bit(square - 9))) targets |= bit(square - 9);
    if (rank == 6 && !(occ & (bit(square - 8) | bit(square - 16)))) targets |= bit(square - 16);
  }
  return targets & ~getAllBoardOf(colour);
}

inline void ChessBoard::doMove(int32_t from, int32_t to, int32_t piece, uint8_t colour) {
  using board_detail::bit;
  uint64_t& own = boards[colour * 6 + piece];
  own = (own & ~bit(from)) | bit(to);
  uint64_t* enemy = &boards[(1 - colour) * 6];
  const uint64_t keep = ~bit(to);
  for (int k = PAWN; k <= ROOK; ++k) enemy[k] &= keep; // the enemy king is never taken

  uint8_t f = getFlags();
  if (piece == ROOK) {
    if (colour == WHITE && from == 0) f |= F_CASTLR_L_W;
    if (colour == WHITE && from == 7) f |= F_CASTLR_R_W;
    if (colour == BLACK && from == 56) f |= F_CASTLR_L_B;
    if (colour == BLACK && from == 63) f |= F_CASTLR_R_B;
  } else if (piece == KING) {
    f &= colour == WHITE ? static_cast<uint8_t>(~F_CASTLINGW) : static_cast<uint8_t>(~F_CASTLINGB);
  }
  setFlags(f);
}

// Pawn squares from which colour e's pawns attack `square`, where `colour`
// is the side standing on it (white squares are attacked from above).
namespace board_detail {
inline uint64_t pawnAttackersOf(int32_t colour, int32_t square) {
  const int file = square % 8;
  uint64_t from = 0;
  if (colour == WHITE) {
    if (file >= 1 && square + 7 <= 63) from |= bit(square + 7);
    if (file <= 6 && square + 9 <= 63) from |= bit(square + 9);
  } else {
    if (file <= 6 && square - 7 >= 0) from |= bit(square - 7);
    if (file >= 1 && square - 9 >= 0) from |= bit(square - 9);
  }
  return from;
}
} // namespace board_detail

inline int32_t ChessBoard::DefByOther(int32_t colour, int32_t square) const {
  const uint64_t* e = &boards[(1 - colour) * 6];
  const uint64_t occ = getAllBoard();
  const uint64_t rookRays = board_detail::rookAttacks(square, occ);
  const uint64_t bishopRays = board_detail::bishopAttacks(square, occ);
  if (e[QUEEN] & (rookRays | bishopRays)) return 1;
  if (e[ROOK] & rookRays) return 1;
  if (e[BISHOP] & bishopRays) return 1;
  if (e[KNIGHT] & KNIGHT_MOVES[square]) return 1;
  if (e[PAWN] & board_detail::pawnAttackersOf(colour, square)) return 1;
  return 0;
}

inline int32_t ChessBoard::isCheck(int32_t colour, int32_t square) const {
  using board_detail::bit;
  if (square == -1) return 0;
  const uint64_t* e = &boards[(1 - colour) * 6];
  if (e[KNIGHT] & KNIGHT_MOVES[square]) return 1;

  const uint64_t occ = getAllBoard();
  const uint64_t bishopRays = board_detail::bishopAttacks(square, occ);
  const uint64_t rookRays = board_detail::rookAttacks(square, occ);
  // Sliders in the order bishops, rooks, queens; the lowest attacker is graded.
  const uint64_t sliders[3] = {e[BISHOP] & bishopRays, e[ROOK] & rookRays,
                               e[QUEEN] & (bishopRays | rookRays)};
  for (uint64_t attackers : sliders)
    if (attackers) return DefByOther(colour, Tools::bitScan(attackers)) ? 1 : 2;

  const int file = square % 8;
  int32_t pawn = -1;
  if (colour == WHITE) {
    if (file >= 1 && square + 7 <= 63 && (e[PAWN] & bit(square + 7)))
      pawn = square + 7;
    else if (file <= 6 && square + 9 <= 63 && (e[PAWN] & bit(square + 9)))
      pawn = square + 9;
  } else {
    if (file <= 6 && square - 7 >= 0 && (e[PAWN] & bit(square - 7)))
      pawn = square - 7;
    else if (file >= 1 && square - 9 >= 0 && (e[PAWN] & bit(square - 9)))
      pawn = square - 9;
  }
  if (pawn >= 0) return DefByOther(colour, pawn) ? 1 : 2;

  const uint64_t king = e[KING] & KING_MOVES[square];
  if (king) return DefByOther(colour, Tools::bitScan(king)) ? 1 : 2;
  return 0;
}
