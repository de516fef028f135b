/*
 * Builds the report of a match folder: a page for each game, and an index with a row per game and
 * the Elo difference. Games are collected into a map by number, from the play folders and from the
 * PGN's Round tags; readGame then fills in each one's verdict, side, log, PGN game and facts. That
 * must be done for the whole map before the opponent is named and the rows are written. The rows
 * wait in a buffer, because the score that stands above them is known only after the last game. A
 * Game points into the vector of PGN games, which must outlive the map.
 */
#include "report/MatchIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "report/GamePage.h"
#include "report/Html.h"
#include "report/LogReader.h"
#include "report/LogReport.h"
#include "report/PgnReader.h"

namespace fs = std::filesystem;

namespace report {

namespace {

// The logistic Elo formula: a score of 0.75 gives -400 * log10(1/3), about +191, and 0.5 gives 0.
// It is finite only between 0 and 1, both excluded, so callers sort out the ends first.
double eloOf(double score) { return -400 * std::log(1 / score - 1) / std::log(10.0); }

// The format must take exactly one double. Text beyond 63 characters would be cut, not overflow.
std::string formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

} // namespace

// Treats the mean score as normally distributed and turns its 95% interval into Elo. With 6 wins,
// 2 draws and 2 losses the score is 0.7, the variance of a game 0.16 and the deviation of the mean
// about 0.126; the interval 0.452 to 0.948 becomes -33 to +504 around +147, with a margin of 269.
EloEstimate estimateElo(int wins, int draws, int losses) {
  EloEstimate estimate;
  const int n = wins + draws + losses;
  // Returns before the divisions by n, and before the estimate is marked as scored.
  if (n == 0) {
    estimate.line = "no games scored";
    return estimate;
  }
  estimate.scored = true;
  const double s = (wins + draws / 2.0) / n;
  const double variance =
      (wins * std::pow(1 - s, 2) + draws * std::pow(0.5 - s, 2) + losses * std::pow(s, 2)) / n;
  // The variance of one game divided by n is that of the mean, so four times the games halve the
  // deviation.
  const double deviation = std::sqrt(variance / n);
  const std::string percent = formatted("%.1f", 100 * s);
  // With nothing but wins or nothing but losses the variance is 0 and the Elo infinite, so the
  // usual interval would have no width. One bound is given instead: after 10 wins the score is
  // taken as 0.7 at least, which prints as "above +147".
  if (s <= 0 || s >= 1) {
    estimate.elo = s <= 0 ? "-inf" : "+inf";
    // The bound needs 3/n well below 1: at n = 3 it would be infinite, and with fewer games the
    // logarithm would have no real value.
    if (n < 10) {
      estimate.line =
          "score " + percent + "%: Elo difference " + estimate.elo + " (too few games for a bound)";
      return estimate;
    }
    // No point lost or won: the bound of a score of 3/n at most.
    const std::string bound = formatted("%+.0f", s <= 0 ? eloOf(3.0 / n) : -eloOf(3.0 / n));
    (s <= 0 ? estimate.high : estimate.low) = bound;
    (s <= 0 ? estimate.low : estimate.high) = estimate.elo;
    estimate.line = "score " + percent + "%: Elo difference " + estimate.elo +
                    " (95%: " + (s <= 0 ? "below " : "above ") + bound + ", no game " +
                    (s <= 0 ? "won or drawn" : "lost or drawn") + ")";
    return estimate;
  }
  // 1.96 deviations to each side cover 95% of a normal distribution. With few games the interval
  // may pass 0 or 1, where eloOf has no value; the infinities below stand for such an end.
  const double lo = s - 1.96 * deviation, hi = s + 1.96 * deviation;
  estimate.low = lo <= 0 ? "-inf" : formatted("%+.0f", eloOf(lo));
  estimate.high = hi >= 1 ? "+inf" : formatted("%+.0f", eloOf(hi));
  // Half the width of the Elo interval, not the distance from the estimate to either end: the Elo
  // curve makes the two sides unequal unless the score is 0.5.
  estimate.margin =
      lo > 0 && hi < 1 ? formatted("%.0f", (eloOf(hi) - eloOf(lo)) / 2) : std::string("inf");
  double e = eloOf(s);
  // Without this a small negative value, or the negative zero that eloOf(0.5) gives, would print
  // as "-0"; now it prints as "+0".
  if (e > -0.5 && e < 0.5) e = 0;
  estimate.elo = formatted("%+.0f", e);
  estimate.line = "score " + percent + "%: Elo difference " + estimate.elo + " +/- " +
                  estimate.margin + " (95%: " + estimate.low + " to " + estimate.high + ")";
  return estimate;
}

namespace {

// One play of a game: the first, or a replay of it.
struct Play {
  std::string name; // "game-003", "game-003-replay-1"
  // 0 for the first play, else the number after "-replay-".
  int replay = 0;
};

// Filled in two steps: the number and the plays while the folders are scanned, the rest by
// readGame. A game known from the PGN alone has no plays.
struct Game {
  int number = 0;
  std::vector<Play> plays;
  std::string last; // the name of the last play
  // "good", or a word for the fault and what happened, as in "ours: crash of VornkelEngine". Code
  // that needs the fault looks at how it starts.
  std::string verdict;
  // Empty until readGame, which sets it in every case, if need be from the game's number.
  std::optional<Side> side;
  fs::path log;
  // Points into the match's vector of PGN games; null when none has this game's number as its
  // Round.
  const PgnGame* pgn = nullptr;
  // Stays an empty game unless the log is usable, so the page can be written from it in either
  // case.
  GameLog read;
  GameFacts facts;
  // How its debug log was read: "ok", "several" (games: the one shown is
  // said), "missing", "unreadable", "empty", "not-a-log"; and in words.
  std::string logState = "missing";
  std::string logWords;
  bool logUsable() const { return logState == "ok" || logState == "several"; }
};

// A file that is missing or cannot be opened gives an empty string, which the callers take as "not
// said".
std::string firstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// "game-003" -> 3, "game-003-replay-2" -> 3 with replay 2; 0 for another name.
int gameNumberOf(const std::string& name, int& replay) {
  int number = 0, again = 0, length = 0;
  replay = 0;
  // The %n stores how many characters were read and is not counted in sscanf's result, hence the
  // comparison with 1. For "game-003" the length is 8, the whole name, so it is a first play.
  if (std::sscanf(name.c_str(), "game-%d%n", &number, &length) != 1 || number <= 0) return 0;
  if (static_cast<std::size_t>(length) == name.size()) return number;
  if (std::sscanf(name.c_str() + length, "-replay-%d", &again) == 1 && again > 0) {
    replay = again;
    return number;
  }
  return 0;
}

// The reverse of gameNumberOf: 3 with replay 2 gives "game-003-replay-2". Three digits are the
// least, so 1000 gives "game-1000".
std::string playName(int number, int replay) {
  char text[48];
  std::snprintf(text, sizeof text, "game-%03d", number);
  return replay == 0 ? text : std::string(text) + "-replay-" + std::to_string(replay);
}

// Called for two folders that may both hold the same play, so it adds to what the map has. A
// folder that does not exist adds nothing.
void collectPlays(const fs::path& folder, std::map<int, Game>& games) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    int replay = 0;
    const std::string name = entry.path().filename().string();
    const int number = gameNumberOf(name, replay);
    // Tested before the map is touched, because games[number] would create an entry for a name
    // that is no game.
    if (number == 0 || !entry.is_directory(error) || number > 100000) continue;
    Game& game = games[number];
    game.number = number;
    // A play found both in the match folder and in its logs counts once; otherwise the row would
    // tell of more plays than there were.
    const bool known = std::any_of(game.plays.begin(), game.plays.end(),
                                   [&](const Play& play) { return play.name == name; });
    if (!known) game.plays.push_back({name, replay});
  }
}

