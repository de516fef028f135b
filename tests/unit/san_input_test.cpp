// Applying SAN moves to the position.
#include "TestSupport.h"

namespace {
struct SanCase {
  const char* fen;
  const char* san;
  uint8_t colour;
  const char* expected; // FEN after the move (placement and castling)
};

std::string placementAndCastling(const ChessBoard& b) {
  const std::string fen = toFen(b, WHITE);
  const size_t side = fen.find(' ');
  const size_t castling = fen.find(' ', side + 1);
  return fen.substr(0, side) + " " +
         fen.substr(castling + 1, fen.find(' ', castling + 1) - castling - 1);
}

void expectApplies(const SanCase& c) {
  ChessBoard b = boardOf(c.fen);
  b.updateBoard(c.san, c.colour);
  EXPECT_EQ(placementAndCastling(b), c.expected) << c.fen << " + " << c.san;
}
} // namespace

TEST(SanInput, EveryForm) {
  const SanCase cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e4", WHITE,
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR KQkq"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e3", WHITE,
       "rnbqkbnr/pppppppp/8/8/8/4P3/PPPP1PPP/RNBQKBNR KQkq"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "Nf3", WHITE,
       "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R KQkq"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e4+", WHITE,
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR KQkq"},
      // form 3 and form 5
      {"1n2k3/8/5n2/8/8/8/8/4K3 b - -", "Nbd7", BLACK, "4k3/3n4/5n2/8/8/8/8/4K3 -"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - -", "R5a3", WHITE, "4k3/8/8/8/8/R7/8/R3K3 -"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - -", "R1a3", WHITE, "4k3/8/8/R7/8/R7/8/4K3 -"},
      // form 2 and form 4 (captures) and form 6
      {"4k3/3p4/8/8/8/8/8/1N2KN2 w - -", "Nbd2", WHITE, "4k3/3p4/8/8/8/8/3N4/4KN2 -"},
      {"4k3/8/8/8/8/8/3p4/1N2KN2 w - -", "Nfxd2", WHITE, "4k3/8/8/8/8/8/3N4/1N2K3 -"},
      {"4k3/8/8/R3p3/8/8/8/R3K3 w - -", "R5xe5", WHITE, "4k3/8/8/4R3/8/8/8/R3K3 -"},
      {"4k3/8/8/4p3/8/5N2/8/4K3 w - -", "Nxe5", WHITE, "4k3/8/8/4N3/8/8/8/4K3 -"},
      {"4k3/8/8/8/8/8/7p/4K2Q w - -", "Qxh2", WHITE, "4k3/8/8/8/8/8/7Q/4K3 -"},
      {"4k3/8/8/8/8/8/4n3/4K3 w - -", "Kxe2", WHITE, "4k3/8/8/8/8/8/4K3/8 -"},
      // origin by file and rank
      {"k7/8/8/8/4Q2Q/K7/8/7Q w - -", "Qh4e1", WHITE, "k7/8/8/8/4Q3/K7/8/4Q2Q -"},
      {"k7/8/8/8/4Q2Q/K7/8/4r2Q w - -", "Qh4xe1", WHITE, "k7/8/8/8/4Q3/K7/8/4Q2Q -"},
      // pawn captures, en passant, promotions
      {"4k3/8/8/3pP3/8/8/8/4K3 w - -", "exd6", WHITE, "4k3/8/3P4/8/8/8/8/4K3 -"},
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - -", "exd6", WHITE, "4k3/8/3P4/3p4/8/8/8/4K3 -"},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - -", "dxe3", BLACK, "4k3/8/8/8/8/4p3/8/4K3 -"},
      {"2k5/4P3/8/8/8/8/8/4K3 w - -", "e8=Q", WHITE, "2k1Q3/8/8/8/8/8/8/4K3 -"},
      {"2kn4/4P3/8/8/8/8/8/4K3 w - -", "exd8=N+", WHITE, "2kN4/8/8/8/8/8/8/4K3 -"},
      {"2kn4/4P3/8/8/8/8/8/4K3 w - -", "exd8=X", WHITE, "2kN4/8/8/8/8/8/8/4K3 -"},
      {"2kn4/4P3/8/8/8/8/8/4K3 w - -", "exd8=R", WHITE, "2kR4/8/8/8/8/8/8/4K3 -"},
      {"4k3/8/8/8/8/8/3p4/4K3 b - -", "d1=B", BLACK, "4k3/8/8/8/8/8/8/3bK3 -"},
      // check and mate signs are ignored
      {"4k3/7p/8/8/8/8/8/4K2Q w - -", "Qxh7+", WHITE, "4k3/7Q/8/8/8/8/8/4K3 -"},
  };
  for (const SanCase& c : cases) expectApplies(c);
}

