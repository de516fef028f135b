#include "protocol/Frontend.h"

#include <cstdio>
#include <cstring>

#include "platform/Platform.h"
#include "protocol/Adapters.h"
#include "protocol/Uci.h"
#include "protocol/Xboard.h"

Frontend* frontend = &xboard;
EngineServices* engineServices = nullptr;

void startSession() {
  unbufferStandardStreams();
  char line[40]; // the XBoard handshake's piece: 39 characters
  if (!platform::readInputLine(line, sizeof line)) platform::endProcess(0);
  if (std::strcmp(line, "uci\n") == 0 || std::strcmp(line, "uci\r\n") == 0) {
    frontend = &uci;
    uci.initialize();
    return;
  }
  frontend = &xboard;
  xboard.initialize(line);
}