// The verdicts that summary.txt lists: plays that ended badly, by fault.
std::map<std::string, std::string> summaryVerdicts(const fs::path& summary) {
  // Reads the file as sections: a heading sets whose fault the game lines after it are, and the
  // heading of the engine's moves ends them. In the engine's section, "  game 3-replay-1 (...):
  // crash; kept in X" gives "game-003-replay-1" the verdict "ours: crash".
  std::map<std::string, std::string> verdicts;
  std::ifstream in(summary);
  std::string section;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("bad endings by VornkelEngine", 0) == 0)
      section = "ours";
    else if (line.rfind("games spoilt by the opponent", 0) == 0)
      section = "theirs";
    else if (line.rfind("moves of VornkelEngine", 0) == 0)
      section.clear();
    if (section.empty() || line.rfind("  game ", 0) != 0) continue;
    int number = 0, length = 0, replay = 0;
    if (std::sscanf(line.c_str(), "  game %d%n", &number, &length) != 1) continue;
    // The result is not tested: without "-replay-" after the number, replay stays 0, which means
    // the first play.
    std::sscanf(line.c_str() + length, "-replay-%d", &replay);
    const std::size_t colon = line.find("): ");
    std::string what = colon == std::string::npos ? "" : line.substr(colon + 3);
    // Cuts off where the game is kept. When that part is absent, rfind gives npos and the whole
    // text stays.
    what = what.substr(0, what.rfind("; kept in "));
    // This remark outweighs the section: the game is listed under one side, but the verdict
    // becomes "unclear".
    const bool unclear = what.find("(nobody to blame for sure)") != std::string::npos;
    verdicts[playName(number, replay)] = (unclear ? "unclear" : section) + ": " + what;
  }
  return verdicts;
}

