// The game: the position as the engine sees it and the state the protocol
// commands write. One global instance, `joc`: the search reads it and the
// protocol adapter writes it, so both depend on this small module and not on
// each other's callers. The game loop, play(), sits on top of everything, in
// driver/GameLoop.cpp.
//
// The three global objects (`xboard`, `joc`, `mind`) are each defined beside
// their class. None of their constructors or destructors touches another
// global, so the order in which the program builds them does not matter.
#pragma once

#include <cstdint>

#include "board/ChessBoard.h"

// Engine moves in one time-control period: the move counter wraps there.
constexpr int32_t MOVES_PER_CONTROL = 40;

class Game {
public:
  ChessBoard currentBoard;
  uint8_t gameColor;     // the engine's colour: 1 white, 0 black
  uint8_t sideToMove;    // as last told by "new", "white", "black"
  int32_t engineTime;    // centiseconds, from the time line
  int32_t opponentTime;  // centiseconds, from the otim line
  bool forceMode;        // set by "force", cleared by "new" and "go"
  int32_t moveCount;     // engine moves in the current time-control period
  bool pastFirstControl; // the counter has wrapped at MOVES_PER_CONTROL once

  Game();
  virtual ~Game();

  void gameReset();
  void play();

  ChessBoard getCurrentBoard();
  void setCurrentBoard(ChessBoard board);
  void setGameColor(unsigned char colour);
  void setGameTimers(int engine, int opponent);
  void initialize();
};

extern Game joc;
