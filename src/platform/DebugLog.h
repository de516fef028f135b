// The debug log: one text file per game, opened by the game loop. Until
// then the handle is null and every write is dropped.
#pragma once

#include <cstdio>
#include <string>

extern FILE* debug_file;

__attribute__((format(printf, 1, 2))) void debugLog(const char* format, ...);

// Closes the log open before and opens `stem`.txt in `folder` (empty: the
// working folder) as the new one, held by this process while it is open.
// When another process holds that file, this process wrote it for an
// earlier game, or the name is taken by what cannot be written (a folder, a
// read-only file), the next free number: `stem`-2.txt, `stem`-3.txt, ...
// The path opened, or empty when the folder takes no file (no log then).
std::string openDebugLogFile(const std::string& folder, const std::string& stem);

// Closes the log; every write is dropped until the next one opens.
void closeDebugLogFile();
