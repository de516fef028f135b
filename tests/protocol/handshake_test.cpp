// The handshake: nothing is obeyed or answered before "xboard" (or a
// "protover" line); "protover 2" gets the three feature lines, and nothing
// else is said until the front end speaks. Another line after "xboard"
// starts a session of the protocol's version 1, without features.
#include <gtest/gtest.h>

#include "EngineRun.h"
#include "Scripts.h"

namespace protocol_test {
namespace {

struct HandshakeCase {
  const char* name;
  std::string input;
  std::string expectedOutput; // exactly
};

const HandshakeCase HANDSHAKE_CASES[] = {
    {"FeaturesAfterProtover2", HANDSHAKE, FEATURES},
    {"FeaturesAfterXboardAccepted", HANDSHAKE + ACCEPTED, FEATURES},
    {"NoInputNoAnswer", "", ""},
    {"XboardLineAloneNoAnswer", "xboard\n", ""},
    // Lines before "xboard" are dropped, "quit" included.
    {"CommandsBeforeXboardDropped",
     lines({"quit", "new", "go", "usermove e4", "xboard", "protover 2"}), FEATURES},
    {"ProtoverBeforeXboardAnswered", lines({"protover 2"}), FEATURES},
    // After "xboard", any other line starts a version-1 session and is
    // obeyed: no features then.
    {"QuitAfterXboardEndsAVersion1Session", lines({"xboard", "quit", "protover 2"}), ""},
    {"Version1SessionAnswersALaterProtover", lines({"xboard", "random", "hard", "protover 2"}),
     FEATURES},
    // Version 1 is no version that has features; any later one is.
    {"OtherVersions", lines({"xboard", "protover 1", "protover 22", " protover 2"}),
     FEATURES + "Error (unknown command):  protover 2\n"},
    {"ProtoverWithTrailingBlank", lines({"xboard", "protover 2 "}), FEATURES},
    {"ProtoverWithoutLineEndNoAnswer", "xboard\nprotover 2", ""},
    {"CrLfHandshake", "xboard\r\nprotover 2\r\n", FEATURES},
    // Handshake lines are read in pieces of 39 characters.
    {"PieceOf39ThenProtover", std::string(39, 'x') + "protover 2\n", FEATURES},
    {"PieceOf40HidesProtover", std::string(40, 'x') + "protover 2\n", ""},
    {"GarbageBeforeProtover",
     std::string("\x01\xff\t\n\n\r\n") + std::string(500, 'g') + "\nprotover 2\n", FEATURES},
};

void PrintTo(const HandshakeCase& c, std::ostream* out) { *out << c.name; }

class Handshake : public testing::TestWithParam<HandshakeCase> {};

TEST_P(Handshake, AnswersExactlyAndEndsWithItsInput) {
  const HandshakeCase& c = GetParam();
  const EngineRun run = runEngine(c.input);
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
  EXPECT_EQ(run.output, c.expectedOutput) << run.ending();
  EXPECT_TRUE(run.files.empty()) << "no log before the first-move wait ends\n" << run.ending();
}

INSTANTIATE_TEST_SUITE_P(Protocol, Handshake, testing::ValuesIn(HANDSHAKE_CASES), CaseName());

} // namespace
} // namespace protocol_test
