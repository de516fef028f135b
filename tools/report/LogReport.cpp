/*
 * Turns the parsed games of one debug log into HTML files. writeLogReport first pairs the games
 * with the PGN, then writes an index if the log holds several games, then the games' pages. The
 * pages' names come from fileOf, both for the links and for the files written, so a change of the
 * naming belongs there. Games and PGN games are held by pointer into the caller's vectors, which
 * must stay unchanged until the last page is written.
 */
#include "report/LogReport.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "report/GamePage.h"
#include "report/Html.h"

namespace fs = std::filesystem;

namespace report {

// The close comes before the test because it flushes what is still buffered, so that a full disk
// shows in the stream's state. A file that did not open fails the same test.
bool writeFile(const fs::path& path, const std::string& content, std::string& error) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  out.close();
  if (out) return true;
  error = "cannot write " + path.string();
  return false;
}

namespace {

// Rounds up: MOVES_PER_PAGE moves make one part, one move more makes two. A game without a move
// still gets one page.
std::size_t partsOf(const GameLog& game) {
  return game.moves.empty() ? 1 : (game.moves.size() + MOVES_PER_PAGE - 1) / MOVES_PER_PAGE;
}

// The file of part `part` (0 the first) of game `number` (0 when the log
// holds one game), beside `first`, the report's first file.
std::string fileOf(const fs::path& first, std::size_t number, std::size_t part) {
  // "report.html" stays as it is for the first part of the only game; game 2 gives
  // "report-game-2.html". Parts are counted from 0 but named from 1, so part 1 of that file is
  // "report-game-2-part-2.html".
  if (number == 0 && part == 0) return first.filename().string();
  std::string name = first.stem().string();
  if (number != 0) name += "-game-" + std::to_string(number);
  if (part != 0) name += "-part-" + std::to_string(part + 1);
  return name + ".html";
}

struct GameOfLog {
  const GameLog* log = nullptr;
  const PgnGame* pgn = nullptr;
  std::vector<std::string> warnings;
  std::size_t number = 0; // 0: the log's only game
};

void writeParts(const GameOfLog& game, const LogReportInput& input, const fs::path& output,
                const std::string& index, std::string& error, bool& written) {
  GamePage page;
  page.log = game.log;
  page.pgn = game.pgn;
  page.logName = input.logName;
  page.sideHint = input.sideHint;
  page.indexLink = index;
  page.indexName = "the log's games";
  page.gameTitle = game.number == 0 ? "" : "Game " + std::to_string(game.number);
  page.warnings = game.warnings;
  written = writeGamePages(page, output.parent_path() / fileOf(output, game.number, 0), error);
}

void writeIndex(std::ostream& out, const std::vector<GameOfLog>& games, const LogReportInput& input,
                const fs::path& output) {
  out << pageStart("The games of " + input.logName) << "<h1>The games of <code>"
      << escapeHtml(input.logName) << "</code></h1>\n<p>The log holds " << games.size()
      << " games: the engine opened its log anew, or moved from a position no move of the "
         "opponent's leads to from its last move's (a new game in the same process).</p>\n";
  for (const GameOfLog& game : games)
    for (const std::string& warning : game.warnings)
      out << "<p class=\"log-cut warning\">Game " << game.number << ": " << escapeHtml(warning)
          << "</p>\n";
  out << "<table id=\"games\"><tr><th>game</th><th>VornkelEngine</th><th>result</th><th>how it "
         "ended</th><th>engine moves</th><th>log lines</th><th>page</th></tr>\n";
  for (const GameOfLog& game : games) {
    const GameFacts facts = gameFacts(*game.log, game.pgn, input.sideHint);
    const int last = game.log->firstLine + game.log->lineCount - 1;
    out << "<tr class=\"game\" data-game=\"" << game.number << "\" data-result=\""
        << escapeHtml(facts.result) << "\"><td>" << game.number << "</td><td>"
        << sideName(facts.engineSide) << "</td><td>" << escapeHtml(facts.result) << "</td><td>"
        << escapeHtml(facts.ending) << "</td><td>" << game.log->moves.size() << "</td><td>"
        << game.log->firstLine << "-" << last << "</td><td class=\"link\"><a href=\""
        << escapeHtml(fileOf(output, game.number, 0)) << "\">game " << game.number
        << "</a></td></tr>\n";
  }
  out << "</table>\n</body></html>\n";
}

} // namespace

