// The game report on arbitrary logs and PGNs: a page for any bytes, no
// crash, and bounds on what the reader keeps and the page grows to; the
// log split into games loses and adds no move. Every
// engine move needs a few dozen bytes of log (its heading or book move and
// the wait's line after it), so the moves are at most a fraction of the
// input, and the page a small multiple of it: a board and its facts per
// move, the quoted lines of garbage cut to a fixed number and length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "report/GamePage.h"
#include "report/LogReader.h"
#include "report/PgnReader.h"

namespace {

constexpr std::size_t SHORTEST_MOVE = 30;      // bytes of log, fewer than any move takes
constexpr std::size_t PAGE_PER_BYTE = 64;      // the page's growth on a byte of log
constexpr std::size_t PAGE_FIXED = 256 * 1024; // the page without a move: style, graphs, quotes

void expectBounds(const report::GameLog& log, std::size_t size) {
  if (log.moves.size() > size / SHORTEST_MOVE + 1) std::abort();
  if (log.unreadable.size() > report::MAX_QUOTED_LINES) std::abort();
  for (const report::UnreadableLine& line : log.unreadable)
    if (line.text.size() > report::MAX_QUOTED_LENGTH) std::abort();
  if (log.unreadableCount > log.lineCount) std::abort();
  for (const report::EngineMove& move : log.moves)
    if (move.levels.size() > report::MAX_EVENTS_PER_MOVE ||
        move.afterwards.size() > report::MAX_EVENTS_PER_MOVE ||
        move.bookCandidates.size() > report::MAX_CANDIDATES_LENGTH + 3)
      std::abort();
}

// The page of `log` (with `pgn`, null for none), as the report writes it.
std::string pageOf(const report::GameLog& log, const report::PgnGame* pgn) {
  report::GamePage page;
  page.log = &log;
  page.pgn = pgn;
  page.logName = "VornkelDebugFile_WHITE.txt";
  std::ostringstream html;
  report::writeGamePage(html, page);
  return html.str();
}

// The log split into games holds the same moves as the log read whole, in
// games of rising, adjoining lines, each within the bounds of a log.
void expectSplit(const std::string& text, const report::GameLog& whole) {
  std::istringstream logText(text);
  const std::vector<report::GameLog> games = report::readGames(logText);
  if (games.empty()) std::abort();
  std::size_t moves = 0;
  int nextLine = 1;
  for (const report::GameLog& game : games) {
    expectBounds(game, text.size());
    if (game.firstLine != nextLine || game.lineCount < 0) std::abort();
    nextLine = game.firstLine + game.lineCount;
    if (&game != &games.back() && !game.anotherGameFollows) std::abort();
    moves += game.moves.size();
    if (pageOf(game, nullptr).size() > PAGE_PER_BYTE * text.size() + PAGE_FIXED) std::abort();
  }
  if (moves != whole.moves.size()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream logText(text);
  const report::GameLog log = report::readLog(logText);
  expectBounds(log, size);
  expectSplit(text, log);
  // The same bytes as the game's PGN, read within their bounds too.
  std::istringstream pgnText(text);
  const std::vector<report::PgnGame> games = report::readPgn(pgnText);
  const report::PgnGame* pgn = games.empty() ? nullptr : &games.front();
  // The PGN's tags are shown on the page: as many bytes again at most,
  // escaped (six bytes for one at the most).
  const std::size_t bound = PAGE_PER_BYTE * size + (pgn != nullptr ? 6 * size : 0) + PAGE_FIXED;
  if (pageOf(log, pgn).size() > bound) std::abort();
  return 0;
}
