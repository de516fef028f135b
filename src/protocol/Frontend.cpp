#include "protocol/Frontend.h"

#include <cstdio>
#include <cstring>

#include "platform/Platform.h"
#include "protocol/Adapters.h"
#include "protocol/Uci.h"
#include "protocol/Xboard.h"

Frontend* frontend = &xboard;
EngineServices* engineServices = nullptr;

namespace {

// The commands only a UCI front end sends. Some UCI front ends wait for the
// engine's first line before they send "uci" (scid's serious game), and
// start with one of the others: they open a UCI session too.
bool opensUciSession(const char* line) {
  static const char* const UCI_ONLY[] = {"uci",      "isready", "setoption", "ucinewgame",
                                         "position", "debug",   "register"};
  const size_t length = std::strcspn(line, " \t\r\n");
  for (const char* word : UCI_ONLY)
    if (length == std::strlen(word) && std::strncmp(line, word, length) == 0) return true;
  return false;
}

} // namespace

void startSession() {
  unbufferStandardStreams();
  char line[40]; // the XBoard handshake's piece: 39 characters
  if (!platform::readInputLine(line, sizeof line)) platform::endProcess(0);
  if (opensUciSession(line)) {
    frontend = &uci;
    uci.initialize(line);
    return;
  }
  frontend = &xboard;
  xboard.initialize(line);
}
