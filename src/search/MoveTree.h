// The move tree: every node is a record holding a full copy of its
// position. One tree is built for each engine move and freed as a whole
// once the move is chosen.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/ChessBoard.h"
#include "search/NodePool.h"

// A tree holds millions of these records, so squares take a byte and the
// members after the board go widest first: no hole falls between them. The
// record's only padding is the board's own, after its flags byte (7 bytes
// where pointers are 64 bits wide, 3 on 32), and the tail that rounds the
// record up to its alignment (5 bytes, or 1). The tests check that order.
struct mnod {
  ChessBoard board;    // the parent's position with this node's move made
  mnod* parent;        // null for the root
  mnod** children;     // by ascending quickValue; null until a child comes
  uint16_t quickValue; // ordering key: low 16 bits of the quick evaluation
  uint16_t childCount; // 0: not expanded yet, or no move
  int16_t depth;       // the parent's depth + 1
  uint16_t capacity;   // slots allocated in children
  int8_t from;         // origin, or -1 / -2 for castling king / queen side
  int8_t to;           // destination (the king's, for castling)
  uint8_t piece;       // piece code of the mover; 5 for castling

  // A node's board is always copied in whole before anything reads it:
  // emptying it first would cost every node of the tree a second write.
  mnod() : board(ChessBoard::LeftUnset{}) {}
};

// Whether colour's move of `piece` to `square` is a promotion, which the
// tree makes a queen (MoveTree::expand).
constexpr bool isPromotion(uint8_t colour, int32_t square, uint8_t piece) {
  return piece == PAWN && attacks::onLastRank(colour, square);
}

// Most tree memory the pool hands out: well inside a 32-bit address space,
// and a few GiB at most where pointers are 64 bits wide.
constexpr size_t TREE_MEMORY_CAP = sizeof(void*) == 4 ? size_t(1) << 30 : size_t(3) << 30;
// What the pool keeps of a freed tree's memory for the next search, at most:
// a level-5 search of most positions fits it, and an idle engine holds no
// more than this of its largest search's peak.
constexpr size_t TREE_IDLE_KEEP = size_t(64) << 20;

// Told of each level that a search completes: the root's position and the
// colour searched, the child chosen at that level, the root's score (for
// `colour`), a mate seen (N > 0: `colour` mates in N moves; N < 0: it is
// mated in -N; 0 none), the time since the search began and the nodes made.
class LevelListener {
public:
  virtual ~LevelListener() = default;
  virtual void levelCompleted(const ChessBoard& root, uint8_t colour, const mnod& chosen,
                              int32_t level, int32_t score, int32_t mateMoves, int64_t elapsedMs,
                              int64_t nodes) = 0;
};

class MoveTree {
public:
  mnod* root;
  int32_t lastScore = 0;
  int32_t rootScore = 0; // the root's value in the last level searched to its end
  int64_t startClock;

  // Every node made: the node count the front end shows and the developer
  // tool's bench signature.
  int64_t nodesCreated;
  // Nodes given back: builds with assertions check the tree against the
  // two counts before the pool is handed back as a whole.
  int64_t nodesFreed;
  int64_t lastHorizonClock; // the clock read at the last horizon node

  // Set when a node or child array could not be had (the pool's cap or the
  // system's memory is exhausted); the tree then stops growing.
  bool outOfMemory = false;

  explicit MoveTree(size_t memoryCap = TREE_MEMORY_CAP);
  ~MoveTree();
  MoveTree(const MoveTree&) = delete;
  MoveTree& operator=(const MoveTree&) = delete;

