// The move chooser's search entry: from the clock to a time budget, then one
// tree searched and freed for the move. It is the part of the search that
// talks to the front end and, with the fallback pickers, reads the game: the
// tree below it is given a position, a colour, a budget and a listener.
#include "search/Mind.h"

#include <cstdlib>
#include <string>

#include "board/Fen.h"
#include "board/MoveNotation.h"
#include "board/MoveRules.h"
#include "driver/game/Game.h"
#include "platform/DebugLog.h"
#include "protocol/Frontend.h"
#include "search/MoveTree.h"
#include "search/TimeBudget.h"

Mind mind;

Mind::Mind() {}

Mind::~Mind() {}

namespace {

// Each completed level goes to the front end, which shows it when it wants
// thinking lines (or always, as UCI and analysis do).
class FrontendListener : public LevelListener {
public:
  AnalysisSummary summary;

  void levelCompleted(const ChessBoard& root, uint8_t colour, const mnod& chosen, int32_t level,
                      int32_t score, int32_t mateMoves, int64_t elapsedMs, int64_t nodes) override {
    char* san = root.getSANofMove(colour, chosen.from, chosen.to, chosen.piece);
    LevelReport report{level, score, mateMoves, elapsedMs, nodes, san != nullptr ? san : "", ""};
    std::free(san);
    report.coordinates = coordinatesOfSan(root, colour, report.san.c_str());
    summary.elapsedMs = elapsedMs;
    summary.nodes = nodes;
    summary.level = level;
    frontend->reportLevel(report);
  }
};

// No legal move in the tree. The tree knows no en passant: when that capture
// is the only move, it is played rather than conceding a game that goes on.
// Otherwise the engine resigns when its king is attacked and claims the draw
// when it is not; the game is over then, no engine move until a new game.
char* answerWithoutMove() {
  if (char* capture = legalEnPassantCapture(joc.currentBoard, joc.gameColor, joc.enPassant)) {
    debugLog("Singura mutare legala este en passant: %s\n", capture);
    return capture;
  }
  if (joc.endWithoutMove(joc.gameColor) == GameEnd::Checkmate) {
    frontend->resign();
    debugLog("Am primit sah mat.\n");
  } else {
    frontend->claimStalemate();
    debugLog("Am primit draw. Nu putem muta.\n");
  }
  return nullptr;
}

// The tree's memory cap: the front end's setting (Hash, memory), never past
// the tree's own cap, else the tree's own.
size_t treeMemoryCap() {
  const uint64_t setting = uint64_t(joc.options.treeMemoryMb) << 20;
  if (joc.options.treeMemoryMb <= 0 || setting > TREE_MEMORY_CAP) return TREE_MEMORY_CAP;
  return static_cast<size_t>(setting);
}

void freeTree(MoveTree& tree) {
  debugLog("Returner San\n");
  if (tree.getTree() != nullptr) tree.Dispose(tree.getTree(), 0);
  debugLog("Tree Disposed\n");
}

} // namespace

char* Mind::getSanNegaMax() {
  using namespace time_budget;
  // 1. One tree for this move: level 4 within the tree's own cap, level 5
  // within the memory the front end allows.
  MoveTree tree;
  tree.laterLevelsCap = treeMemoryCap();
  // 2. This move's share of the clock (or the front end's fixed time), logged.
  const MovesMade made{joc.moveNumber - 1};
  const MovePlan plan = planMove(joc.clock, made, MoveTree::FIRST_LEVEL, tree.finalLevel);
  debugLog("Time left %d. Time per move %d.\n", joc.clock.engineTime,
           asLoggedInt(plan.timePerMoveMs));
  debugLog("Enemy Time left %d. Time per move %d.\n", joc.clock.opponentTime,
           asLoggedInt(plan.timePerMoveMs));
  if (!plan.limited) debugLog("No clock: the levels are searched without a time limit.\n");
  if (plan.finalLevel != tree.finalLevel) debugLog("Depth limit: level %d\n", plan.finalLevel);
  tree.finalLevel = plan.finalLevel;
  tree.firstLevelBudget = plan.firstLevelBudgetMs;
  tree.repeatable = joc.positionsSinceLastIrreversible(static_cast<uint8_t>(1 - joc.gameColor));
  debugLog("Returning San\n");
  // 3. The search, a little short of the share.
  FrontendListener listener;
  char* san = tree.IterativeDeepening(joc.currentBoard, joc.gameColor, plan.budgetMs, &listener);
  if (san == nullptr && tree.noMove != 0) san = answerWithoutMove();
  // 4. Free the tree as a whole and hand the move over.
  freeTree(tree);
  return san;
}

AnalysisSummary Mind::analyse(const ChessBoard& board, uint8_t colour) {
  debugLog("Analiza pozitiei %s\n", toFen(board, colour).c_str());
  MoveTree tree;
  tree.laterLevelsCap = treeMemoryCap();
  FrontendListener listener;
  char* san = tree.IterativeDeepening(board, colour, time_budget::NO_LIMIT_MS, &listener);
  listener.summary.rootMoves = tree.getTree() != nullptr ? tree.getTree()->childCount : 0;
  debugLog("Analiza s-a incheiat: %s\n", san != nullptr ? san : "(nicio mutare)");
  std::free(san);
  freeTree(tree);
  releaseIdleMemory();
  return listener.summary;
}

char* Mind::searchQuietly(const ChessBoard& board, uint8_t colour) {
  MoveTree tree;
  tree.laterLevelsCap = treeMemoryCap();
  char* san = tree.IterativeDeepening(board, colour, time_budget::NO_LIMIT_MS);
  freeTree(tree);
  releaseIdleMemory();
  return san;
}

void Mind::releaseIdleMemory() {
  const size_t cap = treeMemoryCap();
  NodePool::keepIdleAtMost(cap < TREE_IDLE_KEEP ? cap : TREE_IDLE_KEEP);
}
