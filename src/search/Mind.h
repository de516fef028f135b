// The move chooser: turns the clock into a time budget and searches the
// game position. One global instance, `mind`. It also carries search-free
// move pickers that the game loop does not use.
#pragma once

#include <cstdint>

#include "board/ChessBoard.h"
#include "protocol/Frontend.h"

// Piece kinds the random mover draws from, and their number.
extern unsigned char pieseImplementate[];
extern int nrPieseImplementate;

class Mind {
public:
  Mind();
  virtual ~Mind();

  // The engine's move for joc.currentBoard and joc.gameColor, as a heap SAN
  // text the caller frees; null when the engine had no legal move.
  char* getSanNegaMax();
  // Both levels on `board` for `colour` without a time limit, each level
  // reported to the front end; nothing is played.
  AnalysisSummary analyse(const ChessBoard& board, uint8_t colour);
  // The move a search without a time limit chooses, told to nobody: a heap
  // SAN text, or null without a legal move.
  char* searchQuietly(const ChessBoard& board, uint8_t colour);
  // Hands the tree's memory back to the system beyond what an idle engine
  // keeps for its next search (TREE_IDLE_KEEP, or the front end's smaller
  // cap). The game loop calls it once the engine's move is out; the
  // analysis and the hint call it themselves.
  void releaseIdleMemory();

  // Search-free pickers on joc's position for joc's colour. Each writes
  // [from, to] into `move` and returns the mover's kind, or 6 for none.
  unsigned char getMove(int* move);
  unsigned char getPiece();
  unsigned char getPieceMove(unsigned char kind, int* move);
  unsigned char getDesperateMove(int* move);
  unsigned char getKingsEscape(int* move);
  unsigned char whatPieceAttacksKing(int colour, int kingSquare, unsigned long long* attackers);
};

extern Mind mind;
