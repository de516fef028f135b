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

namespace legal_detail {
// Whether a piece of the other colour attacks `square`, where colour is the
// side standing on it: the yes or no of ChessBoard::isCheck without its
// grading, for the callers that need only that. `straight` and `diagonal`
// are the square's rook and bishop attack sets.
inline bool attackedAlong(const ChessBoard& b, uint8_t colour, int square, uint64_t straight,
                          uint64_t diagonal) {
  const uint64_t* e = &b.boards[(1 - colour) * 6];
  if (e[KNIGHT] & KNIGHT_MOVES[square]) return true;
  if ((e[BISHOP] | e[QUEEN]) & diagonal) return true;
  if ((e[ROOK] | e[QUEEN]) & straight) return true;
  if (e[PAWN] & enemyPawnOrigins(colour, square)) return true;
  return (e[KING] & KING_MOVES[square]) != 0;
}
inline bool isAttacked(const ChessBoard& b, uint8_t colour, int square, uint64_t occupied) {
  return attackedAlong(b, colour, square, sliding::rookAttacks(square, occupied),
                       sliding::bishopAttacks(square, occupied));
}
inline bool isAttacked(const ChessBoard& b, uint8_t colour, int square) {
  return isAttacked(b, colour, square, b.getAllBoard());
}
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
  const uint64_t occupied = b.getAllBoard();
  if (occupied & rule.mustBeEmpty) return false;
  for (int square : rule.safe)
    if (legal_detail::isAttacked(b, colour, square, occupied)) return false;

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

// The occupied squares among pieceTargets: the only ones a capture can go
// to. A slider's are the first blockers of its rays.
inline uint64_t captureTargets(int from, uint8_t piece, uint64_t occupied) {
  switch (piece) {
  case KNIGHT:
    return KNIGHT_MOVES[from] & occupied;
  case BISHOP:
    return sliding::bishopBlockers(from, occupied);
  case QUEEN:
    return sliding::rookBlockers(from, occupied) | sliding::bishopBlockers(from, occupied);
  case ROOK:
    return sliding::rookBlockers(from, occupied);
  default:
    return KING_MOVES[from] & occupied;
  }
}

// What a legal move enumeration works out once per position.
struct MoveContext {
  int king;
  uint64_t own, enemy, occupied;
  // Origins whose moves must be tested for leaving the king attacked. With
  // a single king, not in check, the pieces that may be pinned (and the
  // king itself, tested apart); otherwise (in check, or no king or several:
  // positions that only a hand-made FEN gives) every piece on a line
  // through the king square, or every piece at all when in check. Testing
  // more pieces than needed costs time only.
  uint64_t mustTest;
};

// The king's lines as far as their first blockers, seen from the king.
struct KingLines {
  uint64_t straight, diagonal;
};

// Own pieces that may stand alone between the king (not in check) and an
// enemy slider that moves along that line: an own first blocker on a king's
// line that also blocks the view of a slider that would reach the king
// through it. A blocker on the crossing of another of the slider's lines is
// taken too: a superset, which only costs a test.
template <uint64_t (*attacks)(int32_t, uint64_t)>
inline uint64_t pinnedAlong(uint64_t kingLine, uint64_t sliders, int king, uint64_t occupied,
                            uint64_t own) {
  const uint64_t blockers = kingLine & own;
  if (!blockers) return 0;
  uint64_t pinners = attacks(king, occupied & ~blockers) & sliders;
  uint64_t pinned = 0;
  for (; pinners; pinners &= pinners - 1)
    pinned |= attacks(Tools::lowestBit(pinners), occupied) & blockers;
  return pinned;
}

template <uint8_t colour> inline MoveContext moveContextOf(const ChessBoard& b) {
  MoveContext c;
  c.king = b.kingSquare(colour);
  c.enemy = b.getAllBoardOf(1 - colour);
  c.own = b.getAllBoardOf(colour);
  c.occupied = c.own | c.enemy;
  const KingLines lines{sliding::rookAttacks(c.king, c.occupied),
                        sliding::bishopAttacks(c.king, c.occupied)};
  const uint64_t kings = b.board(colour, KING);
  const uint64_t* e = &b.boards[(1 - colour) * 6];
  if (attackedAlong(b, colour, c.king, lines.straight, lines.diagonal)) {
    c.mustTest = ~0ULL;
  } else if (kings != 0 && (kings & (kings - 1)) == 0) {
    c.mustTest = pinnedAlong<sliding::rookAttacks>(lines.straight, e[ROOK] | e[QUEEN], c.king,
                                                   c.occupied, c.own) |
                 pinnedAlong<sliding::bishopAttacks>(lines.diagonal, e[BISHOP] | e[QUEEN], c.king,
                                                     c.occupied, c.own);
  } else {
    const int k = c.king;
    c.mustTest = ROOK_NORTH[k] | ROOK_SOUTH[k] | ROOK_EAST[k] | ROOK_VEST[k] | BISHOP_NE[k] |
                 BISHOP_NV[k] | BISHOP_SE[k] | BISHOP_SV[k];
  }
  return c;
}

inline MoveContext moveContext(const ChessBoard& b, uint8_t colour) {
  return colour == WHITE ? moveContextOf<WHITE>(b) : moveContextOf<BLACK>(b);
}

template <bool capturesOnly>
inline uint64_t targetsOf(const ChessBoard& b, const MoveContext& c, int from, uint8_t piece,
                          uint8_t colour) {
  if (piece == PAWN) {
    if (capturesOnly) return board_detail::PAWN_CAPTURES.at[colour][from] & c.enemy;
    return b.getPieceMoves(from, piece, colour);
  }
  if (capturesOnly) return captureTargets(from, piece, c.occupied) & c.enemy & ~c.own;
  return pieceTargets(from, piece, c.occupied, c.own);
}

// The pieces of the kind that may have a move: for captures, only the pawns
// that capture (the others would be looked at for nothing).
template <bool capturesOnly, uint8_t piece>
inline uint64_t moversOfKind(const ChessBoard& b, uint8_t colour, const MoveContext& c) {
  const uint64_t pieces = b.board(colour, piece);
  if (capturesOnly && piece == PAWN) return pawnsThatCapture(colour, pieces, c.enemy);
  return pieces;
}

// The moves of colour's pieces of one kind, for forEachLegalMoveIn: false
// when `visit` stopped the enumeration.
template <bool capturesOnly, uint8_t colour, uint8_t piece, class Place, class Visit>
inline bool movesOfKind(const ChessBoard& b, MoveContext& c, ChessBoard*& after, Place& place,
                        Visit& visit) {
  for (uint64_t pieces = moversOfKind<capturesOnly, piece>(b, colour, c); pieces;
       pieces &= pieces - 1) {
    const int from = Tools::bitScan(pieces);
    uint64_t targets = targetsOf<capturesOnly>(b, c, from, piece, colour);
    const bool mayExpose = piece == KING || (c.mustTest >> from & 1);
    for (; targets; targets &= targets - 1) {
      const int to = Tools::bitScan(targets);
      *after = b;
      after->doMove(from, to, piece, colour);
      if (piece == KING) c.king = to;
      if (mayExpose && isAttacked(*after, colour, c.king)) continue;
      if (!visit(from, to, piece, *after)) return false;
      after = place();
    }
  }
  return true;
}
} // namespace legal_detail

