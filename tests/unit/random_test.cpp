// The engine's own copy of the GNU C library's generator: glibc's values
// after the same seed on every build (the table below), and, where the
// runtime is glibc, its rand itself over millions of draws. The seeds take
// every branch of the seeding (0, small, large, and ones that read as
// negative words).
#include <cstdlib>

#include "TestSupport.h"
#include "platform/Random.h"

// The first four values of rand() after srand(seed), printed by glibc 2.36's
// own srand and rand (a C program on x86-64 Linux). They hold on every
// platform: the Windows programs and the 32-bit build draw the same.
TEST(Random, TheFirstDrawsAreGlibcsForEachSeed) {
  struct Case {
    unsigned seed;
    int first[4];
  };
  const Case cases[] = {
      {0, {1804289383, 846930886, 1681692777, 1714636915}}, // 0 counts as 1
      {1, {1804289383, 846930886, 1681692777, 1714636915}},
      {2, {1505335290, 1738766719, 190686788, 260874575}},
      {42, {71876166, 708592740, 1483128881, 907283241}},
      {127773, {493846017, 862968434, 449042396, 327861683}},
      {2147483647u, {1065668062, 2142264300, 1066566375, 1064012770}},
      {2147483648u, {1336741213, 1210407648, 1447044896, 337392383}},
      {0xFFFFFFFFu, {254925627, 1205188300, 366127624, 1401405153}},
  };
  for (const Case& c : cases) {
    platform::seedRandom(c.seed);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(platform::drawRandom(), c.first[i]) << "seed " << c.seed << ", draw " << i;
  }
}

TEST(Random, TheEngineDrawsWhatGlibcsRandGives) {
#ifndef __GLIBC__
  GTEST_SKIP() << "the runtime's rand is not glibc's: the table above holds the copy to it";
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
