// Bit tools: the De Bruijn bit scan and the bitboard dump of the debug log.
#pragma once

#include <cstdint>

#include "board/Constants.h"

class Tools {
public:
  // Index of the lowest set bit; 0 for the empty board (as for a1).
  static int32_t bitScan(uint64_t b) { return magictable[((b & (0 - b)) * magic) >> 58]; }
  static void printBitBoard(uint64_t b);
};