// Whose fault a bad ending was; a game that ended well is a normal game
// only when its log shows it.
std::string faultOf(const std::string& verdict, bool logUsable) {
  // The words before the colon decide. Any other verdict counts as no fault, but it is called a
  // normal game only if the log could be read.
  if (verdict.rfind("ours", 0) == 0) return "VornkelEngine's";
  if (verdict.rfind("theirs", 0) == 0) return "the opponent's";
  if (verdict.rfind("unclear", 0) == 0) return "unclear";
  return logUsable ? "none (a normal game)" : "none known: the engine's log cannot tell";
}

// The verdict's first word: good (nobody's fault), ours, theirs, unclear.
std::string faultClassOf(const std::string& verdict) {
  // A verdict with none of these starts, "good" among them, gives "none". The word goes into the
  // row's data-fault.
  for (const char* fault : {"ours", "theirs", "unclear"})
    if (verdict.rfind(fault, 0) == 0) return fault;
  return "none";
}

std::string openingOf(const PgnGame* pgn) {
  if (pgn == nullptr) return "unknown (not in games.pgn)";
  std::string named = pgn->tag("Opening");
  // Builds up "ECO Opening, Variation", leaving out the separators of tags that are empty.
  if (!pgn->tag("Variation").empty()) named += (named.empty() ? "" : ", ") + pgn->tag("Variation");
  if (!pgn->tag("ECO").empty()) named = pgn->tag("ECO") + (named.empty() ? "" : " " + named);
  std::string moves;
  const int first = pgn->firstPly();
  for (std::size_t i = 0; i < pgn->moves.size() && i < 6; ++i) {
    const int ply = first + static_cast<int>(i);
    // White's moves have odd plies and carry the move number. The first move gets one as well, so
    // that a game starting with Black's move still shows where it begins.
    const bool numbered = ply % 2 == 1 || i == 0;
    moves += (moves.empty() ? "" : " ") + (numbered ? moveNumberOf(ply) : "") + pgn->moves[i];
  }
  std::string opening = named.empty() ? moves : named + " (" + moves + ")";
  // A game from a set-up position is described by its FEN in place of the opening's name.
  if (!pgn->tag("FEN").empty())
    opening = "from " + pgn->tag("FEN") + (moves.empty() ? "" : ": " + moves);
  return opening;
}

