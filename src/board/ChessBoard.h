// The position: twelve bitboards (colour * 6 + piece) and one byte of
// castling flags. No side to move, no en-passant square, no history: every
// operation that needs a side takes a colour code.
#pragma once

#include <cstdint>
#include <cstring>

#include "board/Attacks.h"
#include "board/Constants.h"
#include "board/Tools.h"

namespace board_detail {
inline uint64_t bit(int32_t square) { return 1ULL << square; }
} // namespace board_detail

class ChessBoard {
public:
  // The design's state: boards are read and written directly, by entry
  // colour * 6 + piece (board() below); the flags byte only through
  // getFlags and setFlags.
  uint64_t boards[12];

  // An empty board, no piece and no flag: a position is filled by
  // InitializePieces, a FEN or a copy before it is played on.
  ChessBoard() : boards{}, flags(0) {}
  // Storage that a whole position is copied into before anything reads it
  // (the move tree's records, millions per search; the scratch boards of
  // the legal-move walk): emptying it first costs the search about a tenth
  // of its speed.
  struct LeftUnset {};
  explicit ChessBoard(LeftUnset) {}
  ChessBoard(const ChessBoard& other) = default;
  // The twelve boards as one block: a copy in a few wide moves, on the hot
  // path of the move tree, where every child starts as its parent's copy.
  // The default copy, board by board, makes the search 4% slower.
  ChessBoard& operator=(const ChessBoard& other) {
    if (this == &other) return *this;
    std::memcpy(boards, other.boards, sizeof boards);
    flags = other.flags;
    return *this;
  }
  virtual ~ChessBoard() = default;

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
  // sliders that reach the square), a pawn (nearestPawnAttacker), the king.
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
  // Every change of a piece goes through these three. The one square move:
  // colour's piece of that kind leaves `from` for `to` (whatever stands on
  // `to` is the caller's to take).
  void movePiece(uint8_t colour, uint8_t piece, int32_t from, int32_t to) {
    uint64_t& pieces = board(colour, piece);
    pieces = (pieces & ~board_detail::bit(from)) | board_detail::bit(to);
  }
  // Colour's piece of that kind leaves the board from `square` (or was not
  // there).
  void removePiece(uint8_t colour, uint8_t piece, int32_t square) {
    board(colour, piece) &= ~board_detail::bit(square);
  }
  // A piece of that kind of colour appears on `square` (a promotion, a
  // position being set up).
  void addPiece(uint8_t colour, uint8_t piece, int32_t square) {
    board(colour, piece) |= board_detail::bit(square);
  }
  // Castling by `rule` (CASTLING): the king's board becomes its destination,
  // the rook moves, and the flags record that colour has castled.
  void castle(uint8_t colour, const CastlingRule& rule) {
    board(colour, KING) = board_detail::bit(rule.kingTo);
    movePiece(colour, ROOK, rule.rookFrom, rule.rookTo);
    const CastlingRights& rights = CASTLING_RIGHTS[colour];
    flags = static_cast<uint8_t>((flags & ~rights.allowed) | rights.done | rule.rookFlag);
  }
  // The piece kind of colour on square, or NO_PIECE.
  uint8_t pieceAt(uint8_t colour, int32_t square) const;

private:
  uint8_t flags;
};

// ===========================================================================
// Hot inline operations
// ===========================================================================
inline uint64_t ChessBoard::getPseudoMoves(int32_t square, uint8_t piece) const {
  return attacks::pieceAttacks(piece, square, getAllBoard());
}

inline uint64_t ChessBoard::getPieceMoves(int32_t square, uint8_t piece, uint8_t colour) const {
  if (piece >= NO_PIECE) return 0;
  if (piece != PAWN) return getPseudoMoves(square, piece) & ~getAllBoardOf(colour);
  const uint64_t occupied = getAllBoard();
  const uint64_t targets = colour == WHITE
                               ? attacks::pawnMoves<White>(square, occupied, getBlackBoard())
                               : attacks::pawnMoves<Black>(square, occupied, getWhiteBoard());
  return targets & ~getAllBoardOf(colour);
}

inline void ChessBoard::doMove(int32_t from, int32_t to, int32_t piece, uint8_t colour) {
  movePiece(colour, static_cast<uint8_t>(piece), from, to);
  uint64_t* enemy = &boards[(1 - colour) * 6];
  const uint64_t keep = ~board_detail::bit(to);
  for (int k = PAWN; k <= ROOK; ++k) enemy[k] &= keep; // the enemy king is never taken

  uint8_t f = getFlags();
  if (piece == ROOK) {
    f |= ownCornerRookFlag(colour, from);
  } else if (piece == KING) {
    f &= static_cast<uint8_t>(~CASTLING_RIGHTS[colour].allowed);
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
  const uint64_t occupied = getAllBoard();
  return attacks::isAttackedBy<false>(&boards[(1 - colour) * 6], static_cast<uint8_t>(colour),
                                      square, attacks::rookAttacks(square, occupied),
                                      attacks::bishopAttacks(square, occupied));
}

inline int32_t ChessBoard::isCheck(int32_t colour, int32_t square) const {
  if (square == -1) return 0;
  const uint64_t occupied = getAllBoard();
  int32_t grade = 0;
  // The first kind found is graded, by the lowest of its attackers (of the
  // pawns, the nearest).
  attacks::findAttackers<true>(
      &boards[(1 - colour) * 6], static_cast<uint8_t>(colour), square,
      attacks::rookAttacks(square, occupied), attacks::bishopAttacks(square, occupied),
      [&](uint8_t kind, uint64_t attackers) {
        const int32_t attacker =
            kind == PAWN ? nearestPawnAttacker(colour, attackers) : Tools::bitScan(attackers);
        grade = kind == KNIGHT || DefByOther(colour, attacker) ? 1 : 2;
        return true;
      });
  return grade;
}
