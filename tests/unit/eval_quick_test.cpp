// The quick evaluation and the piece-square tables.
#include "TestSupport.h"
#include "platform/Random.h"

// Checks the piece-square tables and the quick score built on them. Squares count from a1 = 0
// while the tables are read at square XOR 56, which reverses the rank and keeps the file: e2 is 12
// and is read at 52. The same XOR turns a white table into the black one. materialAndSquares is
// the fixed part of the score and is compared exactly; evaluateQuick adds a random 0 to 2, so it
// is only held to ranges.
TEST(PieceSquareTables, BlackIsWhiteWithRanksReversed) {
  const int8_t* white[] = {WHITE_PAWN_VAL,  WHITE_KNIGHT_VAL, WHITE_BISHOP_VAL,
                           WHITE_QUEEN_VAL, WHITE_ROOK_VAL,   WHITE_KING_VAL};
  for (int piece = 0; piece < 6; ++piece) {
    EXPECT_EQ(PIECE_SQUARE_TABLE[WHITE][piece], white[piece]);
    for (int i = 0; i < 64; ++i)
      EXPECT_EQ(PIECE_SQUARE_TABLE[BLACK][piece][i], white[piece][i ^ 56]) << piece << " " << i;
  }
  EXPECT_EQ(WHITE_PAWN_VAL[at("e2") ^ 56], -20);
  EXPECT_EQ(WHITE_PAWN_VAL[at("e4") ^ 56], 20);
  EXPECT_EQ(WHITE_PAWN_VAL[at("e7") ^ 56], 50);
  EXPECT_EQ(BLACK_PAWN_VAL[at("e7") ^ 56], -20);
  EXPECT_EQ(BLACK_PAWN_VAL[at("e5") ^ 56], 20);
  EXPECT_EQ(WHITE_KING_VAL[at("g1") ^ 56], 20);
  EXPECT_EQ(BLACK_KING_VAL[at("g8") ^ 56], 20);
  EXPECT_EQ(WHITE_QUEEN_VAL[at("a4") ^ 56], 0); // the one asymmetric entry of its rank
  EXPECT_EQ(WHITE_QUEEN_VAL[at("h4") ^ 56], -5);
}

TEST(EvaluateQuick, StartPositionAndOneMove) {
  platform::seedRandom(7);
  const ChessBoard start = startBoard();
  EXPECT_EQ(start.materialAndSquares(WHITE), 0);
  ChessBoard e4 = start;
  e4.updateBoard("e4", WHITE);
  for (int i = 0; i < 50; ++i) {
    const int32_t s = start.evaluateQuick(i % 2);
    EXPECT_GE(s, 0);
    EXPECT_LE(s, 2);
    const int32_t w = e4.evaluateQuick(WHITE), b = e4.evaluateQuick(BLACK);
    EXPECT_GE(w, 40);
    EXPECT_LE(w, 42);
    EXPECT_GE(b, -40);
    EXPECT_LE(b, -38);
  }
}

// The balanced start position scores 0 whatever a piece is worth, so the first six boards, which
// are black's, are emptied to bring out one side's absolute sum.
TEST(EvaluateQuick, EachSideSumsTo23905) {
  ChessBoard whiteOnly = startBoard();
  for (int i = 0; i < 6; ++i) whiteOnly.boards[i] = 0;
  EXPECT_EQ(whiteOnly.materialAndSquares(WHITE), 23905);
  EXPECT_EQ(whiteOnly.materialAndSquares(BLACK), -23905);
}

TEST(EvaluateQuick, RemovingTheEnemyKing) {
  ChessBoard b = boardOf("4k3/8/8/8/8/8/8/4K3 w - -");
  const int32_t before = b.materialAndSquares(WHITE);
  b.board(BLACK, KING) = 0;
  EXPECT_EQ(b.materialAndSquares(WHITE) - before, 20000 + BLACK_KING_VAL[at("e8") ^ 56]);
}

TEST(EvaluateQuick, RandomTermIsZeroToTwoAndAllValuesOccur) {
  platform::seedRandom(11);
  const ChessBoard start = startBoard();
  bool seen[3] = {false, false, false};
  for (int i = 0; i < 300; ++i) {
    const int32_t s = start.evaluateQuick(WHITE);
    // These stop the test before a value outside 0 to 2 could index past seen.
    ASSERT_GE(s, 0);
    ASSERT_LE(s, 2);
    seen[s] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}
