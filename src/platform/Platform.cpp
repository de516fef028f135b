#include "platform/Platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
InputLineSource inputLineSource = nullptr;
ProcessEnding processEnding = nullptr;
} // namespace

int64_t clockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool readInputLine(char* line, int size) {
  if (inputLineSource != nullptr) return inputLineSource(line, size);
  return std::fgets(line, size, stdin) != nullptr;
}

void endProcess(int status) {
  if (processEnding != nullptr) processEnding(status);
  std::exit(status);
}

void setInputLineSource(InputLineSource source) { inputLineSource = source; }

void setProcessEnding(ProcessEnding ending) { processEnding = ending; }

} // namespace platform