  mnod* creareNod();
  // Adds `child` to parent's children in key order, the key being the quick
  // evaluation of the child's position for colour; grows the child array by
  // fifteen slots when it is full. Null when that memory could not be had.
  mnod* adaugaCopil(mnod* parent, mnod* child, uint8_t colour);
  // The children of node for colour: every legal move, or the captures
  // only. `material`, where the caller knows it, is the node's
  // materialAndSquares for colour (the key of its ordinary children);
  // otherwise it is computed here.
  mnod* creareNivelTree(mnod* node, uint8_t colour, int32_t material = NO_MATERIAL);
  mnod* creareNivelAtac(mnod* node, uint8_t colour, int32_t material = NO_MATERIAL);
  mnod* getTree() { return root; }
  void eliberareNod(mnod* node);
  // Frees node and its whole subtree, children first. `depth` is the
  // design's depth count (0 for the node a caller frees), passed on plus one
  // to the children and read by nothing else.
  void Dispose(mnod* node, int32_t depth);

  // --- the search (Search.cpp) ---------------------------------------------
  // The search's one stop state, read with timedOut(). beginSearch starts
  // the clock and clears the state (once for both levels); the search sets
  // it when the budget or the tree's memory is spent, and it stays set to
  // the search's end: every node then stops at the child it is on, and the
  // level's answer is dropped.
  void beginSearch();
  bool timedOut() const { return stopped; }
  // Levels 4 and 5 on `position` for `colour` within `budget` ms, each
  // completed level told to `listener` (when there is one): the chosen move
  // as a heap SAN text, its squares and piece in chosenFrom, chosenTo and
  // chosenPiece; or null when the tree has no move, noMove then saying why
  // (ROOT_CHECKMATED or ROOT_STALEMATED).
  char* IterativeDeepening(const ChessBoard& position, uint8_t colour, int64_t budget,
                           LevelListener* listener = nullptr);
  // Positions of the game that a root move repeats when it gives one of
  // them again (the opponent on move): such a move scores a draw, 0, and is
  // not searched. Set before the search; the tree below the root knows no
  // repetition.
  std::vector<ChessBoard> repeatable;
  // The first level's own budget, when it may spend more than the budget
  // (set before the search; never below the budget).
  int64_t firstLevelBudget = 0;
  // The memory cap of the levels after the first, when it is lower than the
  // tree's (the front end's setting): the first level may use the tree's
  // whole cap, so that a move is searched whatever the setting; 0 for none.
  size_t laterLevelsCap = 0;
  int32_t noMove = 0;
  int32_t chosenFrom = 0, chosenTo = 0;
  uint8_t chosenPiece = NO_PIECE;
  int32_t lastLevel = 0; // the last level completed
  // Fail-hard negamax for `colour` to move: a score, or at the root the
  // index of the chosen child, or ROOT_CHECKMATED / ROOT_STALEMATED (read it
  // with NegaScoutAnswer::read, below the class). Both searches carry
  // the material and square sum from a node to its children, so that no
  // node sums its pieces again: `material` is the node's materialAndSquares
  // for colour, or NO_MATERIAL when the caller does not know it.
  int32_t NegaScout(mnod* node, int32_t alpha, int32_t beta, uint8_t colour, int32_t depth,
                    int64_t budget, int32_t material = NO_MATERIAL);
  // Captures only, `depth` plies at most, no stand-pat; never reads the clock.
  int32_t quesenceSearch(mnod* node, int32_t alpha, int32_t beta, uint8_t colour, int32_t depth,
                         int32_t material = NO_MATERIAL);

  static constexpr int32_t SEARCH_BOUND = 3270000;
  // The score of mating at `ply` plies from the root (the mated side has
  // its negation): the bound less the distance, so that a nearer mate
  // scores more. No evaluation comes near it; the full-width plies of the
  // last level are the farthest a mate can be seen, well within MAX_MATE_PLY.
  static constexpr int32_t MAX_MATE_PLY = 100;
  static constexpr int32_t mateScoreAt(int32_t ply) { return SEARCH_BOUND - ply; }
  static constexpr int32_t ROOT_CHECKMATED = -1;
  static constexpr int32_t ROOT_STALEMATED = -2;
  static constexpr int32_t FIRST_LEVEL = 4;
  // The last level searched: 5 for the engine; the developer tool may stop at 4.
  int32_t finalLevel = 5;