namespace legal_detail {
// forEachLegalMoveIn for one colour, made for it.
template <bool capturesOnly, uint8_t colour, class Place, class Visit>
inline void legalMovesOf(const ChessBoard& b, Place& place, Visit& visit) {
  MoveContext c = moveContextOf<colour>(b);
  ChessBoard* after = place();
  // Piece kinds in code order, each kind's loop made for it.
  if (!movesOfKind<capturesOnly, colour, PAWN>(b, c, after, place, visit) ||
      !movesOfKind<capturesOnly, colour, KNIGHT>(b, c, after, place, visit) ||
      !movesOfKind<capturesOnly, colour, BISHOP>(b, c, after, place, visit) ||
      !movesOfKind<capturesOnly, colour, QUEEN>(b, c, after, place, visit) ||
      !movesOfKind<capturesOnly, colour, ROOK>(b, c, after, place, visit) ||
      !movesOfKind<capturesOnly, colour, KING>(b, c, after, place, visit))
    return;
  if (capturesOnly) return;
  constexpr bool QUEEN_SIDE_FIRST[2] = {false, true};
  for (bool kingSide : QUEEN_SIDE_FIRST) {
    if (!castledPosition(b, colour, kingSide, *after)) continue;
    const int kingTo = CASTLING[colour][kingSide ? 1 : 0].kingTo;
    if (!visit(kingSide ? CASTLE_KING_SIDE : CASTLE_QUEEN_SIDE, kingTo, KING, *after)) return;
    after = place();
  }
}
} // namespace legal_detail

