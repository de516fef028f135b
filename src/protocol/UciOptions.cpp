/*
 * Keeps one table of options that serves both directions: the declaration lines are written from
 * it, and setoption lines are looked up in it. A setoption line is split into words, the name
 * picks a table entry, and that entry's setter checks the value text and stores it in joc.options.
 * A setter that returns false becomes the refusal text handed back to the caller.
 */
#include "protocol/UciOptions.h"

#include <cctype>
#include <sstream>

#include "driver/game/Game.h"

namespace uci_options {
namespace {

std::string lowerCase(std::string text) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char may hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A whole decimal number in [low, high]; false for anything else.
bool readNumberIn(const std::string& text, int32_t low, int32_t high, int32_t& value) {
  std::istringstream in(text);
  long long number = 0;
  char rest = 0;
  // Reading one more character catches trailing text: "64x" is refused, "64 " passes because >>
  // skips blanks. A number too big for long long fails the first read. On failure value keeps its
  // old contents.
  if (!(in >> number) || in >> rest || number < low || number > high) return false;
  value = static_cast<int32_t>(number);
  return true;
}

bool readCheck(const std::string& text, bool& value) {
  const std::string word = lowerCase(text);
  if (word != "true" && word != "false") return false;
  value = word == "true";
  return true;
}

bool setHash(const std::string& value) {
  return readNumberIn(value, MIN_TREE_MEMORY_MB, MAX_TREE_MEMORY_MB, joc.options.treeMemoryMb);
}

// Only 1 passes, and the number is then dropped, as there is no setting to change.
bool setThreads(const std::string& value) {
  int32_t threads = 0;
  return readNumberIn(value, 1, 1, threads);
}

bool setOwnBook(const std::string& value) { return readCheck(value, joc.options.ownBook); }

bool setDebugLog(const std::string& value) { return readCheck(value, joc.options.debugLog); }

// UCI writes an empty string as "<empty>".
bool setDebugLogFolder(const std::string& value) {
  joc.options.debugLogFolder = value == "<empty>" ? "" : value;
  return true;
}

struct Option {
  const char* name;
  std::string type; // the declaration after the name: "type spin default ..."
  bool (*set)(const std::string& value);
};

// Built once, on the first call; its order is the order of the declarations.
const std::vector<Option>& options() {
  static const std::vector<Option> table = {
      {"Hash",
       "type spin default " + std::to_string(MAX_TREE_MEMORY_MB) + " min " +
           std::to_string(MIN_TREE_MEMORY_MB) + " max " + std::to_string(MAX_TREE_MEMORY_MB),
       setHash},
      {"Threads", "type spin default 1 min 1 max 1", setThreads},
      {"OwnBook", "type check default true", setOwnBook},
      {"Debug Log", "type check default true", setDebugLog},
      {"Debug Log Folder", "type string default <empty>", setDebugLogFolder},
  };
  return table;
}

// The words of the line with where each starts in it.
struct Word {
  std::string text;
  size_t at;
};

std::vector<Word> wordsOf(const std::string& line) {
  std::vector<Word> words;
  for (size_t at = 0; at < line.size();) {
    if (std::isspace(static_cast<unsigned char>(line[at]))) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    words.push_back({line.substr(at, end - at), at});
    at = end;
  }
  return words;
}

} // namespace

std::vector<std::string> declarations() {
  std::vector<std::string> lines;
  for (const Option& option : options())
    lines.push_back(std::string("option name ") + option.name + " " + option.type);
  return lines;
}

std::string setOption(const std::string& line) {
  const std::vector<Word> words = wordsOf(line);
  if (words.size() < 3 || words[1].text != "name") return "setoption without a name refused";
  std::string name, value;
  size_t at = 2;
  // The name ends at the first word "value", in lower case only; a later "value" belongs to the
  // value itself.
  for (; at < words.size() && words[at].text != "value"; ++at)
    name += (name.empty() ? "" : " ") + words[at].text;
  // Cut from the line itself, not joined from words, so blanks inside a folder path survive. In
  // "setoption name Debug Log value My  Logs" at stops at 4, and the value starts where word 5
  // does.
  if (at + 1 < words.size()) value = line.substr(words[at + 1].at);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
  for (const Option& option : options()) {
    if (lowerCase(option.name) != lowerCase(name)) continue;
    if (option.set(value)) return "";
    return "option " + std::string(option.name) + " refused the value '" + value + "' (" +
           option.type + ")";
  }
  return "unknown option " + name;
}

} // namespace uci_options
