// Enough of the rules of chess to tell how a game stands on a board the
// log shows: whether a side is in check and whether it has a legal move.
// The report links nothing of the engine, so it carries this small rule
// book of its own; a game's end is decided here from the position after
// the last move, never from the text of a move (the engine's SAN writes
// '+' for a mate as for a check).
#pragma once

#include <optional>
#include <string>

#include "report/LogReader.h"

namespace report {

enum class BoardEnd { None, Checkmate, Stalemate };

// The pieces of a game's first position.
Placement startingPlacement();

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

// The move from `from` to `to` (a1 = 0) on `before` in SAN, as a player
// reads it: the piece's letter, the file or rank (or both) that tells it
// from another piece of its kind that may go there too, 'x' for a capture,
// "=Q" for a promotion to `promotion` (a queen when it names none), O-O and
// O-O-O, '+' for a check and '#' for a mate. "" when no piece of the side
// to move stands on `from`, or the move leaves its own king in check.
std::string sanOf(const Placement& before, int from, int to, char promotion);

// A move in coordinates, "e2e4", "e7e8q" (UCI) or "E2-E4" (the book's
// list), as squares and the promotion's letter (' ' for none); false when
// the text is no such move.
bool readCoordinates(const std::string& text, int& from, int& to, char& promotion);

// A move in coordinates read on `before` and written in SAN; the text as it
// is when it is no such move or cannot be played there.
std::string coordinatesInSan(const Placement& before, const std::string& move);

} // namespace report
