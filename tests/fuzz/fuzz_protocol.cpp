// The XBoard adapter on arbitrary byte streams: the handshake, the first
// wait and as many move waits as the input feeds, the waits applying the
// moves they read. The input comes from the
// buffer through the platform layer's line source, and "quit" or the end of
// input throw instead of ending the process.
//
// Beside the sanitizers' checks, a plain model of the command table, written
// apart from the adapter, reads the same stream; what ended each wait, the
// state of the game's members (its clock and its options included), its
// position and the number of moves it keeps, the result lines said again on
// a finished board, and the way the run ended must agree with it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "BufferInput.h"
#include "GameReset.h"
#include "board/Fen.h"
#include "board/LegalMoves.h"
#include "board/MoveNotation.h"
#include "board/MoveRules.h"
#include "board/SlidingAttacks.h"
#include "driver/game/Game.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "protocol/Xboard.h"

namespace {

using buffer_input::Ended;
using buffer_input::throwEnding;

// --- the model ---------------------------------------------------------------

// The game as the model keeps it. Which moves are legal and what a FEN
// means it asks the board (applyLegalSan, parsePlayableFen), as the game
// does; everything else is the model's own.
struct Position {
  ChessBoard board;
  int sideToMove = 1;
  int enPassant = -1;
};

struct State {
  int gameColor = 0, sideToMove = 1;
  int32_t engineTime = 0, opponentTime = 0;
  bool forceMode = false, gameOver = false, showThinking = false;
  // The time control: "st"'s time, "level"'s period and increment, "sd".
  int64_t fixedMoveMs = 0, incrementMs = 0;
  int32_t periodMoves = MOVES_PER_CONTROL, depthLimit = 0;
  Options options;
  std::vector<std::string> turns;    // what ended each wait: the move, or "(go)"
  std::vector<std::string> gameEnds; // the result lines said, in order
  ChessBoard board;
  size_t history = 0;
  int endStatus = -1;
};

class Model {
public:
  Model(const uint8_t* data, size_t size) : bytes_(reinterpret_cast<const char*>(data), size) {
    now_.board.InitializePieces();
  }

  State run() {
    // The handshake: lines before "xboard" are dropped; a "protover" line
    // begins the session, and so does any other line after "xboard", which
    // is then the session's first command (protocol version 1).
    for (bool xboardSeen = false;;) {
      std::string line;
      if (!next(39, line)) return ended(0);
      if (firstWordIs(line, "protover") && line.back() == '\n') break;
      if (xboardSeen) {
        if (line == "quit\n") return ended(0);
        obey(line);
        break;
      }
      xboardSeen = line == "xboard\n"; // "xboard\r\n" too: next() reads CR LF as LF
    }
    for (;;) {
      std::string line;
      if (!next(99, line)) return ended(0);
      if (line == "quit\n") return ended(0);
      obey(line);
    }
  }

private:
  void obey(const std::string& line) {
    if (!line.empty() && line[0] == 'u' && line.find("usermove") != std::string::npos)
      return moveLine(secondWord(line));
    if (line == "force\n") {
      state_.forceMode = true;
    } else if (line == "white\n" || line == "black\n") {
      now_.sideToMove = line == "white\n" ? 1 : 0;
      state_.gameColor = 1 - now_.sideToMove;
    } else if (line == "new\n") {
      now_ = Position();
      now_.board.InitializePieces();
      past_.clear();
      state_.gameColor = 0;
      state_.forceMode = state_.gameOver = false;
      state_.depthLimit = 0; // the protocol's "new" ends "sd"
    } else if (line == "analyze\n") {
      analysing_ = true; // moves are played and never answered
    } else if (line == "exit\n") {
      analysing_ = false;
    } else if (line == "go\n") {
      if (state_.gameOver) return gameEndAgain();
      analysing_ = false;
      state_.forceMode = false;
      state_.gameColor = now_.sideToMove;
      endWait("(go)");
    } else if (line == "undo\n" || line == "remove\n") {
      const size_t plies = line == "undo\n" ? 1 : 2;
      if (past_.size() < plies) return;
      now_ = past_[past_.size() - plies];
      past_.resize(past_.size() - plies);
    } else if (line == "post\n" || line == "nopost\n") {
      state_.showThinking = line == "post\n";
    } else if (line == "computer\n") {
    } else if (firstWordIs(line, "setboard")) {
      setboard(argumentsOf(wholeLine(line)));
    } else if (firstWordIs(line, "ping")) {
    } else if (firstWordIs(line, "result")) {
      state_.gameOver = true;
    } else if (firstWordIs(line, "level")) {
      level(line);
    } else if (firstWordIs(line, "st")) {
      st(line);
    } else if (firstWordIs(line, "sd")) {
      int32_t depth = 0;
      if (numberAfterFirstWord(line, depth) && depth > 0) state_.depthLimit = depth;
    } else if (firstWordIs(line, "memory")) {
      int32_t megabytes = 0;
      if (numberAfterFirstWord(line, megabytes) && megabytes > 0)
        state_.options.treeMemoryMb = megabytes;
    } else if (firstWordIs(line, "option")) {
      option(argumentsOf(wholeLine(line)));
    } else if (firstWordIs(line, "protover") || firstWordIs(line, "accepted") ||
               firstWordIs(line, "rejected")) {
    } else if (line.find("otim") != std::string::npos) {
      numberAfterFirstWord(line, state_.opponentTime);
    } else if (line.find("time") != std::string::npos) {
      if (numberAfterFirstWord(line, state_.engineTime)) timeLineSeen_ = true;
    } else if (looksLikeMove(firstWord(line).c_str())) { // a move sent bare
      moveLine(firstWord(line));
    }
  }

