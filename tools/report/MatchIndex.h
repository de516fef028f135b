// The report of a match that scripts/match played: an index of its games
// (opening, colours, result, how each ended and whose fault a bad ending
// was) with the match's score and Elo difference, and one game page per
// game, from the folder the match wrote:
//
//   OUT/games.pgn        the last play of every game, its Round the game's number
//   OUT/summary.txt      the score, and the plays that ended badly, by fault
//   OUT/logs/game-NNN[-replay-R]/VornkelDebugFile_*.txt   the engine's log of each play
//   OUT/game-NNN[-replay-R]/   a play's folder, where kept: engine-side,
//                              verdict, result, last (the last play of a game)
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace report {

// The Elo difference from a score, with its 95% interval, worked out as
// scripts/match's summary does: from the mean score and its standard
// deviation over the games; without a point lost (or won) the bound of the
// rule of three.
struct EloEstimate {
  bool scored = false;
  std::string elo;    // "+35", "-inf", "" when no game was scored
  std::string margin; // "120", "inf", "" when there is no interval
  std::string low, high;
  std::string line; // the summary's line: "score 62.5%: Elo difference +89 +/- 120 (95%: ...)"
};

EloEstimate estimateElo(int wins, int draws, int losses);

// Writes the index at `index` and the game pages beside it; what the
// folder lacks, or holds that cannot be used (games.pgn or summary.txt not
// as the match writes them), is said in the index and on `err`. False,
// with the reason in `error`, when the folder cannot be read, holds no
// game, or a page cannot be written.
bool writeMatchReport(const std::filesystem::path& folder, const std::filesystem::path& index,
                      std::ostream& err, std::string& error);

} // namespace report
