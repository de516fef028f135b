// Enough of the rules of chess to tell how a game stands on a board the
// log shows: whether a side is in check and whether it has a legal move.
// The report links nothing of the engine, so it carries this small rule
// book of its own; a game's end is decided here from the position after
// the last move, never from the text of a move (the engine's SAN writes
// '+' for a mate as for a check).
#pragma once

#include <optional>

#include "report/LogReader.h"

namespace report {

enum class BoardEnd { None, Checkmate, Stalemate };

// The placement after a move from `from` to `to` (a1 = 0): a king that
// moves two files takes its rook along, a pawn that moves aslant to an
// empty square captures en passant, a pawn on the last rank becomes
// `promotion` (a FEN letter; a queen when it is not one).
Placement placementAfter(const Placement& before, int from, int to, char promotion);

bool attacked(const Placement& placement, int square, Side by);
bool inCheck(const Placement& placement, Side side);

// Whether `toMove` has a legal move; `enPassant` is the square a pawn of
// its may capture on en passant (-1 for none). Castling is not tried: a
// king that may castle may also step to the square it passes, so castling
// is never a side's only legal move.
bool hasLegalMove(const Placement& placement, Side toMove, int enPassant);

// How the game stands after the engine's move `move` (played by `mover`):
// None when it goes on, or when the log does not show the position.
BoardEnd endAfter(const EngineMove& move, Side mover);

// The placement after the engine's move `move` (played by `mover`): none
// when the log does not show the position before it or its squares.
std::optional<Placement> placementAfterMove(const EngineMove& move, Side mover);

// Whether `next` can follow `now` by one move of `mover`: two to four
// squares change (four for a castling), no piece of the other side appears
// and at most one of them goes (a capture en passant).
bool oneMoveApart(const Placement& now, const Placement& next, Side mover);

} // namespace report
