// The XBoard (CECP v2) adapter. It turns the front end's lines into changes
// of the game's state and the engine's moves into lines; the chess is the
// game's (driver/Game.h).
//
// Handshake: every line is dropped until "protover 2"; then the features
// are announced and the reply to them is never awaited.
//
// Both waits last until the engine is to move: "go", or a legal move while
// the engine plays (not in force mode, the game not over). Commands, tested
// in this order; a move line ends the tests at once. A whole-line command
// matches only the full line, line end included; a word command matches the
// line's first word.
//
//   +--------------------+-------+------+--------------------------------------+
//   | line               | first | move | effect                               |
//   |                    | wait  | wait |                                      |
//   +--------------------+-------+------+--------------------------------------+
//   | 'u'..."usermove"...| yes   | yes  | second word is the move, for the     |
//   |                    |       |      | side on move. Not legal there:       |
//   |                    |       |      | "Illegal move: TEXT", nothing else.  |
//   |                    |       |      | Legal: applied, the side flips; in   |
//   |                    |       |      | force mode or after the game's end   |
//   |                    |       |      | the wait goes on, else the engine    |
//   |                    |       |      | takes the side on move: wait ends    |
//   | force              | yes   | yes  | forceMode = true                     |
//   | computer           | yes   | no   | no effect                            |
//   | white              | yes   | yes  | sideToMove = 1, gameColor = 0        |
//   | black              | yes   | yes  | sideToMove = 0, gameColor = 1        |
//   | new                | yes   | yes  | start position, white on move, no    |
//   |                    |       |      | history, gameColor = 0, forceMode =  |
//   |                    |       |      | false, the game on; the move counter |
//   |                    |       |      | and the phase (book, search) go on   |
//   | quit               | yes   | yes  | exit status 0                        |
//   | go                 | yes   | yes  | unless the game is over: forceMode = |
//   |                    |       |      | false, gameColor = sideToMove; wait  |
//   |                    |       |      | ends                                 |
//   | undo               | yes   | yes  | the last move taken back             |
//   | remove             | yes   | yes  | the last two moves taken back        |
//   | post, nopost       | yes   | yes  | thinking lines on, off               |
//   | setboard FEN       | yes   | yes  | the FEN's position, side on move,    |
//   |                    |       |      | castling and en passant; no history. |
//   |                    |       |      | Refused: "tellusererror Illegal      |
//   |                    |       |      | position", "Error (illegal           |
//   |                    |       |      | position): setboard ...", unchanged  |
//   | ping N             | yes   | yes  | "pong N"                             |
//   | result ...         | yes   | yes  | the game is over                     |
//   | ..."time"... but   | yes   | yes  | engineTime = number after the first  |
//   |   no "otim"        |       |      | word, logged as "Time Xboard: %d"    |
//   |                    |       |      | (the first wait has no log yet)      |
//   | ..."otim"...       | yes   | yes  | opponentTime = number after the      |
//   |                    |       |      | first word                           |
//   | anything else      |       |      | ignored                              |
//   +--------------------+-------+------+--------------------------------------+
//
// A clock line without a number after its first word changes nothing; so
// does a move line without a second word, and an undo or remove with fewer
// moves to take back. Lines are read in pieces of at most 39 characters
// during the handshake and 99 afterwards; each piece counts as a line of its
// own, except that a setboard line is read to its end. "\r\n" reads as "\n".
// The end of input means the front end has gone: the process ends with
// status 0.
#include "protocol/Xboard.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/MoveNotation.h"
#include "driver/game/Game.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "protocol/Adapters.h"
#include "protocol/ClockLines.h"
#include "protocol/LineText.h"

