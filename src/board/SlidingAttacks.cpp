// The slider lookup tables, filled by initTables from the committed
// multipliers.
#include "board/SlidingAttacks.h"

#include <cstdlib>
#include <vector>

#include "board/SliderMultipliers.h"

namespace sliding {

Lookup ROOK_LOOKUP[64];
Lookup BISHOP_LOOKUP[64];

namespace {

// Fills the lookups of one kind of slider into one table for all squares.
void fillAll(Slider kind, const uint64_t (&multipliers)[64], Lookup (&lookups)[64],
             std::vector<uint64_t>& table) {
  std::size_t size = 0;
  for (int32_t square = 0; square < 64; ++square)
    size += std::size_t(1) << Tools::popCount(relevantSquares(kind, square));
  table.assign(size, 0);
  uint64_t* entries = table.data();
  for (int32_t square = 0; square < 64; ++square) {
    Lookup& l = lookups[square];
    l.relevant = relevantSquares(kind, square);
    l.multiplier = multipliers[square];
    l.shift = static_cast<uint32_t>(64 - Tools::popCount(l.relevant));
    l.table = entries;
    if (!fillLookup(kind, square, l.multiplier, entries)) std::abort(); // a wrong constant
    entries += std::size_t(1) << Tools::popCount(l.relevant);
  }
}

} // namespace

void initTables() {
  // Filled once, where no search runs yet; the storage lives to the end.
  static std::vector<uint64_t> rook, bishop;
  if (!rook.empty()) return;
  fillAll(Slider::rook, ROOK_MULTIPLIERS, ROOK_LOOKUP, rook);
  fillAll(Slider::bishop, BISHOP_MULTIPLIERS, BISHOP_LOOKUP, bishop);
}

} // namespace sliding
