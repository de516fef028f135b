// The report of one game as one self-contained HTML page: what the
// engine's debug log tells of each of its moves, with the game's PGN where
// there is one.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "report/LogReader.h"
#include "report/PgnReader.h"

namespace report {

// What a report says of the game as a whole.
struct GameFacts {
  Side engineSide = Side::White;
  bool sideGuessed = false;      // neither the log nor its name tells
  std::string result = "*";      // "1-0", "0-1", "1/2-1/2", "*"
  std::string ending;            // how the game ended, in plain English
  std::string logEnding;         // how the log tells the end, when a PGN gave the result
  std::vector<int> plies;        // the ply of each engine move, in the log's order
  std::string numbering;         // how the moves are numbered, when a FEN decides it
  std::vector<std::string> sans; // each engine move's SAN as shown: '#' for a mate
  std::string disagreement;      // how the PGN's result differs from the board's, if it does
  // Each engine move's mate, where known (the PGN's comment on it, else the
  // board: a move that mates is a mate in 1, a move the opponent's reply
  // mates a mate against it in 1): N > 0 mates in N moves, N < 0 is mated
  // in -N, 0 none known.
  std::vector<int> mates;
};

GameFacts gameFacts(const GameLog& log, const PgnGame* pgn, std::optional<Side> sideHint);

// The index of the game among `games` whose moves agree with the most of
// the log's (the first of equals).
std::size_t bestPgnGame(const GameLog& log, const std::vector<PgnGame>& games,
                        std::optional<Side> sideHint);

// The most moves a page shows; a longer game goes on following pages.
constexpr std::size_t MOVES_PER_PAGE = 200;

// How far a PGN game is the log's: of the log's moves (the engine's and the
// replies it took in SAN) at their plies, how many the PGN has, the first
// that differs and the first the PGN stops before, in words.
struct PgnAgreement {
  int agreeing = 0, compared = 0; // of the moves the PGN has at the log's plies
  std::string firstDifference;
  std::string firstMissing; // the log's first move past the PGN's end, "" for none
};

PgnAgreement pgnAgreement(const GameLog& log, const PgnGame& pgn, std::optional<Side> sideHint);

struct GamePage {
  const GameLog* log = nullptr;
  const PgnGame* pgn = nullptr;        // null without a PGN
  std::string logName;                 // the log's file name, shown in the title
  std::optional<Side> sideHint;        // the side the log's name or the match gives
  std::string indexLink;               // the match index, "" outside a match
  std::string gameTitle;               // "Game 3", "" outside a match
  std::string knownResult;             // the result the match took, when there is no PGN
  std::string indexName = "the match"; // the index link's words
  // The moves the page shows, from the game's `firstMove` (0 the first):
  // a long game is cut into parts, each a page linked to the others.
  std::size_t firstMove = 0;
  std::size_t movesShown = MOVES_PER_PAGE;
  std::vector<std::string> partLinks; // the file of each part, "" for the page itself
  std::vector<std::string> warnings;  // what the report could not use, said at the top
};

void writeGamePage(std::ostream& out, const GamePage& page);

// The opponent's reply to the engine's `move` (played by `side`) in SAN:
// the log's own when it wrote SAN, else its coordinates (a UCI front end's)
// read on the position the engine's move left; as logged when that is not
// known. "" without a reply.
std::string replySan(const EngineMove& move, Side side);

// The book's candidates for `move` in SAN, read on the position before it
// ("e4 d4 c4 Nf3" for the log's "E2-E4 D2-D4 C2-C4 G1-F3"); a candidate
// that cannot be read there stays as logged.
std::string candidatesInSan(const EngineMove& move);

// The page's style sheet, shared with the match index.
extern const char* const PAGE_STYLE;

// A page's start, to its body: the title and the style sheet inline.
std::string pageStart(const std::string& title);

// The side named in a log's file name (VornkelDebugFile_WHITE.txt).
std::optional<Side> sideOfLogName(const std::string& name);

const char* sideName(Side side); // "White", "Black"

} // namespace report
