// Reads the engine's debug log (VornkelDebugFile_WHITE.txt / _BLACK.txt)
// into one record per engine move: how it was chosen (book or search), the
// clock and the share of it, the levels the search completed and the time
// left after each, the root's moves, the chosen move's score, the position
// before the move and the opponent's reply.
//
// The log is a trace in Romanian and English, written as the engine acts.
// The engine's turns are separated by its line "Obtinem mutarea
// adversarului..." (it then waits for the reply). A turn with an "Engine
// WHITE:" / "Engine BLACK:" heading is a search; one without, whose book
// lookup gave a move ("SAN:"), a book move. A few writers end no line: the
// clock line "Time Xboard: N", the book's castling "SAN: O-O" and its error
// line run on into the next one; they are split off here.
//
// Lines that fit no known form are kept as unreadable (counted, the first
// ones quoted, each cut short; a line is read to 64 KiB at most, so that
// the reader never holds more than that of the log at once besides what it
// keeps of each move), and a log that stops in the middle of a
// move (the engine killed during a search) is told apart from one that
// stops while the engine waits, as at the end of a game.
#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace report {

enum class Side { White, Black };

// A position's pieces: one letter per square as FEN writes it (upper case
// white), ' ' for an empty square; index a1 = 0, b1 = 1, ..., h8 = 63.
struct Placement {
  std::array<char, 64> squares{};
  Placement() { squares.fill(' '); }
};

// Reads the piece placement of a FEN ("rnbqkbnr/pppppppp/8/..."); false
// when it is not one.
bool readPlacement(const std::string& text, Placement& placement);

enum class MoveKind {
  Book,       // from the opening book
  Searched,   // the search completed a level at least
  Unsearched, // a search that completed no level: the move was played without one
  NoMove      // a search that ended without a move (no legal move, or the log stops)
};

const char* kindName(MoveKind kind); // "book", "searched", "unsearched", "nomove"

// Why a search ended without a move.
enum class NoMoveReason { None, Checkmated, Stalemated, LogStops };

struct LevelResult {
  int level = 0;
  bool completed = false;
  long long leftMs = 0; // time left when the level ended (negative: overrun)
};

// The opponent's move that the engine took after its own.
struct Reply {
  std::string san;
  bool inBook = false; // logged by the book phase ("Mutare adversar:")
  int line = 0;
};

struct EngineMove {
  int number = 0; // 1 for the engine's first move in the log
  int line = 0;   // the log line where its turn starts
  MoveKind kind = MoveKind::NoMove;
  std::string san;
  std::optional<Placement> before; // the position before the move, when the log shows it
  int from = -1, to = -1;          // squares of the move (a1 = 0), -1 when unknown

  // The clock ("Time left", centiseconds) and the share of it ("Time per
  // move", ms); the budget the search was given (ms, the time it had when
  // it started its first level).
  std::optional<long long> clockCs, opponentClockCs, shareMs, budgetMs;
  bool noClock = false; // levels searched without a time limit
  std::optional<int> depthLimit;
  std::vector<LevelResult> levels;
  bool timeExceeded = false; // "the allotted time is exceeded" line
  bool memoryFull = false;
  std::optional<int> rootMoves, chosenIndex;
  std::optional<long long> score; // the value logged with the chosen move (see chosenValue)
  NoMoveReason noMove = NoMoveReason::None;
  bool enPassantOnly = false; // played the en passant capture the tree lacks
  // Root moves the search scored 0 because they repeat a position of the game.
  std::vector<std::string> repeating;

  std::string bookCandidates; // the book's list of candidates, as logged
  std::optional<std::string> bookError;

  std::optional<std::string> setUpFrom; // a position set up (setboard) since the last move
  std::optional<Reply> reply;
  std::vector<std::string> afterwards; // events in the wait that followed (force moves, undo...)

  int levelsCompleted() const;
  const LevelResult* deepestCompleted() const;
  // Budget minus the time left at the deepest completed level.
  std::optional<long long> usedMs() const;
};

