// The game: the position as the engine sees it and the state the protocol
// commands write. One global instance, `joc`: the protocol adapters write
// it, the search reads it (and marks the game over when the engine is mated
// or stalemated), so they depend on this small module and not on each
// other's callers. It is a library of its own, just above the board; the
// game loop (the design's `joc.play()`, driver/GameLoop.h) is the driver's,
// on top of everything.
//
// The engine's global objects (`joc` here; `xboard`, `uci` and the
// `frontend` and `engineServices` pointers of the protocol library; `mind` of
// the search) are each defined beside their class. None of their
// constructors or destructors touches another global, so the order in which
// the program builds them does not matter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/ChessBoard.h"
#include "driver/game/Clock.h"
#include "driver/game/Options.h"

// How a game ends on the board: the side on move has no legal move.
enum class GameEnd { Checkmate, Stalemate };

class Game {
public:
  ChessBoard currentBoard;
  uint8_t gameColor;  // the engine's colour: 1 white, 0 black
  uint8_t sideToMove; // the colour on move
  // The clock as the front end set it; the design's `engineTime` and
  // `opponentTime` are its first two members.
  Clock clock;
  bool forceMode;        // set by "force", cleared by "new" and "go"
  int32_t moveCount;     // engine moves in the current time-control period
  bool pastFirstControl; // the counter has wrapped at MOVES_PER_CONTROL once

  // The square the last move's pawn passed over in its double step, or -1.
  int8_t enPassant = -1;
  // After a resignation, a claim or a "result" line: no engine move until
  // "new".
  bool gameOver = false;
  // Thinking lines after each completed search level ("post", "nopost").
  bool showThinking = false;
  // The book is asked for the engine's moves until it first has none, and
  // never again in this process.
  bool inBook = true;
  // What the front end set of the engine's settings; kept across games.
  Options options;
  // The games a UCI front end has started in this process (a position that
  // starts anew, ucinewgame): the game loop gives each its own debug log.
  int32_t gamesStarted = 0;

  // The engine's moves since "new" or the start, book moves included.
  int32_t engineMoves = 0;
  // The game's full-move number, as the front end counts it: 1 after
  // "new", the FEN's after "setboard", one more after each move of black's
  // (moves received in force mode included).
  int32_t moveNumber = 1;

  Game();
  virtual ~Game();

  void gameReset();

  // "new": the start position with white on move, the engine black, no
  // history. The move counter and the phase (book or search) go on: the
  // engine plays one game per process, and a "new" within it changes
  // neither.
  void newGame();
  // A move received for the side on move, in SAN or in coordinates; false,
  // nothing changed, when it is not legal there.
  bool playReceivedMove(const char* san);
  // The engine's own move for its colour, applied as it comes.
  void playEngineMove(const char* san);
  // Takes back the last `plies` moves; false, nothing changed, when there
  // are not that many since "new" or "setboard".
  bool takeBack(size_t plies);
  // "setboard": false, nothing changed, when the FEN cannot be played from.
  bool setPosition(const char* fen);
  // Whether `colour` has a legal move on the game's board, en passant
  // included.
  bool hasAnyMove(uint8_t colour) const;
  // `colour` has no legal move: the game is over (gameOver), in mate when its
  // king is attacked, else in stalemate. The one place that ends a game on
  // the board, for the protocol after the engine's move and for the search
  // when the engine has none.
  GameEnd endWithoutMove(uint8_t colour);
  size_t movesPlayed() const { return history.size(); }
  // The position before the last move played, or null when there is none
  // since "new" or "setboard".
  const ChessBoard* positionBeforeLastMove() const {
    return history.empty() ? nullptr : &history.back().board;
  }

  // The positions of the game since its last capture or pawn move (from
  // "new" or "setboard" on, the moves of both sides, those received in
  // force mode too) in which `onMove` was to move, oldest first.
  std::vector<ChessBoard> positionsSinceLastIrreversible(uint8_t onMove) const;

  // The design's accessors and its empty initialize(), kept with their
  // names; the engine reads and writes the members themselves
  // (docs/GLOSSARY.md).
  ChessBoard getCurrentBoard();
  void setCurrentBoard(ChessBoard board);
  void setGameColor(unsigned char colour);
  void setGameTimers(int engine, int opponent);
  void initialize();

private:
  // What a move changed, to be put back when it is taken back.
  struct Before {
    ChessBoard board;
    uint8_t sideToMove;
    int8_t enPassant;
    int32_t moveCount;
    bool pastFirstControl;
    int32_t engineMoves;
    int32_t moveNumber;
  };
  std::vector<Before> history; // one entry per move since "new" or "setboard"

  void recordAndApply(const ChessBoard& after, uint8_t mover);
};

extern Game joc;