// Calls visit(from, to, piece, after) for every legal move of colour in b,
// where `after` is the position that place() handed out for it; a position
// found illegal is built again over the same one, and place() is asked
// again only after a visit. So a caller that keeps the positions (the move
// tree, in its node records) builds each of them once, where it stays. With
// capturesOnly, only for moves onto an enemy piece, and no castling.
// `visit` returns false to stop the enumeration early.
template <bool capturesOnly, class Place, class Visit>
inline void forEachLegalMoveIn(const ChessBoard& b, uint8_t colour, Place&& place, Visit&& visit) {
  if (colour == WHITE)
    legal_detail::legalMovesOf<capturesOnly, WHITE>(b, place, visit);
  else
    legal_detail::legalMovesOf<capturesOnly, BLACK>(b, place, visit);
}

// Calls visit(from, to, piece, after) for every legal move of colour in b,
// `after` being the position after the move, on a scratch board.
template <bool capturesOnly, class Visit>
inline void forEachLegalMove(const ChessBoard& b, uint8_t colour, Visit&& visit) {
  ChessBoard scratch;
  forEachLegalMoveIn<capturesOnly>(
      b, colour, [&] { return &scratch; },
      [&](int from, int to, uint8_t piece, ChessBoard& after) {
        return visit(from, to, piece, static_cast<const ChessBoard&>(after));
      });
}

// Whether `colour` has a move of forEachLegalMove<false> (en passant, which
// it does not make, aside): it stops at the first.
inline bool hasLegalMove(const ChessBoard& b, uint8_t colour) {
  bool any = false;
  forEachLegalMove<false>(b, colour, [&](int, int, uint8_t, const ChessBoard&) {
    any = true;
    return false;
  });
  return any;
}

// The number of moves forEachLegalMove<false> visits, without making the
// moves that cannot leave the king attacked.
inline uint64_t countLegalMoves(const ChessBoard& b, uint8_t colour) {
  legal_detail::MoveContext c = legal_detail::moveContext(b, colour);
  uint64_t count = 0;
  ChessBoard scratch;
  for (uint8_t piece = PAWN; piece <= KING; ++piece) {
    for (uint64_t pieces = b.board(colour, piece); pieces; pieces &= pieces - 1) {
      const int from = Tools::bitScan(pieces);
      uint64_t targets = legal_detail::targetsOf<false>(b, c, from, piece, colour);
      if (piece != KING && !(c.mustTest >> from & 1)) {
        count += static_cast<uint64_t>(Tools::popCount(targets));
        continue;
      }
      for (; targets; targets &= targets - 1) {
        const int to = Tools::bitScan(targets);
        scratch = b;
        scratch.doMove(from, to, piece, colour);
        if (piece == KING) c.king = to;
        if (!legal_detail::isAttacked(scratch, colour, c.king)) ++count;
      }
    }
  }
  constexpr bool BOTH_SIDES[2] = {false, true};
  for (bool kingSide : BOTH_SIDES) count += castledPosition(b, colour, kingSide, scratch);
  return count;
}

// The leaves of the legal-move tree of colour in b, `depth` plies deep (1 for
// depth 0): the engine's own perft, for the developer tool and the benchmark.
// The last ply is counted, not made.
inline uint64_t perft(const ChessBoard& b, uint8_t colour, int depth) {
  if (depth == 0) return 1;
  if (depth == 1) return countLegalMoves(b, colour);
  uint64_t leaves = 0;
  forEachLegalMove<false>(b, colour, [&](int, int, uint8_t, const ChessBoard& after) {
    leaves += perft(after, static_cast<uint8_t>(1 - colour), depth - 1);
    return true;
  });
  return leaves;
}