TEST(SanInput, CastlingAndFlags) {
  const SanCase cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O", WHITE, "r3k2r/8/8/8/8/8/8/R4RK1 kq"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O+", WHITE, "r3k2r/8/8/8/8/8/8/R4RK1 kq"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O-O", WHITE, "r3k2r/8/8/8/8/8/8/2KR3R kq"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "O-O-O#", BLACK, "2kr3r/8/8/8/8/8/8/R3K2R KQ"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "O-O", BLACK, "r4rk1/8/8/8/8/8/8/R3K2R KQ"},
      // a king move ends the right to castle; a rook move or capture ends one wing
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "Kd1", WHITE, "r3k2r/8/8/8/8/8/8/R2K3R kq"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "Rb1", WHITE, "r3k2r/8/8/8/8/8/8/1R2K2R Kkq"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "Rxh1", BLACK, "r3k3/8/8/8/8/8/8/R3K2r Qq"},
      {"r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq -", "bxa8=Q", WHITE, "Q3k2r/8/8/8/8/8/8/R3K2R KQk"},
  };
  for (const SanCase& c : cases) expectApplies(c);
}

TEST(SanInput, PinnedCandidateIsNotMoved) {
  // SAN names no origin when the other candidate is pinned: the knight on c1
  // is pinned by the rook on a1, the rook on a3 by the rook on a8.
  const SanCase cases[] = {
      {"4k3/8/8/8/8/8/8/r1N1K1N1 w - -", "Ne2", WHITE, "4k3/8/8/8/8/8/4N3/r1N1K3 -"},
      {"r3k3/8/8/8/8/R6R/8/K7 w - -", "Rd3", WHITE, "r3k3/8/8/8/8/R2R4/8/K7 -"},
  };
  for (const SanCase& c : cases) expectApplies(c);
}

TEST(SanInput, TextThatFitsNoFormChangesNothing) {
  const char* texts[] = {"",      "e",   "e9",   "i4",   "Nz3",  "N",       "Nf",
                         "Nbd",   "O",   "O-",   "O-O-", "0-0",  "e4e5",    "exd",
                         "exd8=", "e5",  "a1",   "h8=Q", "axh3", "exe5",    "Q?",
                         "Kxe9",  "R1x", "R9a3", "xx",   "e4!!", "O-O-O-O", "\x7f\x80"};
  const ChessBoard start = startBoard();
  for (const char* text : texts) {
    ChessBoard b = startBoard();
    b.updateBoard(text, WHITE);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(b.boards[i], start.boards[i]) << "'" << text << "'";
    EXPECT_EQ(b.getFlags(), start.getFlags()) << text;
  }
}

TEST(SanInput, RankNamedCaptureWithoutItsPieceStillTakes) {
  ChessBoard b = boardOf("4k3/8/8/4p3/8/8/8/4RK2 w - -");
  b.updateBoard("R5xe5", WHITE); // the rook that reaches e5 stands on rank 1, not 5
  EXPECT_EQ(b.board(WHITE, ROOK), sq("e1"));
  EXPECT_EQ(b.board(BLACK, PAWN), 0u);
}

TEST(SanInput, IllegalMovesNeverPutTwoPiecesOnASquare) {
  const SanCase unchanged[] = {
      // castling where king and rook do not stand ready, or something is between
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "O-O", WHITE, ""},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", "O-O-O", BLACK, ""},
      {"r3k2r/8/8/8/8/8/8/R4K1R w - -", "O-O", WHITE, ""},
      {"r3k2r/8/8/8/8/8/8/R3K3 w - -", "O-O", WHITE, ""},
      // onto an own piece, or onto the enemy king
      {"4k3/8/8/8/8/5P2/8/4K1N1 w - -", "Nf3", WHITE, ""},
      {"8/8/8/8/8/5k2/8/4K1N1 w - -", "Nxf3", WHITE, ""},
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", "Ke2", WHITE, ""},
      // pawn pushes and promotions onto occupied squares
      {"4k3/8/8/8/8/4n3/4P3/4K3 w - -", "e3", WHITE, ""},
      {"4k3/8/8/8/4n3/8/4P3/4K3 w - -", "e4", WHITE, ""},
      {"3nk3/3P4/8/8/8/8/8/4K3 w - -", "d8=Q", WHITE, ""},
      {"3k4/4P3/8/8/8/8/8/4K3 w - -", "exd8=Q", WHITE, ""},
  };
  for (const SanCase& c : unchanged) {
    ChessBoard b = boardOf(c.fen);
    const ChessBoard before = b;
    b.updateBoard(c.san, c.colour);
    for (int i = 0; i < 12; ++i)
      EXPECT_EQ(b.boards[i], before.boards[i]) << c.fen << " + " << c.san;
  }
  // a capture written without "x" takes what stands on the target
  expectApplies({"4k3/8/8/8/8/5p2/8/4K1N1 w - -", "Nf3", WHITE, "4k3/8/8/8/8/5N2/8/4K3 -"});
}
