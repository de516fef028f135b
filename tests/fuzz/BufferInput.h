// Standard input for in-process fuzzers: the protocol adapter's line reads
// come from the fuzzer's buffer, and the process's end becomes a throw.
#pragma once

#include <cstddef>
#include <cstdint>

namespace buffer_input {

struct Ended {
  int status;
};

inline const uint8_t* input = nullptr;
inline size_t inputSize = 0;
inline size_t inputAt = 0;

inline void start(const uint8_t* data, size_t size) {
  input = data;
  inputSize = size;
  inputAt = 0;
}

// fgets on the buffer: up to size - 1 bytes, up to and with a line end.
inline bool takeLine(char* line, int size) {
  if (inputAt >= inputSize || size < 2) return false;
  int n = 0;
  while (n < size - 1 && inputAt < inputSize) {
    const char c = static_cast<char>(input[inputAt++]);
    line[n++] = c;
    if (c == '\n') break;
  }
  line[n] = '\0';
  return true;
}

[[noreturn]] inline void throwEnding(int status) { throw Ended{status}; }

} // namespace buffer_input
