// The check escape: whatPieceAttacksKing names the checking piece, and
// getKingsEscape takes it (pawn, rook, bishop, queen, knight, in that order)
// or else moves the king, a safe capture before a safe empty square.
#include <string>

#include "fallback_support.h"

using namespace fallback_test;

namespace {

// --- whatPieceAttacksKing ---------------------------------------------------

struct AttackRow {
  const char* name;
  const char* fen;
  int colour; // the attacked king's
  const char* king;
  unsigned expectedKind;
  // With a kind found, the set holds the attackers of that kind, except that for pawns it holds a
  // single one. With NO_PIECE it is not empty but holds all the enemy pawns, so a caller has to
  // look at the returned kind before using the set.
  uint64_t expectedSet;
};

// The pawn rows turn on square arithmetic. A white king is attacked from king + 7 and king + 9, a
// black one from king - 7 and king - 9, and the 7 is looked at first: for e4 (28) that is d5 (35)
// before f5 (37). At the edge these sums land on the far side of the board: a4 (24) + 7 is h4
// (31), h4 + 9 is a6 (40), h5 (39) - 7 is a5 (32) and a5 - 9 is h3 (23). Each of those four has a
// row that expects no attack.
TEST(FallbackWhatPieceAttacksKing, NamesTheAttackerInKnightBishopRookQueenPawnOrder) {
  const AttackRow rows[] = {
      {"knight before bishop", "4k3/8/8/8/1b6/5n2/8/4K3 w - - 0 1", WHITE, "e1", KNIGHT,
       setOf({"f3"})},
      {"both knights", "4k3/8/8/8/8/3n1n2/8/4K3 w - - 0 1", WHITE, "e1", KNIGHT,
       setOf({"d3", "f3"})},
      {"bishop before rook", "4r1k1/8/8/8/1b6/8/8/4K3 w - - 0 1", WHITE, "e1", BISHOP,
       setOf({"b4"})},
      {"rook before queen", "4r1k1/8/8/q7/8/8/8/4K3 w - - 0 1", WHITE, "e1", ROOK, setOf({"e8"})},
      {"queen on a diagonal", "6k1/8/8/q7/8/8/8/4K3 w - - 0 1", WHITE, "e1", QUEEN, setOf({"a5"})},
      {"queen on a file", "4q1k1/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, "e1", QUEEN, setOf({"e8"})},
      {"a blocked rook: none, and the set holds the enemy pawns",
       "4r1k1/p6p/8/8/4P3/8/8/4K3 w - - 0 1", WHITE, "e1", NO_PIECE, setOf({"a7", "h7"})},
      {"black pawn on d5", "4k3/8/8/3p4/4K3/8/8/8 w - - 0 1", WHITE, "e4", PAWN, setOf({"d5"})},
      {"black pawn on f5", "4k3/8/8/5p2/4K3/8/8/8 w - - 0 1", WHITE, "e4", PAWN, setOf({"f5"})},
      {"two black pawns: king + 7 first", "4k3/8/8/3p1p2/4K3/8/8/8 w - - 0 1", WHITE, "e4", PAWN,
       setOf({"d5"})},
      {"a pawn behind the king does not attack", "4k3/8/8/8/4K3/3p4/8/8 w - - 0 1", WHITE, "e4",
       NO_PIECE, setOf({"d3"})},
      {"no wrap: white king a4, black pawn h4", "4k3/8/8/8/K6p/8/8/8 w - - 0 1", WHITE, "a4",
       NO_PIECE, setOf({"h4"})},
      {"no wrap: white king h4, black pawn a6", "4k3/8/p7/8/7K/8/8/8 w - - 0 1", WHITE, "h4",
       NO_PIECE, setOf({"a6"})},
      {"white king h4, black pawn g5", "4k3/8/8/6p1/7K/8/8/8 w - - 0 1", WHITE, "h4", PAWN,
       setOf({"g5"})},
      {"white king on the last rank", "4K3/8/8/8/8/8/pppppppp/4k3 w - - 0 1", WHITE, "e8", NO_PIECE,
       setOf({"a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2"})},
      {"white pawn on d4", "8/8/8/4k3/3P4/8/8/4K3 b - - 0 1", BLACK, "e5", PAWN, setOf({"d4"})},
      {"white pawn on f4", "8/8/8/4k3/5P2/8/8/4K3 b - - 0 1", BLACK, "e5", PAWN, setOf({"f4"})},
      {"two white pawns: king - 7 first", "8/8/8/4k3/3P1P2/8/8/4K3 b - - 0 1", BLACK, "e5", PAWN,
       setOf({"f4"})},
      {"no wrap: black king h5, white pawn a5", "8/8/8/P6k/8/8/8/4K3 b - - 0 1", BLACK, "h5",
       NO_PIECE, setOf({"a5"})},
      {"no wrap: black king a5, white pawn h3", "8/8/8/k7/8/7P/8/4K3 b - - 0 1", BLACK, "a5",
       NO_PIECE, setOf({"h3"})},
      {"black king a5, white pawn b4", "8/8/8/k7/1P6/8/8/4K3 b - - 0 1", BLACK, "a5", PAWN,
       setOf({"b4"})},
      {"black king on the first rank", "4K3/PPPPPPPP/8/8/8/8/8/4k3 b - - 0 1", BLACK, "e1",
       NO_PIECE, setOf({"a7", "b7", "c7", "d7", "e7", "f7", "g7", "h7"})},
      {"black king, white bishop", "8/8/8/4k3/8/8/1B6/4K3 b - - 0 1", BLACK, "e5", BISHOP,
       setOf({"b2"})},
  };
  for (const AttackRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The colour argument decides, not joc's colour.
    PositionInJoc position(row.fen, static_cast<uint8_t>(1 - row.colour));
    // Starts from a junk value so that a call which left the set unwritten would fail the
    // comparison below, also in the rows that find no attacker.
    unsigned long long attackers = 0xDEADULL;
    const unsigned kind = mind.whatPieceAttacksKing(row.colour, at(row.king), &attackers);
    EXPECT_EQ(kind, row.expectedKind);
    EXPECT_EQ(attackers, row.expectedSet);
    EXPECT_TRUE(position.unchanged());
  }
}

struct AttackLogRow {
  const char* name;
  const char* fen;
  int colour;
  const char* king;
  std::string expectedLog;
};

// For a black king on e5 (36) the log names 36 - 7 = 29 and 36 - 9 = 27. The numbers are written
// before any board limit is applied, so a king on e1 (4) gives -3 and -5. The closing line about
// the pawn appears for the pawn on king - 7 but not for the one on king - 9, although both are
// reported as attackers. Pawns are searched last, so a knight found earlier ends the call before
// this text.
TEST(FallbackWhatPieceAttacksKing, LogsThePawnSearchForABlackKingOnly) {
  const AttackLogRow rows[] = {
      {"black king, pawn on king - 7", "8/8/8/4k3/5P2/8/8/4K3 b - - 0 1", BLACK, "e5",
       "Se verifica atacul in pozitiile 29 27 \n" + dumpOf(setOf({"f4"})) + "e atacat de PION\n"},
      {"black king, pawn on king - 9", "8/8/8/4k3/3P4/8/8/4K3 b - - 0 1", BLACK, "e5",
       "Se verifica atacul in pozitiile 29 27 \n" + dumpOf(setOf({"d4"}))},
      {"black king, no pawn", "8/8/8/4k3/8/8/8/4K3 b - - 0 1", BLACK, "e5",
       "Se verifica atacul in pozitiile 29 27 \n" + dumpOf(0)},
      {"black king on the first rank", "8/8/8/8/8/8/8/4k2K b - - 0 1", BLACK, "e1",
       "Se verifica atacul in pozitiile -3 -5 \n" + dumpOf(0)},
      {"black king, knight found first", "8/8/8/4k3/5P2/3N4/8/4K3 b - - 0 1", BLACK, "e5", ""},
      {"white king, pawn", "4k3/8/8/3p4/4K3/8/8/8 w - - 0 1", WHITE, "e4", ""},
  };
  for (const AttackLogRow& row : rows) {
    SCOPED_TRACE(row.name);
    PositionInJoc position(row.fen, static_cast<uint8_t>(row.colour));
    LogCapture log;
    unsigned long long attackers = 0;
    mind.whatPieceAttacksKing(row.colour, at(row.king), &attackers);
    EXPECT_EQ(log.text(), row.expectedLog);
  }
}

// --- getKingsEscape ---------------------------------------------------------

TEST(FallbackGetKingsEscape, TakesTheCheckerInPawnRookBishopQueenKnightOrder) {
  // In the white rows with two kinds able to take, the preferred piece stands on the higher
  // square: the pawn on g2 (14) against the queen on f1 (5), the rook on d7 (51) against the
  // bishop on f1. A search by lowest square alone would therefore fail them. Square order decides
  // only within one kind, as with the pawns on e2 and g2.
  const MoveRow rows[] = {
      {"the pawn before the queen", "4k3/8/8/8/8/5n2/6P1/5QK1 w - - 0 1", WHITE,
       move("g2", "f3", PAWN)},
      {"black: the pawn before the queen", "5qk1/6p1/5N2/8/8/8/8/4K3 b - - 0 1", BLACK,
       move("g7", "f6", PAWN)},
      {"two pawns: the lower one", "4k3/8/8/8/8/5n2/4P1P1/6K1 w - - 0 1", WHITE,
       move("e2", "f3", PAWN)},
      {"black, two pawns: the lower one", "6k1/4p1p1/5N2/8/8/8/8/4K3 b - - 0 1", BLACK,
       move("e7", "f6", PAWN)},
      {"the rook before a lower-placed bishop", "7k/3R4/8/8/8/3n4/8/4KB2 w - - 0 1", WHITE,
       move("d7", "d3", ROOK)},
      {"the bishop before a lower-placed queen", "7k/8/8/8/8/3n4/8/3QKB2 w - - 0 1", WHITE,
       move("f1", "d3", BISHOP)},
      {"the queen before a lower-placed knight", "7k/8/8/8/8/3n4/8/2NQK3 w - - 0 1", WHITE,
       move("d1", "d3", QUEEN)},
      {"the knight last", "7k/8/8/8/8/3n4/8/2N1K3 w - - 0 1", WHITE, move("c1", "d3", KNIGHT)},
      {"a rook checking from afar", "4r2k/8/8/8/8/8/8/R3K3 w - - 0 1", WHITE,
       move("e1", "d1", KING)},
      {"black queen takes the checking bishop", "4k3/8/8/1B6/8/7K/8/1q6 b - - 0 1", BLACK,
       move("b1", "b5", QUEEN)},
      {"a pawn on the edge takes on the h-file", "4k3/8/8/7n/6P1/6K1/8/8 w - - 0 1", WHITE,
       move("g4", "h5", PAWN)},
  };
  expectMoves(rows, [](int* m) { return mind.getKingsEscape(m); });
}

// h3 (23) + 9 is a5 (32) and a6 (40) - 9 is h4 (31), so without an edge test each pawn would seem
// to take the checking knight. With no capture left the king steps to its lowest safe square. In
// the second row f5 (37) is covered by the knight, which leaves g5 (38).
TEST(FallbackGetKingsEscape, PawnsDoNotTakeAcrossTheBoardsEdge) {
  const MoveRow rows[] = {
      {"checker on a5, white pawn on h3", "7k/8/8/n7/8/1K5P/8/8 w - - 0 1", WHITE,
       move("b3", "a2", KING)},
      {"checker on h4, black pawn on a6", "8/8/p5k1/8/7N/8/8/K7 b - - 0 1", BLACK,
       move("g6", "g5", KING)},
  };
  expectMoves(rows, [](int* m) { return mind.getKingsEscape(m); });
}

// Captures are tried over all the king's squares before any empty one: e2 (12) is taken although
// c2 (10) is free and lower. Once the pawn on f3 defends e2, c2 is the answer. Safety is judged
// with the king lifted from d1. If it still blocked the rook's line, e1 (4) would look safe and be
// chosen ahead of c2.
TEST(FallbackGetKingsEscape, TheKingPrefersASafeCaptureAndTheLowestSquare) {
  const MoveRow rows[] = {
      {"a safe capture before a lower empty square", "7k/8/8/8/8/8/4n3/r2K4 w - - 0 1", WHITE,
       move("d1", "e2", KING)},
      {"a defended piece is not taken", "7k/8/8/8/8/5p2/4n3/r2K4 w - - 0 1", WHITE,
       move("d1", "c2", KING)},
      {"two safe captures: the lower", "7k/8/8/8/8/8/2n1n3/r2K4 w - - 0 1", WHITE,
       move("d1", "c2", KING)},
      {"the square behind the king on the checking line is not safe",
       "7k/8/8/8/8/8/8/r2K4 w - - 0 1", WHITE, move("d1", "c2", KING)},
      {"black king takes the checking rook", "3k4/3R4/8/8/8/8/8/K7 b - - 0 1", BLACK,
       move("d8", "d7", KING)},
      {"mated: no move", "7k/8/8/8/8/2n5/PP6/Kr6 w - - 0 1", WHITE, NO_MOVE},
  };
  expectMoves(rows, [](int* m) { return mind.getKingsEscape(m); });
}

// The answer of the pin test is written to the log and not acted on: a
// pinned piece still takes the checker.
TEST(FallbackGetKingsEscape, APinnedCapturerStillTakes) {
  PositionInJoc position("4r2k/8/8/8/8/3n4/4P3/4K3 w - - 0 1", WHITE);
  const Move actual = pick([](int* m) { return mind.getKingsEscape(m); });
  EXPECT_EQ(actual, move("e2", "d3", PAWN));
  // Taking on d3 opens the e-file between the rook on e8 and the king on e1, so the returned move
  // is not legal. Callers cannot treat an answer from getKingsEscape as already checked.
  EXPECT_FALSE(isLegal(joc.currentBoard, WHITE, actual));
  EXPECT_TRUE(position.unchanged());
}

// Builds the log text of one capture attempt: the target's square number, two board dumps, then
// the pin test's answer as 0 or 1. The block is written for a kind that has no capturer too, so
// the number of blocks shows how many kinds were tried.
std::string captureChance(int target, uint64_t capturers, uint64_t own, int answer) {
  return "Pozitia piesei care trebuie luata " + std::to_string(target) + "\n" + dumpOf(capturers) +
         dumpOf(own) + "Poate sa ia piesa ce ataca regele fara sa expuna regele " +
         std::to_string(answer) + "\n\n";
}

TEST(FallbackGetKingsEscape, LogsABlackPawnTakingTheChecker) {
  PositionInJoc position("5qk1/6p1/5N2/8/8/8/8/4K3 b - - 0 1", BLACK);
  LogCapture log;
  int m[2];
  mind.getKingsEscape(m);
  // The checker is a knight, kind 1, on f6: row 5, column 5, square 5 * 8 + 5 = 45. Only one block
  // follows because pawns come first and a pawn can take, so the other kinds are not tried. The
  // answer in that block is 0 and the capture is still made.
  const std::string expected = "S-a gasit tipul de piesa 1 \n" + dumpOf(setOf({"f6"})) +
                               "Se face tab pe pioni lin:5 col:5 poz:45 \n" + "Atac pioni WHITE\n" +
                               captureChance(45, setOf({"g7"}), setOf({"g7"}), 0) +
                               "Se ia piesa ce da sah cu alta piesa\n";
  EXPECT_EQ(log.text(), expected);
}

TEST(FallbackGetKingsEscape, LogsEveryKindTriedBeforeTheKingMoves) {
  PositionInJoc position("7k/8/8/8/8/8/8/r2K4 w - - 0 1", WHITE);
  LogCapture log;
  int m[2];
  mind.getKingsEscape(m);
  std::string expected = "S-a gasit tipul de piesa 4 \n" + dumpOf(setOf({"a1"})) +
                         "Se face tab pe pioni lin:0 col:0 poz:0 \n";
  // No white piece stands on a1, so the pin test answers 1.
  for (int kind = 0; kind < 5; ++kind) expected += captureChance(0, 0, 0, 1);
  expected += "Incercam sa scapam regele\n";
  EXPECT_EQ(log.text(), expected);
}

// When nothing gives check, the set from whatPieceAttacksKing holds the enemy pawns and its lowest
// square becomes the target. Black has no pawns here, so the set is empty and the target falls to
// square 0. The call does not stop there: it runs through the five kinds and then moves the king
// to d1 (3), the lowest of its five neighbours.
TEST(FallbackGetKingsEscape, WithoutCheckItSaysSoAndAimsAtTheLowestEnemyPawn) {
  PositionInJoc position("4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE);
  LogCapture log;
  const Move actual = pick([](int* m) { return mind.getKingsEscape(m); });
  EXPECT_EQ(actual, move("e1", "d1", KING));
  std::string expected = "Eroare, nu s-a gasit piesa care il atacape rege\n" + dumpOf(0) +
                         "Se face tab pe pioni lin:0 col:0 poz:0 \n";
  for (int kind = 0; kind < 5; ++kind) expected += captureChance(0, 0, 0, 1);
  expected += "Incercam sa scapam regele\n";
  EXPECT_EQ(log.text(), expected);
  EXPECT_TRUE(position.unchanged());
}

} // namespace
