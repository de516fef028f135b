// Memory during a level-5 search: the tree's own count of its peak stays
// under the cap it was built with, and so does what the process really
// takes from the system while it searches (its peak resident memory, where
// Linux lets a process reset and read that figure). A capped search still
// answers with one of its legal moves, and a freed tree holds nothing.
//
// The pool keeps the large blocks of a freed tree for the trees that follow,
// so only a process's first trees show its growth; CTest runs every test in
// a process of its own.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "board/LegalMoves.h"
#include "search/Mind.h"
#include "search_support.h"

namespace {

constexpr size_t MIB = size_t(1) << 20;

// The bench's largest level-5 tree, and a crowded middlegame.
const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
const char* const PINS = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -";

// Reads a "Name:   N kB" line of /proc/self/status in bytes; 0 when absent.
size_t statusBytes(const char* name) {
  std::ifstream status("/proc/self/status");
  const std::string key = std::string(name) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0)
      return std::strtoull(line.c_str() + key.size(), nullptr, 10) * 1024;
  return 0;
}

// Resets the peak resident memory to what is resident now; false where the
// system does not offer it.
bool resetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  return static_cast<bool>(clear) && statusBytes("VmHWM") != 0 &&
         statusBytes("VmHWM") <= statusBytes("VmRSS") + MIB;
}

struct Searched {
  SearchOutcome outcome;
  std::set<std::string> legal;
  bool residentKnown = false;
  size_t residentRise = 0; // peak resident memory during the search, less before it
};

std::set<std::string> legalSans(const char* fen) {
  FenPosition p;
  std::string error;
  EXPECT_TRUE(parseFen(fen, p, error)) << error;
  std::set<std::string> sans;
  forEachLegalMove<false>(p.board, p.sideToMove,
                          [&](int from, int to, uint8_t piece, const ChessBoard&) {
                            sans.insert(take(p.board.getSANofMove(p.sideToMove, from, to, piece)));
                            return true;
                          });
  return sans;
}

Searched searchToLevelFive(const char* fen, size_t cap) {
  Searched s;
  s.legal = legalSans(fen);
  s.residentKnown = resetPeakResident();
  const size_t before = statusBytes("VmRSS");
  s.outcome = searchPosition(fen, 3, AMPLE_MS, 5, cap);
  const size_t peak = statusBytes("VmHWM");
  s.residentRise = peak > before ? peak - before : 0;
  std::printf("%s, cap %zu MiB: tree peak %.1f MiB, resident rise %s%.1f MiB\n", fen, cap / MIB,
              double(s.outcome.peakBytes) / MIB, s.residentKnown ? "" : "(unknown) ",
              double(s.residentRise) / MIB);
  return s;
}

// What the process may take beyond the tree: the search's scratch lists,
// the test's own, and under AddressSanitizer its shadow of the tree.
size_t allowance(size_t treeBytes) {
#if defined(__SANITIZE_ADDRESS__)
  return treeBytes / 4 + 48 * MIB;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return treeBytes / 4 + 48 * MIB;
#else
  return treeBytes / 16 + 16 * MIB;
#endif
#else
  return treeBytes / 16 + 16 * MIB;
#endif
}

} // namespace

// The full search with the engine's own cap: level 5 completes, the tree's
// peak is far under the cap, and the process takes no more than the tree.
TEST(SearchMemory, LevelFiveStaysUnderTheTreeCap) {
  LogCapture log;
  for (const char* fen : {KIWIPETE, PINS}) {
    const Searched s = searchToLevelFive(fen, TREE_MEMORY_CAP);
    EXPECT_FALSE(s.outcome.outOfMemory) << fen;
    EXPECT_FALSE(s.outcome.timedOut) << fen;
    EXPECT_TRUE(s.legal.count(s.outcome.san)) << fen << ": " << s.outcome.san;
    EXPECT_GT(s.outcome.peakBytes, 10 * MIB) << fen << ": a tree of some size";
    EXPECT_LE(s.outcome.peakBytes, TREE_MEMORY_CAP) << fen;
    EXPECT_EQ(s.outcome.bytesAfterDispose, 0u) << fen;
    if (s.residentKnown) {
      EXPECT_LE(s.residentRise, s.outcome.peakBytes + allowance(s.outcome.peakBytes)) << fen;
      EXPECT_LE(s.residentRise, TREE_MEMORY_CAP) << fen;
    }
  }
}

