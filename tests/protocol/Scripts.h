// The texts of the protocol as the front ends send them and as the engine
// answers, shared by the protocol tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace protocol_test {

// What xboard and cutechess send first.
inline const std::string HANDSHAKE = "xboard\nprotover 2\n";

// xboard's answers to the features; the engine never waits for them.
inline const std::string ACCEPTED =
    "accepted myname\naccepted san\naccepted usermove\naccepted reuse\naccepted ping\n"
    "accepted setboard\naccepted analyze\naccepted nps\naccepted memory\naccepted option\n"
    "accepted option\naccepted option\naccepted done\n";

inline const std::string FEATURES = "feature myname=\"VornkelEngine\" san=1 usermove=1\n"
                                    "feature reuse=0 ping=1 setboard=1 analyze=1\n"
                                    "feature nps=0 memory=1\n"
                                    "feature option=\"OwnBook -check 1\"\n"
                                    "feature option=\"Debug Log -check 1\"\n"
                                    "feature option=\"Debug Log Folder -path \"\n"
                                    "feature done=1\n";

inline const std::string WHITE_LOG = "VornkelDebugFile_WHITE.txt";
inline const std::string BLACK_LOG = "VornkelDebugFile_BLACK.txt";
inline const std::string PLAYING_WHITE = "VornkelEngine is playing WHITE\n";
inline const std::string PLAYING_BLACK = "VornkelEngine is playing BLACK\n";
inline const std::string MISSING_KEYS = "Missing obliged file(s) RANDOM1.BIN and/or RANDOM2.BIN";
// The book also tells the user, through the front end, why the engine stops.
inline const std::string TELL_MISSING_KEYS = "tellusererror " + MISSING_KEYS + "\n";

// The lines joined, each ended by "\n".
inline std::string lines(const std::vector<std::string>& texts) {
  std::string script;
  for (const std::string& text : texts) script += text + "\n";
  return script;
}

// Occurrences of `needle` in `text`.
inline size_t countOf(const std::string& text, const std::string& needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++count;
  return count;
}

// The colour of each search in the log, in order: "WHITE" for a line
// "Engine WHITE:", "BLACK" for "Engine BLACK:".
inline std::vector<std::string> searchColours(const std::string& log) {
  std::vector<std::string> colours;
  const std::string heading = "Engine ";
  for (size_t at = log.find(heading); at != std::string::npos; at = log.find(heading, at + 1)) {
    const std::string rest = log.substr(at + heading.size(), 7);
    if (rest == "WHITE:\n" || rest == "BLACK:\n") colours.push_back(rest.substr(0, 5));
  }
  return colours;
}

// The whole lines of a text, without their line ends.
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> result;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    result.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

// Names a parameterised test after its case's `name`.
struct CaseName {
  template <class Case> std::string operator()(const testing::TestParamInfo<Case>& testCase) const {
    return testCase.param.name;
  }
};

} // namespace protocol_test
