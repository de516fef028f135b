// The XBoard adapter on arbitrary byte streams: the handshake, the first
// wait and as many move waits as the input feeds, each move applied to the
// game position as the game loop applies it. The input comes from the
// buffer through the platform layer's line source, and "quit" or the end of
// input throw instead of ending the process.
//
// Beside the sanitizers' checks, a plain model of the command table, written
// apart from the adapter, reads the same stream; the moves handed over, the
// state of the game's members and the way the run ended must agree with it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BufferInput.h"
#include "GameReset.h"
#include "driver/Game.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "protocol/Xboard.h"

namespace {

using buffer_input::Ended;
using buffer_input::throwEnding;

// --- the model ---------------------------------------------------------------

struct State {
  int gameColor = 0, sideToMove = 0;
  int32_t engineTime = 0, opponentTime = 0;
  bool forceMode = false;
  std::vector<std::string> moves;
  int endStatus = -1;
};

class Model {
public:
  Model(const uint8_t* data, size_t size) : bytes_(reinterpret_cast<const char*>(data), size) {}

  State run() {
    for (;;) { // handshake
      std::string line;
      if (!next(39, line)) return ended(0);
      if (line == "protover 2\n") break;
    }
    bool first = true;
    for (;;) {
      std::string line;
      if (!next(99, line)) return ended(0);
      if (!line.empty() && line[0] == 'u' && line.find("usermove") != std::string::npos) {
        const std::string move = secondWord(line);
        if (move.empty()) continue;
        state_.moves.push_back(move);
        state_.sideToMove = state_.gameColor; // as the game loop does
        first = false;
        continue;
      }
      if (line == "quit\n") return ended(0);
      if (line == "force\n") {
        state_.forceMode = true;
      } else if (line == "white\n") {
        state_.sideToMove = 1;
        state_.gameColor = 0;
      } else if (line == "black\n") {
        state_.sideToMove = 0;
        state_.gameColor = 1;
      } else if (line == "new\n") {
        state_.sideToMove = 1;
        state_.gameColor = 0;
        state_.forceMode = false;
      } else if (line == "go\n") {
        state_.forceMode = false;
        state_.gameColor = state_.sideToMove;
        first = false;
      } else if (line == "computer\n") {
      } else if (!first && line.find("otim") != std::string::npos) {
        numberAfterFirstWord(line, state_.opponentTime);
      } else if (!first && line.find("time") != std::string::npos) {
        numberAfterFirstWord(line, state_.engineTime);
      }
    }
  }

private:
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

  static void numberAfterFirstWord(const std::string& line, int32_t& value) {
    size_t i = 0;
    while (i < line.size() && blank(line[i])) ++i;
    while (i < line.size() && !blank(line[i])) ++i;
    while (i < line.size() && blank(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    if (i >= line.size() || line[i] < '0' || line[i] > '9') return;
    int64_t n = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
      if (n <= INT32_MAX) n = n * 10 + (line[i] - '0');
    if (negative) n = -n;
    value = static_cast<int32_t>(n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : n);
  }

  State ended(int status) {
    state_.endStatus = status;
    return state_;
  }

  std::string bytes_;
  size_t at_ = 0;
  State state_;
};

// --- the adapter -------------------------------------------------------------

void takeMove(char* move, State& state) {
  if (move == nullptr) return;
  if (move[0] == '\0' || std::strlen(move) > 98) std::abort();
  state.moves.push_back(move);
  joc.currentBoard.updateBoard(move, static_cast<uint8_t>(1 - joc.gameColor));
  joc.sideToMove = joc.gameColor;
  std::free(move);
}

State runAdapter() {
  State state;
  game_reset::resetGame();
  try {
    xboard.initialize();
    takeMove(xboard.getFirstMove(), state);
    for (;;) takeMove(xboard.getMoveFromXboard(), state);
  } catch (const Ended& ending) {
    state.endStatus = ending.status;
  }
  state.gameColor = joc.gameColor;
  state.sideToMove = joc.sideToMove;
  state.engineTime = joc.engineTime;
  state.opponentTime = joc.opponentTime;
  state.forceMode = joc.forceMode;
  return state;
}

void expectSame(const State& adapter, const State& model) {
  const bool same = adapter.moves == model.moves && adapter.gameColor == model.gameColor &&
                    adapter.sideToMove == model.sideToMove &&
                    adapter.engineTime == model.engineTime &&
                    adapter.opponentTime == model.opponentTime &&
                    adapter.forceMode == model.forceMode && adapter.endStatus == model.endStatus;
  if (same) return;
  std::fprintf(stderr,
               "adapter: %zu moves, colour %d, side %d, time %d, otim %d, force %d, end %d\n"
               "model:   %zu moves, colour %d, side %d, time %d, otim %d, force %d, end %d\n",
               adapter.moves.size(), adapter.gameColor, adapter.sideToMove, adapter.engineTime,
               adapter.opponentTime, adapter.forceMode, adapter.endStatus, model.moves.size(),
               model.gameColor, model.sideToMove, model.engineTime, model.opponentTime,
               model.forceMode, model.endStatus);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::setInputLineSource(buffer_input::takeLine);
  platform::setProcessEnding(throwEnding);
  // The engine's answers are of no interest here; the clock lines' log
  // writes are, so the log goes nowhere rather than nowhere at all.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  debug_file = std::fopen("/dev/null", "w");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  buffer_input::start(data, size);
  const State adapter = runAdapter();
  expectSame(adapter, Model(data, size).run());
  return 0;
}