// The game of a log holding several that the match's game is: the one its
// PGN game's moves agree with the most, else the last.
std::size_t gameOfLog(const std::vector<GameLog>& read, const Game& game) {
  // Needs at least one game, or the index would wrap around; readGames gives at least one even for
  // an empty log.
  std::size_t chosen = read.size() - 1;
  if (game.pgn == nullptr) return chosen;
  int best = -1;
  for (std::size_t g = 0; g < read.size(); ++g) {
    const int agreeing = pgnAgreement(read[g], *game.pgn, game.side).agreeing;
    // Only a greater count replaces the choice, so of games that agree equally well the earliest
    // is taken.
    if (agreeing > best) best = agreeing, chosen = g;
  }
  return chosen;
}

// Reads the game's debug log, and says what it could not use of it.
void readGameLog(Game& game) {
  // Each way out sets both logState and logWords, which the row shows. Only the last branch fills
  // game.read.
  const std::string name = game.log.filename().string();
  std::error_code error;
  if (game.log.empty()) {
    game.logState = "missing";
    game.logWords = "no debug log of its last play (" + game.last + ")";
    return;
  }
  std::ifstream in(game.log, std::ios::binary);
  // On some systems a folder can be opened as a stream, so the kind of file is checked too.
  if (!in || !fs::is_regular_file(game.log, error)) {
    game.logState = "unreadable";
    game.logWords = "its debug log " + name + " cannot be read";
    return;
  }
  std::vector<GameLog> read = readGames(in);
  const LogLineCounts counts = lineCounts(read);
  long long bytes = 0;
  for (const GameLog& one : read) bytes += one.byteCount;
  // Must come before the test for a debug log: an empty file has no engine lines either and would
  // be reported as some other kind of file.
  if (bytes == 0) {
    game.logState = "empty";
    game.logWords = "its debug log " + name + " is empty";
  } else if (!counts.isDebugLog()) {
    game.logState = "not-a-log";
    game.logWords = "its debug log " + name + " is no debug log (" + std::to_string(counts.own) +
                    " lines the engine writes, " + std::to_string(counts.others) + " others)";
  } else {
    const std::size_t chosen = gameOfLog(read, game);
    game.logState = read.size() > 1 ? "several" : "ok";
    game.logWords = name;
    if (read.size() > 1)
      game.logWords += " holds " + std::to_string(read.size()) + " games: game " +
                       std::to_string(chosen + 1) + " is this one (" +
                       (game.pgn != nullptr ? "its moves are the PGN game's" : "the last") +
                       "), the others are not shown";
    game.read = std::move(read[chosen]);
  }
}