  // "level MPS BASE INC": the base is the engine's clock until a time line
  // has set it.
  void level(const std::string& line) {
    int moves = 0, minutes = 0, seconds = 0;
    double increment = 0;
    char base[32] = "";
    if (std::sscanf(line.c_str(), "%*s %d %31s %lf", &moves, base, &increment) != 3 || moves < 0 ||
        increment < 0 || increment > 86400)
      return;
    const int fields = std::sscanf(base, "%d:%d", &minutes, &seconds);
    if (fields < 1 || minutes < 0 || minutes > 100000 || seconds < 0 || seconds > 59) return;
    if (!timeLineSeen_)
      state_.engineTime = state_.opponentTime = (minutes * 60 + (fields == 2 ? seconds : 0)) * 100;
    state_.periodMoves = moves;
    state_.incrementMs = static_cast<int64_t>(increment * 1000);
    state_.fixedMoveMs = 0; // "level" replaces "st"
  }

  // "st N": N seconds a move, replacing "level".
  void st(const std::string& line) {
    double seconds = 0;
    if (std::sscanf(line.c_str(), "%*s %lf", &seconds) != 1 || !(seconds > 0) || seconds > 86400)
      return;
    state_.fixedMoveMs = static_cast<int64_t>(seconds * 1000);
    state_.periodMoves = MOVES_PER_CONTROL;
    state_.incrementMs = 0;
  }

  // "option NAME=VALUE" for the three settings the features offer.
  void option(const std::string& setting) {
    const size_t equals = setting.find('=');
    if (equals == std::string::npos) return;
    const std::string name = setting.substr(0, equals), value = setting.substr(equals + 1);
    const bool check = value == "0" || value == "1";
    if (name == "OwnBook" && check) state_.options.ownBook = value == "1";
    if (name == "Debug Log" && check) state_.options.debugLog = value == "1";
    if (name == "Debug Log Folder") state_.options.debugLogFolder = value;
  }

  // "go" on a finished board without a legal move: the line that ended the
  // game, again; the engine's resignation or claim when it is the side on
  // move, else the other side's mate or stalemate.
  void gameEndAgain() {
    const uint8_t side = static_cast<uint8_t>(now_.sideToMove);
    if (hasLegalMove(now_.board, side)) return;
    char* capture = legalEnPassantCapture(now_.board, side, now_.enPassant);
    std::free(capture);
    if (capture != nullptr) return;
    const bool check = now_.board.isCheck(side, now_.board.kingSquare(side)) != 0;
    if (!check)
      state_.gameEnds.push_back("1/2-1/2 {Stalemate}");
    else if (side == state_.gameColor)
      state_.gameEnds.push_back(side == 0 ? "1-0 {BLACK resigns}" : "0-1 {WHITE resigns}");
    else
      state_.gameEnds.push_back(side == 0 ? "1-0 {White mates}" : "0-1 {Black mates}");
  }

  static std::string firstWord(const std::string& line) {
    size_t end = 0;
    while (end < line.size() && !blank(line[end])) ++end;
    return line.substr(0, end);
  }

