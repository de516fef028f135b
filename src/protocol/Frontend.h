// The front end as the engine sees it, whatever protocol it speaks: the game
// loop waits through it for the engine's turn and sends its moves, the move
// chooser resigns, claims a draw and reports each level it completes, and
// the book tells the user why the engine cannot play. Xboard (the XBoard
// protocol) and Uci are its two forms; `frontend` is the one this process
// speaks, chosen by the front end's first line.
//
// The other way round, the protocol asks the engine for what only the layers
// above it can give (an analysis, a hint, the book's moves): EngineServices,
// which the program entry hands over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One level of a search, completed.
struct LevelReport {
  int32_t level;
  int32_t score;     // centipawns for the side searched
  int32_t mateMoves; // 0, or N > 0: it mates in N moves, N < 0: it is mated in -N
  int64_t elapsedMs;
  int64_t nodes;
  std::string san;         // the move chosen at this level
  std::string coordinates; // the same move as e2e4, e7e8q, e1g1
};

// How the engine's turn treats the book, as the front end asked for it.
enum class BookTurn {
  Play,          // the book's move where it has one, unsearched (XBoard's games)
  SearchAndPlay, // the position searched and each level reported, then the book's move
  SearchOnly,    // an analysis: the position searched, the book not asked
};

class Frontend {
public:
  virtual ~Frontend() = default;
  // The waits: both last until the engine is to move, and return the move it
  // is to answer (a heap text, already applied to the game), or null when
  // the front end's word to move ("go") ended the wait.
  virtual char* waitForFirstTurn() = 0;
  virtual char* waitForNextTurn() = 0;
  // The engine's move, already applied to the game; the text stays the
  // caller's.
  virtual void sendMove(const char* san) = 0;
  virtual void resign() = 0;
  virtual void claimStalemate() = 0;
  virtual void reportLevel(const LevelReport& report) = 0;
  // A message the user must see: the engine cannot play on.
  virtual void tellUserError(const char* text) = 0;
  // Where the debug log went when the working folder took no file: said in
  // the protocol's own way for a remark, once for each such log.
  virtual void tellLogPlace(const char* path) = 0;
  // How this turn uses the book; by default its moves are played as they
  // come.
  virtual BookTurn bookTurn() const { return BookTurn::Play; }
  // After a search under BookTurn::SearchAndPlay, the engine plays the
  // book's move `san` (SAN, not yet played) instead of the search's.
  virtual void tellBookMove(const char* san) { (void)san; }
};

// What an analysis found, for the front end's progress line.
struct AnalysisSummary {
  int64_t elapsedMs = 0;
  int64_t nodes = 0;
  int32_t level = 0;     // the last level completed
  int32_t rootMoves = 0; // the legal moves searched
};

class EngineServices {
public:
  virtual ~EngineServices() = default;
  // Searches the game's position for its side on move without a time limit,
  // reporting every level; plays nothing.
  virtual AnalysisSummary analyse() = 0;
  // The move the engine would play for the side on move (the book's, else a
  // search's), as a heap SAN text, or null without a legal move.
  virtual char* hint() = 0;
  // The book's moves for the game's position, in SAN.
  virtual std::vector<std::string> bookMoves() = 0;
};

extern Frontend* frontend;
extern EngineServices* engineServices;

// Reads the front end's first line and starts the session in its protocol:
// UCI when that line is "uci", else XBoard (the line is its handshake's
// first). `frontend` then speaks it.
void startSession();
