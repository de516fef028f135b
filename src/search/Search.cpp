// The search: iterative deepening over levels 4 and 5 on one tree, a
// fail-hard negamax above the horizon and a two-ply capture search below it.
// Scores are always from the point of view of the side to move in the node.
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "board/Fen.h"
#include "board/LegalMoves.h"
#include "eval/Evaluate.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "search/MoveTree.h"
#include "search/TimeBudget.h"

namespace {
constexpr int32_t CAPTURE_PLIES = 2;
constexpr int32_t DRAW_SCORE = 0;

using time_budget::asLoggedInt;
} // namespace

int64_t MoveTree::remainingMs(int64_t budget) const {
  return budget - (platform::clockMs() - startClock);
}

// The clock is read here, at the horizon nodes of the full-width search,
// and nowhere below them.
bool MoveTree::budgetSpent(int64_t budget) {
  lastHorizonClock = platform::clockMs();
  return lastHorizonClock - startClock >= budget;
}

void MoveTree::beginSearch() {
  startClock = platform::clockMs();
  stopped = false;
}

void MoveTree::stopAsOnTimeOut() { stopped = true; }

// A node below the root whose side to move has no legal move: mated at its
// distance from the root (a nearer mate is better for the winner, a longer
// one for the loser), or stalemated, a draw. Fail-hard: the score is kept
// inside the window. Only the full-width plies see this: the capture
// search's horizon does not know that a node has no move, and keeps its
// static score.
int32_t MoveTree::scoreWithoutMoves(mnod* node, int32_t alpha, int32_t beta, uint8_t colour) {
  const ChessBoard& b = node->board;
  const bool mated = b.isCheck(colour, b.kingSquare(colour)) != 0;
  const int32_t score = mated ? -mateScoreAt(node->depth) : DRAW_SCORE;
  if (score < alpha) return alpha;
  if (score > beta) return beta;
  return score;
}

// The node's material and square sum, when the caller did not pass it:
// computed once, and known from then on only for a position whose pieces
// stand apart (elsewhere evaluateBoard and materialAndSquares may differ).
int32_t MoveTree::materialOnEntry(const mnod* node, uint8_t colour, int32_t material) {
  assert(material == NO_MATERIAL || material == eval::materialAndSquares(node->board, colour));
  if (material != NO_MATERIAL || !node->board.piecesApart()) return material;
  return eval::materialAndSquares(node->board, colour);
}

// The child's sum for the opponent, from its parent's: the move's gain for
// an ordinary move, summed afresh for castling and for a promotion.
inline int32_t MoveTree::childMaterial(const mnod* node, uint8_t colour, int32_t material,
                                       const mnod* child) {
  if (material == NO_MATERIAL) return NO_MATERIAL;
  if (child->from < 0 || isPromotion(colour, child->to, child->piece))
    return eval::materialAndSquares(child->board, static_cast<uint8_t>(1 - colour));
  return node->board.materialAfterMove(material, colour, child->from, child->to, child->piece);
}

int32_t MoveTree::staticScore(const mnod* node, uint8_t colour, int32_t material) {
  if (material == NO_MATERIAL) return eval::evaluateBoard(node->board, colour);
  return eval::evaluateBoard(node->board, colour, material);
}

int32_t MoveTree::quesenceSearch(mnod* node, int32_t alpha, int32_t beta, uint8_t colour,
                                 int32_t depth, int32_t material) {
  material = materialOnEntry(node, colour, material);
  // 1. Out of capture plies: the static score.
  if (depth == 0) return staticScore(node, colour, material);
  // 2. Captures only, made once.
  if (node->childCount == 0) creareNivelAtac(node, colour, material);
  if (outOfMemory) {
    stopAsOnTimeOut();
    return staticScore(node, colour, material);
  }
  // 3. No capture: the static score.
  if (node->childCount == 0) return staticScore(node, colour, material);
  // 4. The best capture, even below the static score (no stand-pat).
  int32_t best = -SEARCH_BOUND;
  const uint8_t opponent = static_cast<uint8_t>(1 - colour);
  for (uint16_t i = 0; i < node->childCount; ++i) {
    mnod* child = node->children[i];
    const int32_t v = -quesenceSearch(child, -beta, -alpha, opponent, depth - 1,
                                      childMaterial(node, colour, material, child));
    if (v >= beta) return v;
    if (v > best) {
      best = v;
      if (v > alpha) alpha = v;
    }
  }
  return best;
}

