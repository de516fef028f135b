// Program entry. The front end starts the engine and talks to it over
// standard input and output; arguments are ignored.
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "driver/Game.h"
#include "platform/Random.h"
#include "protocol/Xboard.h"

int main(int, char**) {
  // Front ends send interrupts to engines; this one plays on through them.
  std::signal(SIGINT, SIG_IGN);
  platform::seedRandom(static_cast<unsigned>(std::time(nullptr)));
  xboard.initialize();
  joc.play();
  return 0;
}
