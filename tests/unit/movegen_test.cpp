// Attack sets and pseudo-legal destinations.
#include "TestSupport.h"

namespace {
struct PieceMovesCase {
  const char* fen;
  const char* square;
  uint8_t piece;
  uint8_t colour;
  const char* targets; // expected getPieceMoves
};
} // namespace

TEST(PieceMoves, Table) {
  const PieceMovesCase cases[] = {
      // start position
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "a1", ROOK, WHITE, ""},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "b1", KNIGHT, WHITE, "a3 c3"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e2", PAWN, WHITE, "e3 e4"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e7", PAWN, BLACK, "e6 e5"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e1", KING, WHITE, ""},
      // own pawn on a4 cuts the ray and leaves it; the enemy knight on e1 stays
      {"8/8/8/8/P7/8/8/R3n3 w - -", "a1", ROOK, WHITE, "a2 a3 b1 c1 d1 e1"},
      // pawn pushes blocked
      {"8/8/8/8/8/4n3/4P3/8 w - -", "e2", PAWN, WHITE, ""},
      {"8/8/8/8/4n3/8/4P3/8 w - -", "e2", PAWN, WHITE, "e3"},
      // no wrap from the h-file to the a-file
      {"8/8/8/8/n7/6n1/7P/8 w - -", "h2", PAWN, WHITE, "h3 h4 g3"},
      {"8/p7/8/7N/8/8/8/8 b - -", "a7", PAWN, BLACK, "a6 a5"},
      {"8/8/8/8/8/8/1p6/N1N5 b - -", "b2", PAWN, BLACK, "b1 a1 c1"},
      // pawns on their last rank have no targets
      {"3nkn2/4P3/8/8/8/8/8/8 w - -", "e7", PAWN, WHITE, "d8 f8"}, // e8 holds the king
      {"4P3/8/8/8/8/8/8/8 w - -", "e8", PAWN, WHITE, ""},
      {"8/8/8/8/8/8/8/3NpN2 b - -", "e1", PAWN, BLACK, ""},
      // no piece kind
      {"8/8/8/8/3Q4/8/8/8 w - -", "d4", 6, WHITE, ""},
      {"8/8/8/8/3Q4/8/8/8 w - -", "d4", 255, WHITE, ""},
  };
  for (const PieceMovesCase& c : cases) {
    const ChessBoard b = boardOf(c.fen);
    EXPECT_EQ(b.getPieceMoves(at(c.square), c.piece, c.colour), squares(c.targets))
        << c.fen << " " << c.square;
  }
}

TEST(PseudoMoves, CutRays) {
  const ChessBoard empty = boardOf("8/8/8/8/8/8/8/8 w - -");
  EXPECT_EQ(__builtin_popcountll(empty.getPseudoMoves(at("d4"), ROOK)), 14);
  EXPECT_EQ(__builtin_popcountll(empty.getPseudoMoves(at("d4"), QUEEN)), 27);
  EXPECT_EQ(empty.getPseudoMoves(at("a1"), BISHOP), squares("b2 c3 d4 e5 f6 g7 h8"));

  const ChessBoard start = startBoard();
  EXPECT_EQ(start.getPseudoMoves(at("a1"), ROOK), 0x102ULL);
  EXPECT_EQ(start.getPseudoMoves(at("e2"), PAWN), 0u); // pawns attack only via getPieceMoves

  const ChessBoard blocked = boardOf("8/8/8/8/P7/8/8/R3n3 w - -");
  EXPECT_EQ(blocked.getPseudoMoves(at("a1"), ROOK), squares("a2 a3 a4 b1 c1 d1 e1"));

  // a blocker on the ray's last square is kept and nothing spills over
  const ChessBoard edge = boardOf("8/8/8/8/8/8/8/R6n w - -");
  EXPECT_EQ(edge.getPseudoMoves(at("a1"), ROOK) & 0xFFULL, squares("b1 c1 d1 e1 f1 g1 h1"));
  EXPECT_EQ(edge.getPseudoMoves(at("h1"), ROOK) & ~0xFFULL, squares("h2 h3 h4 h5 h6 h7 h8"));

  // blockers in every direction of a queen
  const ChessBoard queen = boardOf("8/1p1p1p2/8/1p1Q1p2/8/1p1p1p2/8/8 w - -");
  EXPECT_EQ(queen.getPseudoMoves(at("d5"), QUEEN),
            squares("c6 d6 e6 c5 b5 e5 f5 c4 d4 e4 b7 d7 f7 b3 d3 f3"));
  for (uint8_t p : {uint8_t(6), uint8_t(7), uint8_t(255)})
    EXPECT_EQ(queen.getPseudoMoves(27, p), 0u);
}
