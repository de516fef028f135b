// Writing moves in SAN.
#include "TestSupport.h"

namespace {
struct SanOutCase {
  const char* fen;
  uint8_t colour;
  int from; // or -1 / -2 for castling
  const char* to;
  uint8_t piece;
  const char* expected;
};
} // namespace

TEST(SanOutput, Forms) {
  const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  const SanOutCase cases[] = {
      {START, WHITE, at("g1"), "f3", KNIGHT, "Nf3"},
      {START, WHITE, at("e2"), "e4", PAWN, "e4"},
      {START, BLACK, at("e7"), "e5", PAWN, "e5"},
      {START, BLACK, at("b8"), "c6", KNIGHT, "Nc6"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", WHITE, at("b1"), "d2", KNIGHT, "Nbd2"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", WHITE, at("f3"), "d2", KNIGHT, "Nfd2"},
      {"4k3/8/8/8/8/5N2/3p4/1N2K3 w - -", WHITE, at("b1"), "d2", KNIGHT, "Nbxd2"},
      {"4k3/8/8/8/8/5N2/3p4/1N2K3 w - -", WHITE, at("f3"), "d2", KNIGHT, "Nfxd2"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - -", WHITE, at("a1"), "a3", ROOK, "R1a3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - -", WHITE, at("a5"), "a3", ROOK, "R5a3"},
      {"4k3/8/8/8/8/8/8/R6R w - -", WHITE, at("h1"), "d1", ROOK, "Rhd1"},
      {"4k3/8/8/8/8/8/8/R6R w - -", WHITE, at("a1"), "d1", ROOK, "Rad1"},
      {"4k3/8/8/8/8/8/4n3/4K3 w - -", WHITE, at("e1"), "e2", KING, "Kxe2"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", WHITE, at("e4"), "d5", PAWN, "exd5"},
      // a promotion checks as the queen it becomes
      {"2k5/4P3/8/8/8/8/8/4K3 w - -", WHITE, at("e7"), "e8", PAWN, "e8=Q+"},
      {"3n2k1/4P3/8/8/8/8/8/4K3 w - -", WHITE, at("e7"), "d8", PAWN, "exd8=Q+"},
      {"4k3/8/8/8/8/8/3p4/6K1 b - -", BLACK, at("d2"), "d1", PAWN, "d1=Q+"},
      {"8/4P3/k7/8/8/8/8/4K3 w - -", WHITE, at("e7"), "e8", PAWN, "e8=Q"},
      {"4k3/8/8/8/8/8/1p6/K7 b - -", BLACK, at("b2"), "b1", PAWN, "b1=Q+"},
      {"4k3/8/8/8/8/8/8/3QK3 w - -", WHITE, at("d1"), "h5", QUEEN, "Qh5+"},
      // mate is still written with "+"
      {"6k1/5ppp/8/8/8/8/8/R3K3 w - -", WHITE, at("a1"), "a8", ROOK, "Ra8+"},
      // castling: never a check mark
      {"5k2/8/8/8/8/8/8/4K2R w K -", WHITE, CASTLE_KING_SIDE, "g1", KING, "O-O"},
      {"3k4/8/8/8/8/8/8/R3K3 w Q -", WHITE, CASTLE_QUEEN_SIDE, "c1", KING, "O-O-O"},
      // a pinned second knight still counts as a candidate
      {"4k3/8/8/8/8/8/8/r1N1K1N1 w - -", WHITE, at("g1"), "e2", KNIGHT, "Nge2"},
  };
  for (const SanOutCase& c : cases) {
    const ChessBoard b = boardOf(c.fen);
    EXPECT_EQ(take(b.getSANofMove(c.colour, c.from, at(c.to), c.piece)), c.expected) << c.fen;
  }
}

TEST(SanOutput, ThreeCandidatesAreTold) {
  // queens on e4, h4 and h1 all reach e1; rooks and knights in threes
  const SanOutCase cases[] = {
      {"2k5/8/8/8/4Q2Q/K7/8/7Q w - -", WHITE, at("h4"), "e1", QUEEN, "Qh4e1"},
      {"2k5/8/8/8/4Q2Q/K7/8/7Q w - -", WHITE, at("e4"), "e1", QUEEN, "Qee1"},
      {"2k5/8/8/8/4Q2Q/K7/8/7Q w - -", WHITE, at("h1"), "e1", QUEEN, "Q1e1"},
      {"2k5/8/8/8/4Q2Q/K7/8/4r2Q w - -", WHITE, at("h4"), "e1", QUEEN, "Qh4xe1"},
      // knights b1, f1, b5 onto d2... b5 does not reach it; c4 does
      {"k7/8/8/8/2N5/8/8/1N3NK1 w - -", WHITE, at("b1"), "d2", KNIGHT, "Nbd2"},
      {"k7/8/8/8/2N5/8/8/1N3NK1 w - -", WHITE, at("c4"), "d2", KNIGHT, "Ncd2"},
      {"k7/8/8/8/2N5/8/8/1N3NK1 w - -", WHITE, at("f1"), "d2", KNIGHT, "Nfd2"},
      // rooks a1, a5 and h3 onto a3: the lowest other (h3) is on another file,
      // but the file does not tell a1 from a5, so the rank is written
      {"2k5/8/8/R7/8/7R/8/R3K3 w - -", WHITE, at("a1"), "a3", ROOK, "R1a3"},
      {"2k5/8/8/R7/8/7R/8/R3K3 w - -", WHITE, at("h3"), "a3", ROOK, "Rha3"},
  };
  for (const SanOutCase& c : cases) {
    const ChessBoard b = boardOf(c.fen);
    const std::string san = take(b.getSANofMove(c.colour, c.from, at(c.to), c.piece));
    EXPECT_EQ(san, c.expected) << c.fen;
    // and the reader moves exactly that piece
    ChessBoard applied = b;
    applied.updateBoard(san.c_str(), c.colour);
    EXPECT_FALSE(applied.board(c.colour, c.piece) & (1ULL << c.from)) << san;
    EXPECT_TRUE(applied.board(c.colour, c.piece) & sq(c.to)) << san;
  }
}

TEST(SanOutput, EachCallIsItsOwnBuffer) {
  const ChessBoard b = startBoard();
  char* first = b.getSANofMove(WHITE, at("e2"), at("e4"), PAWN);
  char* second = b.getSANofMove(WHITE, at("e2"), at("e4"), PAWN);
  ASSERT_NE(first, second);
  EXPECT_STREQ(first, second);
  for (int i = 2; i < 10; ++i) EXPECT_EQ(first[i], '\0'); // zero-filled 10 bytes
  std::free(first);
  std::free(second);
}
