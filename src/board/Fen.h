// Positions as FEN text: read for the game's "setboard" (and UCI's
// "position fen"), written into the debug log by the analysis, and read
// and written by the developer tool and the tests.
//
// Placement and side to move are read as usual. The castling field sets the
// flags byte: K or Q present sets that side's castling-allowed bit; K absent
// sets its h-rook bit, Q absent its a-rook bit (likewise k and q for black).
// The en-passant field and the counters are accepted and ignored, but for
// the move number that parsePlayableFen keeps (the game counts its moves
// from it).
#pragma once

#include <cstdint>
#include <string>

#include "board/ChessBoard.h"

struct FenPosition {
  ChessBoard board;
  uint8_t sideToMove = WHITE;
  int8_t enPassant = -1;  // filled by parsePlayableFen only
  int32_t moveNumber = 1; // the full-move number; filled by parsePlayableFen only
};

// Reads a FEN; on failure returns false and says why in `error`.
bool parseFen(const std::string& text, FenPosition& out, std::string& error);

// A FEN the game can play from ("setboard"), read as above and refused
// unless each side has exactly one king, the side not on move is not in
// check and no pawn stands on the first or last rank. A castling letter
// whose king or rook is not on its square is dropped. The en-passant square
// is kept when a pawn of the side not on move stands just past it, as after
// its double step, with that square and the one behind it empty; otherwise
// there is none. A move number that is not a whole number from 1 to
// 100000 reads as 1.
bool parsePlayableFen(const std::string& text, FenPosition& out, std::string& error);

// The placement field alone, rank 8 first: a letter for each piece (upper
// case white), a digit for each run of empty squares, "/" between ranks.
// The book writes its position text with it too.
std::string fenPlacement(const ChessBoard& board);

// Placement, side to move, castling field from the flags byte, "-", "0 1".
// A side may castle on a wing when its castling-allowed bit is set, its
// castled bit clear and that wing's rook bit clear.
std::string toFen(const ChessBoard& board, uint8_t sideToMove);

// The castling field alone ("KQkq", "-", ...), by the rule above.
std::string castlingField(uint8_t flags);
