// The report of one debug log: one page when it holds one game of at most
// MOVES_PER_PAGE engine moves; else an index of its games, and each game's
// pages (a game cut into parts of MOVES_PER_PAGE moves) beside it. Each
// game gets the PGN game its moves agree with, when a PGN is given.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "report/GamePage.h"
#include "report/LogReader.h"
#include "report/PgnReader.h"

namespace report {

struct LogReportInput {
  const std::vector<GameLog>* games = nullptr;
  const std::vector<PgnGame>* pgn = nullptr; // null without a PGN
  std::string pgnName;                       // the PGN's file name, for the warnings
  std::string logName;
  std::optional<Side> sideHint;
  std::vector<std::string>
      warnings; // of the whole input (a PGN that cannot be read), on every page
};

// Writes the first page (or the index) at `output`, the others beside it;
// each warning goes on its page and to `err`. False, with the reason in
// `error`, when a page cannot be written.
bool writeLogReport(const LogReportInput& input, const std::filesystem::path& output,
                    std::ostream& err, std::string& error);

// Writes the game of `page` at `first`: one page, or for a game of more
// than MOVES_PER_PAGE engine moves its parts beside it (FIRST-part-2.html,
// ...), each linked to the others. False with the reason in `error`.
bool writeGamePages(const GamePage& page, const std::filesystem::path& first, std::string& error);

// Writes `content` to the file `path`; false with the reason in `error`.
bool writeFile(const std::filesystem::path& path, const std::string& content, std::string& error);

// The PGN game whose moves are the log's game's, with the words for what
// differs: null, with a warning, when none agrees on a single move.
const PgnGame* pairedPgnGame(const GameLog& log, const std::vector<PgnGame>& games,
                             std::optional<Side> sideHint, std::vector<std::string>& warnings);

} // namespace report
