// The slider lookups' squares and entries, for the tables filled at
// start-up (SlidingAttacks.cpp) and for the program that finds their
// multipliers, which must do without those tables.
#include "board/SlidingAttacks.h"

namespace sliding {

uint64_t relevantSquares(Slider kind, int32_t square) {
  const Rays& r = kind == Slider::rook ? ROOK_RAYS : BISHOP_RAYS;
  const auto upToLast = [](uint64_t ray) -> uint64_t {
    return ray ? ray & ~(1ULL << Tools::highestBit(ray)) : 0;
  };
  const auto downToLast = [](uint64_t ray) -> uint64_t {
    return ray ? ray & ~(1ULL << Tools::bitScan(ray)) : 0;
  };
  return upToLast(r.up1[square]) | upToLast(r.up2[square]) | downToLast(r.down1[square]) |
         downToLast(r.down2[square]);
}

// Every subset of the relevant squares (the carry-rippler walk), each
// written to its entry; an attack set is never empty, so 0 marks an entry
// not written yet.
bool fillLookup(Slider kind, int32_t square, uint64_t multiplier, uint64_t* entries) {
  const uint64_t relevant = relevantSquares(kind, square);
  const int32_t shift = 64 - Tools::popCount(relevant);
  uint64_t subset = 0;
  do {
    const uint64_t attacks = kind == Slider::rook ? rookAttacksAlongRays(square, subset)
                                                  : bishopAttacksAlongRays(square, subset);
    uint64_t& entry = entries[(subset * multiplier) >> shift];
    if (entry != 0 && entry != attacks) return false;
    entry = attacks;
    subset = (subset - relevant) & relevant;
  } while (subset != 0);
  return true;
}

} // namespace sliding
