/*
 * Prints a bitboard to the debug log with rank 8 on top and the a file at the left.
 */
#include "board/Tools.h"

#include "platform/DebugLog.h"

void Tools::printBitBoard(uint64_t b) {
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8; ++file) debugLog((b >> (file + 8 * rank)) & 1 ? " 1 " : " . ");
    debugLog("\n");
  }
  debugLog("\n");
}
