// The game loop: wait for the front end's first instruction, open the debug
// log, then for ever the engine's move (from the book for as long as it has
// one, then searched) and the wait until the engine is to move again.
#include "driver/GameLoop.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "book/Book.h"
#include "driver/game/Game.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "protocol/Frontend.h"
#include "search/Mind.h"

namespace {

// The wait applies the moves it reads; the move that ended it needs nothing
// more here.
void takeFirstInstruction() { std::free(frontend->waitForFirstTurn()); }

} // namespace

namespace {

// The game the open log was opened for (joc.gamesStarted then).
int32_t loggedGame = 0;

const char* engineColourName() { return joc.gameColor != 0 ? "WHITE" : "BLACK"; }

// Opens the log in the folder the front end set, else in the working folder;
// when that takes no file, in the user's state folder, and the front end is
// told where it is.
void openLogFile() {
  const std::string stem = std::string("VornkelDebugFile_") + engineColourName();
  loggedGame = joc.gamesStarted;
  if (!openDebugLogFile(joc.options.debugLogFolder, stem).empty()) return;
  const std::string state = platform::userStateFolder();
  if (state.empty()) return;
  const std::string path = openDebugLogFile(state, stem);
  if (!path.empty()) frontend->tellLogPlace(path.c_str());
}

} // namespace

// Named after the engine's colour. Without a log (the option off, no folder
// that takes a file) the engine plays on and every log line is dropped. An
// analysis in the first wait may have opened it already: it stays open then.
void openDebugLog() {
  if (debug_file == nullptr && joc.options.debugLog) openLogFile();
  debugLog("VornkelEngine is playing %s\n", engineColourName());
}

void startNewGameLog() {
  closeDebugLogFile();
  openDebugLog();
}

namespace {

// Once the move is out, the search's memory past what an idle engine keeps
// goes back to the system: the answer does not wait for it.
void sendEngineMove(char* san) {
  frontend->sendMove(san);
  std::free(san);
  mind.releaseIdleMemory();
}

// Waits until the engine is to move again. A reply that ended the wait is
// logged under `heading`; a "go" ends it with nothing to log.
void takeOpponentReply(const char* heading) {
  debugLog("Obtinem mutarea adversarului...\n");
  char* san = frontend->waitForNextTurn();
  // A game the front end started meanwhile (UCI) gets a log of its own,
  // which the reply already belongs to.
  if (joc.gamesStarted != loggedGame) startNewGameLog();
  if (san == nullptr) return;
  debugLog("%s%s\n", heading, san);
  joc.currentBoard.printBoard();
  std::free(san);
}

// Whether this turn asks the book: while the book phase lasts, with the
// book on (OwnBook), unless the front end wants the position searched
// whatever the book has (an analysis).
bool asksTheBook() {
  return joc.inBook && joc.options.ownBook && frontend->bookTurn() != BookTurn::SearchOnly;
}

// A front end that shows an evaluation of every position gets a search of
// the book's position too, within the move's budget. It runs after the
// book's lookup, so that the book draws from the random generator as it
// does without it; its move is dropped and the front end told the book's.
void searchBesideBookMove(const char* san) {
  std::free(mind.getSanNegaMax());
  frontend->tellBookMove(san);
}

// One book move; false once the book has nothing, which ends the book phase.
bool playBookMove(Book& book) {
  char* san = book.getNextMove(joc.currentBoard, joc.gameColor);
  if (san == nullptr) {
    debugLog("Exiting OPENINGS Area!\n\n");
    joc.inBook = false;
    return false;
  }
  if (frontend->bookTurn() == BookTurn::SearchAndPlay) searchBesideBookMove(san);
  joc.playEngineMove(san);
  joc.moveCount += 1;
  sendEngineMove(san);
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

// One searched move. When the engine had no legal move the search has
// already told the front end and ended the game; nothing is applied or sent.
void playSearchedMove() {
  debugLog(joc.gameColor == 1 ? "Engine WHITE:\n" : "Engine BLACK:\n");
  char* san = mind.getSanNegaMax();
  if (san == nullptr) return;
  joc.playEngineMove(san);
  debugLog("Mutarea este %s \n", san);
  countSearchedMove();
  sendEngineMove(san);
}

// The engine's move and the wait after it. The reply is logged by the
// phase the move was made in.
void playTurn(Book& book) {
  if (asksTheBook() && playBookMove(book)) {
    takeOpponentReply("Mutare adversar:");
    return;
  }
  playSearchedMove();
  takeOpponentReply("Tabla curenta dupa mutarea adversarului:");
}

} // namespace

void playGame() {
  takeFirstInstruction();
  openDebugLog();
  Book book; // one book for the whole process
  for (;;) playTurn(book);
}
