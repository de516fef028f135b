// Compiling opening lines into a book file, and reading a book file back.
//
// Every move is checked with the engine's own legal move generation, plus
// en passant, which the book stores as the pawn's diagonal step. The lines
// become one tree, serialised depth first: shared beginnings are stored
// once, alternatives keep the order in which they first appear (so the
// earlier one weighs more in the engine's choice), the last alternative at
// each place has bit 6 of its from byte, each line's last move bit 7. A move
// is recommended unless some line marks it as never chosen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/ChessBoard.h"
#include "book-compiler/BookSource.h"
#include "book/BookLines.h"

namespace book {

struct BookMove {
  int from = 0, to = 0; // squares; castling is the king's two-file step
  bool recommended = true;
};

// Walks a line from the start position, one SAN move at a time.
class LineWalk {
public:
  enum PlayResult { PLAYED, PROMOTION, REJECTED };

  LineWalk();
  // Reads `san` for the side to move and plays it. PROMOTION (a legal move
  // that the book cannot store) and REJECTED (unreadable, illegal or
  // ambiguous) leave the walk as it was and say why in `error`.
  PlayResult play(const std::string& san, BookMove& move, std::string& error);
  const ChessBoard& board() const { return board_; }
  uint8_t sideToMove() const { return side_; }
  int ply() const { return ply_; }

private:
  ChessBoard board_;
  uint8_t side_ = WHITE;
  int ply_ = 0;
  int lastFrom_ = -1, lastTo_ = -1; // the previous move, for en passant
  uint8_t lastPiece_ = NO_PIECE;
};

// A move as a message names it: "3.Bb5", "3...a6".
std::string plyName(int ply, const std::string& san);

struct BuildOptions {
  // PGN games are cut before a promotion (the book cannot store one) and
  // after maxPlies; in the line notation either is an error.
  bool cutLongGames = false;
  int maxPlies = MAX_PLIES;
};

struct BuildResult {
  std::vector<uint8_t> bytes;
  int lines = 0;                  // lines in the tree (leaves)
  std::vector<std::string> notes; // lines cut short, and why
};

// Compiles the lines; false with an error naming the line and the move.
bool compileBook(const std::vector<SourceLine>& lines, const BuildOptions& options,
                 BuildResult& result, std::string& error);

struct DecodedLine {
  std::vector<SourceMove> moves;
  std::vector<Record> records;
  std::string problem; // set when a record names no move of the side to move
};

struct DecodedBook {
  std::vector<DecodedLine> lines;
  size_t trailingBytes = 0; // bytes after the last complete line
};

// The lines of a book file in SAN, as the engine replays them.
DecodedBook decodeBook(const std::vector<uint8_t>& bytes);

} // namespace book
