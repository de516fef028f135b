// The attack sets and the pawn's geometry, written once: how each kind of
// piece attacks, how pawns push and capture, and the walk over a square's
// attackers that the check tests share.
//
// Pawns are written once for both sides, as template <Colour Us>: the steps
// and ranks below are Us's own direction of play, known when compiling.
// Where a caller has only the colour's number, a plain-colour form picks the
// template.
#pragma once

#include <cstdint>

#include "board/Constants.h"
#include "board/SlidingAttacks.h"

namespace attacks {

// ---------------------------------------------------------------------------
// Pawn geometry, seen from Us
// ---------------------------------------------------------------------------
// One square forward: up the board for white, down for black.
template <Colour Us> constexpr int PAWN_PUSH = Us == White ? 8 : -8;
// The two captures: one square forward and one file toward a or toward h.
template <Colour Us> constexpr int CAPTURE_TOWARD_A = PAWN_PUSH<Us> - 1;
template <Colour Us> constexpr int CAPTURE_TOWARD_H = PAWN_PUSH<Us> + 1;
// The rank a pawn reaches by its first single step, from which it may step
// once more: the third rank for white, the sixth for black.
template <Colour Us>
constexpr uint64_t DOUBLE_STEP_RANK = Us == White ? RANK_1 << 16 : RANK_8 >> 16;

// PAWN_PUSH for a colour known only when running.
constexpr int pawnPush(uint8_t colour) {
  return colour == WHITE ? PAWN_PUSH<White> : PAWN_PUSH<Black>;
}

// Whether `square` is on the rank where colour's pawns promote: the eighth
// for white, the first for black.
constexpr bool onLastRank(uint8_t colour, int square) {
  return colour == WHITE ? square >= 56 : square <= 7;
}
static_assert(onLastRank(WHITE, 56) && onLastRank(WHITE, 63) && !onLastRank(WHITE, 55) &&
                  onLastRank(BLACK, 0) && onLastRank(BLACK, 7) && !onLastRank(BLACK, 8),
              "white promotes on a8..h8, black on a1..h1");

static_assert(CAPTURE_TOWARD_A<White> == 7 && CAPTURE_TOWARD_H<White> == 9);
static_assert(CAPTURE_TOWARD_A<Black> == -9 && CAPTURE_TOWARD_H<Black> == -7);

// A set moved by `step` squares; squares pushed past a1 or h8 fall away.
constexpr uint64_t shifted(uint64_t set, int step) {
  return step >= 0 ? set << step : set >> -step;
}

// The squares one step forward of each square of `pawns`.
template <Colour Us> constexpr uint64_t pawnPushes(uint64_t pawns) {
  return shifted(pawns, PAWN_PUSH<Us>);
}

// The squares pawns of Us attack: a pawn on the a-file captures only toward
// h, one on the h-file only toward a, a pawn on its last rank nowhere.
template <Colour Us> constexpr uint64_t pawnAttacks(uint64_t pawns) {
  return shifted(pawns & ~FILE_A, CAPTURE_TOWARD_A<Us>) |
         shifted(pawns & ~FILE_H, CAPTURE_TOWARD_H<Us>);
}

// The same two steps as bare shifts, the edge files not held back: from the
// a- or h-file a step comes out on the far edge of the board. The queen
// threat of the evaluation counts its pawns on exactly these squares.
template <Colour Us> constexpr uint64_t pawnDiagonalSteps(uint64_t set) {
  return shifted(set, CAPTURE_TOWARD_A<Us>) | shifted(set, CAPTURE_TOWARD_H<Us>);
}

// pawnAttacks of one square, by colour and square.
struct PawnAttackTable {
  uint64_t at[2][64];
};
constexpr PawnAttackTable makePawnAttackTable() {
  PawnAttackTable t{};
  for (int square = 0; square < 64; ++square) {
    t.at[White][square] = pawnAttacks<White>(1ULL << square);
    t.at[Black][square] = pawnAttacks<Black>(1ULL << square);
  }
  return t;
}
inline constexpr PawnAttackTable PAWN_ATTACKS = makePawnAttackTable();
static_assert(PAWN_ATTACKS.at[White][12] == 0x0000000000280000ULL &&
                  PAWN_ATTACKS.at[Black][52] == 0x0000280000000000ULL,
              "e2 and e7 capture on d3, f3 and on d6, f6");
static_assert(PAWN_ATTACKS.at[White][8] == 1ULL << 17 && PAWN_ATTACKS.at[White][63] == 0,
              "an a-file pawn captures inward only; none from the last rank");

inline uint64_t pawnAttacksFrom(uint8_t colour, int32_t square) {
  return PAWN_ATTACKS.at[colour][square];
}

// The targets of Us's pawn on `square`: the step forward onto an empty
// square, from there a second one for a pawn that has not moved, and the
// captures onto `enemy`.
template <Colour Us> inline uint64_t pawnMoves(int32_t square, uint64_t occupied, uint64_t enemy) {
  const uint64_t single = pawnPushes<Us>(1ULL << square) & ~occupied;
  const uint64_t twice = pawnPushes<Us>(single & DOUBLE_STEP_RANK<Us>) & ~occupied;
  return single | twice | (PAWN_ATTACKS.at[Us][square] & enemy);
}

// The pawns among `pawns` of colour Us that have a square of `targets` to
// capture on, all at once: those a pawn of the other side on the targets
// would attack.
template <Colour Us> constexpr uint64_t pawnsThatCapture(uint64_t pawns, uint64_t targets) {
  return pawns & pawnAttacks<~Us>(targets);
}

// ---------------------------------------------------------------------------
// Knights, kings and sliders
// ---------------------------------------------------------------------------
inline uint64_t knightAttacks(int32_t square) { return KNIGHT_MOVES[square]; }
inline uint64_t kingAttacks(int32_t square) { return KING_MOVES[square]; }
inline uint64_t bishopAttacks(int32_t square, uint64_t occupied) {
  return sliding::bishopAttacks(square, occupied);
}
inline uint64_t rookAttacks(int32_t square, uint64_t occupied) {
  return sliding::rookAttacks(square, occupied);
}
inline uint64_t queenAttacks(int32_t square, uint64_t occupied) {
  return rookAttacks(square, occupied) | bishopAttacks(square, occupied);
}

// The squares a piece of that kind on `square` attacks on `occupied`; none
// for a pawn (whose attacks depend on its colour) or a code naming no piece.
inline uint64_t pieceAttacks(uint8_t piece, int32_t square, uint64_t occupied) {
  switch (piece) {
  case KNIGHT:
    return knightAttacks(square);
  case KING:
    return kingAttacks(square);
  case ROOK:
    return rookAttacks(square, occupied);
  case BISHOP:
    return bishopAttacks(square, occupied);
  case QUEEN:
    return queenAttacks(square, occupied);
  default:
    return 0;
  }
}

// ---------------------------------------------------------------------------
// The attackers of a square
// ---------------------------------------------------------------------------
// The pieces of `enemy` (the six boards of colour's opponent, by piece code)
// that attack `square`, where colour is the side standing on it, kind by
// kind in the order knight, bishop, rook, queen, pawn and, withKing, king.
// `straight` and `diagonal` are the square's rook and bishop attack sets.
// Calls found(kind, attackers) for each kind that has attackers until it
// returns true; whether it did.
template <bool withKing, class Found>
inline bool findAttackers(const uint64_t* enemy, uint8_t colour, int32_t square, uint64_t straight,
                          uint64_t diagonal, Found&& found) {
  const auto hit = [&](uint8_t kind, uint64_t attackers) {
    return attackers != 0 && found(kind, attackers);
  };
  return hit(KNIGHT, enemy[KNIGHT] & knightAttacks(square)) ||
         hit(BISHOP, enemy[BISHOP] & diagonal) || hit(ROOK, enemy[ROOK] & straight) ||
         hit(QUEEN, enemy[QUEEN] & (straight | diagonal)) ||
         hit(PAWN, enemy[PAWN] & pawnAttacksFrom(colour, square)) ||
         (withKing && hit(KING, enemy[KING] & kingAttacks(square)));
}

// Whether any of them attacks `square`.
template <bool withKing>
inline bool isAttackedBy(const uint64_t* enemy, uint8_t colour, int32_t square, uint64_t straight,
                         uint64_t diagonal) {
  return findAttackers<withKing>(enemy, colour, square, straight, diagonal,
                                 [](uint8_t, uint64_t) { return true; });
}

} // namespace attacks

