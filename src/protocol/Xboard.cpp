// The XBoard (CECP) adapter, versions 1 and 2. It turns the front end's
// lines into changes of the game's state and the engine's moves into lines;
// the chess is the game's (driver/game/Game.h).
//
// Handshake: lines are dropped until "protover 2" (or later), which the
// features answer; their reply is never awaited. A version-1 front end says
// "xboard" (or "xboard\r\n") and then its first command without a protover:
// that line ends the handshake, and the first wait obeys it.
//
// Both waits last until the engine is to move: "go", or a legal move while
// the engine plays (not in force mode, the game not over, no analysis).
// Each line is tried against the rules in the order of this table (RULES,
// below; a unit test holds the first column to it), and the first that
// matches takes it. A whole-line rule matches only the full line, line end
// included; a word rule matches the line's first word.
//
//   +----------+---------------+-------+------+----------------------------------+
//   | word     | matches       | first | move | effect                           |
//   |          |               | wait  | wait |                                  |
//   +----------+---------------+-------+------+----------------------------------+
//   | usermove | 'u' first and | yes   | yes  | the second word is the move, for |
//   |          | "usermove" in |       |      | the side on move. Not legal:     |
//   |          | the line      |       |      | "Illegal move: TEXT". Legal:     |
//   |          |               |       |      | applied; in force mode, after    |
//   |          |               |       |      | the game's end or in analysis    |
//   |          |               |       |      | the wait goes on, else the       |
//   |          |               |       |      | engine takes the side on move    |
//   |          |               |       |      | and the wait ends                |
//   | force    | whole line    | yes   | yes  | forceMode = true                 |
//   | computer | whole line    | yes   | no   | no effect                        |
//   | white    | whole line    | yes   | yes  | sideToMove = 1, gameColor = 0    |
//   | black    | whole line    | yes   | yes  | sideToMove = 0, gameColor = 1    |
//   | new      | whole line    | yes   | yes  | start position, white on move,   |
//   |          |               |       |      | no history, gameColor = 0,       |
//   |          |               |       |      | forceMode = false, the game on,  |
//   |          |               |       |      | no "sd" limit; the move counter  |
//   |          |               |       |      | and the phase (book, search) go  |
//   |          |               |       |      | on                               |
//   | quit     | whole line    | yes   | yes  | exit status 0                    |
//   | go       | whole line    | yes   | yes  | unless the game is over: no      |
//   |          |               |       |      | analysis, forceMode = false,     |
//   |          |               |       |      | gameColor = sideToMove; the wait |
//   |          |               |       |      | ends. Over, on a board without a |
//   |          |               |       |      | legal move: the line that ended  |
//   |          |               |       |      | the game, again                  |
//   | undo     | whole line    | yes   | yes  | the last move taken back         |
//   | remove   | whole line    | yes   | yes  | the last two moves taken back    |
//   | post     | whole line    | yes   | yes  | thinking lines on                |
//   | nopost   | whole line    | yes   | yes  | thinking lines off               |
//   | analyze  | whole line    | yes   | yes  | analysis: the position searched  |
//   |          |               |       |      | whenever it changes, thinking    |
//   |          |               |       |      | lines always, no move answered   |
//   | exit     | whole line    | yes   | yes  | the analysis ends                |
//   | .        | whole line    | yes   | yes  | in analysis: "stat01: ..." of    |
//   |          |               |       |      | the last one                     |
//   | hint     | whole line    | yes   | yes  | "Hint: MOVE" for the side on     |
//   |          |               |       |      | move (not in analysis)           |
//   | bk       | whole line    | yes   | yes  | the book's moves, then a blank   |
//   |          |               |       |      | line                             |
//   | setboard | first word    | yes   | yes  | the FEN's position, side on      |
//   |          |               |       |      | move, castling and en passant;   |
//   |          |               |       |      | no history. Refused: "Error      |
//   |          |               |       |      | (illegal position): setboard     |
//   |          |               |       |      | ...", and no analysis until the  |
//   |          |               |       |      | position changes                 |
//   | ping     | first word    | yes   | yes  | "pong N"                         |
//   | result   | first word    | yes   | yes  | the game is over                 |
//   | level    | first word    | yes   | yes  | the clock's period, base and     |
//   |          |               |       |      | increment, no "st"               |
//   |          |               |       |      | (protocol/ClockLines.h)          |
//   | st       | first word    | yes   | yes  | the clock's time of every move,  |
//   |          |               |       |      | no "level"                       |
//   | sd       | first word    | yes   | yes  | the last level searched          |
//   | protover | first word    | yes   | yes  | from 2 on: the features, and the |
//   |          |               |       |      | session speaks version 2         |
//   | accepted | first word    | yes   | yes  | "accepted san": SAN again        |
//   | rejected | first word    | yes   | yes  | "rejected san": coordinates      |
//   | memory   | first word    | yes   | yes  | options.treeMemoryMb = N, N > 0  |
//   | option   | first word    | yes   | yes  | "option NAME=VALUE": OwnBook,    |
//   |          |               |       |      | Debug Log (1 or 0), Debug Log    |
//   |          |               |       |      | Folder (a path) into options     |
//   | time     | "time" and no | yes   | yes  | engineTime = number after the    |
//   |          | "otim" in the |       |      | first word, logged as "Time      |
//   |          | line          |       |      | Xboard: %d"                      |
//   | otim     | "otim" in the | yes   | yes  | opponentTime = number after the  |
//   |          | line          |       |      | first word                       |
//   | MOVE     | a line of one | yes   | yes  | as usermove, for front ends that |
//   |          | word that     |       |      | send moves bare                  |
//   |          | reads as a    |       |      |                                  |
//   |          | move          |       |      |                                  |
//   | xboard random hard easy computer name rating draw ics cores egtpath nps   |
//   | ? variant                                                                 |
//   |          | first word    | yes   | yes  | known, left alone: no answer     |
//   +----------+---------------+-------+------+----------------------------------+
//   Any other whole line that is not blank: "Error (unknown command): TEXT".
//
// A clock line without a number after its first word changes nothing; so
// does a move line without a second word, and an undo or remove with fewer
// moves to take back. Lines are read in pieces of at most 39 characters
// during the handshake and 99 afterwards; each piece counts as a line of its
// own, except that a setboard or option line is read to its end. "\r\n"
// reads as "\n".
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