int32_t MoveTree::NegaScout(mnod* node, int32_t alpha, int32_t beta, uint8_t colour, int32_t depth,
                            int64_t budget, int32_t material) {
  material = materialOnEntry(node, colour, material);
  // 1. Horizon: stop here when the budget is spent, else resolve captures.
  if (depth == 0) {
    if (budgetSpent(budget)) {
      stopAsOnTimeOut();
      return staticScore(node, colour, material);
    }
    return quesenceSearch(node, alpha, beta, colour, CAPTURE_PLIES, material);
  }
  // 2. Every legal move, made once.
  const bool atRoot = node->parent == nullptr;
  if (node->childCount == 0) creareNivelTree(node, colour, material);
  if (outOfMemory) {
    stopAsOnTimeOut();
    return atRoot ? 0 : alpha;
  }
  // 3. No legal move.
  if (node->childCount == 0) {
    if (!atRoot) return scoreWithoutMoves(node, alpha, beta, colour);
    const ChessBoard& b = node->board;
    return b.isCheck(colour, b.kingSquare(colour)) != 0 ? ROOT_CHECKMATED : ROOT_STALEMATED;
  }
  // 4. Children in index order, each with the full window. The first child
  //    that strictly raises alpha is kept.
  int32_t best = 0;
  const uint8_t opponent = static_cast<uint8_t>(1 - colour);
  for (uint16_t i = 0; i < node->childCount; ++i) {
    mnod* child = node->children[i];
    int32_t v = DRAW_SCORE; // a root move that repeats the game is a draw, not searched
    if (!atRoot || !repeatsGame(i)) {
      const int32_t answer = NegaScout(child, -beta, -alpha, opponent, depth - 1, budget,
                                       childMaterial(node, colour, material, child));
      v = -NegaScoutAnswer::read(answer, false).value;
    }
    if (v > alpha) {
      alpha = v;
      lastScore = v;
      best = i;
    }
    if (alpha >= beta && !atRoot) return alpha;
    // Time (or memory) ran out below: stop at once with this child's index.
    // At the root that is the answer's form; below it the index stands in
    // for a score that decides nothing: every node above stops the same
    // way, and as the stop state stays set, IterativeDeepening drops this
    // level's answer and plays the last completed level's choice (child 0
    // when none completed). On the way up it may still raise an ancestor's
    // alpha, and so lastScore, which is only logged.
    if (stopped) return i;
  }
  // 5. The root answers with a child index, every other node with a score.
  if (!atRoot) return alpha;
  rootScore = alpha;
  return best;
}

// The log lines that close a level, and whether the next level may start:
// not once the budget is spent, nor once the tree has filled its memory.
bool MoveTree::closeLevel(int32_t level, int64_t budget) {
  const int64_t left = remainingMs(budget);
  if (!stopped)
    debugLog("-->S-a generat complet nivelul %d si mai sunt %d milisecunde.\n", level,
             asLoggedInt(left));
  else
    debugLog("Nu s-a generat complet nivelul %d si timpul \"ramas\" este %d milisecunde.\n", level,
             asLoggedInt(left));
  if (left <= 0) {
    debugLog("S-a depasit timpul alocat. Time left: %d\n", asLoggedInt(left));
    return false;
  }
  if (outOfMemory) {
    debugLog("Memoria arborelui s-a umplut (%d MiB); cautarea se opreste.\n",
             asLoggedInt(static_cast<int64_t>(peakBytes() >> 20)));
    return false;
  }
  return true;
}

// A mate the search has seen, in moves, read from the root's score: the
// mated node's distance from the root, in plies, is what the score falls
// short of the bound by. The side searched mates on one of its own moves
// (the first ply is its move), or is mated on one of the opponent's. 0 for
// no mate.
int32_t MoveTree::mateMoves() const {
  if (rootScore >= mateScoreAt(MAX_MATE_PLY)) return (SEARCH_BOUND - rootScore + 1) / 2;
  if (rootScore <= -mateScoreAt(MAX_MATE_PLY)) return -((SEARCH_BOUND + rootScore) / 2);
  return 0;
}

// Tells the listener of a completed level: the move chosen at it and the
// root's score.
void MoveTree::reportLevel(int32_t level, int32_t chosen, uint8_t colour, LevelListener* listener) {
  if (listener == nullptr) return;
  const mnod* child = root->children[chosen];
  listener->levelCompleted(root->board, colour, *child, level, rootScore, mateMoves(),
                           platform::clockMs() - startClock, nodesCreated);
}

