// The two evaluations of a position, as free functions on the board: the
// quick one that orders the children of the move tree (EvaluateQuick.cpp)
// and the full one that scores the leaves of the search (EvaluateBoard.cpp).
// Scores are in hundredths of a pawn, from the point of view of the colour
// asked for (1 white, 0 black); neither changes the position.
//
// ChessBoard's members of the same names forward here. The search calls
// these directly: without a link to this library its include of this header
// fails to compile, so the build checks that arrow.
#pragma once

#include <cstdint>

#include "board/ChessBoard.h"

namespace eval {

// Material plus piece-square values of both colours, without a random part.
// The move tree draws the random term per child on top of it.
int32_t materialAndSquares(const ChessBoard& board, uint8_t colour);

// materialAndSquares plus a random 0..2 (it advances the process-wide random
// generator), so that equal moves vary.
int32_t evaluateQuick(const ChessBoard& board, uint8_t colour);

// Material and piece-square values, then the positional terms (the table
// atop EvaluateBoard.cpp). No random part.
int32_t evaluateBoard(const ChessBoard& board, uint8_t colour);

// evaluateBoard where `material` is the position's materialAndSquares for
// colour, and no square holds two pieces (then the two agree on the
// material): the search carries the sum from node to node.
int32_t evaluateBoard(const ChessBoard& board, uint8_t colour, int32_t material);

} // namespace eval
