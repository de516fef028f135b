// The handshake: nothing is obeyed or answered before "protover 2"; then
// the three feature lines, and nothing else until the front end speaks.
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
    // Commands before the handshake are dropped, "quit" included.
    {"CommandsBeforeProtoverDropped",
     lines({"xboard", "quit", "new", "go", "usermove e4", "protover 2"}), FEATURES},
    {"OtherVersionsNoAnswer",
     lines({"xboard", "protover 1", "protover 22", " protover 2", "protover 2 "}), ""},
    {"ProtoverWithoutLineEndNoAnswer", "xboard\nprotover 2", ""},
    {"CrLfHandshake", "xboard\r\nprotover 2\r\n", FEATURES},
    // Handshake lines are read in pieces of 39 characters.
    {"PieceOf39ThenProtover", std::string(39, 'x') + "protover 2\n", FEATURES},
    {"PieceOf40HidesProtover", std::string(40, 'x') + "protover 2\n", ""},
    {"GarbageBeforeProtover",
     std::string("\x01\xff\t\n\n\r\n") + std::string(500, 'g') + "\nprotover 2\n", FEATURES},
};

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
