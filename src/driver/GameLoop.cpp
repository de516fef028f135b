// The game loop: wait for the front end's first instruction, open the debug
// log, play from the book for as long as it has a move, then play searched
// moves for the rest of the process.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "book/Book.h"
#include "driver/Game.h"
#include "platform/DebugLog.h"
#include "protocol/Xboard.h"
#include "search/Mind.h"

namespace {

// Applies the opponent's move for the colour the engine does not play. The
// engine is on move now, which is what a later "go" must hand it: some front
// ends send no colour command at all.
void applyOpponentMove(const char* san) {
  joc.currentBoard.updateBoard(san, static_cast<uint8_t>(1 - joc.gameColor));
  joc.sideToMove = joc.gameColor;
}

void takeFirstInstruction() {
  char* san = xboard.getFirstMove();
  if (san == nullptr) return;
  applyOpponentMove(san);
  std::free(san);
}

// Named after the engine's colour. Without a log (a read-only folder) the
// engine plays on and every log line is dropped.
void openDebugLog() {
  const char* colour = joc.gameColor != 0 ? "WHITE" : "BLACK";
  const std::string name = std::string("VornkelDebugFile_") + colour + ".txt";
  debug_file = std::fopen(name.c_str(), "w");
  if (debug_file != nullptr) std::setvbuf(debug_file, nullptr, _IONBF, 0);
  debugLog("VornkelEngine is playing %s\n", colour);
}

void sendEngineMove(char* san) {
  xboard.sendMoveToXboard(san);
  std::free(san);
}

// Waits for the opponent's reply, applies it and logs it under `heading`.
void takeOpponentReply(const char* heading) {
  debugLog("Obtinem mutarea adversarului...\n");
  char* san = xboard.getMoveFromXboard();
  applyOpponentMove(san);
  debugLog("%s%s\n", heading, san);
  joc.currentBoard.printBoard();
  std::free(san);
}

// One book move and the reply to it; false once the book has nothing.
bool playBookMove(Book& book) {
  char* san = book.getNextMove(joc.currentBoard, joc.gameColor);
  if (san == nullptr) {
    debugLog("Exiting OPENINGS Area!\n\n");
    return false;
  }
  joc.moveCount += 1;
  joc.currentBoard.updateBoard(san, joc.gameColor);
  sendEngineMove(san);
  takeOpponentReply("Mutare adversar:");
  return true;
}

// The counter wraps at the end of each time-control period. It tests "the
// period's length or more" because book moves count without a wrap and may
// have passed it.
void countSearchedMove() {
  joc.moveCount += 1;
  if (joc.moveCount >= MOVES_PER_CONTROL) {
    joc.pastFirstControl = true;
    joc.moveCount = 0;
  }
}

// One searched move and the reply to it. When the engine had no legal move
// the search has already told the front end; nothing is applied or sent, and
// the engine waits for the opponent's next move all the same.
void playSearchedMove() {
  debugLog(joc.gameColor == 1 ? "Engine WHITE:\n" : "Engine BLACK:\n");
  char* san = mind.getSanNegaMax();
  if (san != nullptr) {
    joc.currentBoard.updateBoard(san, joc.gameColor);
    debugLog("Mutarea este %s \n", san);
    countSearchedMove();
    sendEngineMove(san);
  }
  takeOpponentReply("Tabla curenta dupa mutarea adversarului:");
}

} // namespace

void Game::play() {
  takeFirstInstruction();
  openDebugLog();
  Book book; // one book for the whole process, left for good at its first miss
  while (playBookMove(book)) {
  }
  for (;;) playSearchedMove();
}
