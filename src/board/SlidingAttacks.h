// Attack sets of the sliding pieces: the one primitive behind the pseudo-legal
// moves (ChessBoard::getPseudoMoves), the check tests (isCheck, DefByOther),
// the legal-move enumeration and the evaluation. On a ray that runs toward
// higher squares the first blocker is the lowest set bit of the blockers, on
// one that runs toward lower squares the highest, and the ray is cut right
// after it; the blocker itself is attacked, whichever side it belongs to.
#pragma once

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

inline uint64_t rookAttacks(int32_t square, uint64_t occupied) {
  return upward(ROOK_NORTH[square], occupied) | upward(ROOK_EAST[square], occupied) |
         downward(ROOK_SOUTH[square], occupied) | downward(ROOK_VEST[square], occupied);
}

inline uint64_t bishopAttacks(int32_t square, uint64_t occupied) {
  return upward(BISHOP_NE[square], occupied) | upward(BISHOP_NV[square], occupied) |
         downward(BISHOP_SE[square], occupied) | downward(BISHOP_SV[square], occupied);
}

} // namespace sliding