// A cap far under what level 5 needs: the search stops where the cap stops
// the tree, the process grows by little more than the cap, and the move
// played is legal.
TEST(SearchMemory, ASmallerCapBoundsTheProcessToo) {
  LogCapture log;
  for (size_t cap : {24 * MIB, 64 * MIB}) {
    const Searched s = searchToLevelFive(KIWIPETE, cap);
    EXPECT_TRUE(s.outcome.outOfMemory) << cap;
    EXPECT_LE(s.outcome.peakBytes, cap);
    EXPECT_GT(s.outcome.peakBytes, cap - 2 * MIB) << "the tree filled its cap";
    EXPECT_TRUE(s.legal.count(s.outcome.san)) << s.outcome.san;
    EXPECT_EQ(s.outcome.bytesAfterDispose, 0u);
    if (s.residentKnown) {
      EXPECT_LE(s.residentRise, cap + allowance(cap)) << cap;
    }
  }
}

namespace {

// The front end's memory setting for the length of a test.
class TreeMemorySetting {
public:
  explicit TreeMemorySetting(int32_t mb) : saved_(joc.options.treeMemoryMb) {
    joc.options.treeMemoryMb = mb;
  }
  ~TreeMemorySetting() { joc.options.treeMemoryMb = saved_; }

private:
  const int32_t saved_;
};

} // namespace

// After a search the pool holds its tree's blocks; an idle engine keeps at
// most the lower of TREE_IDLE_KEEP and the front end's cap, and the rest
// leaves the process. A search after that chooses as before.
TEST(SearchMemory, AnIdleEngineKeepsAtMostTheIdleAmount) {
  struct Case {
    int32_t settingMb;
    size_t kept;
  };
  const Case cases[] = {{0, TREE_IDLE_KEEP}, {16, 16 * MIB}, {1024, TREE_IDLE_KEEP}};
  LogCapture log;
  const std::string before = searchPosition(KIWIPETE, 3).san;
  for (const Case& c : cases) {
    const SearchOutcome big = searchPosition(KIWIPETE, 3);
    ASSERT_GT(NodePool::idleBytes(), c.kept) << "the search left more than is kept";
    const size_t pooled = NodePool::idleBytes(), resident = statusBytes("VmRSS");
    TreeMemorySetting setting(c.settingMb);
    mind.releaseIdleMemory();
    EXPECT_LE(NodePool::idleBytes(), c.kept) << c.settingMb;
    EXPECT_GE(NodePool::idleBytes(), c.kept - MIB) << c.settingMb << ": the rest is kept";
    const size_t handedBack = pooled - NodePool::idleBytes();
    if (resident != 0) {
      EXPECT_LE(statusBytes("VmRSS") + handedBack / 2, resident) << c.settingMb;
    }
    EXPECT_EQ(big.san, before);
  }
  EXPECT_EQ(searchPosition(KIWIPETE, 3).san, before) << "the pool's memory is reused as before";
}

// The pool's own figures: a freed pool's blocks wait for the next one, and
// keepIdleAtMost leaves no more than it is told (whole blocks).
TEST(NodePoolIdle, KeepsNoMoreThanItIsTold) {
  NodePool::keepIdleAtMost(0);
  {
    NodePool pool(64 * MIB);
    for (int i = 0; i < 40000; ++i) ASSERT_NE(pool.allocate(512), nullptr);
    pool.releaseAll();
  }
  const size_t left = NodePool::idleBytes();
  EXPECT_GE(left, 19 * MIB) << "about 20 MiB of blocks are kept for the next pool";
  for (size_t keep : {size_t(12) * MIB + 5, 3 * MIB, size_t(0)}) {
    NodePool::keepIdleAtMost(keep);
    EXPECT_EQ(NodePool::idleBytes(), keep / MIB * MIB) << keep;
  }
  NodePool pool(64 * MIB);
  EXPECT_NE(pool.allocate(512), nullptr) << "a pool grows again from the system";
}

// A front end's cap below what level 4 needs binds level 5 only: level 4
// completes and its move is played, a searched move whatever the setting.
TEST(SearchMemory, TheFrontEndsCapLeavesLevelFourWhole) {
  LogCapture quiet;
  const SearchOutcome levelFour = searchPosition(KIWIPETE, 3, AMPLE_MS, 4);
  ASSERT_GT(levelFour.peakBytes, 8 * MIB) << "level 4 needs more than the setting";
  TreeMemorySetting setting(8);
  LogCapture log;
  platform::seedRandom(3);
  const std::string san = take(mind.searchQuietly(joc.currentBoard, joc.gameColor));
  EXPECT_EQ(san, levelFour.san);
  const std::string text = log.text();
  EXPECT_NE(text.find("-->S-a generat complet nivelul 4"), std::string::npos) << text;
  EXPECT_NE(text.find("Nu s-a generat complet nivelul 5"), std::string::npos) << text;
  EXPECT_NE(text.find("Memoria arborelui s-a umplut"), std::string::npos) << text;
}
