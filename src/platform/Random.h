// The engine's pseudo-random numbers: the numbers that the GNU C library's
// srand and rand give, drawn in the same order with the same values, on
// every platform.
//
// The engine carries its own copy of that library's generator (the additive
// feedback generator behind rand, state of 31 words, seeded as srand seeds
// it) rather than calling the runtime's rand: another C library's rand
// (Windows', musl's) gives other numbers, and the search would choose other
// moves there for the same seed. The copy also draws without the lock that
// glibc's rand takes on every draw, which costs the move tree a few per cent.
// A unit test holds it to glibc's first values for a table of seeds, and to
// the library's own rand over millions of draws where the library is glibc
// (the 64-bit and the 32-bit build); the bench's signature under Wine shows
// the Windows programs drawing the same.
//
// Every seed and every draw of the engine goes through here, never through
// std::srand or std::rand, so that the two never mix.
#pragma once

#include <cstdint>

namespace platform {

namespace random_detail {
constexpr int DEGREE = 31;    // words of state
constexpr int SEPARATION = 3; // distance of the two taps
constexpr int WARM_UP = 10 * DEGREE;

struct State {
  int32_t word[DEGREE];
  int front, rear; // the taps: word[front] += word[rear]
};

inline int32_t next(State& s) {
  const uint32_t value =
      static_cast<uint32_t>(s.word[s.front]) + static_cast<uint32_t>(s.word[s.rear]);
  s.word[s.front] = static_cast<int32_t>(value);
  s.front = s.front + 1 == DEGREE ? 0 : s.front + 1;
  s.rear = s.rear + 1 == DEGREE ? 0 : s.rear + 1;
  return static_cast<int32_t>(value >> 1);
}

// The library's seeding: 16807 * x mod (2^31 - 1) by Schrage's method in
// signed arithmetic, from the seed read as a signed word (0 counts as 1),
// then 310 draws thrown away.
inline State seeded(unsigned seed) {
  State s{};
  if (seed == 0) seed = 1;
  int32_t word = static_cast<int32_t>(seed);
  s.word[0] = word;
  for (int i = 1; i < DEGREE; ++i) {
    const int64_t hi = word / 127773, lo = word % 127773;
    word = static_cast<int32_t>(16807 * lo - 2836 * hi);
    if (word < 0) word += 2147483647;
    s.word[i] = word;
  }
  s.front = SEPARATION;
  s.rear = 0;
  for (int i = 0; i < WARM_UP; ++i) next(s);
  return s;
}

// The library starts as if seeded with 1.
inline State state = seeded(1);
} // namespace random_detail

inline void seedRandom(unsigned seed) { random_detail::state = random_detail::seeded(seed); }
inline int drawRandom() { return random_detail::next(random_detail::state); }

} // namespace platform
