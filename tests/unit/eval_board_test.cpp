// The full evaluation: each term on a small position, with the sum worked
// out by hand in the comment (W: white's own terms, B: black's, which count
// against white). Both kings stand in corners unless the case is about them;
// a corner king has three neighbours and costs nothing, and a side with no
// f-, g- or h-pawn pays 45 (term 9), which cancels when neither has one.
#include <cstdlib>
#include <vector>

#include "TestSupport.h"
#include "platform/Random.h"

namespace {

struct EvalCase {
  const char* what;
  const char* fen;
  uint8_t colour;
  int flags; // -1: the flags the FEN gives
  int32_t expected;
  bool mirrors = true; // the mirrored position scores the same for the other side
};

const EvalCase CASES[] = {
    // Everything cancels: mobility 8, two shut-in bishops, both pairs, the
    // f-pawn unprotected and the rooks sharing their rank, on both sides.
    {"start position, white", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", WHITE, -1, 0},
    {"start position, black", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", BLACK, -1, 0},
    // Table +40, mobility +20, only the c1 bishop still shut in +150,
    // unprotected pawns e4 and f2 against f7 -15.
    {"after 1. e4, white", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", WHITE, -1,
     195},
    {"after 1. e4, black", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", BLACK, -1,
     -195},
    {"bare kings", "7k/8/8/8/8/8/8/K7 w - -", WHITE, -1, 0},
    // N d4: 320 + 20, eight empty destinations +16.
    {"knight mobility", "7k/8/8/8/3N4/8/8/K7 w - -", WHITE, -1, 356},
    // Captures of c6 and e6 do not count: six squares +12; N 340; the pawns
    // 2 * (100 + 10) against, both unprotected +30.
    {"mobility counts empty squares only", "7k/8/2p1p3/8/3N4/8/8/K7 w - -", WHITE, -1, 192},
    // B a1 310, shut in by the pawn it could take -150; p b2 150 against,
    // unprotected +15.
    {"shut-in bishop", "7k/8/8/8/8/8/1p6/B6K w - -", WHITE, -1, 25},
    // B b1 320, B c1 320, mobility 14 squares +28, pair +40.
    {"bishop pair", "7k/8/8/8/8/8/8/KBB5 w - -", WHITE, -1, 708},
    // A third bishop (d1) adds 320 and 7 squares, and takes the pair away.
    {"three bishops are no pair", "7k/8/8/8/8/8/8/KBBB4 w - -", WHITE, -1, 1002},
    // N b1 280, N c1 290, seven squares +14, pair +5.
    {"knight pair", "7k/8/8/8/8/8/8/KNN5 w - -", WHITE, -1, 589},
    // Both pawns blocked and unprotected: it all cancels.
    {"blocked pawns cancel", "7k/8/8/4p3/4P3/8/8/K7 w - -", WHITE, -1, 0},
    // e4 may take d5, so only black's e5 is blocked (+40); n d5 330 and its
    // eight squares +16 against.
    {"a pawn with a capture is not blocked", "7k/8/8/3np3/4P3/8/8/K7 w - -", WHITE, -1, -316},
    // a4 is not defended from h2 across the edge, nor h2 from a1's side:
    // both unprotected -30; white has an h-pawn, black has none +45.
    {"white pawn defence does not wrap", "7k/8/8/8/P7/8/7P/K7 w - -", WHITE, -1, 220},
    {"black pawn defence does not wrap", "7k/p7/8/7p/8/8/8/K7 w - -", WHITE, -1, -220},
    // The king defends nothing (b2 unprotected -15) and has four free
    // neighbours (-30); P b2 110, black's missing king side +45.
    {"the king is no defender", "7k/8/8/8/8/8/1P6/1K6 w - -", WHITE, -1, 65},
    // Three pawns on the a-file: 315, three unprotected -45, doubled -30.
    {"three pawns on a file", "7k/8/8/P7/P7/P7/8/K7 w - -", WHITE, -1, 235},
    // P f5 110, unprotected -15, its walk from f2 passes three squares -10.
    {"white f-pawn three squares ahead", "7k/8/8/5P2/8/8/8/K7 w - -", WHITE, -1, 130},
    // P f4 100 and -15; two squares passed cost nothing.
    {"white f-pawn two squares ahead", "7k/8/8/8/5P2/8/8/K7 w - -", WHITE, -1, 130},
    {"black f-pawn three squares ahead", "7k/8/8/8/5p2/8/8/K7 w - -", WHITE, -1, -130},
    {"black f-pawn two squares ahead", "7k/8/8/5p2/8/8/8/K7 w - -", WHITE, -1, -130},
    // R a1 500, R a4 495, N a2 280, 21 squares +42, the rooks share the
    // a-file across the knight +5.
    {"rook pair on a file", "7k/8/8/8/R7/8/N7/R6K w - -", WHITE, -1, 1322},
    // R a1 500, R b4 500, 27 squares +54, no common line.
    {"rooks on no common line", "7k/8/8/8/1R6/8/8/R6K w - -", WHITE, -1, 1054},
    // Only the two lowest rooks (a1, b2) are compared, not b2 and b7.
    // (Mirrored, black's two lowest rooks are b2 and b7, which do share.)
    {"rook pair uses the two lowest", "7k/1R6/8/8/8/8/1R6/R6K w - -", WHITE, -1, 1584, false},
    // K e4 -40 in the table, eight free neighbours -30; k h8 +20 against.
    {"exposed king", "7k/8/8/8/4K3/8/8/8 w - -", WHITE, -1, -90},
    // Q d4 905, 25 squares +50, attacked by n f5 -40; n 335 and +14 against.
    {"queen attacked by a knight", "7k/8/8/5n2/3Q4/8/8/K7 w - -", WHITE, -1, 566},
    // A bishop b6 attacks d4 too: still -40 once.
    {"queen attacked twice costs once", "7k/8/1b6/5n2/3Q4/8/8/K7 w - -", WHITE, -1, 212},
    // Pawns c5 and e5 attack d4: -80; 19 squares +38; pawns 230 against,
    // unprotected +30.
    {"queen attacked by two pawns", "7k/8/8/2p1p3/3Q4/8/8/K7 w - -", WHITE, -1, 673},
    // The same pawns behind the queen (c3, e3) cost nothing.
    {"pawns behind the queen", "7k/8/8/8/3Q4/2p1p3/8/K7 w - -", WHITE, -1, 725},
    // A pawn on square + 7 of a queen on the a-file stands on the h-file of
    // the same rank; it is counted when the queen reaches it along the rank.
    // (Mirrored, a black queen on a7 tests b6 and h5 instead: no match.)
    {"queen pawn test by square number", "7k/8/8/8/8/8/Q6p/K7 w - -", WHITE, -1, 718, false},
    {"white castled", "7k/8/8/8/8/8/8/K7 w - -", WHITE, F_CATLDONEW, 40},
    {"black castled, white asked", "7k/8/8/8/8/8/8/K7 w - -", WHITE, F_CATLDONEB, -40},
    {"both castled, white asked", "7k/8/8/8/8/8/8/K7 w - -", WHITE, F_CATLDONEW | F_CATLDONEB, 40},
    {"both castled, black asked", "7k/8/8/8/8/8/8/K7 w - -", BLACK, F_CATLDONEW | F_CATLDONEB, 40},
    {"black castled, black asked", "7k/8/8/8/8/8/8/K7 w - -", BLACK, F_CATLDONEB, 40},
    {"white castled, black asked", "7k/8/8/8/8/8/8/K7 w - -", BLACK, F_CATLDONEW, -40},
    // Without its king white loses 20000 + 20; the empty set's square a1
    // has three neighbours, so term 11 costs nothing.
    {"a side without its king", "7k/8/8/8/8/8/8/8 w - -", WHITE, -1, -20020},
};

ChessBoard positionOf(const EvalCase& c) {
  ChessBoard b = boardOf(c.fen);
  if (c.flags >= 0) b.setFlags(static_cast<uint8_t>(c.flags));
  return b;
}

} // namespace

TEST(EvaluateBoard, TermsOnSmallPositions) {
  for (const EvalCase& c : CASES)
    EXPECT_EQ(positionOf(c).evaluateBoard(c.colour), c.expected) << c.what << ": " << c.fen;
}

// Every term but castling is counted for both sides with opposite signs.
TEST(EvaluateBoard, IsAntisymmetricWithoutCastling) {
  for (const EvalCase& c : CASES) {
    const ChessBoard b = positionOf(c);
    if (b.getFlags() & (F_CATLDONEW | F_CATLDONEB)) continue;
    EXPECT_EQ(b.evaluateBoard(WHITE), -b.evaluateBoard(BLACK)) << c.what;
  }
}

// Mirroring the board top to bottom and swapping the colours gives the same
// score for the mirrored side: each side is measured in its own direction.
TEST(EvaluateBoard, MirroredPositionScoresTheSame) {
  for (const EvalCase& c : CASES) {
    const ChessBoard b = positionOf(c);
    const ChessBoard mirrored = mirroredBoard(b);
    if (!c.mirrors || (b.getFlags() & (F_CATLDONEW | F_CATLDONEB))) continue;
    EXPECT_EQ(mirrored.evaluateBoard(static_cast<uint8_t>(1 - c.colour)), b.evaluateBoard(c.colour))
        << c.what;
  }
}

// The full evaluation has no random part and changes nothing.
TEST(EvaluateBoard, DrawsNoRandomNumberAndKeepsThePosition) {
  const ChessBoard before =
      boardOf("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -");
  platform::seedRandom(7);
  const int expectedDraw = platform::drawRandom();
  platform::seedRandom(7);
  const ChessBoard b = before;
  const int32_t first = b.evaluateBoard(WHITE);
  EXPECT_EQ(platform::drawRandom(), expectedDraw);
  EXPECT_EQ(b.evaluateBoard(WHITE), first);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(b.boards[i], before.boards[i]);
  EXPECT_EQ(b.getFlags(), before.getFlags());
}