struct UnreadableLine {
  int line = 0;
  std::string text; // cut to MAX_QUOTED_LENGTH bytes
  bool shortened = false;
};

// How the game ends in the log.
enum class LogEnd {
  Open,             // no end in the log: the game ended in the front end, or goes on
  EngineMated,      // the search found the engine checkmated; it resigned
  EngineStalemated, // no legal move and no check: the engine claimed the draw
  OurMoveEnded      // the engine's move ended the game (mate or stalemate)
};

struct GameLog {
  std::optional<Side> engineSide;
  std::vector<EngineMove> moves;
  std::optional<std::string> setboardFen; // the position the game was set up from
  std::vector<std::string> events;        // before the first move (setboard, level...)
  LogEnd end = LogEnd::Open;
  bool cut = false;     // the log stops in the middle of a move, a board or a line
  std::string cutWhere; // where it stops, in plain English
  int cutLine = 0;
  bool cutInLine = false; // it stops in the middle of its last line
  bool missingKeyFiles = false;
  int firstLine = 1; // the game's first line in the log (a log may hold several games)
  bool anotherGameFollows = false; // the log goes on with another game
  int lineCount = 0;               // the game's lines
  // Lines in a form only the engine writes (its turns, book, search, clock
  // and game lines; not blank lines, boards or short words that any text
  // may hold): none, and the file is no debug log.
  long long engineLineCount = 0;
  long long byteCount = 0;
  long long unreadableCount = 0;
  std::vector<UnreadableLine> unreadable; // the first MAX_QUOTED_LINES of them

  int count(MoveKind kind) const;
  int levelsCompleted() const;
};

constexpr std::size_t MAX_LINE_LENGTH = 64 * 1024; // of a line, the rest is not read
constexpr std::size_t MAX_QUOTED_LINES = 200;
constexpr std::size_t MAX_QUOTED_LENGTH = 200;
constexpr std::size_t MAX_EVENTS_PER_MOVE = 20;
constexpr std::size_t MAX_CANDIDATES_LENGTH = 400;

// The whole log as one game.
GameLog readLog(std::istream& in);

// The log split into its games, at least one: a game starts where the
// engine opened its log anew, or at a move made from a position that no
// move of the opponent's leads to from the one the engine's last move left
// (a new game in the same process: UCI's ucinewgame, xboard's new).
std::vector<GameLog> readGames(std::istream& in);

// A file is a debug log when it holds lines the engine writes, and no
// fewer of them than other lines: a program file may hold a few of the
// engine's lines among its bytes.
struct LogLineCounts {
  long long own = 0, others = 0; // the engine's lines, unreadable lines
  bool isDebugLog() const { return own > 0 && own >= others; }
};

LogLineCounts lineCounts(const std::vector<GameLog>& games);

// The search's window runs from -SEARCH_BOUND to SEARCH_BOUND (the bound
// constant of src/search): a value there is the window's limit, no score.
// A mate the search sees scores the bound less its distance from the root
// in plies, well within MATE_PLIES of it: such a value is a mate, no score
// either.
constexpr long long SEARCH_BOUND = 3270000;
constexpr long long MATE_PLIES = 100;

// What the value logged with the chosen move ("si valoarea V") tells. The
// search logs the last value that raised a node's lower bound in its last
// level. When the chosen move is the root's last child, that is the root's
// own raise: the chosen move's value, from the engine's side. Otherwise it
// is the cut-off at the opponent's node under the root's last child, which
// the fail-hard window makes exactly the chosen move's value negated: from
// the opponent's side. When no root move got above the window's floor
// (every move loses to a mate), nothing at the root was raised and the
// value is the bound the opponent's reply reached.
struct ChosenValue {
  std::optional<long long> score; // from the engine's side; none at the bound
  bool lost = false;              // at the bound: every move loses (else the engine mates)
  bool opponentsSide = false;     // the log writes it from the opponent's side
};

ChosenValue chosenValue(const EngineMove& move);

} // namespace report
