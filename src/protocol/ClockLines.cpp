#include "protocol/ClockLines.h"

#include <cstdio>
#include <cstdlib>

#include "protocol/LineText.h"

// --- XBoard: one line at a time ----------------------------------------------

bool readTimeLine(const char* line, Clock& clock) {
  int32_t centiseconds = 0;
  if (!readNumberAfterFirstWord(line, &centiseconds)) return false;
  clock.engineTime = centiseconds;
  clock.given = clock.timeLineSeen = true;
  return true;
}

void readOtimLine(const char* line, Clock& clock) {
  int32_t centiseconds = 0;
  if (readNumberAfterFirstWord(line, &centiseconds)) clock.opponentTime = centiseconds;
}

bool readLevelLine(const char* line, Clock& clock) {
  int moves = 0, minutes = 0, seconds = 0;
  double increment = 0;
  char base[32] = "";
  if (std::sscanf(line, "%*s %d %31s %lf", &moves, base, &increment) != 3 || moves < 0 ||
      increment < 0 || increment > 86400)
    return false;
  const int fields = std::sscanf(base, "%d:%d", &minutes, &seconds);
  if (fields < 1 || minutes < 0 || minutes > 100000 || seconds < 0 || seconds > 59) return false;
  clock.periodMoves = moves;
  clock.incrementMs = static_cast<int64_t>(increment * 1000);
  clock.fixedMoveMs = 0; // one time control at a time: this one replaces "st"
  clock.given = true;
  if (!clock.timeLineSeen)
    clock.engineTime = clock.opponentTime = (minutes * 60 + (fields == 2 ? seconds : 0)) * 100;
  return true;
}

void readStLine(const char* line, Clock& clock) {
  double seconds = 0;
  if (std::sscanf(line, "%*s %lf", &seconds) != 1 || !(seconds > 0) || seconds > 86400) return;
  clock.fixedMoveMs = static_cast<int64_t>(seconds * 1000);
  // One time control at a time: this one replaces "level".
  clock.periodMoves = MOVES_PER_CONTROL;
  clock.incrementMs = 0;
  clock.given = true;
}

void readSdLine(const char* line, Clock& clock) {
  int32_t depth = 0;
  if (readNumberAfterFirstWord(line, &depth) && depth > 0) clock.depthLimit = depth;
}

// --- UCI: the whole clock on the go line ---------------------------------------

namespace {

// A UCI time (milliseconds) as the clock's centiseconds, never negative.
int32_t centisecondsOf(long long ms) {
  return static_cast<int32_t>(ms < 0 ? 0 : ms > 2000000000 ? 200000000 : ms / 10);
}

// One "NAME VALUE" pair of the go line; false when NAME is none of the
// clock's words.
bool readGoValue(const std::string& word, long long value, uint8_t colour, Clock& clock) {
  const std::string own = colour == WHITE ? "w" : "b", other = colour == WHITE ? "b" : "w";
  if (word == own + "time") {
    clock.engineTime = centisecondsOf(value);
    clock.given = clock.timeLineSeen = true;
  } else if (word == other + "time") {
    clock.opponentTime = centisecondsOf(value);
  } else if (word == own + "inc") {
    clock.incrementMs = value > 0 ? value : 0;
  } else if (word == "movestogo") {
    clock.movesToGoGiven = value > 0 && value < 100000 ? static_cast<int32_t>(value) : 0;
  } else if (word == "movetime") {
    clock.fixedMoveMs = value > 0 ? value : 1;
    clock.given = true;
  } else if (word == "depth") {
    clock.depthLimit = value > 0 && value < 1000 ? static_cast<int32_t>(value) : 0;
  } else {
    return false;
  }
  return true;
}

} // namespace

bool readGoWords(const std::vector<std::string>& words, uint8_t colour, Clock& clock) {
  // Every go line sets the whole clock but the two times, which stay as an
  // earlier line left them when this one does not give them.
  clock.given = clock.timeLineSeen = false;
  clock.periodMoves = 0;
  clock.movesToGoGiven = 0;
  clock.incrementMs = clock.fixedMoveMs = 0;
  clock.depthLimit = 0;
  bool waits = false, infinite = false;
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "infinite" || words[i] == "ponder") {
      waits = true;
      infinite = infinite || words[i] == "infinite";
      continue;
    }
    if (i + 1 >= words.size()) break;
    const long long value = std::strtoll(words[i + 1].c_str(), nullptr, 10);
    if (readGoValue(words[i], value, colour, clock)) ++i;
  }
  if (infinite) { // searched to its last level, whatever the clock
    clock.given = false;
    clock.fixedMoveMs = 0;
  }
  return waits;
}
