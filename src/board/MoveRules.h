// The full rules for a move the game receives, beyond what the search
// needs: en passant right after the opponent's double step, the four
// promotions, castling as the flags allow.
//
// A received SAN text is applied to a copy of the position as the game
// applies every move (updateBoard); the move is legal when the pieces then
// stand as after one of the legal moves of the side on move.
#pragma once

#include <cstdint>

#include "board/ChessBoard.h"

constexpr int8_t NO_EN_PASSANT = -1;

// Whether the placement of `after` (the twelve bitboards; the flags are not
// compared) is that of a legal move of `colour` in `before`. `enPassant` is
// the square a pawn passed over in the opponent's last move, or
// NO_EN_PASSANT.
bool isLegalOutcome(const ChessBoard& before, uint8_t colour, int enPassant,
                    const ChessBoard& after);

// Applies `san` for `colour` to `board` when it is a legal move there; false,
// the board untouched, when it is not (or cannot be read).
bool applyLegalSan(ChessBoard& board, uint8_t colour, int enPassant, const char* san);

// The square a pawn of `colour` passed over if the move from `before` to
// `after` was its double step, else NO_EN_PASSANT.
int8_t passedSquare(const ChessBoard& before, const ChessBoard& after, uint8_t colour);

// The en-passant capture of `colour` onto `enPassant` as a new heap SAN text
// (exd6) when it is legal, the lower file's pawn first; else null.
char* legalEnPassantCapture(const ChessBoard& board, uint8_t colour, int enPassant);