namespace {

constexpr int HANDSHAKE_LINE_SIZE = 40; // 39 characters and the terminator
constexpr int COMMAND_LINE_SIZE = 100;  // 99 characters and the terminator
constexpr size_t SETBOARD_LINE_LIMIT = 1000;

enum class Wait { First, Move };

using Handler = void (Xboard::*)(char*);

struct Command {
  const char* line;
  bool inFirstWait;
  bool inMoveWait;
  Handler handler; // null: recognised, no effect
};

const Command COMMANDS[] = {
    {"force\n", true, true, &Xboard::forceCommandXboardToEngine},
    {"computer\n", true, false, nullptr},
    {"white\n", true, true, &Xboard::whiteCommandXBoardToEngine},
    {"black\n", true, true, &Xboard::blackCommandXboardToEngine},
    {"new\n", true, true, &Xboard::newCommandXboardToEngine},
    {"quit\n", true, true, &Xboard::quitCommandXboardToEngine},
    {"go\n", true, true, &Xboard::goCommandXboardToEngine},
    {"undo\n", true, true, &Xboard::undoCommandXboardToEngine},
    {"remove\n", true, true, &Xboard::removeCommandXboardToEngine},
    {"post\n", true, true, &Xboard::postCommandXboardToEngine},
    {"nopost\n", true, true, &Xboard::nopostCommandXboardToEngine},
    {"analyze\n", true, true, &Xboard::analyzeCommandXboardToEngine},
    {"exit\n", true, true, &Xboard::exitCommandXboardToEngine},
    {".\n", true, true, &Xboard::statCommandXboardToEngine},
    {"hint\n", true, true, &Xboard::hintCommandXboardToEngine},
    {"bk\n", true, true, &Xboard::bkCommandXboardToEngine},
};

// Commands named by their first word, with what follows it; obeyed in both
// waits.
struct WordCommand {
  const char* word;
  Handler handler;
};

const WordCommand WORD_COMMANDS[] = {
    {"setboard", &Xboard::setboardCommandXboardToEngine},
    {"ping", &Xboard::pingCommandXboardToEngine},
    {"result", &Xboard::resultCommandXboardToEngine},
    {"level", &Xboard::levelCommandXboardToEngine},
    {"st", &Xboard::stCommandXboardToEngine},
    {"sd", &Xboard::sdCommandXboardToEngine},
    {"protover", &Xboard::protoverCommandXboardToEngine},
    {"accepted", &Xboard::acceptedCommandXboardToEngine},
    {"rejected", &Xboard::rejectedCommandXboardToEngine},
};

// Commands of the protocol that the engine knows and leaves without effect
// or answer, by their first word. Any other line gets "Error (unknown
// command): ...".
const char* const IGNORED_WORDS[] = {"xboard", "random",  "hard",   "easy", "computer",
                                     "name",   "rating",  "draw",   "ics",  "memory",
                                     "cores",  "egtpath", "option", "?",    "variant"};

// Set by "protover 2" (or later): features were announced. Without it the
// front end speaks version 1 of the protocol, which knows no SAN.
bool versionTwo = false;
// Set by "rejected san": the front end wants coordinates.
bool sanRejected = false;
// The first line of a version-1 session, read by the handshake and obeyed
// by the first wait.
std::string pendingLine;
// Analysis ("analyze" to "exit"): the position is searched whenever it
// changes, and its moves are never answered.
bool analysing = false;
bool analysisDue = false;
AnalysisSummary lastAnalysis;

bool movesInCoordinates() { return !versionTwo || sanRejected; }

void turnCrLfIntoLf(char* line) {
  const size_t length = std::strlen(line);
  if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n') {
    line[length - 2] = '\n';
    line[length - 1] = '\0';
  }
}

// Whether the piece just read goes on a line whose start an earlier piece
// held: then it is no whole command.
bool continuesALine = false;
bool lastPieceEnded = true;

// Reads one line, or its next piece of at most size - 1 characters. When
// the input is over the front end has gone, and so does the engine.
void readLineOrExit(char* line, int size) {
  if (!platform::readInputLine(line, size)) platform::endProcess(0);
  turnCrLfIntoLf(line);
  const size_t length = std::strlen(line);
  continuesALine = !lastPieceEnded;
  lastPieceEnded = length > 0 && line[length - 1] == '\n';
}

// The second blank-separated word of the line as a new heap text, as long
// as it is; null when the line has no second word.
char* copySecondWord(const char* line) {
  const char* word = skipBlanks(skipWord(line));
  const size_t length = static_cast<size_t>(skipWord(word) - word);
  if (length == 0) return nullptr;
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) platform::endProcess(1);
  std::memcpy(copy, word, length);
  copy[length] = '\0';
  return copy;
}

bool isMoveLine(const char* line) { return line[0] == 'u' && std::strstr(line, "usermove"); }
bool isOtimLine(const char* line) { return std::strstr(line, "otim") != nullptr; }
bool isTimeLine(const char* line) { return std::strstr(line, "time") && !isOtimLine(line); }

