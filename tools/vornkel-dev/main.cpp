// vornkel-dev: the engine's developer tool.
#include <iostream>

#include "Commands.h"
#include "board/SlidingAttacks.h"

int main(int argc, char** argv) {
  sliding::initTables();
  if (argc < 2) {
    std::cerr << "usage: vornkel-dev SUBCOMMAND ARGS... (try 'vornkel-dev help')\n";
    return 2;
  }
  // argc is at least 2 here, so the range is valid, and empty when only a subcommand is given.
  const Args args(argv + 2, argv + argc);
  return runCommand(argv[1], args, std::cout, std::cerr);
}
