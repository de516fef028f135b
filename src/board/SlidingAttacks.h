// Attack sets of the sliding pieces for the evaluation, equal to
// ChessBoard::getPseudoMoves for the same occupancy but cheaper: on a ray
// that runs toward higher squares the first blocker is the lowest set bit of
// the blockers, on one that runs toward lower squares the highest, and the
// ray is cut right after it.
#pragma once

#include <cstdint>

#include "board/Constants.h"
#include "board/Tools.h"

namespace sliding {

// Index of the lowest set bit of a non-empty set (Tools::bitScan's answer).
inline int32_t lowestBit(uint64_t b) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_ctzll(b);
#else
  return Tools::bitScan(b);
#endif
}

// Index of the highest set bit of a non-empty set.
inline int32_t highestBit(uint64_t b) {
#if defined(__GNUC__) || defined(__clang__)
  return 63 - __builtin_clzll(b);
#else
  int32_t square = 0;
  for (int32_t step = 32; step > 0; step /= 2)
    if (b >> (square + step)) square += step;
  return square;
#endif
}

// A ray toward higher squares, up to and including its first occupied square.
inline uint64_t upward(uint64_t ray, uint64_t occupied) {
  const uint64_t blockers = ray & occupied;
  return ray & (blockers ^ (blockers - 1)); // all of the ray when nothing blocks
}

// A ray toward lower squares, down to and including its first occupied
// square. Bit 0 stands in for "no blocker": then the whole ray is kept.
inline uint64_t downward(uint64_t ray, uint64_t occupied) {
  const uint64_t blockers = (ray & occupied) | 1;
  return ray & (~0ULL << highestBit(blockers));
}

inline uint64_t rookAttacks(int32_t square, uint64_t occupied) {
  return upward(ROOK_NORTH[square], occupied) | upward(ROOK_EAST[square], occupied) |
         downward(ROOK_SOUTH[square], occupied) | downward(ROOK_VEST[square], occupied);
}

inline uint64_t bishopAttacks(int32_t square, uint64_t occupied) {
  return upward(BISHOP_NE[square], occupied) | upward(BISHOP_NV[square], occupied) |
         downward(BISHOP_SE[square], occupied) | downward(BISHOP_SV[square], occupied);
}

} // namespace sliding