// What one session of the protocol keeps between lines; the handshake
// starts each session from a fresh one (in-process tests run many).
struct Session {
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
  // Set by a refused setboard, until the position changes again: the front
  // end no longer sees the engine's position, so no analysis is shown of it
  // (pychess clears its analysers with an empty board between positions).
  bool positionRefused = false;
  AnalysisSummary lastAnalysis;
  // Whether the piece just read goes on a line whose start an earlier piece
  // held: then it is no whole command.
  bool continuesALine = false;
  bool lastPieceEnded = true;
  // Set by a "go" that takes effect: the wait it was read in ends.
  bool goReceived = false;
};

Session session;

bool movesInCoordinates() { return !session.versionTwo || session.sanRejected; }

void turnCrLfIntoLf(char* line) {
  const size_t length = std::strlen(line);
  if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n') {
    line[length - 2] = '\n';
    line[length - 1] = '\0';
  }
}

// Reads one line, or its next piece of at most size - 1 characters. When
// the input is over the front end has gone, and so does the engine.
void readLineOrExit(char* line, int size) {
  if (!platform::readInputLine(line, size)) platform::endProcess(0);
  turnCrLfIntoLf(line);
  const size_t length = std::strlen(line);
  session.continuesALine = !session.lastPieceEnded;
  session.lastPieceEnded = length > 0 && line[length - 1] == '\n';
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

// "protover N" and its line end.
bool isProtoverLine(const char* line) {
  const size_t length = std::strlen(line);
  return startsWithWord(line, "protover") && length > 0 && line[length - 1] == '\n';
}

// The game's position has changed: analysed again while analysing.
void positionChanged() {
  session.analysisDue = session.analysing;
  session.positionRefused = false;
}

// A move line: the move for the side on move, when it is legal there. It
// ends the wait (handed over as a heap text) when the engine is to answer.
char* handleMove(Xboard& adapter, char* move) {
  if (!joc.playReceivedMove(move)) {
    adapter.illegalMoveEngineToXboard(move);
    debugLog("Mutare ilegala refuzata:%s\n", move);
    std::free(move);
    return nullptr;
  }
  positionChanged();
  if (joc.forceMode || joc.gameOver || session.analysing) {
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

// A line read to its end, however many pieces it takes.
std::string wholeLine(const char* piece) {
  std::string text = piece;
  char more[COMMAND_LINE_SIZE];
  while ((text.empty() || text.back() != '\n') && text.size() < SETBOARD_LINE_LIMIT) {
    if (!platform::readInputLine(more, COMMAND_LINE_SIZE)) break;
    turnCrLfIntoLf(more);
    text += more;
  }
  session.lastPieceEnded = !text.empty() && text.back() == '\n';
  return text;
}

// The line's first word when it reads as a move (SAN or coordinates), else
// empty: front ends that take no "usermove" send moves bare.
std::string bareMoveOf(const char* line) {
  const char* end = skipWord(line);
  if (end == line || (*end != '\0' && *end != '\n' && !isBlank(*end))) return "";
  const std::string word(line, static_cast<size_t>(end - line));
  return looksLikeMove(word.c_str()) ? word : "";
}

char* heapCopy(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) platform::endProcess(1);
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// How a rule of the command table tells its lines. The substring rules are
// the design's: a move line starts with 'u' and holds "usermove"; a time
// line holds "time" and no "otim"; an otim line holds "otim".
enum class Match {
  MoveLine,  // 'u'..."usermove"...: the second word is the move
  WholeLine, // the full line, line end included
  FirstWord, // the line's first word, with what follows it
  TimeLine,
  OtimLine,
  BareMove, // a line that is one move and nothing else
  Ignored,  // a first word the engine knows and leaves alone
};

using Handler = void (Xboard::*)(char*);

struct Rule {
  const char* word; // as the command table above names the line
  Match match;
  bool inFirstWait, inMoveWait;
  Handler handler; // null: recognised, no effect (moves have their own)
};

// The command table, in the order the rules are tried: the first that
// matches takes the line. A line no rule takes is answered as unknown.
const Rule RULES[] = {
    {"usermove", Match::MoveLine, true, true, nullptr},
    {"force", Match::WholeLine, true, true, &Xboard::forceCommandXboardToEngine},
    {"computer", Match::WholeLine, true, false, nullptr},
    {"white", Match::WholeLine, true, true, &Xboard::whiteCommandXBoardToEngine},
    {"black", Match::WholeLine, true, true, &Xboard::blackCommandXboardToEngine},
    {"new", Match::WholeLine, true, true, &Xboard::newCommandXboardToEngine},
    {"quit", Match::WholeLine, true, true, &Xboard::quitCommandXboardToEngine},
    {"go", Match::WholeLine, true, true, &Xboard::goCommandXboardToEngine},
    {"undo", Match::WholeLine, true, true, &Xboard::undoCommandXboardToEngine},
    {"remove", Match::WholeLine, true, true, &Xboard::removeCommandXboardToEngine},
    {"post", Match::WholeLine, true, true, &Xboard::postCommandXboardToEngine},
    {"nopost", Match::WholeLine, true, true, &Xboard::nopostCommandXboardToEngine},
    {"analyze", Match::WholeLine, true, true, &Xboard::analyzeCommandXboardToEngine},
    {"exit", Match::WholeLine, true, true, &Xboard::exitCommandXboardToEngine},
    {".", Match::WholeLine, true, true, &Xboard::statCommandXboardToEngine},
    {"hint", Match::WholeLine, true, true, &Xboard::hintCommandXboardToEngine},
    {"bk", Match::WholeLine, true, true, &Xboard::bkCommandXboardToEngine},
    {"setboard", Match::FirstWord, true, true, &Xboard::setboardCommandXboardToEngine},
    {"ping", Match::FirstWord, true, true, &Xboard::pingCommandXboardToEngine},
    {"result", Match::FirstWord, true, true, &Xboard::resultCommandXboardToEngine},
    {"level", Match::FirstWord, true, true, &Xboard::levelCommandXboardToEngine},
    {"st", Match::FirstWord, true, true, &Xboard::stCommandXboardToEngine},
    {"sd", Match::FirstWord, true, true, &Xboard::sdCommandXboardToEngine},
    {"protover", Match::FirstWord, true, true, &Xboard::protoverCommandXboardToEngine},
    {"accepted", Match::FirstWord, true, true, &Xboard::acceptedCommandXboardToEngine},
    {"rejected", Match::FirstWord, true, true, &Xboard::rejectedCommandXboardToEngine},
    {"memory", Match::FirstWord, true, true, &Xboard::memoryCommandXboardToEngine},
    {"option", Match::FirstWord, true, true, &Xboard::optionCommandXboardToEngine},
    {"time", Match::TimeLine, true, true, &Xboard::timeCommandXboardToEngine},
    {"otim", Match::OtimLine, true, true, &Xboard::otimCommandXboardToEngine},
    {"MOVE", Match::BareMove, true, true, nullptr},
    {"xboard", Match::Ignored, true, true, nullptr},
    {"random", Match::Ignored, true, true, nullptr},
    {"hard", Match::Ignored, true, true, nullptr},
    {"easy", Match::Ignored, true, true, nullptr},
    {"computer", Match::Ignored, true, true, nullptr},
    {"name", Match::Ignored, true, true, nullptr},
    {"rating", Match::Ignored, true, true, nullptr},
    {"draw", Match::Ignored, true, true, nullptr},
    {"ics", Match::Ignored, true, true, nullptr},
    {"cores", Match::Ignored, true, true, nullptr},
    {"egtpath", Match::Ignored, true, true, nullptr},
    {"nps", Match::Ignored, true, true, nullptr},
    {"?", Match::Ignored, true, true, nullptr},
    {"variant", Match::Ignored, true, true, nullptr},
};

bool isWholeLine(const char* line, const char* word) {
  const size_t length = std::strlen(word);
  return std::strncmp(line, word, length) == 0 && std::strcmp(line + length, "\n") == 0;
}

bool matches(const Rule& rule, const char* line) {
  switch (rule.match) {
  case Match::MoveLine:
    return line[0] == 'u' && std::strstr(line, "usermove") != nullptr;
  case Match::WholeLine:
    return isWholeLine(line, rule.word);
  case Match::FirstWord:
  case Match::Ignored:
    return startsWithWord(line, rule.word);
  case Match::TimeLine:
    return std::strstr(line, "time") != nullptr && std::strstr(line, "otim") == nullptr;
  case Match::OtimLine:
    return std::strstr(line, "otim") != nullptr;
  case Match::BareMove:
    return !bareMoveOf(line).empty();
  }
  return false;
}

bool obeyedIn(const Rule& rule, Wait wait) {
  return wait == Wait::First ? rule.inFirstWait : rule.inMoveWait;
}

// A setboard line (a FEN) and an option line (a folder's path) are read to
// their end.
bool readsWholeLine(const Rule& rule) {
  return rule.handler == &Xboard::setboardCommandXboardToEngine ||
         rule.handler == &Xboard::optionCommandXboardToEngine;
}

// Obeys the rule that took the line: a move that ends the wait, else null.
char* obey(Xboard& adapter, const Rule& rule, char* line, Wait wait) {
  if (rule.match == Match::MoveLine) return handleMoveLine(adapter, line);
  if (rule.match == Match::BareMove) return handleMove(adapter, heapCopy(bareMoveOf(line)));
  if (rule.handler == nullptr || !obeyedIn(rule, wait)) return nullptr;
  if (!readsWholeLine(rule)) {
    (adapter.*rule.handler)(line);
    return nullptr;
  }
  std::string text = wholeLine(line);
  (adapter.*rule.handler)(&text[0]);
  return nullptr;
}

// A line no rule took: answered as unknown when it is a whole line and not
// blank. A piece of a longer line, or a last line without its end, is not a
// whole command and gets nothing.
void answerUnknown(Xboard& adapter, const char* line) {
  const size_t length = std::strlen(line);
  if (length == 0 || line[length - 1] != '\n' || session.continuesALine) return;
  if (*skipBlanks(line) == '\0') return;
  adapter.unknownCommandEngineToXboard(line);
}

// The line read in one pass over the command table: a move that ends the
// wait, else null.
char* handleLine(Xboard& adapter, char* line, Wait wait) {
  for (const Rule& rule : RULES)
    if (matches(rule, line)) return obey(adapter, rule, line, wait);
  answerUnknown(adapter, line);
  return nullptr;
}

// While analysing, a position that changed is searched again.
void analyseWhenDue() {
  if (!session.analysing || !session.analysisDue || session.positionRefused ||
      engineServices == nullptr)
    return;
  session.analysisDue = false;
  session.lastAnalysis = engineServices->analyse();
}

// Obeys the first line of a version-1 session, which the handshake read.
char* handlePendingLine(Xboard& adapter, Wait wait) {
  if (session.pendingLine.empty()) return nullptr;
  char line[COMMAND_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s", session.pendingLine.c_str());
  session.pendingLine.clear();
  session.continuesALine = false;
  return handleLine(adapter, line, wait);
}

// Reads lines until the engine is to move: the move it answers (a heap
// text, already applied), or null after "go".
char* waitForEngineTurn(Xboard& adapter, Wait wait) {
  char line[COMMAND_LINE_SIZE];
  session.goReceived = false;
  if (char* move = handlePendingLine(adapter, wait)) return move;
  if (session.goReceived) return nullptr;
  analyseWhenDue();
  for (;;) {
    readLineOrExit(line, COMMAND_LINE_SIZE);
    char* move = handleLine(adapter, line, wait);
    if (move != nullptr || session.goReceived) return move;
    analyseWhenDue();
  }
}

} // namespace

std::vector<std::string> xboardCommandWords() {
  std::vector<std::string> words;
  for (const Rule& rule : RULES) words.push_back(rule.word);
  return words;
}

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
  session = Session{};
  char line[HANDSHAKE_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s", firstLine);
  turnCrLfIntoLf(line); // the session's later lines are read so too
  bool xboardSeen = false;
  for (bool first = true;; first = false) {
    if (!first) readLineOrExit(line, HANDSHAKE_LINE_SIZE);
    if (isProtoverLine(line)) {
      protoverCommandXboardToEngine(line);
      return;
    }
    if (xboardSeen) { // a version-1 front end: this line is its first command
      session.pendingLine = line;
      return;
    }
    xboardSeen = std::strcmp(line, "xboard\n") == 0;
  }
}

namespace {

const char* checkValue(bool on) { return on ? "1" : "0"; }

} // namespace

// The engine plays one game per process, so it asks the front end for a
// fresh process for every game (reuse=0). It analyses (analyze=1). It has
// no node limit (nps=0: a client then sends no "nps"), and its tree's memory
// is what "memory" sets. Its settings follow as options, with their values
// now.
void Xboard::initializeFeatures() {
  giveCommandToXboard("feature myname=\"VornkelEngine\" san=1 usermove=1\n");
  giveCommandToXboard("feature reuse=0 ping=1 setboard=1 analyze=1\n");
  giveCommandToXboard("feature nps=0 memory=1\n");
  const Options& options = joc.options;
  const std::string lines[] = {
      std::string("feature option=\"OwnBook -check ") + checkValue(options.ownBook) + "\"\n",
      std::string("feature option=\"Debug Log -check ") + checkValue(options.debugLog) + "\"\n",
      "feature option=\"Debug Log Folder -path " + options.debugLogFolder + "\"\n",
  };
  for (const std::string& line : lines) giveCommandToXboard(line.c_str());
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
  const std::string move = movesInCoordinates() ? playedMoveInCoordinates(san) : san;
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

namespace {

// The result of a game that `side` can no longer move in, as the engine
// states it after its own move.
const char* resultLine(uint8_t side, GameEnd end) {
  if (end == GameEnd::Stalemate) return "1/2-1/2 {Stalemate}\n";
  return side == BLACK ? "1-0 {White mates}\n" : "0-1 {Black mates}\n";
}

} // namespace

// The move, and the game's end when the move ends it: front ends that leave
// the rules to their engines (eboard) learn of the result only so.
void Xboard::sendMove(const char* san) {
  sendMoveToXboard(san);
  const uint8_t side = joc.sideToMove;
  if (joc.hasAnyMove(side)) return;
  giveCommandToXboard(resultLine(side, joc.endWithoutMove(side)));
  debugLog("Partida s-a terminat dupa mutarea noastra.\n");
}

// A move asked for after the game ended on the board: the line that ended
// it, as the engine said it then (its resignation or its claim when it had
// no move, the result when its own move left the other side none). A client
// that asks once more on the finished board (python-chess) waits for a line.
// After a "result" on a board with moves left there is nothing to say.
void Xboard::repeatGameEnd() {
  const uint8_t side = joc.sideToMove;
  if (joc.hasAnyMove(side)) return;
  const GameEnd end = joc.endWithoutMove(side);
  debugLog("Partida s-a terminat; rezultatul trimis din nou.\n");
  if (side != joc.gameColor)
    giveCommandToXboard(resultLine(side, end));
  else if (end == GameEnd::Checkmate)
    resignEngineToXboard();
  else
    stalemateEngineToXboard();
}

void Xboard::resign() { resignEngineToXboard(); }

void Xboard::claimStalemate() { stalemateEngineToXboard(); }

// A thinking line while the front end asked for them, and always in
// analysis; the score as xboard reads it, a mate as 100000 + N moves.
void Xboard::reportLevel(const LevelReport& report) {
  if (!joc.showThinking && !session.analysing) return;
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

void Xboard::tellLogPlace(const char* path) {
  const std::string line = std::string("# debug log: ") + path + "\n";
  giveCommandToXboard(line.c_str());
}

// --- analysis, hints and the book ------------------------------------------------

void Xboard::analyzeCommandXboardToEngine(char*) {
  session.analysing = session.analysisDue = true;
  debugLog("Analiza (analyze)\n");
}

void Xboard::exitCommandXboardToEngine(char*) {
  if (session.analysing) debugLog("Sfarsitul analizei (exit)\n");
  session.analysing = session.analysisDue = false;
}

// "stat01: TIME NODES DEPTH MOVESLEFT TOTALMOVES" of the last analysis: the
// search is over when the line is asked for, so no move is left.
void Xboard::statCommandXboardToEngine(char*) {
  if (!session.analysing) return;
  char line[120];
  std::snprintf(line, sizeof line, "stat01: %lld %lld %d 0 %d\n",
                static_cast<long long>(session.lastAnalysis.elapsedMs / 10),
                static_cast<long long>(session.lastAnalysis.nodes), session.lastAnalysis.level,
                session.lastAnalysis.rootMoves);
  giveCommandToXboard(line);
}

// The side on move's move as the engine sees it.
void Xboard::hintCommandXboardToEngine(char*) {
  if (session.analysing || engineServices == nullptr) return;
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

// The protocol's "new" also ends the depth limit of "sd"; the time control
// stays.
void Xboard::newCommandXboardToEngine(char*) {
  joc.newGame();
  joc.clock.depthLimit = 0;
  positionChanged();
}

void Xboard::forceCommandXboardToEngine(char*) { joc.forceMode = true; }

void Xboard::goCommandXboardToEngine(char*) {
  if (joc.gameOver) {
    repeatGameEnd();
    return;
  }
  session.analysing = session.analysisDue = false;
  joc.forceMode = false;
  joc.gameColor = joc.sideToMove;
  session.goReceived = true;
}

void Xboard::undoCommandXboardToEngine(char*) {
  if (!joc.takeBack(1)) return;
  debugLog("Mutare luata inapoi (undo)\n");
  positionChanged();
}

void Xboard::removeCommandXboardToEngine(char*) {
  if (!joc.takeBack(2)) return;
  debugLog("Doua mutari luate inapoi (remove)\n");
  positionChanged();
}

void Xboard::postCommandXboardToEngine(char*) { joc.showThinking = true; }

void Xboard::nopostCommandXboardToEngine(char*) { joc.showThinking = false; }

// A refused position is answered by the protocol's error line alone: a
// front end shows a "tellusererror" as a dialog (pychess, on the empty board
// it clears its analysers with), and the error line already tells it.
void Xboard::setboardCommandXboardToEngine(char* line) {
  const std::string fen = argumentsOf(line);
  if (joc.setPosition(fen.c_str())) {
    debugLog("Pozitie noua (setboard):%s\n", fen.c_str());
    positionChanged();
    return;
  }
  debugLog("Pozitie refuzata (setboard):%s\n", fen.c_str());
  session.positionRefused = true;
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
  session.versionTwo = true;
  initializeFeatures();
}

void Xboard::acceptedCommandXboardToEngine(char* line) {
  if (argumentsOf(line) == "san") session.sanRejected = false;
}

void Xboard::rejectedCommandXboardToEngine(char* line) {
  if (argumentsOf(line) == "san") session.sanRejected = true;
}

void Xboard::levelCommandXboardToEngine(char* line) {
  if (!readLevelLine(line, joc.clock)) return;
  debugLog("Level: %d moves a period, increment %d ms\n", joc.clock.periodMoves,
           static_cast<int>(joc.clock.incrementMs));
}

void Xboard::stCommandXboardToEngine(char* line) { readStLine(line, joc.clock); }

void Xboard::sdCommandXboardToEngine(char* line) { readSdLine(line, joc.clock); }

// "memory N": the tree's memory cap, N MiB, read when a search starts.
void Xboard::memoryCommandXboardToEngine(char* line) {
  int32_t megabytes = 0;
  if (!readNumberAfterFirstWord(line, &megabytes) || megabytes <= 0) return;
  joc.options.treeMemoryMb = megabytes;
  debugLog("Memoria arborelui (memory): %d MB\n", megabytes);
}

namespace {

// A check option's value, 1 or 0; false for anything else.
bool readCheckValue(const std::string& value, bool& setting) {
  if (value != "1" && value != "0") return false;
  setting = value == "1";
  return true;
}

} // namespace

// "option NAME=VALUE", for the settings the features offer. A name the
// engine does not offer, or a value that does not fit it, changes nothing.
void Xboard::optionCommandXboardToEngine(char* line) {
  const std::string setting = argumentsOf(line);
  const size_t equals = setting.find('=');
  if (equals == std::string::npos) return;
  const std::string name = setting.substr(0, equals), value = setting.substr(equals + 1);
  Options& options = joc.options;
  bool taken = false;
  if (name == "OwnBook") taken = readCheckValue(value, options.ownBook);
  if (name == "Debug Log") taken = readCheckValue(value, options.debugLog);
  if (name == "Debug Log Folder") {
    options.debugLogFolder = value;
    taken = true;
  }
  if (taken) debugLog("Optiune (option): %s\n", setting.c_str());
}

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