void readGame(Game& game, const fs::path& folder, const std::vector<PgnGame>& pgns,
              const std::map<std::string, std::string>& listed) {
  // Folders are listed in no fixed order; sorting by replay puts the latest play at the back,
  // where it is picked below.
  std::sort(game.plays.begin(), game.plays.end(),
            [](const Play& a, const Play& b) { return a.replay < b.replay; });
  // The file "last" in the first play's folder holds a path; its last part is the name of the play
  // that counts. It is accepted below only if that play was found, else the highest replay stands.
  const std::string named =
      fs::path(firstLine(folder / playName(game.number, 0) / "last")).filename().string();
  game.last = game.plays.empty() ? playName(game.number, 0) : game.plays.back().name;
  for (const Play& play : game.plays)
    if (play.name == named) game.last = named;
  const fs::path kept = folder / game.last;
  // The play's own verdict file comes before the summary's list. A play found in neither is taken
  // as "good", also when there is no usable summary.
  game.verdict = firstLine(kept / "verdict");
  if (game.verdict.empty()) {
    const auto it = listed.find(game.last);
    game.verdict = it != listed.end() ? it->second : "good";
  }
  const std::string side = firstLine(kept / "engine-side");
  if (side == "white" || side == "black") game.side = side == "white" ? Side::White : Side::Black;
  std::error_code error;
  // The second folder is searched only when the first gave no log.
  for (const fs::path& logs : {folder / "logs" / game.last, kept / "engine"}) {
    if (!game.log.empty() || !fs::is_directory(logs, error)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(logs, error)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("VornkelDebugFile_", 0) == 0 && entry.path().extension() == ".txt")
        game.log = entry.path();
    }
  }
  // The side is taken from the first source that tells it: the engine-side file, the log's name,
  // then the game's number, with White for odd numbers.
  if (!game.side && !game.log.empty()) game.side = sideOfLogName(game.log.filename().string());
  if (!game.side) game.side = game.number % 2 == 1 ? Side::White : Side::Black;
  // The tag must be exactly the number as text.
  for (const PgnGame& pgn : pgns)
    if (pgn.tag("Round") == std::to_string(game.number)) game.pgn = &pgn;
  // Must come after the side and the PGN game are set, since both help to choose among several
  // games in a log. The facts come after it, as they are drawn from the game it read.
  readGameLog(game);
  game.facts = gameFacts(game.read, game.pgn, game.side);
  // When the log does not show the engine's side, the one settled above is used, so that page, row
  // and score agree on it.
  if (!game.read.engineSide) game.facts.engineSide = *game.side;
  // Without the game in games.pgn, the result the match took for the play.
  const std::string result = firstLine(kept / "result");
  // Only a finished result is taken over; an empty file or other text leaves what the facts say.
  if (game.pgn == nullptr && (result == "1-0" || result == "0-1" || result == "1/2-1/2"))
    game.facts.result = result;
}

// How a game ended: what the PGN or the log tells of a clean ending, the
// match's verdict on a bad one ("ours: crash of VornkelEngine (...)").
std::string endingOf(const Game& game) {
  // Drops the word for the fault: "ours: crash of VornkelEngine" gives "crash of VornkelEngine". A
  // verdict without ": " has no such text, so the facts tell the ending.
  const std::size_t colon = game.verdict.find(": ");
  if (colon == std::string::npos || game.verdict.rfind("good", 0) == 0) return game.facts.ending;
  return game.verdict.substr(colon + 2);
}

// "White: NAME<br/>Black: NAME", the opponent under the one name the
// index gives it.
std::string coloursOf(const Game& game, const std::string& opponent) {
  // The names are escaped here and the break is markup, so the caller must not escape the result
  // again.
  const bool engineWhite = game.facts.engineSide == Side::White;
  const std::string white = escapeHtml(engineWhite ? "VornkelEngine" : opponent);
  const std::string black = escapeHtml(engineWhite ? opponent : "VornkelEngine");
  return "White: " + white + "<br/>Black: " + black;
}

// The match as summary.txt's first line names it:
// "VornkelEngine vs fairymax at 40/20s: 20 games".
struct MatchNames {
  std::string program;     // the opponent's program, "fairymax"
  std::string timeControl; // "40/20s"
  std::string games;       // "20 games"
};

// A line in another form gives empty names, and an empty program is how summaryUsable knows that
// the file is not the match's.
MatchNames matchNamesOf(const std::string& line) {
  MatchNames names;
  const std::string start = "VornkelEngine vs ";
  const std::size_t at = line.rfind(" at "), colon = line.rfind(": ");
  // In "VornkelEngine vs at 5s" the " at " begins with the last space of the start. Without the
  // last test the length of the program's name would wrap around below zero.
  if (line.rfind(start, 0) != 0 || at == std::string::npos || at < start.size()) return names;
  names.program = line.substr(start.size(), at - start.size());
  // A colon before " at " belongs to the program's name. For "... at 40/20s: 20 games" the control
  // ends at the colon; without one it runs to the end of the line.
  const std::size_t end = colon != std::string::npos && colon > at ? colon : line.size();
  names.timeControl = line.substr(at + 4, end - at - 4);
  if (end < line.size()) names.games = line.substr(end + 2);
  return names;
}

