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
  // 2. The even share of the clock for this move, logged.
  const int64_t perMove = timePerMoveMs(joc.engineTime, joc.moveCount, joc.pastFirstControl);
  debugLog("Time left %d. Time per move %d.\n", joc.engineTime, asLoggedInt(perMove));
  debugLog("Enemy Time left %d. Time per move %d.\n", joc.opponentTime, asLoggedInt(perMove));
  debugLog("Returning San\n");
  // 3. The search, one second short of the share.
  char* san = tree.IterativeDeepening(searchBudgetMs(perMove));
  // 4. Free the tree as a whole and hand the move over.
  debugLog("Returner San\n");
  if (tree.getTree() != nullptr) tree.Dispose(tree.getTree(), 0);
  debugLog("Tree Disposed\n");
  return san;
}
