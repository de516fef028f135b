// The XBoard (CECP) protocol adapter, versions 1 and 2: one of the engine's
// two links to the front end, beside Uci (protocol/Frontend.h chooses). One
// global instance, `xboard`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/Frontend.h"

class Xboard : public Frontend {
public:
  Xboard();

  // The handshake (its return, always 1, is the design's).
  int initialize();
  // The handshake when its first line has been read already.
  void initialize(const char* firstLine);
  void initializeFeatures();
  // Every line to the front end; its return, always 0, is the design's.
  int giveCommandToXboard(const char* text);

  // The waits: both last until the engine is to move, and return the move
  // it is to answer (a heap text, already applied to the game), or null
  // when "go" ended the wait.
  char* getFirstMove();
  char* getMoveFromXboard();
  void sendMoveToXboard(const char* san);
  void resignEngineToXboard();
  // Claims the draw when the engine is stalemated.
  void stalemateEngineToXboard();
  // The line that ended the game on the board, said again when a move is
  // asked for on it.
  void repeatGameEnd();

  void newCommandXboardToEngine(char* line);
  void forceCommandXboardToEngine(char* line);
  void goCommandXboardToEngine(char* line);
  void whiteCommandXBoardToEngine(char* line);
  void blackCommandXboardToEngine(char* line);
  void quitCommandXboardToEngine(char* line);
  void undoCommandXboardToEngine(char* line);
  void removeCommandXboardToEngine(char* line);
  void postCommandXboardToEngine(char* line);
  void nopostCommandXboardToEngine(char* line);
  void setboardCommandXboardToEngine(char* line);
  void pingCommandXboardToEngine(char* line);
  void resultCommandXboardToEngine(char* line);
  void timeCommandXboardToEngine(char* line);
  void otimCommandXboardToEngine(char* line);
  void levelCommandXboardToEngine(char* line);
  void stCommandXboardToEngine(char* line);
  void sdCommandXboardToEngine(char* line);
  void memoryCommandXboardToEngine(char* line);
  void optionCommandXboardToEngine(char* line);
  void protoverCommandXboardToEngine(char* line);
  void acceptedCommandXboardToEngine(char* line);
  void rejectedCommandXboardToEngine(char* line);
  // "Error (unknown command): TEXT" for a line the engine does not know.
  void unknownCommandEngineToXboard(const char* line);
  void analyzeCommandXboardToEngine(char* line);
  void exitCommandXboardToEngine(char* line);
  void statCommandXboardToEngine(char* line);
  void hintCommandXboardToEngine(char* line);
  void bkCommandXboardToEngine(char* line);
  // The design's move reader, which the adapter does not call (Xboard.cpp).
  int moveCommandXboardToEngine(char* line);
  // "Illegal move: TEXT" for a move the game refused.
  void illegalMoveEngineToXboard(char* move);
  // One thinking line: level, score in centipawns for the engine, time in
  // centiseconds, nodes, the move chosen.
  void thinkingEngineToXboard(int32_t level, int32_t score, int64_t centiseconds, int64_t nodes,
                              const char* pv);

  // The front end as the engine sees it (Frontend.h).
  char* waitForFirstTurn() override;
  char* waitForNextTurn() override;
  void sendMove(const char* san) override;
  void resign() override;
  void claimStalemate() override;
  void reportLevel(const LevelReport& report) override;
  void tellUserError(const char* text) override;
  void tellLogPlace(const char* path) override;
};

extern Xboard xboard;

// The words of the adapter's command table, in the order its rules are
// tried ("MOVE" for a bare move), for the test that holds the table in
// Xboard.cpp's opening comment to them.
std::vector<std::string> xboardCommandWords();
