// Bit tools: the bit scans, the population count and the bitboard dump of
// the debug log.
//
// Each has a portable form, kept and tested on every build. The two bit
// scans use the compiler's trailing- and leading-zero counts where there are
// some (bsf and bsr are in every x86 processor, 32- and 64-bit alike); the
// population count uses the processor's instruction only when the build asks
// for it (-mpopcnt, the VORNKEL_POPCNT option of a Linux build), never in the
// Windows programs, which must run on any x86.
#pragma once

#include <cassert>
#include <cstdint>

#include "board/Constants.h"

class Tools {
public:
  // Index of the lowest set bit; 0 for the empty board (as for a1).
  static int32_t bitScan(uint64_t b) {
#if defined(__GNUC__) || defined(__clang__)
    return b != 0 ? __builtin_ctzll(b) : 0;
#else
    return bitScanPortable(b);
#endif
  }
  // The De Bruijn multiplication: the same answers on any processor.
  static int32_t bitScanPortable(uint64_t b) { return magictable[((b & (0 - b)) * magic) >> 58]; }
  // bitScan of a set that cannot be empty, where an empty one would be the
  // caller's fault. In a loop over the set's squares the compiler drops
  // bitScan's test for the empty set.
  static int32_t lowestBit(uint64_t b) {
    assert(b != 0 && "lowestBit of an empty set");
    return bitScan(b);
  }
  // Index of the highest set bit of a set that cannot be empty.
  static int32_t highestBit(uint64_t b) {
    assert(b != 0 && "highestBit of an empty set");
#if defined(__GNUC__) || defined(__clang__)
    return 63 - __builtin_clzll(b);
#else
    return highestBitPortable(b);
#endif
  }
  // The highest bit copied into every bit below it: that set and its own
  // shift by one differ in the highest bit alone.
  static int32_t highestBitPortable(uint64_t b) {
    for (int shift = 1; shift < 64; shift *= 2) b |= b >> shift;
    return bitScanPortable(b ^ (b >> 1));
  }
  // Number of set bits.
  static int32_t popCount(uint64_t b) {
#if defined(__POPCNT__)
    return __builtin_popcountll(b);
#else
    return popCountPortable(b);
#endif
  }
  static int32_t popCountPortable(uint64_t b) {
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int32_t>((b * 0x0101010101010101ULL) >> 56);
  }
  static void printBitBoard(uint64_t b);
};
