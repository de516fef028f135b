// The tests' entry point: the board's tables are filled before any test
// runs, as every program of the engine fills them first thing in main.
#include <gtest/gtest.h>

#include "board/SlidingAttacks.h"

int main(int argc, char** argv) {
  sliding::initTables();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
