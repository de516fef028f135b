/*
 * Formats printf-style messages into the shared log handle; callers supply their own line ends.
 */
#include "platform/DebugLog.h"

#include <cstdarg>

FILE* debug_file = nullptr;

void debugLog(const char* format, ...) {
  if (debug_file == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(debug_file, format, args);
  va_end(args);
}