  void moveLine(const std::string& move) {
    if (move.empty()) return;
    Position after = now_;
    const uint8_t mover = static_cast<uint8_t>(now_.sideToMove);
    const std::string san = sanForReader(now_.board, mover, move.c_str());
    if (san.empty() || !applyLegalSan(after.board, mover, now_.enPassant, san.c_str())) return;
    after.enPassant = passedSquare(now_.board, after.board, mover);
    after.sideToMove = 1 - now_.sideToMove;
    past_.push_back(now_);
    now_ = after;
    if (state_.forceMode || state_.gameOver || analysing_) return;
    state_.gameColor = now_.sideToMove;
    endWait(move);
  }

  void setboard(const std::string& fen) {
    FenPosition position;
    std::string error;
    if (!parsePlayableFen(fen, position, error)) return;
    now_.board = position.board;
    now_.sideToMove = position.sideToMove;
    now_.enPassant = position.enPassant;
    past_.clear();
  }

  void endWait(const std::string& what) {
    state_.turns.push_back(what);
    first_ = false;
  }

  // A setboard line goes on through the pieces that follow it, to its end.
  std::string wholeLine(std::string line) {
    std::string more;
    while ((line.empty() || line.back() != '\n') && line.size() < 1000 && next(99, more))
      line += more;
    return line;
  }

  static bool firstWordIs(const std::string& line, const std::string& word) {
    return line.compare(0, word.size(), word) == 0 &&
           (line.size() == word.size() || blank(line[word.size()]));
  }

  static std::string argumentsOf(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && !blank(line[i])) ++i;
    while (i < line.size() && blank(line[i])) ++i;
    std::string text = line.substr(i);
    while (!text.empty() && blank(text.back())) text.pop_back();
    return text;
  }

  static bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  // The next piece of at most `limit` bytes as the adapter sees it: up to
  // its first NUL, "\r\n" read as "\n".
  bool next(size_t limit, std::string& line) {
    if (at_ >= bytes_.size()) return false;
    size_t end = at_;
    while (end < bytes_.size() && end - at_ < limit && bytes_[end] != '\n') ++end;
    if (end < bytes_.size() && end - at_ < limit) ++end; // the line end itself
    line = bytes_.substr(at_, end - at_);
    at_ = end;
    line = line.substr(0, line.find('\0'));
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
      line.replace(line.size() - 2, 2, "\n");
    return true;
  }

  static std::string secondWord(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && !blank(line[i])) ++i;
    while (i < line.size() && blank(line[i])) ++i;
    size_t j = i;
    while (j < line.size() && !blank(line[j])) ++j;
    return line.substr(i, j - i);
  }

  static bool numberAfterFirstWord(const std::string& line, int32_t& value) {
    size_t i = 0;
    while (i < line.size() && blank(line[i])) ++i;
    while (i < line.size() && !blank(line[i])) ++i;
    while (i < line.size() && blank(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    if (i >= line.size() || line[i] < '0' || line[i] > '9') return false;
    int64_t n = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
      if (n <= INT32_MAX) n = n * 10 + (line[i] - '0');
    if (negative) n = -n;
    value = static_cast<int32_t>(n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : n);
    return true;
  }

  State ended(int status) {
    state_.endStatus = status;
    state_.sideToMove = now_.sideToMove;
    state_.board = now_.board;
    state_.history = past_.size();
    return state_;
  }

  std::string bytes_;
  size_t at_ = 0;
  bool first_ = true;
  bool timeLineSeen_ = false;
  bool analysing_ = false;
  State state_;
  Position now_;
  std::vector<Position> past_;
};

// --- the adapter -------------------------------------------------------------

// The wait has applied the move that ended it already.
void takeTurn(char* move, State& state) {
  if (move == nullptr) {
    state.turns.push_back("(go)");
    return;
  }
  if (move[0] == '\0' || std::strlen(move) > 98) std::abort();
  state.turns.push_back(move);
  std::free(move);
}

// The engine's output of one run, which goes to a scratch file: emptied
// before the run, read after it.
FILE* output = nullptr;

void emptyOutput() {
  std::fflush(stdout);
  if (ftruncate(fileno(stdout), 0) != 0) std::abort();
  std::rewind(stdout);
}

// The result lines of the run's output, in order.
std::vector<std::string> gameEndsSaid() {
  std::fflush(stdout);
  std::vector<std::string> ends;
  std::rewind(output);
  char line[256];
  while (std::fgets(line, sizeof line, output) != nullptr) {
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.rfind("1-0 {", 0) == 0 || text.rfind("0-1 {", 0) == 0 ||
        text.rfind("1/2-1/2 {", 0) == 0)
      ends.push_back(text);
  }
  return ends;
}

