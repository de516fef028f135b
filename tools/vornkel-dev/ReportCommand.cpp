// report: a game's debug log (and its PGN) as one HTML page, or a whole
// match of scripts/match as an index of its games with a page for each.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Commands.h"
#include "report/GamePage.h"
#include "report/LogReader.h"
#include "report/LogReport.h"
#include "report/MatchIndex.h"
#include "report/PgnReader.h"

namespace fs = std::filesystem;

namespace {

const char* const USAGE = "usage: vornkel-dev report LOG [--pgn GAME.pgn] [-o FILE.html] | report "
                          "--match DIR [-o FILE.html]\n";

// An empty string means the argument was not given; readArgs and the writers rely on that.
struct ReportArgs {
  std::string log, pgn, match, output;
};

// Accepts either one log with an optional PGN, or a match directory alone; both forms may name an
// output. A second bare word, an empty word or an unknown option fails.
bool readArgs(const Args& args, ReportArgs& read) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string* option = arg == "--pgn"     ? &read.pgn
                          : arg == "-o"      ? &read.output
                          : arg == "--match" ? &read.match
                                             : nullptr;
    // An option takes the next word whatever it looks like, so "-o -x" names the output "-x". A
    // repeated option fails because its string is already filled, and an empty value fails because
    // it would read as not given.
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

// The games of the PGN file; a file that cannot be read, or holds no game,
// is said in `warnings` (the report is then the log's alone).
std::vector<report::PgnGame> readPgnFile(const std::string& path,
                                         std::vector<std::string>& warnings) {
  std::ifstream in(path, std::ios::binary);
  std::error_code error;
  // Opening a directory as a stream can succeed on some systems, so it is tested separately; the
  // error_code overload reports failure without throwing.
  if (!in || fs::is_directory(path, error)) {
    warnings.push_back("The PGN '" + path + "' cannot be read: the page is the log's alone.");
    return {};
  }
  std::vector<report::PgnGame> games = report::readPgn(in);
  const std::string why = report::whyNoMoves(games);
  // An empty reason means the games are usable.
  if (why.empty()) return games;
  warnings.push_back("The PGN '" + path + "' holds no game with a move (" + why +
                     "): it is not used, the page is the log's alone.");
  return {};
}

bool isDebugLog(const std::vector<report::GameLog>& games, const std::string& path,
                std::ostream& err) {
  const report::LogLineCounts counts = report::lineCounts(games);
  if (counts.isDebugLog()) return true;
  err << "vornkel-dev: '" << path << "' holds " << counts.own << " lines the engine writes and "
      << counts.others << " others: it is not a debug log (no page written)\n";
  return false;
}

// Returns 2 when the page would replace its own input, and 1 when reading the log or writing the
// page fails. A PGN that cannot be used adds a warning and the page is still written.
int writeGameReport(const ReportArgs& args, std::ostream& out, std::ostream& err) {
  std::error_code error;
  std::ifstream in(args.log, std::ios::binary);
  if (!in || fs::is_directory(args.log, error)) {
    err << "vornkel-dev: cannot read the log '" << args.log << "'\n";
    return 1;
  }
  fs::path output = args.output;
  // "games/a.log" gives "games/a.html"; a log already ending in ".html" gives its own path, which
  // the next check refuses.
  if (output.empty()) output = fs::path(args.log).replace_extension(".html");
  // Compares the files themselves, so another spelling or a link to the log is caught too. An
  // output that does not exist yet gives false and passes.
  if (fs::equivalent(output, args.log, error)) {
    err << "vornkel-dev: the page would overwrite the log '" << args.log << "'\n";
    return 2;
  }
  const std::vector<report::GameLog> games = report::readGames(in);
  if (!isDebugLog(games, args.log, err)) return 1;
  report::LogReportInput input;
  // The input holds pointers to `games` and `pgn`, so both must outlive the writeLogReport call.
  input.games = &games;
  input.logName = fs::path(args.log).filename().string();
  input.sideHint = report::sideOfLogName(input.logName);
  std::vector<report::PgnGame> pgn;
  if (!args.pgn.empty()) {
    pgn = readPgnFile(args.pgn, input.warnings);
    if (!pgn.empty()) input.pgn = &pgn;
  }
  std::string failure;
  if (!report::writeLogReport(input, output, err, failure)) {
    err << "vornkel-dev: " << failure << "\n";
    return 1;
  }
  out << output.string() << "\n";
  return 0;
}

// Without -o the index goes to report/index.html inside the match directory.
int writeMatch(const ReportArgs& args, std::ostream& out, std::ostream& err) {
  const fs::path index =
      args.output.empty() ? fs::path(args.match) / "report" / "index.html" : fs::path(args.output);
  std::string error;
  if (!report::writeMatchReport(args.match, index, err, error)) {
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
  // readArgs has ensured that exactly one of `log` and `match` is set, so an empty `match` means
  // there is a log.
  return read.match.empty() ? writeGameReport(read, out, err) : writeMatch(read, out, err);
}
