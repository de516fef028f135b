#include "platform/DebugLog.h"

#include <cstdarg>
#include <filesystem>
#include <set>

#include "platform/Platform.h"

FILE* debug_file = nullptr;

void debugLog(const char* format, ...) {
  if (debug_file == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(debug_file, format, args);
  va_end(args);
}

namespace {
// Numbers past this are not tried: a folder that full takes no log.
constexpr int LAST_LOG_NUMBER = 1000;

// The logs this process wrote, which a later game must not replace (unless
// they are gone: a fuzzer removes them), and the one open now (a test or a
// tool may have put a file of its own in its place).
std::set<std::string> ownLogs;
FILE* ownFile = nullptr;

std::string numberedPath(const std::string& folder, const std::string& stem, int number) {
  const std::string name = stem + (number == 1 ? "" : "-" + std::to_string(number)) + ".txt";
  return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}
} // namespace

void closeDebugLogFile() {
  if (debug_file != nullptr && debug_file == ownFile) std::fclose(debug_file);
  debug_file = ownFile = nullptr;
}

std::string openDebugLogFile(const std::string& folder, const std::string& stem) {
  closeDebugLogFile();
  for (int number = 1; number <= LAST_LOG_NUMBER; ++number) {
    const std::string path = numberedPath(folder, stem, number);
    std::error_code error;
    if (ownLogs.count(path) != 0 && std::filesystem::exists(path, error)) continue;
    bool heldElsewhere = false;
    debug_file = platform::holdFile(path, heldElsewhere);
    if (debug_file != nullptr) {
      std::setvbuf(debug_file, nullptr, _IONBF, 0); // every line reaches the file at once
      ownLogs.insert(path);
      ownFile = debug_file;
      return path;
    }
    // A name taken (another process's log, a folder, a file this process
    // may not write) passes to the next number; a name that cannot be made
    // means the folder takes no file.
    if (!heldElsewhere && !std::filesystem::exists(path, error)) return "";
  }
  return "";
}
