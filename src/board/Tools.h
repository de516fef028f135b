// Bit tools: the De Bruijn bit scan, the other bit counts and scans, and the
// bitboard dump of the debug log.
#pragma once

#include <cstdint>

#include "board/Constants.h"

class Tools {
public:
  // Index of the lowest set bit; 0 for the empty board (as for a1).
  static int32_t bitScan(uint64_t b) { return magictable[((b & (0 - b)) * magic) >> 58]; }
  // bitScan's answer for a non-empty set, by the processor's own instruction.
  static int32_t lowestBit(uint64_t b) { return __builtin_ctzll(b); }
  // Index of the highest set bit of a non-empty set.
  static int32_t highestBit(uint64_t b) { return 63 - __builtin_clzll(b); }
  // Number of set bits.
  static int32_t popCount(uint64_t b) {
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int32_t>((b * 0x0101010101010101ULL) >> 56);
  }
  static void printBitBoard(uint64_t b);
};
