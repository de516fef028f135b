// Readers of book sources: the engine's own line notation and PGN.
//
// Line notation: one opening line per row, moves in SAN from the start
// position, separated by blanks; "#" starts a comment to the end of the row;
// move numbers ("1.", "12...", also glued as in "1.e4") are allowed and
// skipped. A move followed by "?" ("?", "??" or "?!") may be met but is never
// chosen by the engine; "!" and "!?" change nothing.
//
// PGN: the main line of each game; tag pairs, comments, variations, results
// and move numbers are skipped. A move annotated "?", "??", "?!" or with the
// NAG $2, $4 or $6 is marked as never chosen. Games set up from a FEN are
// left out, since every book line starts from the start position.
#pragma once

#include <string>
#include <vector>

namespace book {

struct SourceMove {
  std::string san; // without its annotation
  bool recommended = true;
};

struct SourceLine {
  std::string where; // "row 12" or "game 3 (row 40)", for messages
  std::vector<SourceMove> moves;
};

struct SourceText {
  std::vector<SourceLine> lines;
  std::vector<std::string> notes; // what was left out, and why
};

// PGN when the name ends in ".pgn" or the text starts with a tag or a comment.
bool looksLikePgn(const std::string& fileName, const std::string& text);

bool readLineSource(const std::string& text, SourceText& out, std::string& error);
bool readPgnSource(const std::string& text, SourceText& out, std::string& error);

// Splits "Nf3?!" into "Nf3" and whether the engine may choose it.
SourceMove splitAnnotation(const std::string& token);

// Writes a line back in the line notation.
std::string formatLine(const std::vector<SourceMove>& moves);

} // namespace book
