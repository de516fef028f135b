// Won games played out: the nearer mate is played and counted in the
// thinking lines' form, a stalemate is a draw, a pawn that reaches the last
// rank in the tree is the queen it is played as, a root move that repeats
// the game is a draw (avoided when ahead, taken when behind), and the
// period's moves are the game's, as the front end counts them.
#include <cstdlib>
#include <string>
#include <vector>

#include "search/Mind.h"
#include "search_support.h"

namespace {

struct DemandCase {
  const char* what;
  const char* fen;
  std::vector<int32_t> levels;       // each searched as the last level
  std::vector<std::string> demanded; // the moves the rule allows
};

const DemandCase DEMANDS[] = {
    {"a mate in one before a mate in two", "k7/8/2K5/8/8/8/1Q6/8 w - -", {4, 5}, {"Qb7+"}},
    {"a mate in one on the back rank before the rook's longer mates",
     "7k/8/6K1/8/8/8/8/R7 w - -",
     {4, 5},
     {"Ra8+"}},
    {"a mate in two while longer mates are there too",
     "7k/8/5K2/8/8/8/8/R7 w - -",
     {5},
     {"Kg6", "Kf7"}},
    // Of the 36 moves, 29 leave black without a move and 22 of those stalemate.
    {"two queens mate rather than stalemate",
     "k7/8/1Q6/2Q5/8/8/8/6K1 w - -",
     {4, 5},
     {"Qa3+", "Qca5+", "Qd5+", "Qcc6+", "Qc8+", "Qf8+", "Qa7+"}},
    {"a free promotion", "8/P7/8/8/8/8/8/k6K w - -", {4, 5}, {"a8=Q+"}},
    {"a promotion that mates", "6k1/4P3/6K1/8/8/8/8/8 w - -", {4, 5}, {"e8=Q+"}},
};

bool isOneOf(const std::string& san, const std::vector<std::string>& moves) {
  for (const std::string& move : moves)
    if (san == move) return true;
  return false;
}

std::string listOf(const std::vector<std::string>& moves) {
  std::string list;
  for (const std::string& move : moves) list += (list.empty() ? "" : " ") + move;
  return list;
}

} // namespace

TEST(WonGames, TheMoveTheRuleDemands) {
  for (const DemandCase& c : DEMANDS)
    for (int32_t level : c.levels)
      for (unsigned seed = 1; seed <= 6; ++seed) {
        const SearchOutcome outcome = searchPosition(c.fen, seed, AMPLE_MS, level);
        EXPECT_TRUE(isOneOf(outcome.san, c.demanded))
            << c.what << ", level " << level << ", seed " << seed << ": " << outcome.san
            << " instead of " << listOf(c.demanded);
      }
}

namespace {

// What each completed level told its listener.
class LevelsHeard : public LevelListener {
public:
  std::vector<int32_t> mates, scores;
  void levelCompleted(const ChessBoard&, uint8_t, const mnod&, int32_t, int32_t score,
                      int32_t mateMoves, int64_t, int64_t) override {
    mates.push_back(mateMoves);
    scores.push_back(score);
  }
};

struct MateFormCase {
  const char* what;
  const char* fen;
  std::vector<int32_t> mateMoves; // as level 4, then level 5, report it
};

const MateFormCase MATE_FORMS[] = {
    {"a mate in one, at both levels", "k7/8/2K5/8/8/8/1Q6/8 w - -", {1, 1}},
    {"a mate in two, seen at level 5 only", "7k/8/5K2/8/8/8/8/R7 w - -", {0, 2}},
    {"mated in one, whatever it plays", "k7/8/2K5/8/8/8/1Q6/8 b - -", {-1, -1}},
    {"no mate", "8/P7/8/8/8/8/8/k6K w - -", {0, 0}},
};

} // namespace

// The thinking lines' mate form counts the moves of the chosen line.
TEST(WonGames, TheMateFormCountsTheChosenLine) {
  for (const MateFormCase& c : MATE_FORMS)
    for (unsigned seed = 1; seed <= 4; ++seed) {
      FenPosition position;
      std::string error;
      ASSERT_TRUE(parseFen(c.fen, position, error)) << c.fen;
      platform::seedRandom(seed);
      MoveTree tree;
      LevelsHeard heard;
      std::free(tree.IterativeDeepening(position.board, position.sideToMove, AMPLE_MS, &heard));
      tree.Dispose(tree.getTree(), 0);
      EXPECT_EQ(heard.mates, c.mateMoves) << c.what << ", seed " << seed;
    }
}

