// Making moves and the check tests.
#include "TestSupport.h"

TEST(DoMove, RookAndKingFlags) {
  struct Case {
    const char* fen;
    const char* from;
    const char* to;
    uint8_t piece, colour, flagsAfter;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "a1", "a3", ROOK, WHITE, 0x32},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "h1", "h3", ROOK, WHITE, 0x31},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "a8", "a6", ROOK, BLACK, 0x38},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "h8", "h6", ROOK, BLACK, 0x34},
      {"r3k2r/8/8/8/8/8/R7/4K2R w Kkq -", "a2", "a3", ROOK, WHITE,
       0x32}, // already set, nothing new
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1", "e2", KING, WHITE, 0x20},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8", "d8", KING, BLACK, 0x10},
      // capturing the rook on its corner sets no flag of the other side
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "a1", "a8", ROOK, WHITE, 0x32},
  };
  for (const Case& c : cases) {
    ChessBoard b = boardOf(c.fen);
    b.doMove(at(c.from), at(c.to), c.piece, c.colour);
    EXPECT_EQ(b.getFlags(), c.flagsAfter) << c.fen << " " << c.from << c.to;
  }
}

TEST(DoMove, CaptureNeverTakesTheKingAndPawnStaysPawn) {
  ChessBoard b = boardOf("r3k3/4P3/8/8/8/8/8/R3K3 w - -");
  b.doMove(at("a1"), at("a8"), ROOK, WHITE);
  EXPECT_EQ(b.board(BLACK, ROOK), 0u);
  b.doMove(at("e7"), at("e8"), PAWN, WHITE);
  EXPECT_EQ(b.board(WHITE, PAWN), sq("e8"));
  EXPECT_EQ(b.board(BLACK, KING), sq("e8")); // the enemy king board is never touched
}

TEST(IsCheck, Grading) {
  struct Case {
    const char* fen;
    int colour;
    const char* square;
    int expected;
  };
  const Case cases[] = {
      {"8/8/8/8/8/5n2/8/4K3 w - -", WHITE, "e1", 1},   // knight: always 1
      {"3q4/8/8/8/8/5n2/8/4K3 w - -", WHITE, "e1", 1}, // defended knight
      {"4r3/8/8/8/8/8/8/4K3 w - -", WHITE, "e1", 2},   // lone rook
      {"3qr3/8/8/8/8/8/8/4K3 w - -", WHITE, "e1", 1},  // rook defended by the queen
      {"4r3/8/8/8/4P3/8/8/4K3 w - -", WHITE, "e1", 0}, // blocked
      {"8/8/8/3p4/4K3/8/8/8 w - -", WHITE, "e4", 2},   // pawn d5
      {"8/8/8/5p2/4K3/8/8/8 w - -", WHITE, "e4", 2},   // pawn f5
      {"8/8/8/8/4K3/3p4/8/8 w - -", WHITE, "e4", 0},   // pawns below do not attack
      {"8/8/8/8/4K3/5p2/8/8 w - -", WHITE, "e4", 0},
      {"8/8/8/8/K6p/8/8/8 w - -", WHITE, "a4", 0},   // no wrap
      {"8/8/8/4k3/3P4/8/8/8 b - -", BLACK, "e5", 2}, // white pawn d4
      {"8/8/8/4k3/5P2/8/8/8 b - -", BLACK, "e5", 2}, // white pawn f4
      {"8/8/8/8/8/8/3k4/4K3 w - -", WHITE, "e1", 2}, // adjacent king
      {"8/8/8/8/8/8/8/4K3 w - -", WHITE, "e1", 0},
      // two bishops attack: only the lower one (b4) is graded
      {"8/8/8/8/1b5b/8/8/4K2r w - -", WHITE, "e1", 2}, // h4 defended, b4 not
      {"8/8/8/8/1b5b/8/8/1r2K3 w - -", WHITE, "e1", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(boardOf(c.fen).isCheck(c.colour, at(c.square)), c.expected) << c.fen;
  EXPECT_EQ(startBoard().isCheck(WHITE, -1), 0);
}

TEST(DefByOther, PawnsAndKing) {
  EXPECT_EQ(boardOf("8/8/2p5/3N4/8/8/8/8 w - -").DefByOther(WHITE, at("d5")), 1);
  EXPECT_EQ(boardOf("8/8/4p3/3N4/8/8/8/8 w - -").DefByOther(WHITE, at("d5")), 1);
  EXPECT_EQ(boardOf("8/8/8/p2N4/8/8/8/8 w - -").DefByOther(WHITE, at("d5")), 0);
  EXPECT_EQ(boardOf("8/7p/8/3N4/8/8/8/8 w - -").DefByOther(WHITE, at("d5")), 0);
  EXPECT_EQ(boardOf("8/8/3k4/3N4/8/8/8/8 w - -").DefByOther(WHITE, at("d5")), 0);
  EXPECT_EQ(boardOf("8/8/8/8/N6p/8/8/8 w - -").DefByOther(WHITE, at("a4")), 0);
  EXPECT_EQ(boardOf("8/8/8/8/8/8/8/r2N4 w - -").DefByOther(WHITE, at("d1")), 1);
}

TEST(CanDoMove, PinsAndRestoration) {
  ChessBoard pinned = boardOf("4r3/8/8/8/8/8/4B3/4K3 w - -");
  const ChessBoard before = pinned;
  EXPECT_EQ(pinned.canDoMove(at("e2"), at("e1"), WHITE), 0);
  EXPECT_EQ(pinned.getAllBoard(), before.getAllBoard());
  EXPECT_EQ(pinned.board(WHITE, BISHOP), before.board(WHITE, BISHOP));

  ChessBoard start = startBoard();
  EXPECT_EQ(start.canDoMove(at("b1"), at("e1"), WHITE), 1);
  EXPECT_EQ(start.canDoMove(at("e4"), at("e1"), WHITE), 1); // empty square
  EXPECT_EQ(start.getAllBoard(), 0xFFFF00000000FFFFULL);

  // the king lifted from its square: d1 is attacked along the rank
  ChessBoard king = boardOf("8/8/8/8/8/8/8/r2K4 w - -");
  EXPECT_EQ(king.canDoMove(at("d1"), at("e1"), WHITE), 0);
}

// The pawns that attack colour's piece on a square stand one rank toward
// the opponent's side, on the files beside it, never off the board.
TEST(EnemyPawnOrigins, OneRankTowardTheOpponentOnTheNeighbouringFiles) {
  const struct {
    const char* square;
    uint8_t colour;
    const char* origins;
  } cases[] = {
      {"e4", WHITE, "d5 f5"}, {"e4", BLACK, "d3 f3"}, {"a2", WHITE, "b3"}, {"h2", WHITE, "g3"},
      {"a7", BLACK, "b6"},    {"h7", BLACK, "g6"},    {"e8", WHITE, ""},   {"e1", BLACK, ""},
      {"h7", WHITE, "g8"},    {"a2", BLACK, "b1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(enemyPawnOrigins(c.colour, at(c.square)), squares(c.origins))
        << c.square << " " << int(c.colour);
}
