// The position: twelve bitboards (colour * 6 + piece) and one byte of
// castling flags. No side to move, no en-passant square, no history: every
// operation that needs a side takes a colour code.
#pragma once

#include <cstdint>
#include <cstring>

#include "board/Constants.h"
#include "board/SlidingAttacks.h"
#include "board/Tools.h"

class ChessBoard {
public:
  uint64_t boards[12];
  uint8_t flags;

  ChessBoard() {}
  ChessBoard(const ChessBoard& other) = default;
  // The twelve boards as one block: a copy in a few wide moves, on the hot
  // path of the move tree, where every child starts as its parent's copy.
  ChessBoard& operator=(const ChessBoard& other) {
    if (this == &other) return *this;
    std::memcpy(boards, other.boards, sizeof boards);
    flags = other.flags;
    return *this;
  }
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
  // Whether colour's opponent attacks `square` (whatever stands on it; a
  // square of -1, an absent king, is never attacked). 0: not attacked.
  // Otherwise one attacker is graded, the first found in this order: a
  // knight, the lowest bishop, the lowest rook, the lowest queen (of the
  // sliders that reach the square), a pawn (firstPawnAttacker), the king.
  // 1: that attacker is a knight, or another piece of the opponent defends
  // it (DefByOther); 2: nothing of the opponent but perhaps its king defends
  // it. Move legality needs only 0 against non-zero.
  inline int32_t isCheck(int32_t colour, int32_t square) const;
  // 1 when a queen, rook, bishop, knight or pawn of colour's opponent
  // attacks `square` (as if a piece of colour stood there), else 0; the
  // opponent's king is not counted.
  inline int32_t DefByOther(int32_t colour, int32_t square) const;
  int32_t canDoMove(int32_t square, int32_t testSquare, int32_t colour);

  // --- SAN ----------------------------------------------------------------
  void updateBoard(const char* san, uint8_t colour);
  char* getSANofMove(uint8_t colour, int32_t from, int32_t to, uint8_t piece) const;

  // --- evaluation -----------------------------------------------------------
  // The design's names for the evaluation, defined by the eval library and
  // described in eval/Evaluate.h, where each forwards (the board library
  // itself never calls them).
  int32_t evaluateQuick(uint8_t colour) const;
  int32_t evaluateBoard(uint8_t colour) const;
  int32_t materialAndSquares(uint8_t colour) const;
  int32_t evaluateBoard(uint8_t colour, int32_t material) const;

  // --- the material sum the search carries ----------------------------------
  // Whether no square holds two pieces: true of every position that FEN
  // or the initial set-up gives and that legal moves lead to.
  bool piecesApart() const;
  // materialAndSquares for the opponent after colour's move from -> to of
  // piece (not castling), given `material`, colour's sum before it; the
  // position is the one before the move. NO_MATERIAL when the move takes a
  // king, which a position with pieces apart never allows.
  inline int32_t materialAfterMove(int32_t material, uint8_t colour, int32_t from, int32_t to,
                                   uint8_t piece) const;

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
inline uint64_t bit(int32_t square) { return 1ULL << square; }

// The squares a pawn of each colour captures on, by origin: the diagonal
// steps of getPieceMoves, none from the last rank.
struct PawnCaptureTable {
  uint64_t at[2][64];
};
inline constexpr PawnCaptureTable makePawnCaptures() {
  PawnCaptureTable t{};
  for (int square = 0; square < 64; ++square) {
    const int rank = square / 8, file = square % 8;
    if (rank <= 6) {
      if (file <= 6) t.at[WHITE][square] |= 1ULL << (square + 9);
      if (file >= 1) t.at[WHITE][square] |= 1ULL << (square + 7);
    }
    if (rank >= 1) {
      if (file <= 6) t.at[BLACK][square] |= 1ULL << (square - 7);
      if (file >= 1) t.at[BLACK][square] |= 1ULL << (square - 9);
    }
  }
  return t;
}
inline constexpr PawnCaptureTable PAWN_CAPTURES = makePawnCaptures();
} // namespace board_detail

// The squares from which pawns of colour's opponent attack `square`, where
// `colour` is the side standing on it: a white square is attacked from the
// rank above, a black one from the rank below. They are the squares a pawn
// of colour would capture on from `square`.
inline uint64_t enemyPawnOrigins(int32_t colour, int32_t square) {
  return board_detail::PAWN_CAPTURES.at[colour][square];
}