// "protover N" and its line end.
bool isProtoverLine(const char* line) {
  const size_t length = std::strlen(line);
  return startsWithWord(line, "protover") && length > 0 && line[length - 1] == '\n';
}

bool obeyedIn(const Command& command, Wait wait) {
  return wait == Wait::First ? command.inFirstWait : command.inMoveWait;
}

// The line's first word as a new heap text, when it reads as a move (SAN or
// coordinates): front ends that take no "usermove" send moves bare.
char* bareMoveOf(const char* line) {
  const char* end = skipWord(line);
  if (end == line || (*end != '\0' && *end != '\n' && !isBlank(*end))) return nullptr;
  const std::string word(line, static_cast<size_t>(end - line));
  if (!looksLikeMove(word.c_str())) return nullptr;
  char* copy = static_cast<char*>(std::malloc(word.size() + 1));
  if (copy == nullptr) platform::endProcess(1);
  std::memcpy(copy, word.c_str(), word.size() + 1);
  return copy;
}

// A move line: the move for the side on move, when it is legal there. It
// ends the wait (handed over as a heap text) when the engine is to answer.
char* handleMove(Xboard& adapter, char* move) {
  if (!joc.playReceivedMove(move)) {
    adapter.illegalMoveEngineToXboard(move);
    debugLog("Mutare ilegala refuzata:%s\n", move);
  } else if (joc.forceMode || joc.gameOver || analysing) {
    analysisDue = analysing;
    debugLog("Mutare fara raspuns (force):%s\n", move);
  } else {
    joc.gameColor = joc.sideToMove; // the engine plays the side now on move
    return move;
  }
  std::free(move);
  return nullptr;
}

char* handleMoveLine(Xboard& adapter, const char* line) {
  char* move = copySecondWord(line);
  return move == nullptr ? nullptr : handleMove(adapter, move);
}

bool isIgnoredCommand(const char* line) {
  for (const char* word : IGNORED_WORDS)
    if (startsWithWord(line, word)) return true;
  return false;
}

// A whole line that no rule took: silent when it is blank or a command the
// engine leaves alone, else answered as unknown. A piece of a longer line,
// or a last line without its end, is not a whole command and gets nothing.
void handleOtherLine(Xboard& adapter, const char* line) {
  const size_t length = std::strlen(line);
  if (length == 0 || line[length - 1] != '\n' || continuesALine) return;
  if (*skipBlanks(line) == '\0' || isIgnoredCommand(line)) return;
  adapter.unknownCommandEngineToXboard(line);
}

// Runs the whole-line command the line names; false when it names none.
bool handleWholeLineCommand(Xboard& adapter, char* line, Wait wait) {
  for (const Command& command : COMMANDS) {
    if (std::strcmp(line, command.line) != 0) continue;
    if (obeyedIn(command, wait) && command.handler != nullptr) (adapter.*command.handler)(line);
    return true;
  }
  return false;
}

// A setboard line is read to its end, however many pieces it takes.
std::string wholeLine(const char* piece) {
  std::string text = piece;
  char more[COMMAND_LINE_SIZE];
  while ((text.empty() || text.back() != '\n') && text.size() < SETBOARD_LINE_LIMIT) {
    if (!platform::readInputLine(more, COMMAND_LINE_SIZE)) break;
    turnCrLfIntoLf(more);
    text += more;
  }
  lastPieceEnded = !text.empty() && text.back() == '\n';
  return text;
}

// Runs the word command the line starts with; false when it names none.
bool handleWordCommand(Xboard& adapter, const char* line) {
  for (const WordCommand& command : WORD_COMMANDS) {
    if (!startsWithWord(line, command.word)) continue;
    std::string text =
        command.handler == &Xboard::setboardCommandXboardToEngine ? wholeLine(line) : line;
    (adapter.*command.handler)(&text[0]);
    return true;
  }
  return false;
}

bool handleClockLine(Xboard& adapter, char* line) {
  if (isTimeLine(line))
    adapter.timeCommandXboardToEngine(line);
  else if (isOtimLine(line))
    adapter.otimCommandXboardToEngine(line);
  else
    return false;
  return true;
}