  // Memory of the tree's records and child arrays.
  size_t bytesInUse() const { return pool.bytesInUse(); }
  size_t peakBytes() const { return pool.peakBytes(); }

private:
  // A record from the pool, not yet a node (null when the pool is spent);
  // initNode makes it one, dropRecord gives it back unused.
  mnod* newRecord();
  void initNode(mnod* node);
  void dropRecord(mnod* record);
  void joinParent(mnod* parent, mnod* child, uint16_t key);
  void placeChild(mnod* parent, mnod* child);
  void attachArrivals(mnod* node);
  bool reserveSlot(mnod* parent);
  template <bool capturesOnly> mnod* expand(mnod* node, uint8_t colour, int32_t material);

  // Search helpers (Search.cpp).
  bool budgetSpent(int64_t budget);
  void stopAsOnTimeOut();
  bool stopped = false; // the stop state
  int32_t scoreWithoutMoves(mnod* node, int32_t alpha, int32_t beta, uint8_t colour);
  static int32_t materialOnEntry(const mnod* node, uint8_t colour, int32_t material);
  static int32_t childMaterial(const mnod* node, uint8_t colour, int32_t material,
                               const mnod* child);
  static int32_t staticScore(const mnod* node, uint8_t colour, int32_t material);
  int64_t remainingMs(int64_t budget) const;
  bool closeLevel(int32_t level, int64_t budget);
  int32_t mateMoves() const;
  void markRepetitions(uint8_t colour);
  bool repeatsGame(uint16_t child) const {
    return child < rootRepeats.size() && rootRepeats[child];
  }
  std::vector<bool> rootRepeats; // by the root's child index
  char* announceChoice(int32_t chosen, uint8_t colour);
  void reportLevel(int32_t level, int32_t chosen, uint8_t colour, LevelListener* listener);

  mnod** allocateSlots(uint16_t count);
  void releaseSlots(mnod** slots, uint16_t count);

  NodePool pool;
  // Live nodes that hang under no parent: the root, and nodes made but not
  // (yet) added. When the root is the only one, its subtree is the whole
  // pool and Dispose of the root hands the pool back at once. Kept by
  // initNode, joinParent, eliberareNod and that whole-pool Dispose; builds
  // with assertions check it against a count of the root's tree before the
  // pool is handed back.
  int64_t detachedNodes = 0;
  // An expansion's new children in the order they came: the ordinary ones
  // by their random term (0, 1, 2), then the castlings. Kept from node to
  // node, so that the hot path allocates no lists of its own.
  static constexpr int CASTLING_ARRIVALS = 3;
  std::vector<mnod*> arrivals[4];
};

// NegaScout's answer read back from its one int, the design's form, whose
// meaning depends on where the node stands: below the root it is a score;
// at the root it is the chosen child's index, or one of the two reserved
// values when the root has no move. Every reader of that int goes through
// read(), so that none tells the meanings apart by hand. (A search that
// stops passes a child's index up as its score; that score decides nothing,
// as the level it belongs to is dropped.)
struct NegaScoutAnswer {
  enum class Meaning : uint8_t { Score, Child, Checkmated, Stalemated };
  Meaning meaning;
  int32_t value; // the score, the child's index, or the reserved value

  static NegaScoutAnswer read(int32_t answer, bool atRoot) {
    if (!atRoot) return {Meaning::Score, answer};
    if (answer == MoveTree::ROOT_CHECKMATED) return {Meaning::Checkmated, answer};
    if (answer == MoveTree::ROOT_STALEMATED) return {Meaning::Stalemated, answer};
    assert(answer >= 0 && "a root answers with a child's index or a reserved value");
    return {Meaning::Child, answer};
  }
  bool rootWithoutMove() const {
    return meaning == Meaning::Checkmated || meaning == Meaning::Stalemated;
  }
};
