// Moves in the two notations that front ends use: SAN (Nf3, exd8=Q, O-O) and
// coordinates (g1f3, e7d8q, castling as the king's move e1g1). The game reads
// and applies SAN; coordinates are turned into the SAN that names the same
// move, and the engine's SAN into coordinates for a front end that takes no
// SAN.
#pragma once

#include <cstdint>
#include <string>

#include "board/ChessBoard.h"

// Whether `word` has the form of a move in either notation. It says nothing
// of whether the move is legal anywhere.
bool looksLikeMove(const char* word);

// Whether `word` is a move in coordinates: two squares and perhaps a
// promotion letter (e2e4, e7e8q, e7e8Q).
bool isCoordinateMove(const char* word);

// The SAN text that the board's reader applies as the move `word` of
// `colour` (either notation): coordinates become SAN from the piece on the
// origin square; SAN written as some front ends write it ("0-0", "e8Q")
// takes the reader's form. "" when a coordinate move has no piece of
// `colour` on its origin square.
std::string sanForReader(const ChessBoard& board, uint8_t colour, const char* word);

// The name of a square: e4 for 28.
std::string squareName(int square);

// The coordinates of the SAN move `san` of `colour` made in `before`; ""
// when the text moves nothing there.
std::string coordinatesOfSan(const ChessBoard& before, uint8_t colour, const char* san);

// The engine's move as a front end that takes no SAN reads it: `san`, the
// move of `colour` just played, in coordinates on `before`, the position it
// was played in. The SAN itself when there is no such position (null) or
// the text moves nothing there.
std::string engineMoveInCoordinates(const ChessBoard* before, uint8_t colour, const char* san);
