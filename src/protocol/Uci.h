// The UCI protocol adapter: the engine as a UCI engine, for the front ends
// and tools that speak only UCI. One global instance, `uci`.
//
// The game loop runs as under XBoard: each wait ends on "go", the position
// having been set by "position" (a list that extends the game's moves
// plays on in the same game, any other starts it anew). The engine plays the
// side on move; "bestmove" carries its move in coordinates. One thread:
// commands that come during a search are read after it. Every new game is
// counted in the game (joc.gamesStarted), for the game loop to give it a
// debug log of its own.
#pragma once

#include "protocol/Frontend.h"

class Uci : public Frontend {
public:
  // Takes the line that opened the session (its first piece, as read): "uci"
  // is answered, any other command is read as the session's first.
  void initialize(const char* firstLine);

  char* waitForFirstTurn() override;
  char* waitForNextTurn() override;
  void sendMove(const char* san) override;
  void resign() override;
  void claimStalemate() override;
  void reportLevel(const LevelReport& report) override;
  void tellUserError(const char* text) override;
  void tellLogPlace(const char* path) override;
  BookTurn bookTurn() const override;
  void tellBookMove(const char* san) override;
};

extern Uci uci;
