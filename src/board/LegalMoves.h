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

#include "board/Attacks.h"
#include "board/ChessBoard.h"

namespace legal_detail {
// Whether a piece of the other colour attacks `square`, where colour is the
// side standing on it: the yes or no of ChessBoard::isCheck without its
// grading, for the callers that need only that. `straight` and `diagonal`
// are the square's rook and bishop attack sets.
inline bool attackedAlong(const ChessBoard& b, uint8_t colour, int square, uint64_t straight,
                          uint64_t diagonal) {
  return attacks::isAttackedBy<true>(&b.boards[(1 - colour) * 6], colour, square, straight,
                                     diagonal);
}
inline bool isAttacked(const ChessBoard& b, uint8_t colour, int square, uint64_t occupied) {
  return attackedAlong(b, colour, square, attacks::rookAttacks(square, occupied),
                       attacks::bishopAttacks(square, occupied));
}
inline bool isAttacked(const ChessBoard& b, uint8_t colour, int square) {
  return isAttacked(b, colour, square, b.getAllBoard());
}

// castledPosition for one colour, made for it.
template <Colour Us>
inline bool castledPositionOf(const ChessBoard& b, bool kingSide, ChessBoard& after) {
  constexpr CastlingRights rights = CASTLING_RIGHTS[Us];
  const uint8_t f = b.getFlags();
  if (!(f & rights.allowed) || (f & rights.done)) return false;
  const CastlingRule& rule = CASTLING[Us][kingSide];
  if (f & rule.rookFlag) return false;
  if (!(b.board(Us, ROOK) & board_detail::bit(rule.rookFrom))) return false;
  const uint64_t occupied = b.getAllBoard();
  if (occupied & rule.mustBeEmpty) return false;
  for (int square : rule.safe)
    if (isAttacked(b, Us, square, occupied)) return false;
  after = b;
  after.castle(Us, rule);
  return true;
}
} // namespace legal_detail

// Whether colour may castle on that side in b; if so, writes the castled
// position to `after`.
inline bool castledPosition(const ChessBoard& b, uint8_t colour, bool kingSide, ChessBoard& after) {
  return colour == WHITE ? legal_detail::castledPositionOf<White>(b, kingSide, after)
                         : legal_detail::castledPositionOf<Black>(b, kingSide, after);
}