char* MoveTree::announceChoice(int32_t chosen, uint8_t colour) {
  mnod* child = root->children[chosen];
  chosenFrom = child->from;
  chosenTo = child->to;
  chosenPiece = child->piece;
  debugLog("S-a ales poz %d cu aux %d din nr total copii root %d si valoarea %d\n", chosen,
           lastScore, root->childCount, lastScore);
  char* san = root->board.getSANofMove(colour, child->from, child->to, child->piece);
  debugLog("S-a ales nodul %d varianta %d(%d -> %d) adica %s:\n", chosen, child->piece, child->from,
           child->to, san);
  child->board.printBoard();
  return san;
}

namespace {
// Without memory for the root or for its children, the first legal move in
// the tree's own order is played, so that the game never stalls.
char* firstLegalMove(const ChessBoard& board, uint8_t colour) {
  char* san = nullptr;
  forEachLegalMove<false>(board, colour, [&](int from, int to, uint8_t piece, const ChessBoard&) {
    san = board.getSANofMove(colour, from, to, piece);
    return false;
  });
  return san;
}
} // namespace

namespace {
// The same pieces on the same squares and the same castling rights (the
// side on move is the caller's to match).
bool samePosition(const ChessBoard& a, const ChessBoard& b) {
  return std::memcmp(a.boards, b.boards, sizeof a.boards) == 0 &&
         castlingField(a.getFlags()) == castlingField(b.getFlags());
}
} // namespace

// The root's moves that give a position of `repeatable` again, found once
// for both levels, each told in the log. The root is expanded here when
// there is a game to repeat: the same children in the same order as the
// first level would make.
void MoveTree::markRepetitions(uint8_t colour) {
  rootRepeats.clear();
  if (repeatable.empty()) return;
  if (root->childCount == 0) creareNivelTree(root, colour);
  rootRepeats.assign(root->childCount, false);
  for (uint16_t i = 0; i < root->childCount; ++i) {
    const mnod* child = root->children[i];
    for (const ChessBoard& seen : repeatable)
      if (samePosition(child->board, seen)) rootRepeats[i] = true;
    if (!rootRepeats[i]) continue;
    char* san = root->board.getSANofMove(colour, child->from, child->to, child->piece);
    debugLog("Mutarea %s repeta o pozitie: scor 0\n", san != nullptr ? san : "?");
    std::free(san);
  }
}

char* MoveTree::IterativeDeepening(const ChessBoard& position, uint8_t colour, int64_t budget,
                                   LevelListener* listener) {
  // 1. The root is a copy of the position, searched for `colour`.
  noMove = 0;
  beginSearch(); // once for both levels
  root = creareNod();
  if (root == nullptr) return firstLegalMove(position, colour);
  root->board = position;
  root->parent = nullptr;
  markRepetitions(colour);
  // 2. Child 0 unless a level completes.
  int32_t chosen = 0;
  // 3. Level 4, then level 5 on the same tree.
  for (int32_t level = FIRST_LEVEL; level <= finalLevel; ++level) {
    if (level > FIRST_LEVEL && laterLevelsCap > 0) pool.setCap(laterLevelsCap);
    debugLog("Starting Iterative deepening with duration %d for level %d\n",
             asLoggedInt(remainingMs(budget)), level);
    const int64_t levelBudget =
        level == FIRST_LEVEL && firstLevelBudget > budget ? firstLevelBudget : budget;
    const int32_t r = NegaScout(root, -SEARCH_BOUND, SEARCH_BOUND, colour, level - 1, levelBudget);
    debugLog("S-a ales pozitia %d \n", r);
    const NegaScoutAnswer answer = NegaScoutAnswer::read(r, true);
    if (answer.rootWithoutMove()) {
      noMove = answer.value; // the caller concedes, or plays what the tree cannot make
      return nullptr;
    }
    debugLog("S-a ales pozitia %d \n", r);
    if (!stopped) {
      chosen = answer.value;
      lastLevel = level;
      reportLevel(level, chosen, colour, listener);
    }
    if (!closeLevel(level, budget)) break;
  }
  // 4. The chosen child in SAN, on the position before the move.
  if (root->childCount == 0) return firstLegalMove(root->board, colour);
  return announceChoice(chosen, colour);
}