const PgnGame* pairedPgnGame(const GameLog& log, const std::vector<PgnGame>& games,
                             std::optional<Side> sideHint, std::vector<std::string>& warnings) {
  if (games.empty()) return nullptr;
  const PgnGame& best = games[bestPgnGame(log, games, sideHint)];
  const PgnAgreement agreement = pgnAgreement(log, best, sideHint);
  const std::string differ = std::to_string(agreement.compared - agreement.agreeing) + " of " +
                             std::to_string(agreement.compared) + " moves differ";
  // Half of the moves agreeing is not enough: 5 of 10 is refused (10 <= 10), 6 of 10 is kept. With
  // nothing compared, 0 <= 0 refuses the PGN too.
  if (agreement.agreeing * 2 <= agreement.compared) {
    warnings.push_back("No game of the PGN has this game's moves (" + agreement.firstDifference +
                       "; " + differ + "): the PGN is not used, the page is the log's alone.");
    return nullptr;
  }
  if (!agreement.firstDifference.empty())
    warnings.push_back("The PGN's moves are not all the log's: " + agreement.firstDifference +
                       "; " + differ + ". The page shows the log's moves.");
  if (!agreement.firstMissing.empty())
    warnings.push_back("The PGN stops before the log's " + agreement.firstMissing +
                       " (cut short): the moves from there are the log's alone.");
  // Points into `games`, so the caller must keep that vector for as long as it uses the result.
  return &best;
}

bool writeGamePages(const GamePage& page, const fs::path& first, std::string& error) {
  const std::size_t parts = partsOf(*page.log);
  std::vector<std::string> files;
  // The names are gathered before the first page is written, since a page of a game in parts
  // carries the names of the others.
  for (std::size_t part = 0; part < parts; ++part) files.push_back(fileOf(first, 0, part));
  for (std::size_t part = 0; part < parts; ++part) {
    GamePage shown = page;
    shown.firstMove = part * MOVES_PER_PAGE;
    if (parts > 1) {
      shown.partLinks = files;
      // The page's own entry is emptied but keeps its place, so that an index in the list is still
      // the part's number.
      shown.partLinks[part].clear();
    }
    std::ostringstream html;
    writeGamePage(html, shown);
    if (!writeFile(first.parent_path() / files[part], html.str(), error)) return false;
  }
  return true;
}

bool writeLogReport(const LogReportInput& input, const fs::path& output, std::ostream& err,
                    std::string& error) {
  const std::vector<GameLog>& logs = *input.games;
  std::vector<GameOfLog> games;
  for (std::size_t g = 0; g < logs.size(); ++g) {
    GameOfLog game;
    game.log = &logs[g];
    // Number 0 keeps the plain output name for a log's only game. With several games the numbers
    // start at 1, so no page takes the name of the index at `output`.
    game.number = logs.size() == 1 ? 0 : g + 1;
    game.warnings = input.warnings;
    if (input.pgn != nullptr)
      game.pgn = pairedPgnGame(logs[g], *input.pgn, input.sideHint, game.warnings);
    // Starts after the warnings copied from the input: those go to `err` once, below, and not
    // again for each game.
    for (std::size_t w = input.warnings.size(); w < game.warnings.size(); ++w)
      err << "vornkel-dev: "
          << (game.number != 0 ? "game " + std::to_string(game.number) + ": " : "")
          << game.warnings[w] << "\n";
    games.push_back(std::move(game));
  }
  for (const std::string& warning : input.warnings) err << "vornkel-dev: " << warning << "\n";
  bool written = true;
  const std::string index = logs.size() == 1 ? "" : output.filename().string();
  if (logs.size() > 1) {
    std::ostringstream html;
    writeIndex(html, games, input, output);
    written = writeFile(output, html.str(), error);
  }
  // After a failure the remaining games are skipped, which leaves the first reason in `error`.
  for (const GameOfLog& game : games)
    if (written) writeParts(game, input, output, index, error, written);
  return written;
}

} // namespace report
