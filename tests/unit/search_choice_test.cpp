// The search's choice on small positions with fixed seeds: the move found,
// the tie-break by child index, and what is played when a level does not
// complete (time or memory).
#include <string>

#include "search_support.h"

namespace {

struct ChoiceCase {
  const char* what;
  const char* fen;
  const char* expected;
};

const ChoiceCase CHOICES[] = {
    {"mate in one on the back rank", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -", "Rd8+"},
    {"mate in one for black", "3r2k1/8/8/8/8/8/5PPP/6K1 b - -", "Rd1+"},
    {"a hanging queen is taken", "rnb1kbnr/pppp1ppp/8/4p1q1/3PP3/8/PPP2PPP/RNBQKBNR w KQkq -",
     "Bxg5"},
    {"the scholar's mate", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -",
     "Qxf7+"},
    {"a loose knight for black", "3rk3/8/8/8/8/8/3N4/6K1 b - -", "Rxd2"},
};

} // namespace

TEST(SearchChoice, SeededPositions) {
  for (const ChoiceCase& c : CHOICES)
    for (unsigned seed : {1u, 2u, 3u}) {
      const SearchOutcome outcome = searchPosition(c.fen, seed, AMPLE_MS);
      EXPECT_EQ(outcome.san, c.expected) << c.what << ", seed " << seed;
      EXPECT_FALSE(outcome.timedOut) << c.what;
    }
}

// Ra8 and Rd8 both mate and score alike: the one the tree holds first is
// played, whichever that is for the seed.
TEST(SearchChoice, EqualScoresGoToTheLowerChildIndex) {
  bool sawEachFirst[2] = {false, false};
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const SearchOutcome outcome =
        searchPosition("6k1/5ppp/8/8/8/8/5PPP/R2R2K1 w - -", seed, AMPLE_MS);
    std::string firstMate;
    for (const std::string& san : outcome.rootChildren)
      if (san == "Ra8+" || san == "Rd8+") {
        firstMate = san;
        break;
      }
    EXPECT_EQ(outcome.san, firstMate) << "seed " << seed;
    sawEachFirst[firstMate == "Rd8+"] = true;
  }
  EXPECT_TRUE(sawEachFirst[0] && sawEachFirst[1]) << "the seeds should order the two both ways";
}

// A budget of zero ends the search at its first horizon node: level 4 is
// dropped and child 0 is played, whatever it is.
TEST(SearchChoice, ZeroBudgetPlaysChildZero) {
  for (unsigned seed : {1u, 5u, 9u}) {
    const SearchOutcome outcome =
        searchPosition("rnb1kbnr/pppp1ppp/8/4p1q1/3PP3/8/PPP2PPP/RNBQKBNR w KQkq -", seed, 0);
    ASSERT_FALSE(outcome.rootChildren.empty());
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_EQ(outcome.san, outcome.rootChildren[0]) << "seed " << seed;
  }
}

// NegaScout's one int means what the node's place says: the reserved
// values are a root's answers only, and below the root -1 and -2 are
// scores like any other.
TEST(NegaScoutAnswer, ReadsEachMeaningWhereItStands) {
  using Meaning = NegaScoutAnswer::Meaning;
  const struct {
    int32_t answer;
    bool atRoot;
    Meaning meaning;
  } cases[] = {
      {0, true, Meaning::Child},
      {17, true, Meaning::Child},
      {MoveTree::ROOT_CHECKMATED, true, Meaning::Checkmated},
      {MoveTree::ROOT_STALEMATED, true, Meaning::Stalemated},
      {MoveTree::ROOT_CHECKMATED, false, Meaning::Score},
      {MoveTree::ROOT_STALEMATED, false, Meaning::Score},
      {0, false, Meaning::Score},
      {-MoveTree::SEARCH_BOUND, false, Meaning::Score},
      {MoveTree::SEARCH_BOUND, false, Meaning::Score},
  };
  for (const auto& c : cases) {
    const NegaScoutAnswer read = NegaScoutAnswer::read(c.answer, c.atRoot);
    EXPECT_EQ(read.meaning, c.meaning) << c.answer << (c.atRoot ? " at the root" : " below it");
    EXPECT_EQ(read.value, c.answer) << c.answer;
    EXPECT_EQ(read.rootWithoutMove(),
              c.meaning == Meaning::Checkmated || c.meaning == Meaning::Stalemated)
        << c.answer;
  }
}

