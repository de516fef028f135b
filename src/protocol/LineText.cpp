/*
 * Scans command lines in place: the skip functions return pointers into the caller's text,
 * stopping at its terminator, and the number and argument readers build on them.
 */
#include "protocol/LineText.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

const char* skipWord(const char* text) {
  while (*text != '\0' && !isBlank(*text)) ++text;
  return text;
}

const char* skipBlanks(const char* text) {
  while (*text != '\0' && isBlank(*text)) ++text;
  return text;
}

bool startsWithWord(const char* line, const char* word) {
  const size_t length = std::strlen(word);
  // A match proves the line has at least `length` characters, so line[length] is at worst the
  // terminator.
  return std::strncmp(line, word, length) == 0 && (line[length] == '\0' || isBlank(line[length]));
}

bool readNumberAfterFirstWord(const char* line, int32_t* value) {
  const char* start = skipWord(skipBlanks(line));
  char* end = nullptr;
  const long number = std::strtol(start, &end, 10);
  // Without digits strtol leaves end at start, and *value stays untouched.
  if (end == start) return false;
  // Where long has 32 bits, strtol itself has already clamped.
  if (number > INT_MAX)
    *value = INT_MAX;
  else if (number < INT_MIN)
    *value = INT_MIN;
  else
    *value = static_cast<int32_t>(number);
  return true;
}

std::string argumentsOf(const char* line) {
  std::string text = skipBlanks(skipWord(line));
  while (!text.empty() && isBlank(text.back())) text.pop_back();
  return text;
}

std::string withoutLineEnd(const char* line) {
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}
