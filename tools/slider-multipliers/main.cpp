// Finds the multipliers of the slider lookup tables and prints them as the
// header src/board/SliderMultipliers.h:
//   vornkel-slider-multipliers > src/board/SliderMultipliers.h
// Candidates are sparse numbers from a fixed pseudo-random sequence, so the
// same program prints the same header every time.
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "board/SlidingAttacks.h"

namespace {

using sliding::Slider;

uint64_t nextRandom(uint64_t& state) {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return state * 2685821657736338717ULL;
}

uint64_t findMultiplier(Slider kind, int square, uint64_t& state) {
  const uint64_t relevant = sliding::relevantSquares(kind, square);
  std::vector<uint64_t> entries(std::size_t(1) << Tools::popCount(relevant));
  for (;;) {
    const uint64_t candidate = nextRandom(state) & nextRandom(state) & nextRandom(state);
    // Too few bits reaching the top make the index from too few squares.
    if (Tools::popCount((relevant * candidate) & 0xFF00000000000000ULL) < 6) continue;
    entries.assign(entries.size(), 0);
    if (sliding::fillLookup(kind, square, candidate, entries.data())) return candidate;
  }
}

void printTable(const char* name, Slider kind, uint64_t& state) {
  std::printf("inline constexpr uint64_t %s[64] = {\n", name);
  for (int square = 0; square < 64; ++square)
    std::printf("%s0x%016" PRIX64 "ULL,%s", square % 4 == 0 ? "    " : "",
                findMultiplier(kind, square, state), square % 4 == 3 ? "\n" : " ");
  std::printf("};\n");
}

} // namespace

int main() {
  uint64_t state = 0x2545F4914F6CDD1DULL;
  std::printf("// The multipliers of the slider lookup tables (SlidingAttacks.h), by\n"
              "// square. Printed by tools/slider-multipliers; do not edit.\n"
              "#pragma once\n\n#include <cstdint>\n\nnamespace sliding {\n\n");
  printTable("ROOK_MULTIPLIERS", Slider::rook, state);
  std::printf("\n");
  printTable("BISHOP_MULTIPLIERS", Slider::bishop, state);
  std::printf("\n} // namespace sliding\n");
  return 0;
}