State runAdapter() {
  State state;
  game_reset::resetGame();
  emptyOutput();
  try {
    // The session's first piece comes raw, as the program's start reads it
    // before it chooses the protocol.
    char first[40];
    if (!platform::readInputLine(first, sizeof first)) throwEnding(0);
    xboard.initialize(first);
    takeTurn(xboard.getFirstMove(), state);
    for (;;) takeTurn(xboard.getMoveFromXboard(), state);
  } catch (const Ended& ending) {
    state.endStatus = ending.status;
  }
  state.gameColor = joc.gameColor;
  state.sideToMove = joc.sideToMove;
  state.engineTime = joc.clock.engineTime;
  state.opponentTime = joc.clock.opponentTime;
  state.forceMode = joc.forceMode;
  state.gameOver = joc.gameOver;
  state.showThinking = joc.showThinking;
  state.fixedMoveMs = joc.clock.fixedMoveMs;
  state.incrementMs = joc.clock.incrementMs;
  state.periodMoves = joc.clock.periodMoves;
  state.depthLimit = joc.clock.depthLimit;
  state.options = joc.options;
  state.board = joc.currentBoard;
  state.history = joc.movesPlayed();
  state.gameEnds = gameEndsSaid();
  return state;
}

bool sameBoard(const ChessBoard& a, const ChessBoard& b) {
  return std::memcmp(a.boards, b.boards, sizeof a.boards) == 0 && a.getFlags() == b.getFlags();
}

bool sameOptions(const Options& a, const Options& b) {
  return a.ownBook == b.ownBook && a.treeMemoryMb == b.treeMemoryMb && a.debugLog == b.debugLog &&
         a.debugLogFolder == b.debugLogFolder;
}

void expectSame(const State& adapter, const State& model) {
  const bool same =
      adapter.turns == model.turns && adapter.gameColor == model.gameColor &&
      adapter.sideToMove == model.sideToMove && adapter.engineTime == model.engineTime &&
      adapter.opponentTime == model.opponentTime && adapter.forceMode == model.forceMode &&
      adapter.gameOver == model.gameOver && adapter.showThinking == model.showThinking &&
      adapter.fixedMoveMs == model.fixedMoveMs && adapter.incrementMs == model.incrementMs &&
      adapter.periodMoves == model.periodMoves && adapter.depthLimit == model.depthLimit &&
      sameOptions(adapter.options, model.options) && adapter.gameEnds == model.gameEnds &&
      sameBoard(adapter.board, model.board) && adapter.history == model.history &&
      adapter.endStatus == model.endStatus;
  if (same) return;
  std::fprintf(
      stderr,
      "adapter: %zu turns, colour %d, side %d, time %d, otim %d, force %d, over %d, "
      "post %d, %zu moves kept, end %d, %zu result lines\n"
      "model:   %zu turns, colour %d, side %d, time %d, otim %d, force %d, over %d, "
      "post %d, %zu moves kept, end %d, %zu result lines\n"
      "boards %s, time controls %s, options %s\n",
      adapter.turns.size(), adapter.gameColor, adapter.sideToMove, adapter.engineTime,
      adapter.opponentTime, adapter.forceMode, adapter.gameOver, adapter.showThinking,
      adapter.history, adapter.endStatus, adapter.gameEnds.size(), model.turns.size(),
      model.gameColor, model.sideToMove, model.engineTime, model.opponentTime, model.forceMode,
      model.gameOver, model.showThinking, model.history, model.endStatus, model.gameEnds.size(),
      sameBoard(adapter.board, model.board) ? "agree" : "differ",
      adapter.fixedMoveMs == model.fixedMoveMs && adapter.incrementMs == model.incrementMs &&
              adapter.periodMoves == model.periodMoves && adapter.depthLimit == model.depthLimit
          ? "agree"
          : "differ",
      sameOptions(adapter.options, model.options) ? "agree" : "differ");
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sliding::initTables();
  platform::setInputLineSource(buffer_input::takeLine);
  platform::setProcessEnding(throwEnding);
  // Of the engine's answers the result lines are compared, so they go to a
  // scratch file; the clock lines' log writes are exercised too, so the log
  // goes nowhere rather than nowhere at all.
  output = std::tmpfile();
  if (output == nullptr || dup2(fileno(output), fileno(stdout)) < 0) std::abort();
  debug_file = std::fopen("/dev/null", "w");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  buffer_input::start(data, size);
  const State adapter = runAdapter();
  expectSame(adapter, Model(data, size).run());
  return 0;
}
