// Attack sets of the sliding pieces: the one primitive behind the bishop,
// rook and queen attacks of board/Attacks.h (and so the pseudo-legal moves,
// the check tests and the legal-move enumeration) and the evaluation. On a ray that runs toward
// higher squares the first blocker is the lowest set bit of the blockers, on
// one that runs toward lower squares the highest, and the ray is cut right
// after it; the blocker itself is attacked, whichever side it belongs to.
#pragma once

#include <cassert>
#include <cstdint>

#include "board/Constants.h"
#include "board/Tools.h"

namespace sliding {

// A ray toward higher squares, up to and including its first occupied square.
inline uint64_t upward(uint64_t ray, uint64_t occupied) {
  const uint64_t blockers = ray & occupied;
  return ray & (blockers ^ (blockers - 1)); // all of the ray when nothing blocks
}

// A ray toward lower squares, down to and including its first occupied
// square. Bit 0 stands in for "no blocker": then the whole ray is kept.
inline uint64_t downward(uint64_t ray, uint64_t occupied) {
  const uint64_t blockers = (ray & occupied) | 1;
  return ray & (~0ULL << Tools::highestBit(blockers));
}

// A slider's four rays from each square: two toward higher squares, two
// toward lower ones.
struct Rays {
  const uint64_t *up1, *up2, *down1, *down2;
};
constexpr Rays ROOK_RAYS{ROOK_NORTH, ROOK_EAST, ROOK_SOUTH, ROOK_VEST};
constexpr Rays BISHOP_RAYS{BISHOP_NE, BISHOP_NV, BISHOP_SE, BISHOP_SV};

inline uint64_t alongRays(const Rays& r, int32_t square, uint64_t occupied) {
  return upward(r.up1[square], occupied) | upward(r.up2[square], occupied) |
         downward(r.down1[square], occupied) | downward(r.down2[square], occupied);
}

// The attack sets walked ray by ray: what the lookup tables below are
// filled from, and what the tests hold them against.
inline uint64_t rookAttacksAlongRays(int32_t square, uint64_t occupied) {
  return alongRays(ROOK_RAYS, square, occupied);
}

inline uint64_t bishopAttacksAlongRays(int32_t square, uint64_t occupied) {
  return alongRays(BISHOP_RAYS, square, occupied);
}

// The attack sets by table lookup, the tables being filled by initTables
// from the sets walked ray by ray. For each square the occupancy of its relevant
// squares (the rays without their last square, where a piece changes
// nothing) is multiplied by a constant of that square and its top bits
// index the square's table; the constants (SliderMultipliers.h) are chosen
// so that two occupancies share an entry only when their attack sets are
// the same.
enum class Slider { rook, bishop };

struct Lookup {
  uint64_t relevant;
  uint64_t multiplier;
  const uint64_t* table;
  uint32_t shift;
};
extern Lookup ROOK_LOOKUP[64];
extern Lookup BISHOP_LOOKUP[64];

// Fills ROOK_LOOKUP and BISHOP_LOOKUP. Every program calls it first thing in
// main (the tests and fuzzers in their set-up), before any attack set is
// asked for: the lookups themselves test nothing, so that the hot path
// carries no check. Calling it again does nothing.
void initTables();

uint64_t relevantSquares(Slider kind, int32_t square);
// Fills `entries`, 2^popCount(relevantSquares) of them and all 0 before,
// for `multiplier`; false when two different attack sets meet in one entry.
bool fillLookup(Slider kind, int32_t square, uint64_t multiplier, uint64_t* entries);

inline uint64_t lookUp(const Lookup& l, uint64_t occupied) {
  assert(l.table != nullptr && "sliding::initTables was not called");
  return l.table[((occupied & l.relevant) * l.multiplier) >> l.shift];
}

inline uint64_t rookAttacks(int32_t square, uint64_t occupied) {
  return lookUp(ROOK_LOOKUP[square], occupied);
}

inline uint64_t bishopAttacks(int32_t square, uint64_t occupied) {
  return lookUp(BISHOP_LOOKUP[square], occupied);
}

} // namespace sliding
