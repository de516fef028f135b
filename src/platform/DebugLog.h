// The debug log: one text file per process, opened by the game loop. Until
// then the handle is null and every write is dropped.
#pragma once

#include <cstdio>

extern FILE* debug_file;

__attribute__((format(printf, 1, 2))) void debugLog(const char* format, ...);
