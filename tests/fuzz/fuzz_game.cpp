// The whole game loop on arbitrary byte streams: handshake, first wait,
// book phase and engine phase, with whatever the stream says the opponent
// played applied to the game position, trusted as the engine trusts it.
// Lines that set a clock are left out, so every search has a budget below
// zero and plays at once, and the input ends after 160 move lines;
// otherwise the game is the engine's own, in a scratch folder that holds
// the project's key files and, when the input's first byte is odd, its book
// of a few lines. "quit" and the end of input throw out of the loop.
// Whenever the engine waits for a line, and after the game, the position
// must still hold one king a side and one piece a square.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BufferInput.h"
#include "GameReset.h"
#include "board/SlidingAttacks.h"
#include "book-compiler/BookBuilder.h"
#include "book/Book.h"
#include "book/KeyFiles.h"
#include "driver/GameLoop.h"
#include "driver/game/Game.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "protocol/Xboard.h"

namespace {

using buffer_input::Ended;
using buffer_input::throwEnding;

// Longer games add little but time: the input ends after this many moves.
constexpr int MOVE_LINES = 160;
int moveLines = 0;

bool isClockLine(const char* line) {
  return std::strstr(line, "time") != nullptr || std::strstr(line, "otim") != nullptr;
}

void checkPosition(const ChessBoard& b);

// fgets on the buffer, leaving out the lines that would set a clock. Each
// read is a wait of the engine, whose position must be sound there.
bool readFromBuffer(char* line, int size) {
  checkPosition(joc.currentBoard);
  for (;;) {
    if (!buffer_input::takeLine(line, size)) return false;
    if (isClockLine(line)) continue;
    if (std::strstr(line, "usermove") != nullptr && ++moveLines > MOVE_LINES) return false;
    return true;
  }
}

int fixedRandom() { return 5; }

char folder[64] = "";
int startFolder = -1;
std::string bookBytes;

void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void removeFolder() {
  for (const char* name : {"random1.bin", "random2.bin", "mainbook.bin",
                           "VornkelDebugFile_WHITE.txt", "VornkelDebugFile_BLACK.txt"})
    std::remove((std::string(folder) + "/" + name).c_str());
  rmdir(folder);
}

void writeFile(const char* name, const std::string& bytes) {
  FILE* file = std::fopen(name, "wb");
  if (file == nullptr) fail("cannot write a data file");
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    fail("cannot write a data file");
  std::fclose(file);
}

// A book of a few lines, castling and the book's en passant among them.
std::string smallBook() {
  book::SourceText source;
  std::string error;
  book::readLineSource("e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6 d3 O-O\n"
                       "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6\n"
                       "e4 d5 e5 f5 exf6 Nxf6\n"
                       "d4 Nf6 c4 e6 Nc3 Bb4 e3 O-O Bd3 d5\n",
                       source, error);
  book::BuildResult built;
  if (!book::compileBook(source.lines, book::BuildOptions(), built, error)) fail(error.c_str());
  return std::string(built.bytes.begin(), built.bytes.end());
}

// A fresh game, and no log left open from the last one.
void resetGame() {
  game_reset::resetGame();
  // As after a clock of 0: a search without a clock line in the input stops
  // at its first horizon, so that a run stays short (a process without any
  // clock searches both levels to their end).
  joc.clock.given = true;
  if (debug_file != nullptr) std::fclose(debug_file);
  debug_file = nullptr;
}

void checkPosition(const ChessBoard& b) {
  if (const char* fault = game_reset::unsoundPosition(b)) fail(fault);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sliding::initTables();
  platform::setInputLineSource(readFromBuffer);
  platform::setProcessEnding(throwEnding);
  book::randomSource = fixedRandom;
  if (std::freopen("/dev/null", "w", stdout) == nullptr) fail("no /dev/null");
  std::strcpy(folder, access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  std::strcat(folder, "/vornkel-fuzz-game-XXXXXX");
  startFolder = open(".", O_RDONLY | O_DIRECTORY);
  if (startFolder < 0 || mkdtemp(folder) == nullptr || chdir(folder) != 0)
    fail("no scratch folder");
  std::atexit(removeFolder);
  std::string error;
  if (!book::writeKeyFiles(".", error)) fail(error.c_str());
  bookBytes = smallBook();
  if (fchdir(startFolder) != 0) fail("cannot go back to the start folder");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (chdir(folder) != 0) fail("cannot enter the scratch folder");
  writeFile("mainbook.bin", data[0] & 1 ? bookBytes : std::string());
  buffer_input::start(data + 1, size - 1);
  moveLines = 0;
  resetGame();
  platform::seedRandom(data[0]);
  int status = -1;
  try {
    xboard.initialize();
    playGame();
  } catch (const Ended& ending) {
    status = ending.status;
  }
  if (status != 0) fail("the game ended with a status other than 0");
  checkPosition(joc.currentBoard);
  if (fchdir(startFolder) != 0) fail("cannot go back to the start folder");
  return 0;
}