namespace {

// The game as the front end gave it: a position, then moves received (as in
// force mode); the engine plays the side then on move.
void loadGame(const char* fen, const std::vector<const char*>& moves) {
  joc.newGame();
  ASSERT_TRUE(joc.setPosition(fen)) << fen;
  for (const char* move : moves) ASSERT_TRUE(joc.playReceivedMove(move)) << fen << ": " << move;
  joc.gameColor = joc.sideToMove;
  joc.moveCount = 0; // a fresh engine, as the design counts
  joc.pastFirstControl = false;
  joc.engineMoves = 0;
}

struct RepetitionCase {
  const char* what;
  const char* fen;
  std::vector<const char*> moves;
  const char* repeating; // the root move that repeats the game
  bool taken;            // taken (behind) or avoided (ahead)
};

// White's queen checks from h5 and e8 and black's king has one square each
// time: Qh5+ Kg8 Qe8+ Kh7 is the cycle, and Qh5+ again repeats it. A queen
// down (black's on a1) the draw is the best white has; a queen up (white's
// second on a3, against black's on b1) it is not.
const RepetitionCase REPETITIONS[] = {
    {"a perpetual check a queen down is taken",
     "4Q3/6pk/8/8/8/7K/8/q7 w - - 0 1",
     {"Qh5+", "Kg8", "Qe8+", "Kh7"},
     "Qh5+",
     true},
    {"a perpetual check a queen up is avoided",
     "4Q3/6pk/8/8/8/Q6K/8/1q6 w - - 0 1",
     {"Qh5+", "Kg8", "Qe8+", "Kh7"},
     "Qh5+",
     false},
};

} // namespace

TEST(WonGames, ARootMoveThatRepeatsTheGameIsADraw) {
  const Clock saved = joc.clock;
  joc.clock = Clock{};
  for (const RepetitionCase& c : REPETITIONS)
    for (unsigned seed = 1; seed <= 3; ++seed) {
      loadGame(c.fen, c.moves);
      platform::seedRandom(seed);
      LogCapture log;
      const std::string san = take(mind.getSanNegaMax());
      if (c.taken)
        EXPECT_EQ(san, c.repeating) << c.what << ", seed " << seed;
      else
        EXPECT_NE(san, c.repeating) << c.what << ", seed " << seed;
      const std::string line =
          std::string("Mutarea ") + c.repeating + " repeta o pozitie: scor 0\n";
      EXPECT_NE(log.text().find(line), std::string::npos) << c.what;
    }
  joc.clock = saved;
  joc.newGame();
}

namespace {

// Knights out and back: moves that change nothing but the move number.
std::vector<const char*> knightMoves(int fullMoves) {
  const char* const cycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  std::vector<const char*> moves;
  for (int ply = 0; ply < 2 * fullMoves; ++ply) moves.push_back(cycle[ply % 4]);
  return moves;
}

struct PeriodCase {
  const char* what;
  const char* fen;
  int fullMoves;       // received before the engine's move
  int32_t periodMoves; // "level MPS ..."
  const char* share;   // the log's first line: 30000 cs over the moves to go
};

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

const PeriodCase PERIODS[] = {
    {"a fresh game's first move", START, 0, 40, "Time per move 7500."},
    {"a game loaded from 10 forced moves: 30 to go", START, 10, 40, "Time per move 10000."},
    {"the game's 40th move takes the period's last share", START, 39, 40, "Time per move 300000."},
    {"setboard's move number counts", "4k3/8/8/8/8/8/8/4K2R w K - 0 40", 0, 40,
     "Time per move 300000."},
    {"a 20-move period of a game loaded from 10 forced moves", START, 10, 20,
     "Time per move 30000."},
};

} // namespace

TEST(WonGames, ThePeriodsMovesAreTheGames) {
  const Clock saved = joc.clock;
  for (const PeriodCase& c : PERIODS) {
    loadGame(c.fen, knightMoves(c.fullMoves));
    joc.clock = Clock{};
    joc.clock.given = joc.clock.timeLineSeen = true;
    joc.clock.engineTime = 30000;
    joc.clock.periodMoves = c.periodMoves;
    platform::seedRandom(1);
    LogCapture log;
    take(mind.getSanNegaMax());
    const std::string first = log.text().substr(0, log.text().find('\n') + 1);
    EXPECT_EQ(first, std::string("Time left 30000. ") + c.share + "\n") << c.what;
  }
  joc.clock = saved;
  joc.newGame();
}
