#include "platform/Platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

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

#if defined(_WIN32)
// Shared for reading only: a second writer's open fails at once, and the
// system lets the file go when the process ends.
FILE* holdFile(const std::string& path, bool& heldElsewhere) {
  heldElsewhere = false;
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    heldElsewhere = GetLastError() == ERROR_SHARING_VIOLATION;
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY);
  if (descriptor < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  FILE* file = _fdopen(descriptor, "w");
  if (file == nullptr) _close(descriptor);
  return file;
}
#else
// An exclusive lock on the open file, taken without waiting; the file is
// emptied only once the lock is this process's. A file system without locks
// (some network ones) gives the file unheld, as before there were locks.
FILE* holdFile(const std::string& path, bool& heldElsewhere) {
  heldElsewhere = false;
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) return nullptr;
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    heldElsewhere = true;
    close(descriptor);
    return nullptr;
  }
  FILE* file = ftruncate(descriptor, 0) == 0 ? fdopen(descriptor, "w") : nullptr;
  if (file == nullptr) close(descriptor);
  return file;
}
#endif

namespace {
std::filesystem::path stateRoot() {
#if defined(_WIN32)
  const char* local = std::getenv("LOCALAPPDATA");
  return local != nullptr && local[0] != '\0' ? std::filesystem::path(local) : "";
#else
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return state;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return "";
  return std::filesystem::path(home) / ".local" / "state";
#endif
}
} // namespace

std::string userStateFolder() {
  const std::filesystem::path root = stateRoot();
  if (root.empty()) return "";
  const std::filesystem::path folder = root / "vornkel";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error) ? folder.string() : "";
}

void setInputLineSource(InputLineSource source) { inputLineSource = source; }

void setProcessEnding(ProcessEnding ending) { processEnding = ending; }

} // namespace platform
