// What the protocol asks of the engine beyond playing: an analysis of the
// game's position, a hint, the book's moves. They need the search and the
// book, which sit above the protocol; the program entry hands these to it.
#include "driver/Services.h"

#include "board/MoveRules.h"
#include "book/Book.h"
#include "driver/GameLoop.h"
#include "driver/game/Game.h"
#include "platform/DebugLog.h"
#include "search/Mind.h"
#include "search/MoveTree.h"

// The protocol offers the tree's cap up to the tree's own.
static_assert(TREE_MEMORY_CAP == size_t(MAX_TREE_MEMORY_MB) << 20,
              "the largest memory a front end may set is the tree's own cap");

namespace {

class GameServices : public EngineServices {
public:
  AnalysisSummary analyse() override {
    openDebugLog(); // the log says what was analysed, first wait or not
    return mind.analyse(joc.currentBoard, joc.sideToMove);
  }

  char* hint() override {
    Book book;
    if (joc.options.ownBook && book.keysPresent())
      if (char* san = book.getNextMove(joc.currentBoard, joc.sideToMove)) return san;
    if (char* san = mind.searchQuietly(joc.currentBoard, joc.sideToMove)) return san;
    // The one move the tree cannot make.
    return legalEnPassantCapture(joc.currentBoard, joc.sideToMove, joc.enPassant);
  }

  std::vector<std::string> bookMoves() override {
    Book book;
    if (!book.keysPresent()) return {};
    return book.candidateMoves(joc.currentBoard, joc.sideToMove);
  }
};

GameServices services;

} // namespace

EngineServices& gameServices() { return services; }