// A move that ends the wait, else null.
char* handleLine(Xboard& adapter, char* line, Wait wait) {
  if (isMoveLine(line)) return handleMoveLine(adapter, line);
  if (handleWholeLineCommand(adapter, line, wait) || handleWordCommand(adapter, line) ||
      handleClockLine(adapter, line))
    return nullptr;
  if (char* move = bareMoveOf(line)) return handleMove(adapter, move);
  handleOtherLine(adapter, line);
  return nullptr;
}

// While analysing, a position that changed is searched again.
void analyseWhenDue() {
  if (!analysing || !analysisDue || engineServices == nullptr) return;
  analysisDue = false;
  lastAnalysis = engineServices->analyse();
}

// Obeys the first line of a version-1 session, which the handshake read.
char* handlePendingLine(Xboard& adapter, Wait wait) {
  if (pendingLine.empty()) return nullptr;
  char line[COMMAND_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s", pendingLine.c_str());
  pendingLine.clear();
  continuesALine = false;
  return handleLine(adapter, line, wait);
}

// Set by a "go" that takes effect: the wait it was read in ends.
bool goReceived = false;

// Reads lines until the engine is to move: the move it answers (a heap
// text, already applied), or null after "go".
char* waitForEngineTurn(Xboard& adapter, Wait wait) {
  char line[COMMAND_LINE_SIZE];
  goReceived = false;
  if (char* move = handlePendingLine(adapter, wait)) return move;
  if (goReceived) return nullptr;
  analyseWhenDue();
  for (;;) {
    readLineOrExit(line, COMMAND_LINE_SIZE);
    char* move = handleLine(adapter, line, wait);
    if (move != nullptr || goReceived) return move;
    analyseWhenDue();
  }
}

} // namespace

Xboard xboard;

Xboard::Xboard() {}

int Xboard::initialize() {
  unbufferStandardStreams();
  char line[HANDSHAKE_LINE_SIZE];
  readLineOrExit(line, HANDSHAKE_LINE_SIZE);
  initialize(line);
  return 1; // the design's: answered
}