// The pawns of colour, among `pawns`, that have a piece of `targets`
// diagonally ahead: those whose PAWN_CAPTURES squares meet `targets`, all at
// once (no pawn on its last rank has one: the file masks remove the squares
// a shift would wrap to).
inline uint64_t pawnsThatCapture(uint8_t colour, uint64_t pawns, uint64_t targets) {
  if (colour == WHITE) return pawns & (((targets >> 7) & ~FILE_A) | ((targets >> 9) & ~FILE_H));
  return pawns & (((targets << 7) & ~FILE_H) | ((targets << 9) & ~FILE_A));
}

// Of the pawns in `pawns` that attack colour's piece on `square`, the one
// seven squares away if it is there, else the one nine squares away; -1
// when none attacks.
inline int32_t firstPawnAttacker(int32_t colour, int32_t square, uint64_t pawns) {
  const uint64_t attackers = pawns & enemyPawnOrigins(colour, square);
  if (!attackers) return -1;
  return colour == WHITE ? Tools::lowestBit(attackers) : Tools::highestBit(attackers);
}

inline uint64_t ChessBoard::getPseudoMoves(int32_t square, uint8_t piece) const {
  using sliding::bishopAttacks;
  using sliding::rookAttacks;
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
    f |= ownCornerRookFlag(colour, from);
  } else if (piece == KING) {
    f &= colour == WHITE ? static_cast<uint8_t>(~F_CASTLINGW) : static_cast<uint8_t>(~F_CASTLINGB);
  }
  setFlags(f);
}

inline int32_t ChessBoard::materialAfterMove(int32_t material, uint8_t colour, int32_t from,
                                             int32_t to, uint8_t piece) const {
  const int8_t* own = PIECE_SQUARE_TABLE[colour][piece];
  int32_t gain = own[squareTableEntry(to)] - own[squareTableEntry(from)];
  const uint8_t other = static_cast<uint8_t>(1 - colour);
  const uint64_t target = board_detail::bit(to);
  for (uint8_t taken = PAWN; taken < PIECE_KINDS; ++taken) {
    if (!(boards[other * 6 + taken] & target)) continue;
    if (taken == KING) return NO_MATERIAL;
    gain += MATERIAL_VALUE[taken] + PIECE_SQUARE_TABLE[other][taken][squareTableEntry(to)];
    break;
  }
  return -(material + gain);
}

inline int32_t ChessBoard::DefByOther(int32_t colour, int32_t square) const {
  const uint64_t* e = &boards[(1 - colour) * 6];
  const uint64_t occ = getAllBoard();
  const uint64_t rookRays = sliding::rookAttacks(square, occ);
  const uint64_t bishopRays = sliding::bishopAttacks(square, occ);
  if (e[QUEEN] & (rookRays | bishopRays)) return 1;
  if (e[ROOK] & rookRays) return 1;
  if (e[BISHOP] & bishopRays) return 1;
  if (e[KNIGHT] & KNIGHT_MOVES[square]) return 1;
  if (e[PAWN] & enemyPawnOrigins(colour, square)) return 1;
  return 0;
}

inline int32_t ChessBoard::isCheck(int32_t colour, int32_t square) const {
  if (square == -1) return 0;
  const uint64_t* e = &boards[(1 - colour) * 6];
  if (e[KNIGHT] & KNIGHT_MOVES[square]) return 1;

  const uint64_t occ = getAllBoard();
  const uint64_t bishopRays = sliding::bishopAttacks(square, occ);
  const uint64_t rookRays = sliding::rookAttacks(square, occ);
  // Sliders in the order bishops, rooks, queens; the lowest attacker is graded.
  const uint64_t sliders[3] = {e[BISHOP] & bishopRays, e[ROOK] & rookRays,
                               e[QUEEN] & (bishopRays | rookRays)};
  for (uint64_t attackers : sliders)
    if (attackers) return DefByOther(colour, Tools::bitScan(attackers)) ? 1 : 2;

  const int32_t pawn = firstPawnAttacker(colour, square, e[PAWN]);
  if (pawn >= 0) return DefByOther(colour, pawn) ? 1 : 2;

  const uint64_t king = e[KING] & KING_MOVES[square];
  if (king) return DefByOther(colour, Tools::bitScan(king)) ? 1 : 2;
  return 0;
}
