// The last-resort mover: the first piece in the order knight, pawn, bishop,
// queen, rook that may move, lowest square first, to its lowest target; the
// king only when no other piece can move.
#include <string>

#include "fallback_support.h"

using namespace fallback_test;

namespace {

// Fixes which move getDesperateMove picks and what it logs while searching. A piece is first
// tested by lifting it from the board: if the king is then attacked, the piece is passed over
// whatever its targets are. That is why the knight on b3 stays put in check, even though it
// reaches the rook on a1. The king's turn comes after the other five kinds, and NO_MOVE results
// when it has no safe target either.
TEST(FallbackGetDesperateMove, TakesTheFirstMoveInKindThenSquareOrder) {
  const MoveRow rows[] = {
      {"a knight before the pawns: the lowest knight with a target, to its lowest",
       "4k3/8/8/8/8/1P6/2P5/N3K2N w - - 0 1", WHITE, move("h1", "f2", KNIGHT)},
      {"a pinned knight is passed over", "4k3/8/8/b7/6N1/8/3N4/4K3 w - - 0 1", WHITE,
       move("g4", "f2", KNIGHT)},
      {"pawn: a single step before the double one", "4k3/8/8/8/8/8/3PP3/4K3 w - - 0 1", WHITE,
       move("d2", "d3", PAWN)},
      {"a pinned pawn is passed over", "4k3/8/8/b7/8/8/3P1P2/4K3 w - - 0 1", WHITE,
       move("f2", "f3", PAWN)},
      {"black bishop when the pawn is blocked", "2b1k3/p7/P7/8/8/8/8/4K3 b - - 0 1", BLACK,
       move("c8", "h3", BISHOP)},
      {"the queen before a lower-placed rook", "4k3/8/8/8/8/8/8/R2QK3 w - - 0 1", WHITE,
       move("d1", "b1", QUEEN)},
      {"black rook last of the kinds", "r3k3/8/8/8/8/8/8/4K3 b - - 0 1", BLACK,
       move("a8", "a1", ROOK)},
      {"a lone king: its lowest target, tested with the king lifted",
       "4k3/8/8/8/8/8/8/r3K3 w - - 0 1", WHITE, move("e1", "d2", KING)},
      {"in check a free knight may not leave: the king moves", "4k3/8/8/8/8/1N6/8/r3K3 w - - 0 1",
       WHITE, move("e1", "d2", KING)},
      {"black king: its lowest safe target, here a capture", "4k3/3R4/8/8/8/8/8/K7 b - - 0 1",
       BLACK, move("e8", "d7", KING)},
      {"stalemate: no move", "4k3/8/8/8/8/1q6/8/K7 w - - 0 1", WHITE, NO_MOVE},
      {"a pinned queen, a pinned rook and a boxed-in king: no move",
       "k6b/8/8/8/8/1b6/1Q6/KR4q1 w - - 0 1", WHITE, NO_MOVE},
  };
  expectMoves(rows, [](int* m) { return mind.getDesperateMove(m); });
}

// One board is drawn for each square looked at, from a1 upwards, until a target turns up. The
// knight on a1 has only b3 and c2, both held by its own pawns, so it costs all 64 boards. The
// knight on h1 adds 13 empty boards and then the one showing f2 (13).
TEST(FallbackGetDesperateMove, DrawsEverySquareUpToTheFirstTarget) {
  PositionInJoc position("4k3/8/8/8/8/1P6/2P5/N3K2N w - - 0 1", WHITE);
  LogCapture log;
  int m[2];
  mind.getDesperateMove(m);
  std::string expected = "E apelata functia DESPERATE !!!!!!!!\n\n\n\n\n";
  for (int square = 0; square < 64; ++square) expected += dumpOf(0); // the knight on a1
  for (int square = 0; square < at("f2"); ++square) expected += dumpOf(0);
  expected += dumpOf(setOf({"f2"}));
  EXPECT_EQ(log.text(), expected);
}

// The king's line is written before its squares are tried, so it appears in this stalemate too,
// and the king's search draws no boards.
TEST(FallbackGetDesperateMove, AnnouncesTheKingAsTheLastResort) {
  PositionInJoc position("4k3/8/8/8/8/1q6/8/K7 w - - 0 1", WHITE);
  LogCapture log;
  int m[2];
  mind.getDesperateMove(m);
  EXPECT_EQ(log.text(), "E apelata functia DESPERATE !!!!!!!!\n\n\n\n\n"
                        "Incercam sa miscam regele ca ultima solutie\n");
}

} // namespace
