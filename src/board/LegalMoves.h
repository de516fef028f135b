// The one enumeration of legal moves, shared by the move tree, perft and
// every other caller that needs the engine's own idea of a legal move.
//
// Order: piece kinds in code order (pawn, knight, bishop, queen, rook, king),
// squares lowest first, targets lowest first; then castling, queen side
// first. A move is legal when the mover's king is not attacked after it.
// Castling is reported with from = -2 (queen side) or -1 (king side) and
// to = the king's destination. Pawns reaching the last rank stay pawns; there
// is no en passant.
#pragma once

#include "board/ChessBoard.h"
#include "board/SlidingAttacks.h"

namespace legal_detail {
struct CastlingRule {
  uint8_t rookFlag;
  int rookFrom, rookTo, kingTo;
  uint64_t mustBeEmpty;
  int safe[3];
};
// [colour][0 = queen side, 1 = king side]
constexpr CastlingRule CASTLING[2][2] = {
    {{F_CASTLR_L_B, 56, 59, 58, 0x0E00000000000000ULL, {58, 59, 60}},
     {F_CASTLR_R_B, 63, 61, 62, 0x6000000000000000ULL, {60, 61, 62}}},
    {{F_CASTLR_L_W, 0, 3, 2, 0x000000000000000EULL, {2, 3, 4}},
     {F_CASTLR_R_W, 7, 5, 6, 0x0000000000000060ULL, {4, 5, 6}}},
};
} // namespace legal_detail

// Whether colour may castle on that side in b; if so, writes the castled
// position to `after`.
inline bool castledPosition(const ChessBoard& b, uint8_t colour, bool kingSide, ChessBoard& after) {
  using board_detail::bit;
  const uint8_t allowed = colour == WHITE ? F_CASTLINGW : F_CASTLINGB;
  const uint8_t done = colour == WHITE ? F_CATLDONEW : F_CATLDONEB;
  const uint8_t f = b.getFlags();
  if (!(f & allowed) || (f & done)) return false;
  const legal_detail::CastlingRule& rule = legal_detail::CASTLING[colour][kingSide ? 1 : 0];
  if (f & rule.rookFlag) return false;
  if (!(b.board(colour, ROOK) & bit(rule.rookFrom))) return false;
  if (b.getAllBoard() & rule.mustBeEmpty) return false;
  for (int square : rule.safe)
    if (b.isCheck(colour, square)) return false;

  after = b;
  after.board(colour, KING) = bit(rule.kingTo);
  uint64_t& rooks = after.board(colour, ROOK);
  rooks = (rooks & ~bit(rule.rookFrom)) | bit(rule.rookTo);
  after.setFlags(static_cast<uint8_t>((f & ~allowed) | done | rule.rookFlag));
  return true;
}

namespace legal_detail {
// getPieceMoves for a piece other than a pawn, with the occupancy worked out
// once per position and the sliders' rays cut at their first blocker.
inline uint64_t pieceTargets(int from, uint8_t piece, uint64_t occupied, uint64_t own) {
  switch (piece) {
  case KNIGHT:
    return KNIGHT_MOVES[from] & ~own;
  case BISHOP:
    return sliding::bishopAttacks(from, occupied) & ~own;
  case QUEEN:
    return (sliding::rookAttacks(from, occupied) | sliding::bishopAttacks(from, occupied)) & ~own;
  case ROOK:
    return sliding::rookAttacks(from, occupied) & ~own;
  default:
    return KING_MOVES[from] & ~own;
  }
}
} // namespace legal_detail

// Calls visit(from, to, piece, after) for every legal move of colour in b;
// with capturesOnly, only for moves onto an enemy piece, and no castling.
// `visit` returns false to stop the enumeration early.
template <bool capturesOnly, class Visit>
inline void forEachLegalMove(const ChessBoard& b, uint8_t colour, Visit&& visit) {
  int king = b.kingSquare(colour);
  const uint64_t enemy = b.getAllBoardOf(1 - colour);
  const uint64_t own = b.getAllBoardOf(colour);
  const uint64_t occupied = own | enemy;
  // A piece that stands on no line through its own king, moved while the
  // king is not attacked, cannot expose it: only those moves skip the test.
  const bool inCheck = b.isCheck(colour, king) != 0;
  const uint64_t kingLines = ROOK_NORTH[king] | ROOK_SOUTH[king] | ROOK_EAST[king] |
                             ROOK_VEST[king] | BISHOP_NE[king] | BISHOP_NV[king] | BISHOP_SE[king] |
                             BISHOP_SV[king];
  ChessBoard scratch;
  for (uint8_t piece = PAWN; piece <= KING; ++piece) {
    for (uint64_t pieces = b.board(colour, piece); pieces; pieces &= pieces - 1) {
      const int from = Tools::bitScan(pieces);
      uint64_t targets = piece == PAWN ? b.getPieceMoves(from, piece, colour)
                                       : legal_detail::pieceTargets(from, piece, occupied, own);
      if (capturesOnly) targets &= enemy;
      for (; targets; targets &= targets - 1) {
        const int to = Tools::bitScan(targets);
        scratch = b;
        scratch.doMove(from, to, piece, colour);
        if (piece == KING) king = to;
        const bool mayExpose = piece == KING || inCheck || (kingLines >> from & 1);
        if (mayExpose && scratch.isCheck(colour, king)) continue;
        if (!visit(from, to, piece, static_cast<const ChessBoard&>(scratch))) return;
      }
    }
  }
  if (capturesOnly) return;
  constexpr bool QUEEN_SIDE_FIRST[2] = {false, true};
  for (bool kingSide : QUEEN_SIDE_FIRST) {
    if (!castledPosition(b, colour, kingSide, scratch)) continue;
    const int kingTo = legal_detail::CASTLING[colour][kingSide ? 1 : 0].kingTo;
    if (!visit(kingSide ? CASTLE_KING_SIDE : CASTLE_QUEEN_SIDE, kingTo, KING,
               static_cast<const ChessBoard&>(scratch)))
      return;
  }
}

// The leaves of the legal-move tree of colour in b, `depth` plies deep (1 for
// depth 0): the engine's own perft, for the developer tool and the benchmark.
inline uint64_t perft(const ChessBoard& b, uint8_t colour, int depth) {
  if (depth == 0) return 1;
  uint64_t leaves = 0;
  forEachLegalMove<false>(b, colour, [&](int, int, uint8_t, const ChessBoard& after) {
    leaves += depth == 1 ? 1 : perft(after, static_cast<uint8_t>(1 - colour), depth - 1);
    return true;
  });
  return leaves;
}
