// Under AddressSanitizer the node pool poisons what it holds but has not
// handed out, so a node used after its tree is freed is reported although
// the memory never goes back to the system allocator. Without the
// sanitizer there is nothing to see and the tests are skipped.
#include <cstdlib>

#include "search/NodePool.h"
#include "search_support.h"

#ifdef VORNKEL_POOL_POISONING
#define SKIP_WITHOUT_POISONING()
#else
#define SKIP_WITHOUT_POISONING() GTEST_SKIP() << "built without AddressSanitizer"
#endif

namespace {

bool poisoned(const void* memory) {
#ifdef VORNKEL_POOL_POISONING
  return __asan_address_is_poisoned(memory) != 0;
#else
  (void)memory;
  return false;
#endif
}

// Whether any byte of [memory, memory + bytes) is poisoned.
bool anyPoisoned(const void* memory, size_t bytes) {
#ifdef VORNKEL_POOL_POISONING
  return __asan_region_is_poisoned(const_cast<void*>(memory), bytes) != nullptr;
#else
  (void)memory, (void)bytes;
  return false;
#endif
}

// A tree of the start position two plies deep; `kept` is a node of ply 2.
mnod* twoPlyTree(MoveTree& tree, mnod** kept) {
  platform::seedRandom(7);
  mnod* root = rootOf(tree, startBoard());
  tree.creareNivelTree(root, WHITE);
  EXPECT_EQ(root->childCount, 20);
  for (uint16_t i = 0; i < root->childCount; ++i) tree.creareNivelTree(root->children[i], BLACK);
  *kept = root->children[3]->children[5];
  return root;
}

} // namespace

TEST(NodePoolPoisoning, ReleasedBlocksArePoisonedUntilHandedOutAgain) {
  SKIP_WITHOUT_POISONING();
  NodePool pool(size_t(16) << 20);
  void* a = pool.allocate(sizeof(mnod));
  void* b = pool.allocate(sizeof(mnod));
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(anyPoisoned(a, sizeof(mnod)));
  pool.release(a, sizeof(mnod));
  EXPECT_TRUE(poisoned(a));
  EXPECT_TRUE(poisoned(static_cast<char*>(a) + sizeof(mnod) - 1));
  EXPECT_FALSE(anyPoisoned(b, sizeof(mnod))) << "its neighbour is still in use";
  void* again = pool.allocate(sizeof(mnod));
  EXPECT_EQ(again, a) << "the free list hands the block out again";
  EXPECT_FALSE(anyPoisoned(again, sizeof(mnod)));
  pool.release(again, sizeof(mnod));
  pool.release(b, sizeof(mnod));
}

TEST(NodePoolPoisoning, MemoryPastTheLastBlockHandedOutIsPoisoned) {
  SKIP_WITHOUT_POISONING();
  NodePool pool(size_t(16) << 20);
  char* a = static_cast<char*>(pool.allocate(24));
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(anyPoisoned(a, 24));
  EXPECT_TRUE(poisoned(a + 24)) << "a write past the block is caught";
  pool.release(a, 24);
}

TEST(NodePoolPoisoning, ATreeFreedByDisposeIsPoisoned) {
  SKIP_WITHOUT_POISONING();
  MoveTree tree;
  mnod* kept = nullptr;
  mnod* root = twoPlyTree(tree, &kept);
  mnod** keptChildren = root->children;
  EXPECT_FALSE(anyPoisoned(kept, sizeof(mnod)));
  tree.Dispose(root, 0); // the whole tree: the pool gives its blocks back at once
  EXPECT_TRUE(poisoned(kept));
  EXPECT_TRUE(poisoned(root));
  EXPECT_TRUE(poisoned(keptChildren));
}

TEST(NodePoolPoisoning, ASubtreeFreedByDisposeIsPoisoned) {
  SKIP_WITHOUT_POISONING();
  MoveTree tree;
  mnod* kept = nullptr;
  mnod* root = twoPlyTree(tree, &kept);
  mnod* branch = root->children[3];
  // A subtree goes node by node; its parent keeps it as a child, so only
  // the nodes below it are released here.
  for (uint16_t i = 0; i < branch->childCount; ++i) tree.Dispose(branch->children[i], 2);
  branch->childCount = 0;
  EXPECT_TRUE(poisoned(kept));
  EXPECT_FALSE(anyPoisoned(branch, sizeof(mnod)));
  tree.Dispose(root, 0);
}

TEST(NodePoolPoisoning, ReadingAFreedNodeIsReported) {
  SKIP_WITHOUT_POISONING();
  EXPECT_DEATH(
      {
        MoveTree tree;
        mnod* kept = nullptr;
        mnod* root = twoPlyTree(tree, &kept);
        tree.Dispose(root, 0);
        volatile int16_t depth = kept->depth;
        (void)depth;
      },
      "use-after-poison");
}
