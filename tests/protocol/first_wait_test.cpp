// The first-move wait: the command table's first column. The run's folder
// has no key files, so the first book lookup ends the engine with status 1
// right after the log's start line: a log and that status show that the
// wait ended, and its name shows the colour the engine took.
#include <gtest/gtest.h>

#include "EngineRun.h"
#include "Scripts.h"

namespace protocol_test {
namespace {

enum class Ends { Quits, WaitsOn, PlaysWhite, PlaysBlack };

struct FirstWaitCase {
  const char* name;
  std::string afterHandshake;
  Ends ending;
  std::string answers = ""; // what the engine says in the wait, after its features
};

const FirstWaitCase FIRST_WAIT_CASES[] = {
    {"GoMakesEngineWhite", lines({"new", "go"}), Ends::PlaysWhite},
    {"MoveMakesEngineBlack", lines({"new", "usermove e4"}), Ends::PlaysBlack},
    // White is on move at the start, "new" or not.
    {"GoBeforeAnyColourIsWhite", lines({"go"}), Ends::PlaysWhite},
    {"WhiteThenGoPlaysWhite", lines({"new", "white", "go"}), Ends::PlaysWhite},
    {"BlackThenGoPlaysBlack", lines({"new", "black", "go"}), Ends::PlaysBlack},
    {"BlackAloneMakesEngineWhite", lines({"new", "black", "usermove e5"}), Ends::PlaysWhite},
    {"WhiteAloneMakesEngineBlack", lines({"black", "white", "usermove e4"}), Ends::PlaysBlack},
    {"NewAfterBlackMakesEngineBlack", lines({"black", "new", "usermove e4"}), Ends::PlaysBlack},
    {"ComputerAndForceChangeNothing", lines({"new", "computer", "force", "go"}), Ends::PlaysWhite},
    {"ClockLinesIgnored", lines({"new", "time 30000", "otim 30000", "go"}), Ends::PlaysWhite},
    {"UnknownCommandsIgnored",
     lines(
         {"new", "random", "level 40 1 0", "post", "hard", "easy", "accepted san", "ping 1", "go"}),
     Ends::PlaysWhite, "pong 1\n"},
    {"QuitEnds", lines({"new", "quit", "go"}), Ends::Quits},
    {"QuitCrLfEnds", "new\r\nquit\r\ngo\n", Ends::Quits},
    {"GoCrLf", "new\r\ngo\r\n", Ends::PlaysWhite},
    {"MoveCrLf", "new\r\nusermove e4\r\n", Ends::PlaysBlack},
    {"EndOfInputEnds", lines({"new", "force", "white"}), Ends::WaitsOn},
    // In force mode a move is applied and the wait goes on.
    {"ForceKeepsTheWaitAfterAMove", lines({"new", "force", "usermove e4"}), Ends::WaitsOn},
    {"ForceThenGoPlaysTheSideOnMove", lines({"new", "force", "usermove e4", "go"}),
     Ends::PlaysBlack},
    {"IllegalMoveKeepsTheWait", lines({"new", "usermove e5"}), Ends::WaitsOn, "Illegal move: e5\n"},
    // A command is its whole line: anything else is unknown.
    {"WholeLinesOnly", lines({"gox", " go", "go ", "Go", "quit ", "quitx", "new game"}),
     Ends::WaitsOn,
     "Error (unknown command): gox\nError (unknown command):  go\nError (unknown command): go "
     "\nError (unknown command): Go\nError (unknown command): quit \nError (unknown command): "
     "quitx\nError (unknown command): new game\n"},
    {"LastLineWithoutLineEnd", "new\ngo", Ends::WaitsOn},
    {"UsermoveWithLettersAppendedIsAMove", lines({"new", "usermovex e4"}), Ends::PlaysBlack},
    {"MoveLineMustStartWithU", lines({"new", " usermove e4", "xusermove e4", "go"}),
     Ends::PlaysWhite,
     "Error (unknown command):  usermove e4\nError (unknown command): xusermove e4\n"},
    {"MoveLineWithoutMoveIgnored", lines({"new", "usermove", "usermove   ", "go"}),
     Ends::PlaysWhite},
    // The word is cut where its line's first piece ends; it is no move.
    {"LongMoveWord", "new\nusermove " + std::string(300, 'e') + "\n", Ends::WaitsOn,
     "Illegal move: " + std::string(90, 'e') + "\n"},
    // Lines are read in pieces of 99 characters, each a line of its own.
    {"PieceOf99ThenGo", "new\n" + std::string(99, 'x') + "go\n", Ends::PlaysWhite},
    {"PieceOf100HidesGo", "new\n" + std::string(100, 'x') + "go\n", Ends::WaitsOn},
    {"PieceOf99ThenMove", "new\n" + std::string(99, 'x') + "usermove e4\n", Ends::PlaysBlack},
    // Blank lines and the pieces of a long line get no answer.
    {"GarbageIgnored", "new\n\x01\x02\xfe\xff\n\t\n\n\r\n" + std::string(1000, '#') + "\ngo\n",
     Ends::PlaysWhite, "Error (unknown command): \x01\x02\xfe\xff\n"},
};

void PrintTo(const FirstWaitCase& c, std::ostream* out) { *out << c.name; }

class FirstWait : public testing::TestWithParam<FirstWaitCase> {};

void expectGameStartedAs(const EngineRun& run, const std::string& log, const std::string& start,
                         const std::string& answers) {
  EXPECT_TRUE(run.exited && run.exitStatus == 1) << "the book ends the engine\n" << run.ending();
  EXPECT_TRUE(run.output == FEATURES + answers ||
              run.output == FEATURES + answers + TELL_MISSING_KEYS)
      << "no move is sent\n"
      << run.ending();
  ASSERT_EQ(run.files.size(), 1u) << run.ending();
  EXPECT_EQ(run.file(log), start + MISSING_KEYS) << run.ending();
}

TEST_P(FirstWait, ObeysItsColumnOfTheCommandTable) {
  const FirstWaitCase& c = GetParam();
  const EngineRun run = runEngine(HANDSHAKE + ACCEPTED + c.afterHandshake);
  switch (c.ending) {
  case Ends::Quits:
  case Ends::WaitsOn:
    EXPECT_EQ(run.output, FEATURES + c.answers) << run.ending();
    EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.ending();
    EXPECT_TRUE(run.files.empty()) << "the wait did not end\n" << run.ending();
    break;
  case Ends::PlaysWhite:
    expectGameStartedAs(run, WHITE_LOG, PLAYING_WHITE, c.answers);
    break;
  case Ends::PlaysBlack:
    expectGameStartedAs(run, BLACK_LOG, PLAYING_BLACK, c.answers);
    break;
  }
}

INSTANTIATE_TEST_SUITE_P(Protocol, FirstWait, testing::ValuesIn(FIRST_WAIT_CASES), CaseName());

} // namespace
} // namespace protocol_test