// "40/20s" as words: "40 moves in 20 seconds"; the text itself otherwise.
std::string timeControlInWords(const std::string& control) {
  int moves = 0, length = 0;
  double seconds = 0;
  // The %n is reached only after the "s", so "40/20" leaves length at 0 and is returned unchanged,
  // as is a control with text after the "s".
  if (std::sscanf(control.c_str(), "%d/%lfs%n", &moves, &seconds, &length) == 2 &&
      static_cast<std::size_t>(length) == control.size() && moves > 0)
    return std::to_string(moves) + " moves in " + formatted("%g", seconds) + " seconds";
  return control;
}

// The opponent's one name in the index: the PGN's (its name for itself, the
// same in every game), else the program's from summary.txt.
std::string opponentName(const std::map<int, Game>& games, const MatchNames& names) {
  // Goes by game number and takes the first name found. It reads the engine's side from the facts,
  // so readGame must have run for the games before.
  for (const auto& [number, game] : games) {
    if (game.pgn == nullptr) continue;
    const bool engineWhite = game.facts.engineSide == Side::White;
    const std::string named = game.pgn->tag(engineWhite ? "Black" : "White");
    if (!named.empty()) return named;
  }
  return names.program.empty() ? "the opponent" : names.program;
}

std::string matchHeader(const MatchNames& names, const std::string& opponent) {
  std::string out =
      "<section id=\"match\"><p>VornkelEngine against <b>" + escapeHtml(opponent) + "</b>";
  // The program is named only where it tells more than the opponent's name does.
  if (!names.program.empty() && names.program != opponent)
    out += " (the program <code>" + escapeHtml(names.program) + "</code>)";
  if (!names.timeControl.empty())
    out += ", time control <b>" + escapeHtml(names.timeControl) + "</b> (" +
           escapeHtml(timeControlInWords(names.timeControl)) + ")";
  if (!names.games.empty()) out += ", " + escapeHtml(names.games);
  return out + ".</p></section>\n";
}

// The eight cells must keep the order of the headings that writeMatchReport puts above them.
void writeGameRow(std::ostream& out, const Game& game, const std::string& page,
                  const std::string& opponent) {
  const std::string plays =
      game.plays.size() > 1 ? " (" + std::to_string(game.plays.size()) + " plays, the last shown)"
                            : "";
  out << "<tr class=\"game\" data-game=\"" << game.number << "\" data-engine-colour=\""
      << (game.facts.engineSide == Side::White ? "white" : "black") << "\" data-result=\""
      << escapeHtml(game.facts.result) << "\" data-fault=\"" << faultClassOf(game.verdict) << "\">";
  out << "<td>" << game.number << escapeHtml(plays) << "</td>";
  out << "<td>" << escapeHtml(openingOf(game.pgn)) << "</td>";
  out << "<td>" << coloursOf(game, opponent) << "</td>";
  out << "<td>" << escapeHtml(game.facts.result) << "</td>";
  out << "<td>" << escapeHtml(endingOf(game)) << "</td>";
  out << "<td>" << escapeHtml(faultOf(game.verdict, game.logUsable())) << "</td>";
  out << "<td class=\"log\" data-log=\"" << game.logState << "\">" << escapeHtml(game.logWords)
      << "</td>";
  out << "<td class=\"link\"><a href=\"" << escapeHtml(page) << "\">" << escapeHtml(page)
      << "</a></td></tr>\n";
}

} // namespace

namespace {

// What the folder lacks of what scripts/match writes, in words.
std::vector<std::string> missingParts(const fs::path& folder) {
  // A missing part becomes a warning, not an error: the report is made from what the folder does
  // hold.
  std::vector<std::string> missing;
  std::error_code error;
  if (!fs::is_regular_file(folder / "games.pgn", error))
    missing.push_back("games.pgn (the games' moves, openings and results)");
  if (!fs::is_regular_file(folder / "summary.txt", error))
    missing.push_back("summary.txt (the opponent's program, the time control, the bad endings)");
  if (!fs::is_directory(folder / "logs", error))
    missing.push_back("logs/ (the engine's debug log of each game)");
  return missing;
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : between) + part;
  return out;
}

