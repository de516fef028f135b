// The engine as a UCI engine on arbitrary byte streams after its "uci" line:
// position, go, stop, isready and the rest in any order, the game loop
// playing through them, in a scratch folder with the project's key files
// (no book). Lines that would give a search time to spend are left out
// (wtime, movetime, infinite, depth above 4 make it long), so every search
// is the quick one of an empty clock or level 4; the input ends after 60
// go lines. Checked: no crash, an answer "readyok" for every "isready" the
// engine read, every "bestmove" a legal move of the side that was to move
// (or 0000 when it had none), and the position sound at every wait. A model
// of the position lines, a second game fed the same lines, says where each
// go stands: a move is taken only when it is written as the board's own
// writer of coordinates writes that move (lower case, the promotion letter
// on a promotion and on nothing else, no SAN), and a FEN the game cannot
// play from, or none, leaves no position. Each bestmove is then checked
// against the model's position, and after a refused position it must be
// 0000 after "info string no position".
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "BufferInput.h"
#include "GameReset.h"
#include "board/Fen.h"
#include "board/MoveNotation.h"
#include "board/MoveRules.h"
#include "board/SlidingAttacks.h"
#include "book/KeyFiles.h"
#include "driver/GameLoop.h"
#include "driver/game/Game.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "protocol/Frontend.h"

namespace {

using buffer_input::Ended;
using buffer_input::throwEnding;

constexpr int GO_LINES = 60;
int goLines = 0;
int readiesRead = 0;
bool uciSent = false;
std::string partialLine; // the pieces of the line the engine is reading
char folder[64] = "";
int startFolder = -1;
FILE* output = nullptr;
long outputChecked = 0;

void fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "%s %s\n", what, detail.c_str());
  std::abort();
}

void checkPosition(const ChessBoard& b) {
  if (const char* fault = game_reset::unsoundPosition(b)) fail(fault);
}

// --- the model of the position lines -----------------------------------------

Game model;
bool modelHasNoPosition = false;
// What each go read by the engine must answer from: its position as a FEN,
// or "" for none; the oldest first.
std::deque<std::string> goesToAnswer;
std::string lastOutputLine;

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Plays `text` on the model when it is the board's own writing of a legal
// move there.
bool playAsWritten(const std::string& text) {
  const ChessBoard before = model.currentBoard;
  const uint8_t mover = model.sideToMove;
  const std::string san = sanForReader(before, mover, text.c_str());
  if (san.empty() || coordinatesOfSan(before, mover, san.c_str()) != text) return false;
  return model.playReceivedMove(text.c_str());
}

void modelPositionLine(const std::vector<std::string>& words) {
  size_t at = 1;
  std::string fen;
  const bool fromStart = words.size() > 1 && words[1] == "startpos";
  if (fromStart) ++at;
  if (!fromStart && words.size() > 1 && words[1] == "fen")
    for (++at; at < words.size() && words[at] != "moves"; ++at)
      fen += (fen.empty() ? "" : " ") + words[at];
  model.newGame();
  modelHasNoPosition = !fromStart && (fen.empty() || !model.setPosition(fen.c_str()));
  if (modelHasNoPosition || at >= words.size() || words[at] != "moves") return;
  for (++at; at < words.size() && playAsWritten(words[at]); ++at) {
  }
}

// A whole line as the engine reads it.
void modelLine(const std::string& line) {
  const std::vector<std::string> words = wordsOf(line);
  if (words.empty()) return;
  if (words[0] == "position") modelPositionLine(words);
  if (words[0] == "go")
    goesToAnswer.push_back(modelHasNoPosition ? "" : toFen(model.currentBoard, model.sideToMove));
}

// A bestmove just sent: the game has played it already, so the position
// before it is the game's last but one. It answers the oldest go.
void checkBestmove(const std::string& move) {
  if (goesToAnswer.empty()) fail("a bestmove without a go", move);
  const std::string expected = goesToAnswer.front();
  goesToAnswer.pop_front();
  if (expected.empty()) {
    if (move != "0000" || lastOutputLine != "info string no position")
      fail("a go without a position answered otherwise than 0000 after its word", move);
    return;
  }
  if (move == "0000") {
    if (model.hasAnyMove(model.sideToMove)) fail("bestmove 0000 with a legal move", expected);
    return; // the game says why: checked by the tests
  }
  const ChessBoard* before = joc.positionBeforeLastMove();
  if (before == nullptr) fail("a bestmove and no move in the game", move);
  const uint8_t mover = static_cast<uint8_t>(1 - joc.sideToMove);
  if (toFen(*before, mover) != expected)
    fail("a bestmove for a position other than the position lines set", move + " / " + expected);
  if (!isCoordinateMove(move.c_str())) fail("a bestmove not in coordinates", move);
  if (!playAsWritten(move)) fail("an illegal bestmove", move);
}

