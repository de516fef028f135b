// The move chooser: turns the clock into a time budget and searches the
// game position. One global instance, `mind`.
#pragma once

class Mind {
public:
  Mind();
  virtual ~Mind();

  // The engine's move for joc.currentBoard and joc.gameColor, as a heap SAN
  // text the caller frees; null when the engine had no legal move.
  char* getSanNegaMax();
};

extern Mind mind;