// The games of games.pgn; one that cannot be read or holds no moves is
// said in `warnings`, and not used.
std::vector<PgnGame> matchPgn(const fs::path& folder, std::vector<std::string>& warnings) {
  std::error_code error;
  // No warning here, since missingParts has already named the absent file. A games.pgn that exists
  // but is, say, a folder gets its own warning below.
  if (!fs::exists(folder / "games.pgn", error)) return {};
  std::ifstream in(folder / "games.pgn", std::ios::binary);
  if (!in || !fs::is_regular_file(folder / "games.pgn", error)) {
    warnings.push_back("games.pgn cannot be read: the rows are the logs' and the plays' alone.");
    return {};
  }
  std::vector<PgnGame> games = readPgn(in);
  const std::string why = whyNoMoves(games);
  if (why.empty()) return games;
  warnings.push_back("games.pgn holds no game with a move (" + why +
                     "): it is not used, the rows are the logs' and the plays' alone.");
  return {};
}

// summary.txt as the match wrote it, or a warning: a file whose first line
// is not the match's says so, and its lines are not used.
bool summaryUsable(const fs::path& folder, std::vector<std::string>& warnings) {
  std::error_code error;
  if (!fs::exists(folder / "summary.txt", error)) return false;
  if (!matchNamesOf(firstLine(folder / "summary.txt")).program.empty()) return true;
  warnings.push_back("summary.txt does not start as the match's summary does (\"VornkelEngine vs "
                     "PROGRAM at CONTROL: N games\"): it is not used; the opponent's program, the "
                     "time control and the bad endings it lists are not known.");
  return false;
}

void writeWarnings(std::ostream& page, std::ostream& err,
                   const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) {
    page << "<p class=\"log-cut warning\">" << escapeHtml(warning) << "</p>\n";
    err << "vornkel-dev: match: " << warning << "\n";
  }
}

} // namespace