void Xboard::initialize(const char* firstLine) {
  // A new session: nothing of an earlier one (in-process tests run many).
  versionTwo = sanRejected = analysing = analysisDue = false;
  pendingLine.clear();
  lastPieceEnded = true;
  char line[HANDSHAKE_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s", firstLine);
  bool xboardSeen = false;
  for (bool first = true;; first = false) {
    if (!first) readLineOrExit(line, HANDSHAKE_LINE_SIZE);
    if (isProtoverLine(line)) {
      protoverCommandXboardToEngine(line);
      return;
    }
    if (xboardSeen) { // a version-1 front end: this line is its first command
      pendingLine = line;
      return;
    }
    xboardSeen = std::strcmp(line, "xboard\n") == 0;
  }
}

// The engine plays one game per process, so it asks the front end for a
// fresh process for every game (reuse=0). It analyses (analyze=1).
void Xboard::initializeFeatures() {
  giveCommandToXboard("feature myname=\"VornkelEngine\" san=1 usermove=1\n");
  giveCommandToXboard("feature reuse=0 ping=1 setboard=1 analyze=1\n");
  giveCommandToXboard("feature done=1\n");
}

int Xboard::giveCommandToXboard(const char* text) {
  std::fputs(text, stdout);
  return 0; // the design's: nothing can fail
}

char* Xboard::getFirstMove() { return waitForEngineTurn(*this, Wait::First); }

char* Xboard::getMoveFromXboard() { return waitForEngineTurn(*this, Wait::Move); }

// The move as the front end reads it: SAN once it has taken the features,
// coordinates for a version-1 front end or one that rejected SAN. The move
// has been played already; the position before it is the game's.
void Xboard::sendMoveToXboard(const char* san) {
  const std::string move = movesInCoordinates() ? engineMoveInCoordinates(san) : san;
  const std::string line = "move " + move + "\n";
  giveCommandToXboard(line.c_str());
}

void Xboard::resignEngineToXboard() {
  giveCommandToXboard(joc.gameColor == 0 ? "1-0 {BLACK resigns}\n" : "0-1 {WHITE resigns}\n");
}

void Xboard::stalemateEngineToXboard() { giveCommandToXboard("1/2-1/2 {Stalemate}\n"); }

// --- the engine's side of the front end ----------------------------------------

char* Xboard::waitForFirstTurn() { return getFirstMove(); }

char* Xboard::waitForNextTurn() { return getMoveFromXboard(); }

// The move, and the game's end when the move ends it: front ends that leave
// the rules to their engines (eboard) learn of the result only so.
void Xboard::sendMove(const char* san) {
  sendMoveToXboard(san);
  const uint8_t side = joc.sideToMove;
  if (joc.hasAnyMove(side)) return;
  if (joc.endWithoutMove(side) == GameEnd::Checkmate)
    giveCommandToXboard(side == BLACK ? "1-0 {White mates}\n" : "0-1 {Black mates}\n");
  else
    giveCommandToXboard("1/2-1/2 {Stalemate}\n");
  debugLog("Partida s-a terminat dupa mutarea noastra.\n");
}

void Xboard::resign() { resignEngineToXboard(); }

void Xboard::claimStalemate() { stalemateEngineToXboard(); }

// A thinking line while the front end asked for them, and always in
// analysis; the score as xboard reads it, a mate as 100000 + N moves.
void Xboard::reportLevel(const LevelReport& report) {
  if (!joc.showThinking && !analysing) return;
  constexpr int32_t MATE_SHOWN = 100000;
  int32_t score = report.score;
  if (report.mateMoves > 0) score = MATE_SHOWN + report.mateMoves;
  if (report.mateMoves < 0) score = -MATE_SHOWN + report.mateMoves;
  const std::string& move = movesInCoordinates() ? report.coordinates : report.san;
  thinkingEngineToXboard(report.level, score, report.elapsedMs / 10, report.nodes, move.c_str());
}

void Xboard::tellUserError(const char* text) {
  const std::string line = std::string("tellusererror ") + text + "\n";
  giveCommandToXboard(line.c_str());
}

// --- analysis, hints and the book ------------------------------------------------

void Xboard::analyzeCommandXboardToEngine(char*) {
  analysing = analysisDue = true;
  debugLog("Analiza (analyze)\n");
}

void Xboard::exitCommandXboardToEngine(char*) {
  if (analysing) debugLog("Sfarsitul analizei (exit)\n");
  analysing = analysisDue = false;
}

// "stat01: TIME NODES DEPTH MOVESLEFT TOTALMOVES" of the last analysis: the
// search is over when the line is asked for, so no move is left.
void Xboard::statCommandXboardToEngine(char*) {
  if (!analysing) return;
  char line[120];
  std::snprintf(line, sizeof line, "stat01: %lld %lld %d 0 %d\n",
                static_cast<long long>(lastAnalysis.elapsedMs / 10),
                static_cast<long long>(lastAnalysis.nodes), lastAnalysis.level,
                lastAnalysis.rootMoves);
  giveCommandToXboard(line);
}

// The side on move's move as the engine sees it.
void Xboard::hintCommandXboardToEngine(char*) {
  if (analysing || engineServices == nullptr) return;
  char* san = engineServices->hint();
  if (san == nullptr) return;
  std::string move = san;
  if (movesInCoordinates()) {
    const std::string coordinates = coordinatesOfSan(joc.currentBoard, joc.sideToMove, san);
    if (!coordinates.empty()) move = coordinates;
  }
  std::free(san);
  giveCommandToXboard(("Hint: " + move + "\n").c_str());
}

// The book's moves for the position, a line each, then a blank line.
void Xboard::bkCommandXboardToEngine(char*) {
  if (engineServices == nullptr) return;
  const std::vector<std::string> moves = engineServices->bookMoves();
  if (moves.empty()) giveCommandToXboard(" no book move for this position\n");
  for (const std::string& move : moves) giveCommandToXboard(("  " + move + "\n").c_str());
  giveCommandToXboard("\n");
}

void Xboard::newCommandXboardToEngine(char*) {
  joc.newGame();
  analysisDue = analysing;
}

void Xboard::forceCommandXboardToEngine(char*) { joc.forceMode = true; }

void Xboard::goCommandXboardToEngine(char*) {
  if (joc.gameOver) return;
  analysing = analysisDue = false;
  joc.forceMode = false;
  joc.gameColor = joc.sideToMove;
  goReceived = true;
}

void Xboard::undoCommandXboardToEngine(char*) {
  if (!joc.takeBack(1)) return;
  debugLog("Mutare luata inapoi (undo)\n");
  analysisDue = analysing;
}

void Xboard::removeCommandXboardToEngine(char*) {
  if (!joc.takeBack(2)) return;
  debugLog("Doua mutari luate inapoi (remove)\n");
  analysisDue = analysing;
}

void Xboard::postCommandXboardToEngine(char*) { joc.showThinking = true; }

void Xboard::nopostCommandXboardToEngine(char*) { joc.showThinking = false; }

void Xboard::setboardCommandXboardToEngine(char* line) {
  const std::string fen = argumentsOf(line);
  if (joc.setPosition(fen.c_str())) {
    debugLog("Pozitie noua (setboard):%s\n", fen.c_str());
    analysisDue = analysing;
    return;
  }
  debugLog("Pozitie refuzata (setboard):%s\n", fen.c_str());
  giveCommandToXboard("tellusererror Illegal position\n");
  const std::string error = "Error (illegal position): " + withoutLineEnd(line) + "\n";
  giveCommandToXboard(error.c_str());
}

void Xboard::pingCommandXboardToEngine(char* line) {
  const std::string arguments = argumentsOf(line);
  const std::string pong = arguments.empty() ? "pong\n" : "pong " + arguments + "\n";
  giveCommandToXboard(pong.c_str());
}

void Xboard::resultCommandXboardToEngine(char*) { joc.gameOver = true; }

void Xboard::thinkingEngineToXboard(int32_t level, int32_t score, int64_t centiseconds,
                                    int64_t nodes, const char* pv) {
  char line[160];
  std::snprintf(line, sizeof line, "%d %d %lld %lld %s\n", level, score,
                static_cast<long long>(centiseconds), static_cast<long long>(nodes), pv);
  giveCommandToXboard(line);
}

void Xboard::whiteCommandXBoardToEngine(char*) {
  joc.sideToMove = 1;
  joc.gameColor = 0;
}

void Xboard::blackCommandXboardToEngine(char*) {
  joc.sideToMove = 0;
  joc.gameColor = 1;
}

void Xboard::quitCommandXboardToEngine(char*) { platform::endProcess(0); }

void Xboard::timeCommandXboardToEngine(char* line) {
  if (readTimeLine(line, joc.clock)) debugLog("Time Xboard: %d", joc.clock.engineTime);
}

void Xboard::otimCommandXboardToEngine(char* line) { readOtimLine(line, joc.clock); }

// "protover N": from version 2 on, the features (a version-1 session that
// receives it becomes a version-2 one).
void Xboard::protoverCommandXboardToEngine(char* line) {
  int32_t version = 0;
  if (!isProtoverLine(line) || !readNumberAfterFirstWord(line, &version) || version < 2) return;
  versionTwo = true;
  initializeFeatures();
}

void Xboard::acceptedCommandXboardToEngine(char* line) {
  if (argumentsOf(line) == "san") sanRejected = false;
}

void Xboard::rejectedCommandXboardToEngine(char* line) {
  if (argumentsOf(line) == "san") sanRejected = true;
}

void Xboard::levelCommandXboardToEngine(char* line) {
  if (!readLevelLine(line, joc.clock)) return;
  debugLog("Level: %d moves a period, increment %d ms\n", joc.clock.periodMoves,
           static_cast<int>(joc.clock.incrementMs));
}

void Xboard::stCommandXboardToEngine(char* line) { readStLine(line, joc.clock); }

void Xboard::sdCommandXboardToEngine(char* line) { readSdLine(line, joc.clock); }

void Xboard::unknownCommandEngineToXboard(const char* line) {
  const std::string error = "Error (unknown command): " + withoutLineEnd(line) + "\n";
  giveCommandToXboard(error.c_str());
}

// Reads the line's second word into a scratch buffer and returns the count
// of words the scanner took: the design's, kept with its name; the adapter
// reads its moves through its command table (docs/GLOSSARY.md).
int Xboard::moveCommandXboardToEngine(char* line) {
  char word[32];
  return std::sscanf(line, "%*s %31s", word);
}

void Xboard::illegalMoveEngineToXboard(char* move) {
  const std::string line = std::string("Illegal move: ") + move + "\n";
  giveCommandToXboard(line.c_str());
}
