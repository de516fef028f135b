// The words of a front end's command line, as the adapters read them.
#pragma once

#include <cstdint>
#include <string>

bool isBlank(char c);
const char* skipWord(const char* text);
const char* skipBlanks(const char* text);
// Whether the line starts with `word` followed by a blank or its end.
bool startsWithWord(const char* line, const char* word);
// Reads the decimal number after the line's first word into `value`; false
// when no number follows. Figures beyond the range of int are clamped.
bool readNumberAfterFirstWord(const char* line, int32_t* value);
// What follows the line's first word and its blanks, without the blanks
// and the line end at its close.
std::string argumentsOf(const char* line);
// The line without its line end.
std::string withoutLineEnd(const char* line);
