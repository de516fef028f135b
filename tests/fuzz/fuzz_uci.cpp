// The engine as a UCI engine on arbitrary byte streams after its "uci" line:
// position, go, stop, isready and the rest in any order, the game loop
// playing through them, in a scratch folder with the project's key files
// (no book). Lines that would give a search time to spend are left out
// (wtime, movetime, infinite, depth above 4 make it long), so every search
// is the quick one of an empty clock or level 4; the input ends after 60
// go lines. Checked: no crash, an answer "readyok" for every "isready" the
// engine read, every "bestmove" a legal move of the side that was to move
// (or 0000 when it had none), and the position sound at every wait.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "BufferInput.h"
#include "GameReset.h"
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

// A bestmove just sent: the game has played it already, so the position
// before it is the game's last but one.
void checkBestmove(const std::string& move) {
  const ChessBoard* before = joc.positionBeforeLastMove();
  if (move == "0000") return; // the game says why: checked by the tests
  if (before == nullptr) fail("a bestmove and no move in the game", move);
  if (!isCoordinateMove(move.c_str())) fail("a bestmove not in coordinates", move);
  const uint8_t mover = static_cast<uint8_t>(1 - joc.sideToMove);
  const std::string san = sanForReader(*before, mover, move.c_str());
  // Any en-passant square the last move may have left: a legal move under
  // one of them is legal.
  for (int enPassant = -1; enPassant < 64; ++enPassant) {
    ChessBoard after = *before;
    if (!san.empty() && applyLegalSan(after, mover, enPassant, san.c_str())) return;
    if (enPassant == -1) enPassant = 15; // then ranks 3 and 6 only
    if (enPassant == 23) enPassant = 39;
  }
  fail("an illegal bestmove", move);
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
    partialLine.clear();
    if (command == "go" && ++goLines > GO_LINES) return false;
    if (command == "isready") ++readiesRead;
    return true;
  }
}

void removeFolder() {
  for (const char* name : {"random1.bin", "random2.bin", "VornkelDebugFile_WHITE.txt",
                           "VornkelDebugFile_BLACK.txt", "output.txt"})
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
  // The output file starts afresh for the next input.
  std::fflush(stdout);
  if (ftruncate(fileno(stdout), 0) != 0) fail("cannot empty the output file");
  std::rewind(stdout);
  outputChecked = 0;
  if (fchdir(startFolder) != 0) fail("cannot go back to the start folder");
  return 0;
}