// Fails when there is no folder, when no game is found, or when a file cannot be written; other
// gaps become warnings on the index.
bool writeMatchReport(const fs::path& folder, const fs::path& index, std::ostream& err,
                      std::string& error) {
  std::error_code failure;
  if (!fs::is_directory(folder, failure)) {
    error = "no match folder " + folder.string();
    return false;
  }
  const std::vector<std::string> missing = missingParts(folder);
  std::vector<std::string> warnings;
  if (!missing.empty())
    warnings.push_back("The match folder has no " + joined(missing, ", no ") + ".");
  const std::vector<PgnGame> pgns = matchPgn(folder, warnings);
  std::map<int, Game> games;
  // Both places are searched, as a play may have left a folder in one of them alone.
  collectPlays(folder / "logs", games);
  collectPlays(folder, games);
  for (const PgnGame& pgn : pgns) {
    // atoi gives 0 for a Round such as "?", and the game is then passed over. A valid Round
    // without a folder still gets its row and page.
    const int number = std::atoi(pgn.tag("Round").c_str());
    if (number > 0 && number <= 100000 && games.count(number) == 0) games[number].number = number;
  }
  if (games.empty()) {
    error = "the match folder " + folder.string() + " holds no game: no game in games.pgn, no " +
            "game-NNN folder in it or in logs/" +
            (missing.empty() ? "" : "; it has no " + joined(missing, ", no "));
    return false;
  }
  const bool summary = summaryUsable(folder, warnings);
  const std::map<std::string, std::string> listed =
      summary ? summaryVerdicts(folder / "summary.txt") : std::map<std::string, std::string>();
  // An index given as a bare file name has no parent path; its pages then go to the current
  // folder.
  const fs::path pages = index.parent_path().empty() ? fs::path(".") : index.parent_path();
  fs::create_directories(pages, failure);
  int wins = 0, draws = 0, losses = 0;
  std::ostringstream rows;
  // A loop of its own, because the opponent's name, needed for the first row, may come from a
  // later game.
  for (auto& [number, game] : games) readGame(game, folder, pgns, listed);
  const MatchNames names = summary ? matchNamesOf(firstLine(folder / "summary.txt")) : MatchNames();
  const std::string opponent = opponentName(games, names);
  for (auto& [number, game] : games) {
    // Named after the game and not the play shown, so links stay the same when a replay is added.
    const std::string page = playName(number, 0) + ".html";
    GamePage gamePage;
    gamePage.log = &game.read;
    gamePage.pgn = game.pgn;
    gamePage.logName = game.logUsable() ? game.log.filename().string() : "";
    // A missing log the page says itself.
    if (game.logState != "ok" && game.logState != "missing")
      gamePage.warnings.push_back("The game's log: " + game.logWords + ".");
    gamePage.sideHint = game.side;
    gamePage.indexLink = index.filename().string();
    gamePage.gameTitle = "Game " + std::to_string(number);
    // With a PGN game the result is left empty here, so the match's own result is passed on only
    // when there is no other source for it.
    gamePage.knownResult = game.pgn == nullptr ? game.facts.result : "";
    if (!writeGamePages(gamePage, pages / page, error)) return false;
    writeGameRow(rows, game, page, opponent);
    // Skips only the count: the game's page and row are already written. Bad endings by the engine
    // are scored.
    if (game.verdict.rfind("theirs", 0) == 0) continue; // spoilt by the opponent: not scored
    // Read from the engine's side: "0-1" is a win when it played Black. A result other than these
    // three, such as "*", counts nowhere.
    const std::string& result = game.facts.result;
    const bool white = game.facts.engineSide == Side::White;
    if (result == "1/2-1/2")
      ++draws;
    else if (result == (white ? "1-0" : "0-1"))
      ++wins;
    else if (result == (white ? "0-1" : "1-0"))
      ++losses;
  }
  const EloEstimate elo = estimateElo(wins, draws, losses);
  std::ostringstream out;
  const std::string score =
      std::to_string(wins) + "-" + std::to_string(draws) + "-" + std::to_string(losses);
  // Made absolute so that a folder given as "." still yields a real name for the title.
  fs::path named = fs::absolute(folder, failure).lexically_normal();
  if (named.filename().empty()) named = named.parent_path(); // "OUT/"
  out << pageStart("Match report: " + named.filename().string())
      << "<h1>Match report: VornkelEngine against " << escapeHtml(opponent) << "</h1>\n"
      << matchHeader(names, opponent);
  writeWarnings(out, err, warnings);
  out << "<section id=\"score\" data-score=\"" << score << "\" data-elo=\"" << escapeHtml(elo.elo)
      << "\" data-margin=\"" << escapeHtml(elo.margin) << "\" data-low=\"" << escapeHtml(elo.low)
      << "\" data-high=\"" << escapeHtml(elo.high) << "\">\n";
  out << "<p>VornkelEngine won " << wins << ", drew " << draws << " and lost " << losses
      << " of the " << (wins + draws + losses)
      << " games scored (games the opponent spoilt are not scored).</p>\n<p>"
      << escapeHtml(elo.line) << "</p>\n";
  // Left out when an end of the interval is infinite or no margin was worked out; the line above
  // already tells what is known.
  if (elo.scored && !elo.margin.empty() && elo.margin != "inf")
    out << "<p>The Elo difference is " << escapeHtml(elo.elo) << ", within &#177;"
        << escapeHtml(elo.margin) << " at 95%: from " << escapeHtml(elo.low) << " to "
        << escapeHtml(elo.high) << ".</p>\n";
  out << "</section>\n<table id=\"games\"><thead><tr><th>Game</th><th>Opening</th><th>Colours</th>"
      << "<th>Result</th><th>How it ended</th><th>Whose "
         "fault</th><th>Debug log</th><th>Report</th></tr></thead><tbody>\n"
      << rows.str() << "</tbody></table>\n</body></html>\n";
  // Written after the games' pages, so a page that fails leaves no new index with a link to it.
  return writeFile(index, out.str(), error);
}

} // namespace report
