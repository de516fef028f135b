// The independent referee of a whole session: chess.js replays what the
// front end sent with the protocol's meaning and checks every line the
// engine answered (tests/referee/transcript.mjs).
#pragma once

#include <string>

namespace protocol_test {

// "" when the session is right; else what is wrong with it, or why the
// referee could not tell.
std::string refereeFault(const std::string& input, const std::string& output);
// The same with another of the referee's scripts (uci-transcript.mjs for a
// UCI session).
std::string refereeFault(const std::string& input, const std::string& output,
                         const std::string& script);

} // namespace protocol_test
