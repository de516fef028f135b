// The small platform layer: what the engine needs of the operating system
// beyond standard C++.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {
// Milliseconds of a monotonic wall clock (never CPU time), like the front
// end's clock. Only differences between readings mean anything.
int64_t clockMs();

// Reads one line of standard input, or its next piece of at most size - 1
// characters, into `line` with its line end, as fgets does; false at the
// end of input.
bool readInputLine(char* line, int size);

// Ends the process with `status`, running the exit-time destructions.
[[noreturn]] void endProcess(int status);

// The program's own path, as main was given it (argv[0]); where the system
// knows the real one (Linux, Windows) that is used instead.
void setProgramPath(const char* path);

// Where the data file `name` is read from: the working directory when it is
// there, else the program's folder, else the data folder of an install (found
// from the program's folder, so any install prefix works). When it is in
// none of them, `name` itself, so that the reader fails as it would have.
std::string dataFilePath(const char* name);

// Opens `path` for writing, emptied, and holds it: while this process keeps
// it open, another process's holdFile of the same path fails with
// `heldElsewhere` set. The hold is the system's (a lock on POSIX, a file
// shared for reading only on Windows), so it ends with the process: a file
// left by a process that ended is not held and is replaced. Null, with
// `heldElsewhere` false, when the file cannot be made (a folder that is
// missing or takes no file). fclose ends the hold.
FILE* holdFile(const std::string& path, bool& heldElsewhere);

// The user's own folder for the engine's state files: $XDG_STATE_HOME/vornkel,
// else ~/.local/state/vornkel (%LOCALAPPDATA%\vornkel on Windows), made when
// missing; empty when there is none to be had.
std::string userStateFolder();

// In-process tests of the protocol adapter take their input from a buffer
// and must survive "quit" and the end of input: they put their own line
// source and ending in place of standard input and process exit. An ending
// must not return (it throws); should it return, the process ends all the
// same. A null pointer puts the standard one back.
using InputLineSource = bool (*)(char* line, int size);
using ProcessEnding = void (*)(int status);
void setInputLineSource(InputLineSource source);
void setProcessEnding(ProcessEnding ending);
} // namespace platform
