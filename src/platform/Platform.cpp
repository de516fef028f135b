#include "platform/Platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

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

// Where the program lives, and from there its data files. A front end may
// start the engine in any folder (the user's, its own), so the data files
// are also looked for beside the program and in the install's data folder.
namespace {
std::string programPath;

#ifndef VORNKEL_DATA_FROM_PROGRAM
#define VORNKEL_DATA_FROM_PROGRAM ""
#endif

// The path of the running program, from the system where it says.
std::filesystem::path runningProgram() {
  std::error_code error;
#if defined(_WIN32)
  if (_pgmptr != nullptr && _pgmptr[0] != '\0') return std::filesystem::path(_pgmptr);
#else
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && !self.empty()) return self;
#endif
  return std::filesystem::path(programPath);
}

bool isFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}
} // namespace

void setProgramPath(const char* path) { programPath = path != nullptr ? path : ""; }

std::string dataFilePath(const char* name) {
  if (isFile(name)) return name;
  const std::filesystem::path program = runningProgram();
  if (!program.has_parent_path()) return name;
  const std::filesystem::path folder = program.parent_path();
  if (isFile(folder / name)) return (folder / name).string();
  const std::filesystem::path installed = folder / VORNKEL_DATA_FROM_PROGRAM / name;
  if (std::string(VORNKEL_DATA_FROM_PROGRAM).empty() || !isFile(installed)) return name;
  return installed.string();
}

void setInputLineSource(InputLineSource source) { inputLineSource = source; }

void setProcessEnding(ProcessEnding ending) { processEnding = ending; }

} // namespace platform
