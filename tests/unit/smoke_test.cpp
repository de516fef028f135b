/*
 * Checks that the starting setup occupies squares 0 to 15 and 48 to 63 and no others.
 */
#include <gtest/gtest.h>

#include "board/ChessBoard.h"

TEST(Smoke, StartPosition) {
  ChessBoard b;
  b.InitializePieces();
  EXPECT_EQ(b.getAllBoard(), 0xFFFF00000000FFFFULL);
}
