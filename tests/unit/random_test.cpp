// The engine's own copy of the C library's generator against the library's
// rand itself: the same values after the same seed, over millions of draws,
// for seeds that take every branch of the seeding (0, small, large, and
// ones that read as negative words). Run in the 64-bit and the 32-bit build.
#include <cstdlib>

#include "TestSupport.h"
#include "platform/Random.h"

TEST(Random, TheEngineDrawsWhatTheRuntimesRandGives) {
#ifndef VORNKEL_OWN_RAND
  GTEST_SKIP() << "this runtime's rand is used as it is";
#else
  struct Case {
    unsigned seed;
    int draws;
  };
  const Case cases[] = {
      {0, 100000},           {1, 4000000},          {2, 100000},
      {20261221, 2000000},   {127773, 100000},      {2147483647u, 100000},
      {2147483648u, 100000}, {0xFFFFFFFFu, 100000}, {0x9E3779B9u, 1000000},
  };
  for (const Case& c : cases) {
    std::srand(c.seed);
    platform::seedRandom(c.seed);
    int first = -1;
    for (int i = 0; i < c.draws && first < 0; ++i)
      if (std::rand() != platform::drawRandom()) first = i;
    EXPECT_EQ(first, -1) << "seed " << c.seed << ": the draws part at draw " << first;
  }
#endif
}

// Seeding again starts the same sequence again, whatever was drawn before.
TEST(Random, ASeedStartsItsSequenceAfresh) {
  platform::seedRandom(5);
  const int a = platform::drawRandom(), b = platform::drawRandom();
  for (int i = 0; i < 1000; ++i) platform::drawRandom();
  platform::seedRandom(5);
  EXPECT_EQ(platform::drawRandom(), a);
  EXPECT_EQ(platform::drawRandom(), b);
}