namespace legal_detail {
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
template <uint64_t (*attacksFrom)(int32_t, uint64_t)>
inline uint64_t pinnedAlong(uint64_t kingLine, uint64_t sliders, int king, uint64_t occupied,
                            uint64_t own) {
  const uint64_t blockers = kingLine & own;
  if (!blockers) return 0;
  uint64_t pinners = attacksFrom(king, occupied & ~blockers) & sliders;
  uint64_t pinned = 0;
  for (; pinners; pinners &= pinners - 1)
    pinned |= attacksFrom(Tools::bitScan(pinners), occupied) & blockers;
  return pinned;
}

template <Colour Us> inline MoveContext moveContextOf(const ChessBoard& b) {
  constexpr Colour Them = ~Us;
  MoveContext c;
  c.king = b.kingSquare(Us);
  c.enemy = b.getAllBoardOf(Them);
  c.own = b.getAllBoardOf(Us);
  c.occupied = c.own | c.enemy;
  const KingLines lines{attacks::rookAttacks(c.king, c.occupied),
                        attacks::bishopAttacks(c.king, c.occupied)};
  const uint64_t kings = b.board(Us, KING);
  const uint64_t* e = &b.boards[Them * 6];
  if (attackedAlong(b, Us, c.king, lines.straight, lines.diagonal)) {
    c.mustTest = ~0ULL;
  } else if (kings != 0 && (kings & (kings - 1)) == 0) {
    c.mustTest = pinnedAlong<attacks::rookAttacks>(lines.straight, e[ROOK] | e[QUEEN], c.king,
                                                   c.occupied, c.own) |
                 pinnedAlong<attacks::bishopAttacks>(lines.diagonal, e[BISHOP] | e[QUEEN], c.king,
                                                     c.occupied, c.own);
  } else {
    c.mustTest = attacks::queenAttacks(c.king, 0);
  }
  return c;
}

// The targets of colour's piece on `from`: for captures, the enemy pieces
// among them alone.
template <bool capturesOnly, Colour Us, uint8_t piece>
inline uint64_t targetsOf(const MoveContext& c, int from) {
  if (piece == PAWN) {
    if (capturesOnly) return attacks::pawnAttacksFrom(Us, from) & c.enemy;
    return attacks::pawnMoves<Us>(from, c.occupied, c.enemy) & ~c.own;
  }
  const uint64_t reach = attacks::pieceAttacks(piece, from, c.occupied) & ~c.own;
  return capturesOnly ? reach & c.enemy : reach;
}

// The pieces of the kind that may have a move: for captures, only the pawns
// that capture (the others would be looked at for nothing).
template <bool capturesOnly, Colour Us, uint8_t piece>
inline uint64_t moversOfKind(const ChessBoard& b, const MoveContext& c) {
  const uint64_t pieces = b.board(Us, piece);
  if (capturesOnly && piece == PAWN) return attacks::pawnsThatCapture<Us>(pieces, c.enemy);
  return pieces;
}

// The moves of Us's pieces of one kind, for legalMovesOf: false when `visit`
// stopped the enumeration. `made`: each legal move is made on a position
// from place() and visited as visit(from, to, piece, after). Otherwise a
// move is made (on the one position place() gives) only when it might leave
// the king attacked, to test it, and visited as visit(from, to, piece).
template <bool capturesOnly, bool made, Colour Us, uint8_t piece, class Place, class Visit>
inline bool movesOfKind(const ChessBoard& b, MoveContext& c, ChessBoard*& after, Place& place,
                        Visit& visit) {
  for (uint64_t pieces = moversOfKind<capturesOnly, Us, piece>(b, c); pieces;
       pieces &= pieces - 1) {
    const int from = Tools::bitScan(pieces);
    uint64_t targets = targetsOf<capturesOnly, Us, piece>(c, from);
    const bool mayExpose = piece == KING || (c.mustTest >> from & 1);
    if constexpr (!made) {
      if (!mayExpose) {
        for (; targets; targets &= targets - 1)
          if (!visit(from, Tools::bitScan(targets), piece)) return false;
        continue;
      }
    }
    for (; targets; targets &= targets - 1) {
      const int to = Tools::bitScan(targets);
      *after = b;
      after->doMove(from, to, piece, Us);
      if (piece == KING) c.king = to;
      if (mayExpose && isAttacked(*after, Us, c.king)) continue;
      if constexpr (made) {
        if (!visit(from, to, piece, *after)) return false;
        after = place();
      } else {
        if (!visit(from, to, piece)) return false;
      }
    }
  }
  return true;
}

// The enumeration for one colour, made for it.
template <bool capturesOnly, bool made, Colour Us, class Place, class Visit>
inline void legalMovesOf(const ChessBoard& b, Place& place, Visit& visit) {
  MoveContext c = moveContextOf<Us>(b);
  ChessBoard* after = place();
  // Piece kinds in code order, each kind's loop made for it.
  if (!movesOfKind<capturesOnly, made, Us, PAWN>(b, c, after, place, visit) ||
      !movesOfKind<capturesOnly, made, Us, KNIGHT>(b, c, after, place, visit) ||
      !movesOfKind<capturesOnly, made, Us, BISHOP>(b, c, after, place, visit) ||
      !movesOfKind<capturesOnly, made, Us, QUEEN>(b, c, after, place, visit) ||
      !movesOfKind<capturesOnly, made, Us, ROOK>(b, c, after, place, visit) ||
      !movesOfKind<capturesOnly, made, Us, KING>(b, c, after, place, visit))
    return;
  if (capturesOnly) return;
  constexpr bool QUEEN_SIDE_FIRST[2] = {false, true};
  for (bool kingSide : QUEEN_SIDE_FIRST) {
    if (!castledPositionOf<Us>(b, kingSide, *after)) continue;
    const int from = kingSide ? CASTLE_KING_SIDE : CASTLE_QUEEN_SIDE;
    const int kingTo = CASTLING[Us][kingSide].kingTo;
    if constexpr (made) {
      if (!visit(from, kingTo, KING, *after)) return;
      after = place();
    } else {
      if (!visit(from, kingTo, KING)) return;
    }
  }
}

template <bool capturesOnly, bool made, class Place, class Visit>
inline void legalMoves(const ChessBoard& b, uint8_t colour, Place& place, Visit& visit) {
  if (colour == WHITE)
    legalMovesOf<capturesOnly, made, White>(b, place, visit);
  else
    legalMovesOf<capturesOnly, made, Black>(b, place, visit);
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
  legal_detail::legalMoves<capturesOnly, true>(b, colour, place, visit);
}

// Calls visit(from, to, piece, after) for every legal move of colour in b,
// `after` being the position after the move, on a scratch board.
template <bool capturesOnly, class Visit>
inline void forEachLegalMove(const ChessBoard& b, uint8_t colour, Visit&& visit) {
  ChessBoard scratch{ChessBoard::LeftUnset{}}; // written before every read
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

// Calls visit(from, to, piece) for every move forEachLegalMove<false>
// visits, in the same order, making only the moves that might leave the king
// attacked (to test them). `visit` returns false to stop early.
template <class Visit>
inline void forEachLegalMoveUnmade(const ChessBoard& b, uint8_t colour, Visit&& visit) {
  ChessBoard scratch{ChessBoard::LeftUnset{}}; // written before every read
  auto place = [&] { return &scratch; };
  legal_detail::legalMoves<false, false>(b, colour, place, visit);
}

// The number of moves forEachLegalMove<false> visits.
inline uint64_t countLegalMoves(const ChessBoard& b, uint8_t colour) {
  uint64_t count = 0;
  forEachLegalMoveUnmade(b, colour, [&](int, int, uint8_t) {
    ++count;
    return true;
  });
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
