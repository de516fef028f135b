// The XBoard (CECP v2) adapter. It turns the front end's lines into changes
// of the game's state and the engine's moves into lines; it knows no chess.
//
// Handshake: every line is dropped until "protover 2"; then the features
// are announced and the reply to them is never awaited.
//
// Commands, tested in this order; a move line ends the tests at once. A
// whole-line command matches only the full line, line end included.
//
//   +--------------------+-------+------+--------------------------------------+
//   | line               | first | move | effect                               |
//   |                    | wait  | wait |                                      |
//   +--------------------+-------+------+--------------------------------------+
//   | 'u'..."usermove"...| yes   | yes  | second word is the move: wait ends   |
//   | force              | yes   | yes  | forceMode = true (nothing reads it)  |
//   | computer           | yes   | no   | no effect                            |
//   | white              | yes   | yes  | sideToMove = 1, gameColor = 0        |
//   | black              | yes   | yes  | sideToMove = 0, gameColor = 1        |
//   | new                | yes   | yes  | start position, sideToMove = 1,      |
//   |                    |       |      | forceMode = false, gameColor = 0     |
//   | quit               | yes   | yes  | exit status 0                        |
//   | go                 | yes   | yes  | forceMode = false,                   |
//   |                    |       |      | gameColor = sideToMove; ends the     |
//   |                    |       |      | first wait (no move), not the other  |
//   | ..."time"... but   | no    | yes  | engineTime = number after the first  |
//   |   no "otim"        |       |      | word, logged as "Time Xboard: %d"    |
//   | ..."otim"...       | no    | yes  | opponentTime = number after the      |
//   |                    |       |      | first word                           |
//   | anything else      |       |      | ignored                              |
//   +--------------------+-------+------+--------------------------------------+
//
// A clock line without a number after its first word changes nothing. Lines
// are read in pieces of at most 39 characters during the handshake and 99
// afterwards; each piece counts as a line of its own. "\r\n" reads as "\n".
// The end of input means the front end has gone: the process ends with
// status 0.
#include "protocol/Xboard.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/Game.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"

namespace {

constexpr int HANDSHAKE_LINE_SIZE = 40; // 39 characters and the terminator
constexpr int COMMAND_LINE_SIZE = 100;  // 99 characters and the terminator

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
};

// What one line did to a wait: it brought a move (a heap text), or it was
// a "go" that ends the first wait.
struct LineOutcome {
  char* move = nullptr;
  bool endsFirstWait = false;
};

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
}

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

const char* skipWord(const char* text) {
  while (*text != '\0' && !isBlank(*text)) ++text;
  return text;
}

const char* skipBlanks(const char* text) {
  while (*text != '\0' && isBlank(*text)) ++text;
  return text;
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

// Reads the decimal number after the line's first word into `value`; false
// when no number follows. Figures beyond the range of int are clamped.
bool readNumberAfterFirstWord(const char* line, int32_t* value) {
  const char* start = skipWord(skipBlanks(line));
  char* end = nullptr;
  const long number = std::strtol(start, &end, 10);
  if (end == start) return false;
  if (number > INT_MAX)
    *value = INT_MAX;
  else if (number < INT_MIN)
    *value = INT_MIN;
  else
    *value = static_cast<int32_t>(number);
  return true;
}

bool isMoveLine(const char* line) { return line[0] == 'u' && std::strstr(line, "usermove"); }
bool isOtimLine(const char* line) { return std::strstr(line, "otim") != nullptr; }
bool isTimeLine(const char* line) { return std::strstr(line, "time") && !isOtimLine(line); }

bool obeyedIn(const Command& command, Wait wait) {
  return wait == Wait::First ? command.inFirstWait : command.inMoveWait;
}

LineOutcome handleMoveLine(const char* line) {
  LineOutcome outcome;
  outcome.move = copySecondWord(line);
  return outcome;
}

// Runs the whole-line command the line names; false when it names none.
bool handleWholeLineCommand(Xboard& adapter, char* line, Wait wait, LineOutcome* outcome) {
  for (const Command& command : COMMANDS) {
    if (std::strcmp(line, command.line) != 0) continue;
    if (!obeyedIn(command, wait)) return true;
    if (command.handler != nullptr) (adapter.*command.handler)(line);
    outcome->endsFirstWait =
        wait == Wait::First && command.handler == &Xboard::goCommandXboardToEngine;
    return true;
  }
  return false;
}

void handleClockLine(Xboard& adapter, char* line, Wait wait) {
  if (wait != Wait::Move) return;
  if (isTimeLine(line))
    adapter.timeCommandXboardToEngine(line);
  else if (isOtimLine(line))
    adapter.otimCommandXboardToEngine(line);
}

LineOutcome handleLine(Xboard& adapter, char* line, Wait wait) {
  if (isMoveLine(line)) return handleMoveLine(line);
  LineOutcome outcome;
  if (!handleWholeLineCommand(adapter, line, wait, &outcome)) handleClockLine(adapter, line, wait);
  return outcome;
}

} // namespace

