/*
 * Switches stdio to unbuffered and rewrites the game's last move from SAN.
 */
#include "protocol/Adapters.h"

#include <cstdint>
#include <cstdio>

#include "board/MoveNotation.h"
#include "driver/game/Game.h"

void unbufferStandardStreams() {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

std::string playedMoveInCoordinates(const char* san) {
  // The move is already applied, so its colour is the other one, 1 - sideToMove.
  return engineMoveInCoordinates(joc.positionBeforeLastMove(),
                                 static_cast<uint8_t>(1 - joc.sideToMove), san);
}
