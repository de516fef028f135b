// The move chooser's search entry: from the clock to a time budget, then one
// tree searched and freed for the move.
#include "search/Mind.h"

#include "driver/Game.h"
#include "platform/DebugLog.h"
#include "search/MoveTree.h"
#include "search/TimeBudget.h"

Mind mind;

Mind::Mind() {}

Mind::~Mind() {}

char* Mind::getSanNegaMax() {
  using namespace time_budget;
  // 1. One tree for this move.
  MoveTree tree;
  // 2. This move's share of the clock (or the front end's fixed time), logged.
  const MovePlan plan = planMove(joc, MoveTree::FIRST_LEVEL, tree.finalLevel);
  debugLog("Time left %d. Time per move %d.\n", joc.engineTime, asLoggedInt(plan.timePerMoveMs));
  debugLog("Enemy Time left %d. Time per move %d.\n", joc.opponentTime,
           asLoggedInt(plan.timePerMoveMs));
  if (!plan.limited) debugLog("No clock: the levels are searched without a time limit.\n");
  if (plan.finalLevel != tree.finalLevel) debugLog("Depth limit: level %d\n", plan.finalLevel);
  tree.finalLevel = plan.finalLevel;
  debugLog("Returning San\n");
  // 3. The search, a little short of the share.
  char* san = tree.IterativeDeepening(plan.budgetMs);
  // 4. Free the tree as a whole and hand the move over.
  debugLog("Returner San\n");
  if (tree.getTree() != nullptr) tree.Dispose(tree.getTree(), 0);
  debugLog("Tree Disposed\n");
  return san;
}