Xboard xboard;

Xboard::Xboard() {}

int Xboard::initialize() {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  char line[HANDSHAKE_LINE_SIZE];
  do {
    readLineOrExit(line, HANDSHAKE_LINE_SIZE);
  } while (std::strcmp(line, "protover 2\n") != 0);
  initializeFeatures();
  return 1;
}

// The engine plays one game per process, so it asks the front end for a
// fresh process for every game (reuse=0).
void Xboard::initializeFeatures() {
  giveCommandToXboard("feature myname=\"VornkelEngine\" san=1 usermove=1\n");
  giveCommandToXboard("feature reuse=0\n");
  giveCommandToXboard("feature done=1\n");
}

int Xboard::giveCommandToXboard(const char* text) {
  std::fputs(text, stdout);
  return 0;
}

char* Xboard::getFirstMove() {
  char line[COMMAND_LINE_SIZE];
  for (;;) {
    readLineOrExit(line, COMMAND_LINE_SIZE);
    const LineOutcome outcome = handleLine(*this, line, Wait::First);
    if (outcome.move != nullptr) return outcome.move;
    if (outcome.endsFirstWait) return nullptr;
  }
}

char* Xboard::getMoveFromXboard() {
  char line[COMMAND_LINE_SIZE];
  for (;;) {
    readLineOrExit(line, COMMAND_LINE_SIZE);
    const LineOutcome outcome = handleLine(*this, line, Wait::Move);
    if (outcome.move != nullptr) return outcome.move;
  }
}

void Xboard::sendMoveToXboard(const char* san) {
  const std::string line = std::string("move ") + san + "\n";
  giveCommandToXboard(line.c_str());
}

void Xboard::resignEngineToXboard() {
  giveCommandToXboard(joc.gameColor == 0 ? "1-0 {BLACK resigns}\n" : "0-1 {WHITE resigns}\n");
}

void Xboard::stalemateEngineToXboard() { giveCommandToXboard("1/2-1/2 {Stalemate}\n"); }

void Xboard::newCommandXboardToEngine(char*) {
  joc.gameReset();
  joc.sideToMove = 1;
  joc.forceMode = false;
  joc.gameColor = 0;
}

void Xboard::forceCommandXboardToEngine(char*) { joc.forceMode = true; }

void Xboard::goCommandXboardToEngine(char*) {
  joc.forceMode = false;
  joc.gameColor = joc.sideToMove;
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
  int32_t centiseconds = 0;
  if (!readNumberAfterFirstWord(line, &centiseconds)) return;
  joc.engineTime = centiseconds;
  debugLog("Time Xboard: %d", centiseconds);
}

void Xboard::otimCommandXboardToEngine(char* line) {
  int32_t centiseconds = 0;
  if (readNumberAfterFirstWord(line, &centiseconds)) joc.opponentTime = centiseconds;
}

// Reads the line's second word into a scratch buffer and returns the count
// of words the scanner took. The game does not use it.
int Xboard::moveCommandXboardToEngine(char* line) {
  char word[32];
  return std::sscanf(line, "%*s %31s", word);
}

void Xboard::illegalMoveEngineToXboard(char*) {}
