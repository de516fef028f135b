// report: a game's debug log (and its PGN) as one HTML page, or a whole
// match of scripts/match as an index of its games with a page for each.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Commands.h"
#include "report/GamePage.h"
#include "report/LogReader.h"
#include "report/MatchIndex.h"
#include "report/PgnReader.h"

namespace fs = std::filesystem;

namespace {

const char* const USAGE = "usage: vornkel-dev report LOG [--pgn GAME.pgn] [-o FILE.html] | report "
                          "--match DIR [-o FILE.html]\n";

struct ReportArgs {
  std::string log, pgn, match, output;
};

bool readArgs(const Args& args, ReportArgs& read) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string* option = arg == "--pgn"     ? &read.pgn
                          : arg == "-o"      ? &read.output
                          : arg == "--match" ? &read.match
                                             : nullptr;
    if (option != nullptr) {
      if (i + 1 >= args.size() || !option->empty() || args[i + 1].empty()) return false;
      *option = args[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return false;
    } else if (read.log.empty() && !arg.empty()) {
      read.log = arg;
    } else {
      return false;
    }
  }
  if (!read.match.empty()) return read.log.empty() && read.pgn.empty();
  return !read.log.empty();
}

// The game of the PGN file that the log's moves agree with best.
bool readGameOfPgn(const std::string& path, const report::GameLog& log,
                   std::optional<report::Side> side, report::PgnGame& game, std::ostream& err) {
  std::ifstream in(path);
  std::error_code error;
  if (!in || fs::is_directory(path, error)) {
    err << "vornkel-dev: cannot read the PGN '" << path << "'\n";
    return false;
  }
  const std::vector<report::PgnGame> games = report::readPgn(in);
  if (games.empty()) {
    err << "vornkel-dev: no game in the PGN '" << path << "'\n";
    return false;
  }
  game = games[report::bestPgnGame(log, games, side)];
  return true;
}

int writeGameReport(const ReportArgs& args, std::ostream& out, std::ostream& err) {
  std::error_code error;
  std::ifstream in(args.log, std::ios::binary);
  if (!in || fs::is_directory(args.log, error)) {
    err << "vornkel-dev: cannot read the log '" << args.log << "'\n";
    return 1;
  }
  fs::path output = args.output;
  if (output.empty()) output = fs::path(args.log).replace_extension(".html");
  if (fs::equivalent(output, args.log, error)) {
    err << "vornkel-dev: the page would overwrite the log '" << args.log << "'\n";
    return 2;
  }
  const report::GameLog log = report::readLog(in);
  // A program file may hold a few of the engine's lines among its bytes:
  // a debug log is mostly its own lines.
  if (log.engineLineCount == 0 || log.engineLineCount < log.unreadableCount) {
    err << "vornkel-dev: '" << args.log << "' holds " << log.engineLineCount
        << " lines the engine writes and " << log.unreadableCount
        << " others: it is not a debug log (no page written)\n";
    return 1;
  }
  const std::string name = fs::path(args.log).filename().string();
  const std::optional<report::Side> side = report::sideOfLogName(name);
  report::PgnGame pgn;
  if (!args.pgn.empty() && !readGameOfPgn(args.pgn, log, side, pgn, err)) return 1;
  std::ofstream page(output, std::ios::binary);
  report::writeGamePage(page, {&log, args.pgn.empty() ? nullptr : &pgn, name, side, "", "", ""});
  page.close();
  if (!page) {
    err << "vornkel-dev: cannot write '" << output.string() << "'\n";
    return 1;
  }
  out << output.string() << "\n";
  return 0;
}

int writeMatch(const ReportArgs& args, std::ostream& out, std::ostream& err) {
  const fs::path index =
      args.output.empty() ? fs::path(args.match) / "report" / "index.html" : fs::path(args.output);
  std::string error;
  if (!report::writeMatchReport(args.match, index, error)) {
    err << "vornkel-dev: " << error << "\n";
    return 1;
  }
  out << index.string() << "\n";
  return 0;
}

} // namespace

int reportCommand(const Args& args, std::ostream& out, std::ostream& err) {
  ReportArgs read;
  if (!readArgs(args, read)) return err << USAGE, 2;
  return read.match.empty() ? writeGameReport(read, out, err) : writeMatch(read, out, err);
}
