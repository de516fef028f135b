// Program entry. The front end starts the engine and talks to it over
// standard input and output; arguments are ignored.
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "board/SlidingAttacks.h"
#include "driver/GameLoop.h"
#include "driver/Services.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "protocol/Frontend.h"

int main(int argc, char** argv) {
  sliding::initTables();
  // Front ends send interrupts to engines; this one plays on through them.
  std::signal(SIGINT, SIG_IGN);
  platform::setProgramPath(argc > 0 ? argv[0] : nullptr);
  platform::seedRandom(static_cast<unsigned>(std::time(nullptr)));
  engineServices = &gameServices();
  startSession(); // XBoard, or UCI when the first line says "uci"
  playGame();
  return 0;
}