// Reads what the engine wrote since the last look.
void checkOutput() {
  std::fflush(stdout);
  std::fseek(output, outputChecked, SEEK_SET);
  char line[512];
  while (std::fgets(line, sizeof line, output) != nullptr) {
    std::string text = line;
    if (text.empty() || text.back() != '\n') break;
    outputChecked += static_cast<long>(text.size());
    text.pop_back();
    if (text.rfind("bestmove ", 0) == 0) checkBestmove(text.substr(9));
    if (text == "readyok") --readiesRead;
    lastOutputLine = text;
  }
}

// The line's first word as the engine reads it: after any blanks, up to the
// next blank, whether or not the line has its end.
std::string firstWordOf(const char* line) {
  std::istringstream words(line);
  std::string word;
  words >> word;
  return word;
}

// Lines that would make a search long are dropped.
bool isLongSearch(const char* line) {
  return firstWordOf(line) == "go" &&
         (std::strstr(line, "time") || std::strstr(line, "inc") || std::strstr(line, "infinite") ||
          std::strstr(line, "ponder") ||
          (std::strstr(line, "depth") && !std::strstr(line, "depth 4")));
}

bool readFromBuffer(char* line, int size) {
  checkPosition(joc.currentBoard);
  checkOutput();
  if (!uciSent) {
    uciSent = true;
    std::snprintf(line, static_cast<size_t>(size), "uci\n");
    return true;
  }
  for (;;) {
    if (!buffer_input::takeLine(line, size)) {
      // The engine obeys a last line without its end too.
      if (firstWordOf(partialLine.c_str()) == "isready") ++readiesRead;
      modelLine(partialLine);
      partialLine.clear();
      return false;
    }
    // The engine reads a line to its end, however many pieces it takes
    // (a piece cut short by a NUL byte included); its first word decides.
    const size_t length = std::strlen(line);
    const bool ended = length > 0 && line[length - 1] == '\n';
    if (partialLine.empty() && ended && isLongSearch(line)) continue;
    partialLine += line;
    if (!ended) return true;
    const std::string command = firstWordOf(partialLine.c_str());
    if (command == "go" && ++goLines > GO_LINES) {
      partialLine.clear();
      return false;
    }
    modelLine(partialLine);
    partialLine.clear();
    if (command == "isready") ++readiesRead;
    return true;
  }
}

// Every game's log of the last input (a UCI process writes one a game).
void removeLogs() {
  DIR* logs = opendir(folder);
  if (logs == nullptr) return;
  while (const dirent* entry = readdir(logs))
    if (std::strncmp(entry->d_name, "VornkelDebugFile_", 17) == 0)
      std::remove((std::string(folder) + "/" + entry->d_name).c_str());
  closedir(logs);
}

void removeFolder() {
  removeLogs();
  for (const char* name : {"random1.bin", "random2.bin", "output.txt"})
    std::remove((std::string(folder) + "/" + name).c_str());
  rmdir(folder);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sliding::initTables();
  platform::setInputLineSource(readFromBuffer);
  platform::setProcessEnding(throwEnding);
  std::strcpy(folder, access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  std::strcat(folder, "/vornkel-fuzz-uci-XXXXXX");
  startFolder = open(".", O_RDONLY | O_DIRECTORY);
  if (startFolder < 0 || mkdtemp(folder) == nullptr || chdir(folder) != 0)
    fail("no scratch folder");
  std::atexit(removeFolder);
  std::string error;
  if (!book::writeKeyFiles(".", error)) fail(error.c_str());
  if (std::freopen("output.txt", "w+", stdout) == nullptr) fail("no output file");
  output = std::fopen("output.txt", "r");
  if (output == nullptr) fail("cannot read the output back");
  if (fchdir(startFolder) != 0) fail("cannot go back to the start folder");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (chdir(folder) != 0) fail("cannot enter the scratch folder");
  buffer_input::start(data + 1, size - 1);
  goLines = readiesRead = 0;
  uciSent = false;
  partialLine.clear();
  model.newGame();
  modelHasNoPosition = false;
  goesToAnswer.clear();
  lastOutputLine.clear();
  game_reset::resetGame();
  joc.clock.given = true;
  if (debug_file != nullptr) std::fclose(debug_file);
  debug_file = nullptr;
  platform::seedRandom(data[0]);
  int status = -1;
  try {
    startSession();
    playGame();
  } catch (const Ended& ending) {
    status = ending.status;
  }
  checkOutput();
  if (status != 0) fail("the session ended with a status other than 0");
  if (readiesRead != 0) fail("an isready without its readyok");
  checkPosition(joc.currentBoard);
  if (!goesToAnswer.empty()) fail("a go without its bestmove");
  if (debug_file != nullptr) std::fclose(debug_file);
  debug_file = nullptr;
  removeLogs();
  // The output file starts afresh for the next input.
  std::fflush(stdout);
  if (ftruncate(fileno(stdout), 0) != 0) fail("cannot empty the output file");
  std::rewind(stdout);
  outputChecked = 0;
  if (fchdir(startFolder) != 0) fail("cannot go back to the start folder");
  return 0;
}