// ---------------------------------------------------------------------------
// The plain-colour forms the rest of the engine calls
// ---------------------------------------------------------------------------
// The squares from which pawns of colour's opponent attack `square`, where
// `colour` is the side standing on it: a white square is attacked from the
// rank above, a black one from the rank below. They are the squares a pawn
// of colour would capture on from `square`.
inline uint64_t enemyPawnOrigins(int32_t colour, int32_t square) {
  return attacks::pawnAttacksFrom(static_cast<uint8_t>(colour), square);
}

// The pawns of colour, among `pawns`, that have a piece of `targets`
// diagonally ahead.
inline uint64_t pawnsThatCapture(uint8_t colour, uint64_t pawns, uint64_t targets) {
  return colour == WHITE ? attacks::pawnsThatCapture<White>(pawns, targets)
                         : attacks::pawnsThatCapture<Black>(pawns, targets);
}

// Of `attackers`, enemy pawns that attack colour's piece on a square, the
// one seven squares away if it is there, else the one nine squares away.
inline int32_t nearestPawnAttacker(int32_t colour, uint64_t attackers) {
  return colour == WHITE ? Tools::bitScan(attackers) : Tools::highestBit(attackers);
}

// Of the pawns in `pawns` that attack colour's piece on `square`, the one
// seven squares away if it is there, else the one nine squares away; -1
// when none attacks.
inline int32_t firstPawnAttacker(int32_t colour, int32_t square, uint64_t pawns) {
  const uint64_t attackers = pawns & enemyPawnOrigins(colour, square);
  return attackers ? nearestPawnAttacker(colour, attackers) : -1;
}