// The stop state: a spent budget stops the root at its first child, and
// stays set to the search's end; beginSearch clears it for the next search
// on the same tree, which then runs to its end.
TEST(SearchStop, SpentBudgetStopsUntilTheNextBegin) {
  platform::seedRandom(2);
  MoveTree tree;
  mnod* root = rootOf(tree, boardOf("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -"));
  const int32_t bound = MoveTree::SEARCH_BOUND;
  tree.beginSearch();
  EXPECT_FALSE(tree.timedOut());
  const NegaScoutAnswer stoppedAnswer =
      NegaScoutAnswer::read(tree.NegaScout(root, -bound, bound, WHITE, 3, 0), true);
  EXPECT_TRUE(tree.timedOut());
  EXPECT_EQ(stoppedAnswer.meaning, NegaScoutAnswer::Meaning::Child);
  EXPECT_EQ(stoppedAnswer.value, 0) << "the root stops on the child it is on";

  tree.beginSearch();
  EXPECT_FALSE(tree.timedOut());
  const NegaScoutAnswer answer =
      NegaScoutAnswer::read(tree.NegaScout(root, -bound, bound, WHITE, 3, AMPLE_MS), true);
  EXPECT_FALSE(tree.timedOut());
  ASSERT_EQ(answer.meaning, NegaScoutAnswer::Meaning::Child);
  EXPECT_EQ(childSans(root, WHITE)[static_cast<size_t>(answer.value)], "Rd8+");
  tree.Dispose(root, 0);
}

TEST(SearchChoice, LevelFourAloneWhenAsked) {
  LogCapture log;
  const SearchOutcome outcome = searchPosition("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -", 4, AMPLE_MS, 4);
  EXPECT_EQ(outcome.san, "Rd8+");
  EXPECT_EQ(log.text().find("for level 5"), std::string::npos);
}

// A cap too small even for level 4: the search stops as on a time-out and
// plays child 0; the tree never passes the cap.
TEST(SearchMemoryCap, TinyCapPlaysChildZero) {
  const size_t cap = size_t(2) << 20;
  LogCapture log;
  const SearchOutcome outcome = searchPosition(
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 1, AMPLE_MS, 5, cap);
  EXPECT_TRUE(outcome.outOfMemory);
  EXPECT_TRUE(outcome.timedOut);
  EXPECT_LE(outcome.peakBytes, cap);
  ASSERT_FALSE(outcome.rootChildren.empty());
  EXPECT_EQ(outcome.san, outcome.rootChildren[0]);
  const std::string text = log.text();
  EXPECT_NE(text.find("Nu s-a generat complet nivelul 4"), std::string::npos) << text;
  EXPECT_EQ(text.find("for level 5"), std::string::npos) << text;
}

// A cap too small for the root itself (the pool takes memory in blocks of
// 1 MiB): the first legal move in the tree's order is played all the same.
TEST(SearchMemoryCap, NoRoomForTheRootStillPlaysALegalMove) {
  LogCapture log;
  const SearchOutcome outcome =
      searchPosition("4k3/8/8/8/8/8/8/R3K3 w Q -", 1, AMPLE_MS, 5, 64 << 10);
  EXPECT_TRUE(outcome.outOfMemory);
  EXPECT_EQ(outcome.san, "Rb1"); // the rook before the king, its lowest target first
}

// A cap with room for level 4 but not for level 5: level 4's choice is
// played, as when level 5 runs out of time.
TEST(SearchMemoryCap, CapBetweenTheLevelsPlaysLevelFoursChoice) {
  const char* fen = "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq -";
  const unsigned seed = 1;
  const SearchOutcome levelFour = searchPosition(fen, seed, AMPLE_MS, 4);
  const SearchOutcome levelFive = searchPosition(fen, seed, AMPLE_MS, 5);
  const size_t cap = ((levelFour.peakBytes >> 20) + 2) << 20;
  ASSERT_GT(levelFive.peakBytes, cap) << "level 5 must need more than the cap";
  ASSERT_NE(levelFour.san, levelFive.san) << "pick a position where the levels differ";

  LogCapture log;
  const SearchOutcome capped = searchPosition(fen, seed, AMPLE_MS, 5, cap);
  EXPECT_TRUE(capped.outOfMemory);
  EXPECT_LE(capped.peakBytes, cap);
  EXPECT_EQ(capped.san, levelFour.san);
  const std::string text = log.text();
  EXPECT_NE(text.find("-->S-a generat complet nivelul 4"), std::string::npos) << text;
  EXPECT_NE(text.find("Nu s-a generat complet nivelul 5"), std::string::npos) << text;
}

// The same seed with an ample budget gives the same search: same move, same
// tree and the same log, line for line.
TEST(SearchChoice, SameSeedSameSearch) {
  const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq -";
  std::string logs[2], moves[2];
  int64_t nodes[2] = {0, 0};
  for (int run = 0; run < 2; ++run) {
    LogCapture log;
    const SearchOutcome outcome = searchPosition(fen, 42);
    moves[run] = outcome.san;
    nodes[run] = outcome.nodesCreated;
    logs[run] = log.text();
  }
  EXPECT_EQ(moves[0], moves[1]);
  EXPECT_EQ(nodes[0], nodes[1]);
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_NE(logs[0].find("-->S-a generat complet nivelul 5"), std::string::npos) << logs[0];
}
