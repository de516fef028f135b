// What the XBoard and the UCI adapters share.
#pragma once

#include <string>

// Every line the engine writes reaches the front end at once, and every
// line the front end writes is read as it comes: the standard streams
// unbuffered, before the session's first line.
void unbufferStandardStreams();

// The engine's move, just played on the game, in coordinates (e2e4, e7e8q,
// e1g1); the SAN text itself when the game has no position before it.
std::string playedMoveInCoordinates(const char* san);
