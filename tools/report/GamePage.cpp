/*
 * Turns one parsed engine log, and the PGN of the same game when there is one, into a complete
 * HTML page. gameFacts works first: it settles the side, the result and how the game ended, then
 * fills sans, plies and mates, which run parallel to log.moves and share its index k. The writers
 * below read those facts and stream the sections in page order, all working on one MoveRange so
 * that a long game can be spread over several pages. Helpers ending in Html return finished
 * markup, so log text is escaped where they build it, not where it is streamed.
 */
#include "report/GamePage.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <sstream>

#include "report/Html.h"
#include "report/Rules.h"

namespace report {

// pageStart puts this into the style element as it is, without escaping. The selectors must keep
// step with the class names and ids written below; the kind-... classes are put together from
// kindName at run time, so a changed kind name loses its colour without any error.
const char* const PAGE_STYLE = R"(
body{font-family:sans-serif;margin:1.5em auto;max-width:64em;padding:0 1em;color:#222;line-height:1.4}
h1{font-size:1.5em}h2{font-size:1.2em;margin-top:1.6em}h3{font-size:1.05em;margin:0 0 .4em}
table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:.2em .5em;text-align:left;vertical-align:top}
code,.quote{font-family:monospace;background:#f4f4f4;padding:0 .2em;word-break:break-all}
.log-cut{background:#fff3cd;border-left:4px solid #d39e00;padding:.5em}
.graph{width:100%;max-width:720px;height:auto;display:block}
.graph text{font-size:11px;fill:#333}.graph .title{font-size:12px}
.graph .axis,.graph .tick{stroke:#444;fill:none}.graph .zero{stroke:#aaa;stroke-dasharray:4 3;fill:none}
.graph .line{stroke:#1565c0;fill:none;stroke-width:1.5}.graph .point{fill:#1565c0}
.graph .clipped{fill:#c62828}.graph .mate{fill:#6a1b9a}.graph .mate-label{font-size:10px;fill:#6a1b9a}.graph .empty{fill:#888}.graph .no-score{fill:#fff;stroke:#888;stroke-width:1.5}
#time-graph .share-line{stroke:#2e7d32;fill:none}#time-graph .point,#time-graph .point-key{fill:#2e7d32}
#time-graph .budget-line{stroke:#ef6c00;fill:none;stroke-dasharray:3 2}#time-graph .budget{fill:#ef6c00}
#time-graph .used{fill:#90caf9}
.engine-move{border-top:1px solid #ddd;padding:.8em 0}
.move-body{display:flex;gap:1.2em;flex-wrap:wrap;align-items:flex-start}
.board{width:240px;height:240px;flex:none}
.board .light{fill:#f0d9b5}.board .dark{fill:#b58863}
.board text{font-size:.86px;text-anchor:middle;dominant-baseline:central;font-family:"DejaVu Sans",sans-serif}
.board .white text{fill:#000}.board .white .body{fill:#fff;stroke:#fff;stroke-width:.07;stroke-linejoin:round}.board .black{fill:#000}
.board .coordinates text{font-size:.32px;fill:#555;stroke:none}
.board .unknown{font-size:.45px;fill:#555}
.board .arrow{fill:#1565c0;fill-opacity:.75;stroke:#0d47a1;stroke-width:.02}
dl.facts{display:grid;grid-template-columns:max-content 1fr;gap:.15em 1em;margin:0;flex:1;min-width:18em}
dl.facts dt{font-weight:bold}dl.facts dd{margin:0}
.kind{font-size:.8em;padding:.05em .4em;border-radius:.3em;background:#eee;margin-left:.4em}
.kind-book{background:#e8f5e9}.kind-searched{background:#e3f2fd}.kind-unsearched{background:#fff3e0}.kind-nomove{background:#ffebee}
ol.levels{margin:0;padding-left:1.2em}
.no-move{font-style:italic}
.move-list{line-height:1.9}.move-list a{text-decoration:none;color:#222;padding:0 .25em;border-radius:.3em;white-space:nowrap}
#unreadable li{margin:.2em 0}
#games td.link{white-space:nowrap}
)";

namespace {

std::string text(long long value) { return std::to_string(value); }

// Brings its own leading blank, so that calls can be chained directly after a tag name or another
// attribute. The value is escaped, the name is not and must be a plain literal.
std::string attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + escapeHtml(value) + "\"";
}

// Works in whole numbers, so nothing is rounded: 705 gives whole 7 and rest 5, and the padding
// zero makes it "7.05 s".
std::string seconds(long long centiseconds) {
  const long long whole = centiseconds / 100, rest = std::llabs(centiseconds % 100);
  // Division truncates towards zero, so -150 keeps its sign in whole (-1) and reads "-1.50 s", but
  // -50 leaves whole at 0 and would lose the minus; it is added here to give "-0.50 s".
  const std::string sign = centiseconds < 0 && whole == 0 ? "-" : "";
  return sign + text(whole) + "." + (rest < 10 ? "0" : "") + text(rest) + " s";
}

std::string ms(long long value) { return text(value) + " ms"; }

// Zero takes the plural form, as in "0 moves".
std::string plural(long long count, const char* one, const char* many) {
  return text(count) + " " + (count == 1 ? one : many);
}

// SAN without its check, mate and comment marks, to compare two notations.
std::string bareSan(std::string san) {
  while (!san.empty() && std::string("+#!?").find(san.back()) != std::string::npos) san.pop_back();
  // Marks are taken from the end only, so "e8=Q+" becomes "e8=Q" and keeps its promotion. A string
  // made up of marks alone comes back empty.
  return san;
}

// The engine's first ply from a game's first ply: the same, or the next
// one when the other side moves first.
int firstEnginePly(int start, Side side) {
  // Odd plies are White's. From start 12 (Black to move) a Black engine begins at 12 and a White
  // one at 13.
  const bool whiteStarts = start % 2 == 1;
  return whiteStarts == (side == Side::White) ? start : start + 1;
}

// Builds a game holding nothing but the FEN tag, so that a FEN from the log is numbered by the
// same rule as a PGN's. The subtraction in numberingShift relies on that.
int firstPlyOfFen(const std::string& fen) {
  PgnGame setUp;
  setUp.tags.push_back({"FEN", fen});
  return setUp.firstPly();
}

// Whether a FEN gives its move number (its sixth field).
bool hasMoveNumber(const std::string& fen) {
  // Counts blank-separated fields and does not look at what the sixth one holds.
  std::istringstream fields(fen);
  int count = 0;
  for (std::string field; fields >> field;) ++count;
  return count >= 6;
}

// The plies the page numbers from, less the PGN's: xboard saves a position
// from an opening suite as move 1 whatever its FEN said, while the log's
// first position (setboard) keeps the number. 0 when the PGN's stand.
int numberingShift(const GameLog& log, const PgnGame& pgn, std::string& told) {
  const std::string fen = pgn.tag("FEN");
  // Without a FEN tag there is no set-up position whose number could differ, and `told` stays as
  // it was, so the page says nothing about numbering.
  if (fen.empty()) return 0;
  const int pgnFirst = pgn.firstPly();
  // Cutting at the first '.' below leaves the bare move number for the messages, without the dots
  // that follow it.
  const std::string pgnMove = moveNumberOf(pgnFirst);
  // With no numbered position in the log there is nothing to measure a shift against, so the PGN's
  // numbers stand and the page says so.
  if (!log.setboardFen || !hasMoveNumber(*log.setboardFen)) {
    told = "The moves are numbered from the PGN's FEN (" + pgnMove.substr(0, pgnMove.find('.')) +
           " is its first move); the log's first position gives no move number, and xboard may "
           "save a position from an opening suite as move 1.";
    return 0;
  }
  const int logFirst = firstPlyOfFen(*log.setboardFen);
  if (logFirst == pgnFirst) return 0;
  const std::string logMove = moveNumberOf(logFirst);
  told = "The moves are numbered from the position the log was set up from (move " +
         logMove.substr(0, logMove.find('.')) + "); the PGN's FEN says move " +
         pgnMove.substr(0, pgnMove.find('.')) + ", as xboard renumbers a position it was given.";
  // Counted in plies, not moves: a log starting at ply 23 against a PGN starting at ply 1 gives
  // 22.
  return logFirst - pgnFirst;
}

// How many of the log's moves are the PGN's, the engine's first at ply
// `first` and the others every second ply after it.
int agreeingMoves(const GameLog& log, const PgnGame& pgn, int first) {
  const int start = pgn.firstPly();
  int agreeing = 0;
  for (std::size_t k = 0; k < log.moves.size(); ++k) {
    // Zero-based place in the PGN's move list. With start 1 and first 2, the log's fourth move (k
    // = 3) has index 7, the eighth PGN move. The sum is done in signed long long so that a ply
    // before the start turns negative and is caught below, rather than wrapping round.
    const long long index = first + 2LL * static_cast<long long>(k) - start;
    // Moves outside the PGN are passed over: they add nothing and take nothing off. Bare SAN is
    // compared because one source may write '+' where the other writes '#'.
    if (index >= 0 && index < static_cast<long long>(pgn.moves.size()) &&
        bareSan(pgn.moves[static_cast<std::size_t>(index)]) == bareSan(log.moves[k].san))
      ++agreeing;
  }
  return agreeing;
}

// With a PGN, the engine's plies of the game, shifted by whole moves when
// that makes more of the log's moves agree with the PGN's.
std::vector<int> pliesInPgn(const GameLog& log, const PgnGame& pgn, Side side) {
  const int first = firstEnginePly(pgn.firstPly(), side);
  int bestShift = 0;
  int best = agreeingMoves(log, pgn, first);
  // Tries a log that begins up to seven of the engine's moves into the PGN.
  for (int shift = 1; shift < 8; ++shift) {
    const int agreeing = agreeingMoves(log, pgn, first + 2 * shift);
    // The strict comparison keeps the smallest shift on a tie, so when nothing agrees the shift
    // stays 0.
    if (agreeing > best) best = agreeing, bestShift = shift;
  }
  // One ply for each log entry, entries without a move included, so that the result can be indexed
  // like log.moves. With first 1 and a shift of 3 it runs 7, 9, 11.
  std::vector<int> plies;
  for (std::size_t k = 0; k < log.moves.size(); ++k)
    plies.push_back(first + 2 * bestShift + 2 * static_cast<int>(k));
  return plies;
}

// Whether the log's first position can be the game's start: the starting
// position itself for white, one white move away from it for black.
bool startsFromTheStart(const GameLog& log, Side side) {
  // Answers true where there is nothing to judge by, and also after a setboard, since enginePlies
  // then counts from that position's FEN.
  if (log.moves.empty() || !log.moves.front().before || log.setboardFen) return true;
  const Placement start = startingPlacement();
  int differing = 0;
  for (int square = 0; square < 64; ++square) {
    const char now = log.moves.front().before->squares[square];
    if (now == start.squares[square]) continue;
    ++differing;
    // Lower case letters are Black's pieces. The start is checked as well as the present, so that
    // a black piece which has left its square is noticed too.
    const bool black = std::islower(static_cast<unsigned char>(now)) != 0 ||
                       std::islower(static_cast<unsigned char>(start.squares[square])) != 0;
    // Before the engine's first move Black cannot have moved, whichever side the engine plays, so
    // one such square settles it.
    if (black) return false;
  }
  // One white move from the start changes exactly two squares, as no capture or castling is
  // possible yet: 1.e4 empties e2 and fills e4. For a Black engine 0 differences also fail, as
  // White must have moved already.
  return side == Side::White ? differing == 0 : differing == 2;
}

// The ply of each engine move: from the PGN, else counted from the start
// or from the last position set up (setboard) before the move.
std::vector<int> enginePlies(const GameLog& log, const PgnGame* pgn, Side side) {
  // A PGN settles the numbering by matching moves; the counting below is for a log on its own.
  if (pgn != nullptr) return pliesInPgn(log, *pgn, side);
  std::vector<int> plies;
  int ply = firstEnginePly(log.setboardFen ? firstPlyOfFen(*log.setboardFen) : 1, side);
  for (const EngineMove& move : log.moves) {
    // A position set up in the middle of the log restarts the count at its own number, and later
    // moves go on from there.
    if (move.setUpFrom) ply = firstEnginePly(firstPlyOfFen(*move.setUpFrom), side);
    plies.push_back(ply);
    ply += 2;
  }
  return plies;
}

std::string resultForWinner(Side winner) { return winner == Side::White ? "1-0" : "0-1"; }

Side otherSide(Side side) { return side == Side::White ? Side::Black : Side::White; }

// The engine's last move when nothing follows it in the log (no reply),
// null otherwise.
const EngineMove* finalMove(const GameLog& log) {
  // An entry without SAN is a search that gave no move, so it cannot have ended the game on the
  // board.
  if (log.moves.empty() || log.moves.back().san.empty() || log.moves.back().reply) return nullptr;
  return &log.moves.back();
}

// How the engine's last move ended the game, from the position after it;
// "" when the game goes on there or the log does not show the position.
std::string boardEnding(const GameLog& log, Side side, std::string& result) {
  const EngineMove* last = finalMove(log);
  // `result` is written only when the position shows a mate or a stalemate. In the other cases it
  // keeps what the caller put there.
  const BoardEnd end = last != nullptr ? endAfter(*last, side) : BoardEnd::None;
  if (end == BoardEnd::Checkmate) {
    result = resultForWinner(side);
    return "VornkelEngine's move " + bareSan(last->san) + "# mated the opponent";
  }
  if (end == BoardEnd::Stalemate) {
    result = "1/2-1/2";
    return "VornkelEngine's move " + last->san + " left the opponent no legal move (stalemate)";
  }
  // Here the log says that the move ended the game but the position did not tell how, so a text is
  // returned while the result stays open. `last` may be null, hence the "?".
  if (log.end == LogEnd::OurMoveEnded)
    return "VornkelEngine's move " + (last != nullptr ? last->san : std::string("?")) +
           " ended the game, but the log shows no position to tell a mate from a stalemate";
  return "";
}

// How the game ends, as the log tells it; the result it implies.
std::string logEnding(const GameLog& log, Side side, std::string& result) {
  // Stays "*" unless a mate or stalemate is found below. weighPgnResult takes "*" to mean that the
  // log has no say.
  result = "*";
  std::string reply; // the opponent's last move in the log
  // Goes backwards and stops at the first reply found, because the last entries may have none, for
  // instance when the engine was mated and made no further move.
  for (auto it = log.moves.rbegin(); it != log.moves.rend() && reply.empty(); ++it)
    if (it->reply) reply = it->reply->san;
  const std::string afterReply = reply.empty() ? "" : " after the opponent's " + reply;
  switch (log.end) {
  case LogEnd::EngineMated:
    result = resultForWinner(otherSide(side));
    return "VornkelEngine found itself checkmated" + afterReply + " and resigned";
  case LogEnd::EngineStalemated:
    result = "1/2-1/2";
    return "VornkelEngine had no legal move and was not in check" + afterReply +
           ": it claimed the draw (stalemate)";
  case LogEnd::OurMoveEnded:
  case LogEnd::Open:
    break;
  }
  // The board is asked before the reasons below, so a log that breaks off right after a mating
  // move still counts as a mate.
  const std::string onTheBoard = boardEnding(log, side, result);
  if (!onTheBoard.empty()) return onTheBoard;
  // From here on the result is unknown and only the wording is chosen. The order matters, since
  // several of these can hold at once: a log with missing key files may also be cut or hold no
  // moves.
  if (log.missingKeyFiles) return "the engine stopped: its key files are missing";
  if (log.cut) return "the log stops " + log.cutWhere;
  if (log.moves.empty()) return "the log holds no move of the engine";
  if (log.anotherGameFollows)
    return "the log goes on with another game: this one ended in the front end (on time, by "
           "adjudication, a resignation or an agreement), or was left";
  return "the log ends while the engine waits for the opponent's move: the game ended in the "
         "front end (on time, by adjudication, a resignation or an agreement), or was stopped";
}

// Each engine move's SAN as the page shows it: a move that mates ends in
// '#' (the engine's own SAN gives it '+').
std::vector<std::string> shownSans(const GameLog& log, Side side) {
  std::vector<std::string> sans;
  for (const EngineMove& move : log.moves)
    sans.push_back(endAfter(move, side) == BoardEnd::Checkmate ? bareSan(move.san) + "#"
                                                               : move.san);
  return sans;
}

// The mate the PGN's comment on the engine's move at `ply` tells, when the
// PGN's move there is the log's.
int mateInPgn(const PgnGame& pgn, int ply, const std::string& san) {
  const long long index = static_cast<long long>(ply) - pgn.firstPly();
  // The bound is taken from the comments while moves is read with the same index, so comments must
  // never be longer than moves.
  if (index < 0 || index >= static_cast<long long>(pgn.comments.size())) return 0;
  const auto at = static_cast<std::size_t>(index);
  // A different move here means that the comment belongs to something else, and its mate must not
  // be shown for the log's move.
  if (bareSan(pgn.moves[at]) != bareSan(san)) return 0;
  return mateInComment(pgn.comments[at]);
}

// One number for each log entry: positive when the engine mates, negative when it is mated, 0 when
// no mate is known. Reads facts.sans and facts.plies by index, so both must be filled before the
// call.
std::vector<int> knownMates(const GameLog& log, const PgnGame* pgn, const GameFacts& facts) {
  std::vector<int> mates;
  for (std::size_t k = 0; k < log.moves.size(); ++k) {
    const EngineMove& move = log.moves[k];
    // The PGN's comment goes first; the two checks below only fill in where it gives 0.
    int mate = pgn != nullptr ? mateInPgn(*pgn, facts.plies[k], move.san) : 0;
    // shownSans has put the '#' there after looking at the position, so this move itself is the
    // mate.
    if (mate == 0 && facts.sans[k].size() > 1 && facts.sans[k].back() == '#') mate = 1;
    // True for the last entry but one, when the final entry is the search that found the engine
    // already checkmated. With 30 entries, index 28 qualifies and index 29 is the one without a
    // move.
    const bool matedByReply = k + 2 == log.moves.size() && log.end == LogEnd::EngineMated &&
                              log.moves[k + 1].noMove == NoMoveReason::Checkmated;
    // Only a searched move is marked; a book move or one played without a search stays at 0.
    if (mate == 0 && matedByReply && move.kind == MoveKind::Searched) mate = -1;
    mates.push_back(mate);
  }
  return mates;
}

// The PGN's result against the log's: what the page says when they differ,
// and the log's result when the PGN gives none (a PGN cut short).
void weighPgnResult(GameFacts& facts, const std::string& logResult) {
  // Needs facts.result to hold the PGN's result and facts.logEnding the log's text already. An
  // open log result proves nothing, and equal ones need no remark.
  if (logResult == "*" || facts.result == logResult) return;
  if (facts.result == "*") {
    // Here the ending taken from the PGN is replaced as well, so that result and explanation come
    // from the same source.
    facts.result = logResult;
    facts.ending = facts.logEnding + " (the PGN gives no result, as when it is cut short: the "
                                     "result is the log's)";
    return;
  }
  // When both give a result and they differ, the PGN's stays the page's result and the log's is
  // only reported beside it.
  facts.disagreement = "The PGN's result " + facts.result + " differs from the log's " + logResult +
                       " (" + facts.logEnding + ").";
}

} // namespace

// Leaves html and body open; the caller must write the closing tags, as writeGamePage does at its
// end.
std::string pageStart(const std::string& title) {
  return std::string("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>") +
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/><title>" +
         escapeHtml(title) + "</title><style>" + PAGE_STYLE + "</style></head>\n<body>\n";
}

const char* sideName(Side side) { return side == Side::White ? "White" : "Black"; }

// Matches capitals with a leading underscore anywhere in the name; a name with both marks gives
// White. No match returns an empty value, so the caller can tell "unknown" from a side.
std::optional<Side> sideOfLogName(const std::string& name) {
  if (name.find("_WHITE") != std::string::npos) return Side::White;
  if (name.find("_BLACK") != std::string::npos) return Side::Black;
  return std::nullopt;
}

// The order of the steps counts: the side is needed for the ending, the SANs and the plies, and
// knownMates reads the two vectors filled before it.
GameFacts gameFacts(const GameLog& log, const PgnGame* pgn, std::optional<Side> sideHint) {
  GameFacts facts;
  // What the log says about the side beats the caller's hint. When neither is there White is
  // assumed, and sideGuessed makes the summary say so.
  const std::optional<Side> side = log.engineSide ? log.engineSide : sideHint;
  facts.sideGuessed = !side;
  facts.engineSide = side.value_or(Side::White);
  std::string logResult;
  facts.ending = logEnding(log, facts.engineSide, logResult);
  facts.result = logResult;
  if (pgn != nullptr) {
    // Saved before ending is overwritten with the PGN's account. weighPgnResult quotes it, and the
    // summary prints it as the log's own end.
    facts.logEnding = facts.ending;
    facts.result = pgn->result;
    const std::string told = pgn->termination();
    facts.ending = told.empty() ? "the PGN does not say how" : told;
    weighPgnResult(facts, logResult);
  }
  facts.sans = shownSans(log, facts.engineSide);
  facts.plies = enginePlies(log, pgn, facts.engineSide);
  if (pgn != nullptr) {
    const int shift = numberingShift(log, *pgn, facts.numbering);
    for (int& ply : facts.plies) ply += shift;
  }
  facts.mates = knownMates(log, pgn, facts);
  return facts;
}

std::size_t bestPgnGame(const GameLog& log, const std::vector<PgnGame>& games,
                        std::optional<Side> sideHint) {
  // The first game beats the initial -1 even with no agreeing move, and the strict comparison
  // below leaves ties with the earlier game. An empty list also returns 0, so the caller must
  // check for that before indexing.
  std::size_t best = 0;
  int bestAgreeing = -1;
  for (std::size_t g = 0; g < games.size(); ++g) {
    const GameFacts facts = gameFacts(log, &games[g], sideHint);
    // plies is empty when the log holds no move; every game then scores 0 and the first is taken.
    const int agreeing = facts.plies.empty() ? 0 : agreeingMoves(log, games[g], facts.plies[0]);
    if (agreeing > bestAgreeing) best = g, bestAgreeing = agreeing;
  }
  return best;
}

// Turning a reply into SAN needs the position after the engine's own move. When that cannot be
// had, the reply is returned as logged; no reply gives "".
std::string replySan(const EngineMove& move, Side side) {
  if (!move.reply) return "";
  const std::optional<Placement> after = placementAfterMove(move, side);
  return after ? coordinatesInSan(*after, move.reply->san) : move.reply->san;
}

// Each candidate is read against the position before the move, since all are alternatives there
// and none follows another. Without that position the log's list is returned untouched.
std::string candidatesInSan(const EngineMove& move) {
  if (!move.before) return move.bookCandidates;
  std::istringstream words(move.bookCandidates);
  std::string sans;
  for (std::string word; words >> word;)
    sans += (sans.empty() ? "" : " ") + coordinatesInSan(*move.before, word);
  return sans;
}

namespace {

// Whether a reply the log took is in SAN: UCI's are in coordinates, "e7e5".
bool looksLikeSan(const std::string& move) {
  // The three variables are only somewhere for readCoordinates to write; what counts is whether it
  // succeeds. An empty string is refused, so a missing reply is not taken for a move.
  int from = -1, to = -1;
  char promotion = ' ';
  return !move.empty() && !readCoordinates(move, from, to, promotion);
}

// A move that the PGN does not reach is not counted as compared; only the first such move is
// remembered, in firstMissing.
void compareAt(const PgnGame& pgn, int ply, const std::string& logged, PgnAgreement& agreement) {
  const long long index = static_cast<long long>(ply) - pgn.firstPly();
  const bool inPgn = index >= 0 && index < static_cast<long long>(pgn.moves.size());
  if (!inPgn) {
    if (agreement.firstMissing.empty()) agreement.firstMissing = moveNumberOf(ply) + logged;
    return;
  }
  const std::string& pgnMove = pgn.moves[static_cast<std::size_t>(index)];
  ++agreement.compared;
  // Compared without marks, so the log's "Qh7+" and a PGN's "Qh7#" agree.
  if (bareSan(pgnMove) == bareSan(logged)) {
    ++agreement.agreeing;
    return;
  }
  // Only the first difference is kept as text; compared less agreeing tells how many there were in
  // all.
  if (agreement.firstDifference.empty())
    agreement.firstDifference = "the PGN's " + moveNumberOf(ply) + pgnMove + " is not the log's " +
                                logged +
                                " (a move of another game, or one that cannot be played there)";
}

} // namespace

// Checks both sides' moves: the engine's own, and the opponent's replies one ply later.
PgnAgreement pgnAgreement(const GameLog& log, const PgnGame& pgn, std::optional<Side> sideHint) {
  const GameFacts facts = gameFacts(log, &pgn, sideHint);
  PgnAgreement agreement;
  for (std::size_t k = 0; k < log.moves.size(); ++k) {
    const EngineMove& move = log.moves[k];
    if (!move.san.empty()) compareAt(pgn, facts.plies[k], move.san, agreement);
    const std::string reply = replySan(move, facts.engineSide);
    // A reply still in coordinates, because no position was there to convert it, would never equal
    // the PGN's SAN. It is left out instead of being counted as a difference.
    if (looksLikeSan(reply)) compareAt(pgn, facts.plies[k] + 1, reply, agreement);
  }
  return agreement;
}

namespace {

// The facts of one move, as a definition list.
class MoveFacts {
public:
  // Both strings go in as markup, so callers must escape text from the log first. Facts appear on
  // the page in the order in which they are added.
  void add(const std::string& term, const std::string& html) {
    out += "<dt>" + term + "</dt><dd>" + html + "</dd>";
  }
  std::string html() const { return "<dl class=\"facts\">" + out + "</dl>"; }

private:
  std::string out;
};

// What the engine did instead of a move, in a few words.
std::string noMoveShort(const EngineMove& move) {
  switch (move.noMove) {
  case NoMoveReason::Checkmated:
    return "resigned (checkmated)";
  case NoMoveReason::Stalemated:
    return "no move: stalemate, draw claimed";
  case NoMoveReason::LogStops:
    return "no move: the log stops";
  case NoMoveReason::None:
    break;
  }
  return "no move";
}

std::string howChosen(const EngineMove& move) {
  switch (move.kind) {
  case MoveKind::Book:
    return "from the opening book";
  case MoveKind::Searched: {
    // deepestCompleted may return null, which is shown as level 0.
    const LevelResult* deepest = move.deepestCompleted();
    return "searched, to level " + text(deepest != nullptr ? deepest->level : 0);
  }
  case MoveKind::Unsearched:
    // The zero budget is named only when the log gives a budget; an unknown one is not taken for
    // zero.
    return std::string("played without a search: ") +
           (move.budgetMs && *move.budgetMs <= 0 ? "the budget was zero or less, " : "") +
           "no level was completed, so the first move of the search's order was played";
  case MoveKind::NoMove:
    break;
  }
  switch (move.noMove) {
  case NoMoveReason::Checkmated:
    return "no move: VornkelEngine was checkmated, and resigned";
  case NoMoveReason::Stalemated:
    return "no move: no legal move and no check, VornkelEngine claimed the draw";
  // Takes in an entry with no recorded reason as well as one where the log stops.
  default:
    return "no move: the log stops during the search";
  }
}

// leftMs is negative when a level ran past its time: -35 reads "-35 ms left (over the budget)".
std::string levelsHtml(const EngineMove& move) {
  std::string out = "<ol class=\"levels\">";
  for (const LevelResult& level : move.levels) {
    out += "<li>level " + text(level.level) +
           (level.completed ? " completed, " : " not completed, ") + ms(level.leftMs) + " left" +
           (level.leftMs < 0 ? " (over the budget)" : "") + "</li>";
  }
  return out + "</ol>";
}

std::string timeHtml(const EngineMove& move) {
  std::string share = move.shareMs ? ms(*move.shareMs) : "unknown";
  share += "; budget " + (move.budgetMs ? ms(*move.budgetMs) : std::string("unknown"));
  // Missing when no level was completed, as there is then no time left to take from the budget; a
  // budget of 5000 ms with 1200 left gives 3800 used.
  const std::optional<long long> used = move.usedMs();
  share += "; used " + (used ? ms(*used) : std::string("unknown (no level completed)"));
  if (move.noClock) share += "; no clock: the levels were searched without a time limit";
  if (move.depthLimit) share += "; depth limited to level " + text(*move.depthLimit);
  return share;
}

// The chosen move's value as the page takes it from the log's, and why; a
// mate known for the move goes first.
std::string scoreHtml(const EngineMove& move, int mate) {
  // chosenValue tells a real score from a mere bound of the search window, so the number shown
  // need not be the one in the log. A mate known from elsewhere is put before it in each case,
  // even when the log has no value at all.
  const ChosenValue value = chosenValue(move);
  const std::string known = mate != 0 ? "<b>" + mateWords(mate) + "</b>; " : "";
  if (!move.score) return known + "the log gives no value";
  const std::string logged = text(*move.score);
  // The log has a number here, but it is only a bound. `lost` separates the position where every
  // move loses from the one where the engine itself mates, and the logged number is quoted so that
  // it can be found in the log.
  if (!value.score)
    return known + (value.lost ? "no score: every move loses. The search saw VornkelEngine mated "
                                 "whatever it plays; the log's " +
                                     logged +
                                     " is the search window's bound, reached by the opponent's "
                                     "reply"
                               : "no score: the log's " + logged +
                                     " is the search window's bound; the search saw a mate for "
                                     "VornkelEngine");
  return known + "<b>" + text(*value.score) + "</b>";
}

void addSearchFacts(MoveFacts& facts, const EngineMove& move, int mate) {
  // The opponent's clock is shown only together with the engine's own.
  if (move.clockCs) {
    std::string clock = seconds(*move.clockCs) + " on the engine's clock";
    if (move.opponentClockCs) clock += ", " + seconds(*move.opponentClockCs) + " on the opponent's";
    facts.add("Clock", clock);
  }
  facts.add("Share and time", timeHtml(move));
  if (!move.levels.empty()) facts.add("Levels", levelsHtml(move));
  if (move.timeExceeded) facts.add("Time", "the search ran out of its time");
  if (move.memoryFull) facts.add("Memory", "the search tree filled its memory; the search stopped");
  if (move.rootMoves) facts.add("Root moves", text(*move.rootMoves));
  // A known mate is enough for this line, even when the log gives no value for the move.
  if (move.score || mate != 0) facts.add("Score", scoreHtml(move, mate));
  if (!move.repeating.empty()) {
    std::string moves;
    for (const std::string& san : move.repeating) moves += (moves.empty() ? "" : ", ") + san;
    facts.add("Repetition",
              escapeHtml(moves) + ": scored 0 (a draw), as each repeats a position of the game");
  }
  if (move.enPassantOnly)
    facts.add("Note", "the en passant capture was the only legal move; it was played");
}

// `ply` is that of the engine's move; the reply is numbered one ply later.
std::string replyHtml(const EngineMove& move, int ply, Side side) {
  if (!move.reply) return "none in the log";
  const std::string san = replySan(move, side);
  // The log's own spelling is added only when the conversion to SAN changed it, so a reply logged
  // in SAN is not shown twice.
  const std::string logged = san == move.reply->san ? ""
                                                    : ", where it is <span class=\"quote\">" +
                                                          escapeHtml(move.reply->san) + "</span>";
  return "<span class=\"reply\"" + attribute("data-san", san) + ">" +
         escapeHtml(moveNumberOf(ply + 1) + san) + "</span> (log line " + text(move.reply->line) +
         logged + ")";
}

// The book's candidates in SAN, the log's list beside them as written.
std::string candidatesHtml(const EngineMove& move) {
  const std::string sans = candidatesInSan(move);
  return "<span class=\"candidates\"" + attribute("data-sans", sans) +
         attribute("data-logged", move.bookCandidates) + ">" + escapeHtml(sans) +
         "</span> (the log: <span class=\"quote\">" + escapeHtml(move.bookCandidates) + "</span>)";
}

std::string eventsHtml(const std::vector<std::string>& events) {
  std::string out = "<ul class=\"events\">";
  for (const std::string& event : events) out += "<li>" + escapeHtml(event) + "</li>";
  return out + "</ul>";
}

// Writes one move as an article whose id is the target of the links in writeMoveList. The data
// attributes repeat the facts in plain form, with an empty value where something is unknown. `san`
// is the shown form from facts.sans, with '#' on a mate, and not move.san.
void writeMove(std::ostream& out, const EngineMove& move, const std::string& san, int ply, int mate,
               Side side) {
  // An entry without a move still needs a heading, so it is labelled with the reason instead.
  const std::string label = moveNumberOf(ply) + (san.empty() ? noMoveShort(move) : san);
  const LevelResult* deepest = move.deepestCompleted();
  out << "<article class=\"engine-move\" id=\"move-" << move.number << "\""
      << attribute("data-ply", text(ply)) << attribute("data-san", san)
      << attribute("data-kind", kindName(move.kind))
      << attribute("data-level", text(deepest != nullptr ? deepest->level : 0))
      << attribute("data-share", move.shareMs ? text(*move.shareMs) : "")
      << attribute("data-left", deepest != nullptr ? text(deepest->leftMs) : "")
      << attribute("data-score", move.kind == MoveKind::Searched && chosenValue(move).score
                                     ? text(*chosenValue(move).score)
                                     : "")
      << attribute("data-mate", mate != 0 ? text(mate) : "") << ">";
  out << "<h3>" << escapeHtml(label) << "<span class=\"kind kind-" << kindName(move.kind) << "\">"
      << kindName(move.kind) << "</span></h3><div class=\"move-body\">";
  const std::string caption = "the position before " + label;
  // Passes null when the log shows no position, and a fact further down tells the reader so.
  out << boardSvg(move.before ? &*move.before : nullptr, side, move.from, move.to, caption);
  MoveFacts facts;
  facts.add("Move", san.empty() ? "none" : "<b>" + escapeHtml(san) + "</b>");
  facts.add("How chosen", howChosen(move));
  if (move.setUpFrom)
    facts.add("Set up", "the position was set up (setboard) before this move: <span "
                        "class=\"quote\">" +
                            escapeHtml(*move.setUpFrom) + "</span>");
  if (!move.before) facts.add("Position", "the log shows no position before this move");
  if (move.kind == MoveKind::Book && !move.bookCandidates.empty())
    facts.add("Book's candidates", candidatesHtml(move));
  if (move.bookError) facts.add("Book", escapeHtml(*move.bookError));
  // Searches that ended without a move get these facts too; only book moves, which had no search,
  // are left out.
  if (move.kind != MoveKind::Book) addSearchFacts(facts, move, mate);
  facts.add("Reply", replyHtml(move, ply, side));
  if (!move.afterwards.empty()) facts.add("Then", eventsHtml(move.afterwards));
  facts.add("Log", "from line " + text(move.line));
  out << facts.html() << "</div></article>\n";
}

// Its counts cover the whole game, whichever part of the moves this page shows. Paragraphs whose
// text was left empty in the facts are skipped.
void writeSummary(std::ostream& out, const GameLog& log, const GameFacts& facts,
                  const GamePage& page) {
  const int book = log.count(MoveKind::Book), searched = log.count(MoveKind::Searched);
  const int unsearched = log.count(MoveKind::Unsearched), noMove = log.count(MoveKind::NoMove);
  out << "<section id=\"summary\""
      << attribute("data-engine-colour", facts.engineSide == Side::White ? "white" : "black")
      << attribute("data-result", facts.result) << attribute("data-book", text(book))
      << attribute("data-searched", text(searched))
      << attribute("data-unsearched", text(unsearched))
      << attribute("data-levels", text(log.levelsCompleted())) << ">\n";
  out << "<p>VornkelEngine played <b>" << sideName(facts.engineSide) << "</b>"
      << (facts.sideGuessed ? " (the log does not say; taken as White)" : "") << ". Result: <b>"
      << escapeHtml(facts.result) << "</b>, " << escapeHtml(facts.ending) << ".</p>\n";
  if (!facts.disagreement.empty())
    out << "<p class=\"log-cut\">" << escapeHtml(facts.disagreement) << "</p>\n";
  // Filled only when the shown ending comes from elsewhere: from a PGN, or from the known result
  // put in by writeGamePage. Without either, the ending above is the log's already.
  if (!facts.logEnding.empty())
    out << "<p>The log's own end: " << escapeHtml(facts.logEnding) << ".</p>\n";
  if (!facts.numbering.empty()) out << "<p>" << escapeHtml(facts.numbering) << "</p>\n";
  // With a PGN the plies come from matching its moves, so this remark on counting from the log's
  // first move would not apply.
  if (page.pgn == nullptr && !startsFromTheStart(log, facts.engineSide))
    out << "<p>The log's first position is not the game's start (a position set up before the "
           "log was opened): the move numbers count from the log's first move.</p>\n";
  out << "<ul>";
  out << "<li>" << plural(book, "move", "moves") << " from the opening book</li>";
  out << "<li>" << plural(searched, "move", "moves") << " searched</li>";
  out << "<li>" << plural(unsearched, "move", "moves")
      << " played without a search (the budget was zero or less, or no level was completed)</li>";
  // Left out at zero, unlike the other counts, since most readers need it only when something
  // unusual happened.
  if (noMove > 0) out << "<li>" << plural(noMove, "search", "searches") << " without a move</li>";
  out << "<li>" << plural(log.levelsCompleted(), "level", "levels")
      << " completed in all the searches</li>";
  out << "<li>the log: " << plural(log.lineCount, "line", "lines") << ", "
      << plural(log.unreadableCount, "unreadable line", "unreadable lines") << "</li>";
  out << "</ul>\n";
  if (!log.events.empty())
    out << "<p>Before the engine's first move:</p>" << eventsHtml(log.events);
  if (page.pgn != nullptr) {
    out << "<table class=\"tags\">";
    for (const auto& [name, value] : page.pgn->tags)
      out << "<tr><th>" << escapeHtml(name) << "</th><td>" << escapeHtml(value) << "</td></tr>";
    out << "</table>\n";
  }
  out << "</section>\n";
  if (log.cut)
    out << "<p class=\"log-cut\">The log stops " << escapeHtml(log.cutWhere)
        << (log.cutInLine ? " (line " : ", at line ") << log.cutLine
        << (log.cutInLine ? ")" : ", its last")
        << ": the engine was stopped there, or its log was cut.</p>\n";
}

// The engine's moves a page shows: [first, end) of the game's.
struct MoveRange {
  std::size_t first = 0, end = 0;
};

// With 130 moves, firstMove 100 and movesShown 50 this gives [100, 130). A firstMove past the end
// gives an empty range at the end.
MoveRange rangeOf(const GamePage& page) {
  const std::size_t count = page.log->moves.size();
  const std::size_t first = std::min(page.firstMove, count);
  // first is at most count after the clamp, so the unsigned subtraction cannot wrap. Limiting
  // movesShown before adding it also keeps a very large value from overflowing the sum.
  return {first, first + std::min(page.movesShown, count - first)};
}

// The engine's moves in a line, each a link to its facts below.
void writeMoveList(std::ostream& out, const GameLog& log, const GameFacts& facts, MoveRange range) {
  if (range.first == range.end) return;
  out << "<nav class=\"move-list\"><b>The engine's moves:</b>";
  for (std::size_t k = range.first; k < range.end; ++k) {
    const EngineMove& move = log.moves[k];
    // Links use move.number, as the article ids in writeMove do, and not the index k; the two must
    // change together.
    out << " <a class=\"kind-" << kindName(move.kind) << "\" href=\"#move-" << move.number << "\">"
        << escapeHtml(moveNumberOf(facts.plies[k]) +
                      (move.san.empty() ? noMoveShort(move) : facts.sans[k]))
        << "</a>";
  }
  out << "</nav>\n";
}

// Plots the moves of this page's range only, so each part of a long game has its own graphs.
void writeGraphs(std::ostream& out, const GameLog& log, const GameFacts& facts, MoveRange range) {
  std::vector<EvalPoint> scores;
  std::vector<TimePoint> times;
  for (std::size_t k = range.first; k < range.end; ++k) {
    const EngineMove& move = log.moves[k];
    const std::string label = moveNumberOf(facts.plies[k]) + facts.sans[k];
    const int mate = facts.mates[k];
    // A known mate brings in a move that was not searched or has no logged score, such as a book
    // move whose PGN comment tells a mate.
    if ((move.kind == MoveKind::Searched && move.score) || mate != 0) {
      const ChosenValue value = chosenValue(move);
      // Without a real score the point is given 0 and flagged by the third field, so that it is
      // drawn hollow on the axis and not mistaken for an even position.
      scores.push_back({facts.plies[k], value.score.value_or(0), !value.score, label, mate});
    }
    // The share alone decides whether a move is plotted. Budget and used time are passed on as
    // optional values and may be missing.
    if (move.shareMs)
      times.push_back({facts.plies[k], *move.shareMs, move.budgetMs, move.usedMs(), label});
  }
  out << "<section id=\"graphs\"><h2>Score of the chosen move</h2>\n"
      << "<p>For each searched move, the value of the move the search chose, from VornkelEngine's "
         "side (the log writes it from the opponent's side unless the chosen move is the root's "
         "last; it is turned here). Beyond &#177;2000 a point is drawn at the edge, in red; a "
         "hollow point on the move axis is a move without a score: the log's value is the search "
         "window's bound (&#177;"
      << SEARCH_BOUND << "), as when every move loses.</p>\n"
      << evalGraphSvg(scores) << "\n<h2>Time per move</h2>\n"
      << "<p>For each move the engine searched: its share of the clock, the budget the search was "
         "given, and the time used (the budget less the time left when the deepest level was "
         "completed; none when no level was), in seconds on a log scale: each step up the axis is "
         "ten "
         "times the time, so that a search of a few milliseconds stands clear of a share of many "
         "seconds.</p>\n"
      << timeGraphSvg(times) << "\n</section>\n";
}

void writeUnreadable(std::ostream& out, const GameLog& log) {
  out << "<section id=\"unreadable\"" << attribute("data-count", text(log.unreadableCount))
      << "><h2>Unreadable lines</h2>\n";
  // The section is written even when there is nothing to list, so its id and a data-count of 0 are
  // there on every page.
  if (log.unreadableCount == 0) {
    out << "<p>Every line of the log was read.</p></section>\n";
    return;
  }
  out << "<p>" << plural(log.unreadableCount, "line", "lines")
      << " of the log fit no form the engine writes";
  // unreadableCount counts all such lines while the vector may hold fewer, so the text says how
  // many are quoted. The cast avoids comparing signed with unsigned.
  if (static_cast<std::size_t>(log.unreadableCount) > log.unreadable.size())
    out << "; the first " << log.unreadable.size() << " are quoted";
  out << ".</p><ol>";
  for (const UnreadableLine& line : log.unreadable)
    out << "<li>line " << line.line << ": <code>" << escapeHtml(line.text)
        << (line.shortened ? "</code> (cut short)" : "</code>") << "</li>";
  out << "</ol></section>\n";
}

// A game cut into parts: which moves this page shows, what it leaves out
// and the links to the other parts.
void writeParts(std::ostream& out, const GamePage& page, MoveRange range) {
  // A game with fewer than two links fits on one page and needs no navigation.
  if (page.partLinks.size() < 2) return;
  const std::size_t count = page.log->moves.size();
  // The attributes hold the zero-based half-open range, the sentence counts from one: [100, 130)
  // reads "moves 101 to 130".
  out << "<nav id=\"parts\"" << attribute("data-first", text(static_cast<long long>(range.first)))
      << attribute("data-end", text(static_cast<long long>(range.end))) << "><p>This page shows "
      << "the engine's moves " << range.first + 1 << " to " << range.end << " of " << count
      << " (at most " << MOVES_PER_PAGE << " a page); the graphs and boards of the other "
      << count - (range.end - range.first) << " are left out here, on the game's other pages:";
  for (std::size_t part = 0; part < page.partLinks.size(); ++part) {
    // Each part is taken to hold MOVES_PER_PAGE moves, and the last is cut to what is there. If
    // that were 50, part 2 of a game of 130 moves would read "moves 101-130".
    const std::string words =
        "moves " + text(static_cast<long long>(part * MOVES_PER_PAGE + 1)) + "-" +
        text(static_cast<long long>(std::min(count, (part + 1) * MOVES_PER_PAGE)));
    // An empty link stands for the page being written, which is shown in bold and not linked.
    if (page.partLinks[part].empty())
      out << " <b>" << words << "</b>";
    else
      out << " <a href=\"" << escapeHtml(page.partLinks[part]) << "\">" << words << "</a>";
  }
  out << ".</p></nav>\n";
}

// What the report could not use, before everything else.
void writeWarnings(std::ostream& out, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings)
    out << "<p class=\"log-cut warning\">" << escapeHtml(warning) << "</p>\n";
}

// The result for the title: never "*", but what the log tells instead.
std::string resultInTitle(const GameLog& log, const GameFacts& facts) {
  if (facts.result != "*") return facts.result;
  // Tested before the cut, in the same order as in logEnding, so that title and summary give the
  // same cause.
  if (log.missingKeyFiles) return "result unknown (its key files are missing)";
  if (log.cut) return "result unknown (the log is cut short)";
  return "result unknown";
}

} // namespace

// page.log must point to a log, even an empty one, as it is followed without a check; page.pgn may
// be null.
void writeGamePage(std::ostream& out, const GamePage& page) {
  const GameLog& log = *page.log;
  GameFacts facts = gameFacts(log, page.pgn, page.sideHint);
  // A result handed in from the match counts only when there is no PGN and it differs from what
  // the log told. The log's ending has to be saved in logEnding before the next line overwrites
  // it.
  if (page.pgn == nullptr && !page.knownResult.empty() && page.knownResult != facts.result) {
    facts.result = page.knownResult;
    facts.logEnding = facts.ending;
    facts.ending = "the result the match took for the game (not in its PGN)";
  }
  // Kept unescaped, because pageStart escapes it for the title element and the heading below
  // escapes it again for itself.
  const std::string title = (page.gameTitle.empty() ? "" : page.gameTitle + ": ") +
                            "VornkelEngine as " + sideName(facts.engineSide) + ", " +
                            resultInTitle(log, facts);
  out << pageStart(title);
  if (!page.indexLink.empty())
    out << "<p><a href=\"" << escapeHtml(page.indexLink) << "\">" << escapeHtml(page.indexName)
        << "</a></p>\n";
  out << "<h1>" << escapeHtml(title) << "</h1>\n";
  // An empty name changes only this sentence; the sections below are written all the same from
  // whatever page.log holds.
  if (page.logName.empty())
    out << "<p>No debug log of this game was found: the page holds what the match kept of "
           "it.</p>\n";
  else
    out << "<p>The report of the engine's debug log <code>" << escapeHtml(page.logName)
        << "</code>.</p>\n";
  writeWarnings(out, page.warnings);
  writeSummary(out, log, facts, page);
  // Worked out once and handed to the navigation, the move list and the graphs, and used by the
  // loop below, so that the links in the list always have their articles on the same page.
  const MoveRange range = rangeOf(page);
  writeParts(out, page, range);
  writeMoveList(out, log, facts, range);
  writeGraphs(out, log, facts, range);
  out << "<section id=\"moves\"><h2>The engine's moves</h2>\n";
  // Depends on the whole game and not on the range, so it appears only when the log has no moves
  // at all.
  if (log.moves.empty()) out << "<p>The log holds no move of the engine.</p>\n";
  for (std::size_t k = range.first; k < range.end; ++k)
    writeMove(out, log.moves[k], facts.sans[k], facts.plies[k], facts.mates[k], facts.engineSide);
  out << "</section>\n";
  // Covers the whole log, so each part of a long game repeats the same list.
  writeUnreadable(out, log);
  out << "</body></html>\n";
}

} // namespace report
