// Reads games in PGN, as xboard saves them and as scripts/match gathers them
// in games.pgn: the tags, the moves in SAN, the comments after the moves,
// the result and how the game ended (the Termination tag, or the comment
// xboard puts before the result, e.g. "{Xboard adjudication: Checkmate}").
// Variations, NAGs and move numbers are skipped; a game's text is read
// within its bounds whatever it holds.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace report {

struct PgnGame {
  std::vector<std::pair<std::string, std::string>> tags;
  std::vector<std::string> moves;    // SAN, from the game's first position
  std::vector<std::string> comments; // the comment after each move, "" for none
  std::string result = "*";          // "1-0", "0-1", "1/2-1/2" or "*"
  std::string ending;                // the last comment before the result

  // The value of a tag, "" when the game has none.
  std::string tag(const std::string& name) const;
  // The game's first ply: 1, or what the FEN tag's side and move number give.
  int firstPly() const;
  // How the game ended, in the PGN's words: the Termination tag or the
  // comment before the result; "" when it says nothing.
  std::string termination() const;
};

std::vector<PgnGame> readPgn(std::istream& in);

// Why the games read from a file are not a PGN to use: no game with its
// moves mostly in SAN (random bytes, headers only, another notation), in
// words ("of its 40 words where moves stand, 2 are moves in SAN"); "" when
// they are.
std::string whyNoMoves(const std::vector<PgnGame>& games);

// The mate a front end's comment tells of the side that moved ("+1000.03/9"
// as xboard shows the engine's 100003, "100003", "+M3", "mate 3"): N > 0 it
// mates in N moves, N < 0 it is mated in -N; 0 when the comment tells none.
int mateInComment(const std::string& comment);

// Whether a word has the form of a move in SAN ("Nbxd7+", "e8=Q", "O-O").
bool looksLikeSanMove(const std::string& word);

// The ply of move number `moveNumber` of `white` or black (1. e4 is ply 1).
int plyOf(int moveNumber, bool white);

} // namespace report
