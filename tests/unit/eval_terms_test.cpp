// The full evaluation term by term: one table per term, one row per variant
// of it (each kind of defender of a pawn, each distance between doubled
// pawns, each square of the king's side walk...), so that a fault in one
// variant fails its row. Each expected score is white's, worked out by hand
// in the comment beside it: white's own terms, less black's (written
// "against"). Every row is also checked for black (the negated score) and
// mirrored (ranks reversed, colours swapped: the same score for black),
// which runs each variant in black's direction of play too.
//
// Unless a row says otherwise the kings stand in corners (white a1, black
// h8): a corner king is worth 20020 for either side and has three
// neighbours, so it costs nothing; a side with no f-, g- or h-pawn pays 45,
// which cancels when neither has one.
#include <cstddef>
#include <string>

#include "TestSupport.h"

namespace {

struct TermCase {
  const char* what;
  const char* fen;
  int32_t white; // the score for white
};

template <std::size_t N> void expectScores(const TermCase (&cases)[N]) {
  for (const TermCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.fen);
    const ChessBoard b = boardOf(c.fen);
    EXPECT_EQ(b.evaluateBoard(WHITE), c.white);
    EXPECT_EQ(b.evaluateBoard(BLACK), -c.white);
    EXPECT_EQ(mirroredBoard(b).evaluateBoard(BLACK), c.white) << "mirrored";
  }
}

} // namespace

// Term 7: a pawn is defended by a pawn diagonally behind it, or by a
// knight, bishop, rook or queen of its side that attacks its square; never
// by its king. The pawn on d4 is worth 120 (100 + 20 in the table) and costs
// 15 when nothing defends it.
TEST(EvaluateBoardTerms, EachKindOfPawnDefender) {
  const TermCase cases[] = {
      // 120, undefended -15.
      {"a lone pawn", "7k/8/8/8/3P4/8/8/K7 w - -", 105},
      // d4 120, c3 90 and undefended -15.
      {"a pawn on square - 9", "7k/8/8/8/3P4/2P5/8/K7 w - -", 195},
      // d4 120, e3 100 and undefended -15.
      {"a pawn on square - 7", "7k/8/8/8/3P4/4P3/8/K7 w - -", 205},
      // N b3 325, four empty squares (c1 d2 a5 c5) +8.
      {"a knight", "7k/8/8/8/3P4/1N6/8/K7 w - -", 453},
      // B f2 330, five empty squares (e1 g1 e3 g3 h4) +10.
      {"a bishop", "7k/8/8/8/3P4/8/5B2/K7 w - -", 460},
      // R d1 505, eight empty squares (b1 c1 e1-h1 d2 d3) +16.
      {"a rook", "7k/8/8/8/3P4/8/8/K2R4 w - -", 641},
      // Q d2 900, eighteen empty squares +36.
      {"a queen", "7k/8/8/8/3P4/8/3Q4/K7 w - -", 1056},
      // d4 undefended -15; K c3 19980 against 20020, seven free neighbours
      // -30.
      {"the king defends nothing", "7k/8/8/8/3P4/2K5/8/8 w - -", 35},
  };
  expectScores(cases);
}

// Term 8: every pawn of a file holding two or more costs 10, whatever the
// ranks between them. White's king stands on h1 here. Two a-pawns cost 20,
// and 30 undefended.
TEST(EvaluateBoardTerms, DoubledPawnsAtEachDistance) {
  const TermCase cases[] = {
      // a2 105, a3 105, -50.
      {"one rank apart", "7k/8/8/8/8/P7/P7/7K w - -", 160},
      // a2 105, a4 100, -50.
      {"two ranks apart", "7k/8/8/8/P7/8/P7/7K w - -", 155},
      // a2 105, a5 105, -50.
      {"three ranks apart", "7k/8/8/P7/8/8/P7/7K w - -", 160},
      // a2 105, a6 110, -50.
      {"four ranks apart", "7k/8/P7/8/8/8/P7/7K w - -", 165},
      // a2 105, a7 150, -50.
      {"five ranks apart", "7k/P7/8/8/8/8/P7/7K w - -", 205},
      // a2 105, a8 160, -50.
      {"six ranks apart", "P6k/8/8/8/8/8/P7/7K w - -", 215},
      // a1 100, a8 160, -50.
      {"seven ranks apart", "P6k/8/8/8/8/8/8/P6K w - -", 210},
      // a2 105, b3 95 (defended by a2), only a2 undefended -15.
      {"neighbouring files are not one file", "7k/8/8/8/8/1P6/P7/7K w - -", 185},
  };
  expectScores(cases);
}

// Term 9: the walk up the f-, g- and h-files from the side's second rank;
// more than two squares passed before its first pawn costs 10, no pawn on
// any of the three files 45. Black's king stands on a8 here, and black,
// without pawns, pays 45 in every row (+45). Each pawn is undefended (-15).
TEST(EvaluateBoardTerms, KingsidePawnsAtEachRank) {
  const TermCase cases[] = {
      // f2 110, -15, +45.
      {"nothing passed", "k7/8/8/8/8/8/5P2/K7 w - -", 140},
      // g3 95, -15, +45.
      {"one square passed", "k7/8/8/8/8/6P1/8/K7 w - -", 125},
      // h4 100, -15, +45.
      {"two squares passed", "k7/8/8/8/7P/8/8/K7 w - -", 130},
      // g5 105, -15, advanced -10, +45.
      {"three squares passed", "k7/8/8/6P1/8/8/8/K7 w - -", 125},
      // h6 110, -15, -10, +45.
      {"four squares passed", "k7/8/7P/8/8/8/8/K7 w - -", 130},
      // f7 150, -15, -10, +45.
      {"five squares passed", "k7/5P2/8/8/8/8/8/K7 w - -", 170},
      // g8 180, -15, -10, +45.
      {"six squares passed, the walk's end", "k5P1/8/8/8/8/8/8/K7 w - -", 200},
      // f1 100, -15; the walk starts on f2 and finds nothing: -45, +45.
      {"a pawn behind the second rank is not walked", "k7/8/8/8/8/8/8/K4P2 w - -", 85},
      // f1 100, f5 110, -30, doubled -20; the walk meets f5: -10; +45.
      {"the walk starts past the first rank", "k7/8/8/5P2/8/8/8/K4P2 w - -", 195},
      // f2 110, f6 120, -30, doubled -20; f2 is met first: 0; +45.
      {"the first pawn met counts", "k7/8/5P2/8/8/8/5P2/K7 w - -", 225},
      // f5 110, g5 105, h5 105, -45; -10 on each file; +45.
      {"each advanced file costs", "k7/8/8/5PPP/8/8/8/K7 w - -", 290},
      // e2 80, -15; no king's side pawn -45, +45.
      {"the e-file is not on the king's side", "k7/8/8/8/8/8/4P3/K7 w - -", 65},
  };
  expectScores(cases);
}

// Term 6: a pawn with an enemy pawn right ahead and no capture costs 40; a
// capture on either diagonal frees it, but not across the board's edge.
TEST(EvaluateBoardTerms, BlockedPawnBranches) {
  const TermCase cases[] = {
      // d4 120, e4 120, both undefended -30; e4 blocked -40 (d5 and f5 are
      // empty); e5 120 against, undefended +15, not blocked: it may take d4.
      {"the blocker may capture", "7k/8/8/4p3/3PP3/8/8/K7 w - -", 65},
      // e4 120, undefended -15, not blocked by a knight; n e5 340 and eight
      // empty squares +16 against.
      {"a knight ahead blocks nothing", "7k/8/8/4n3/4P3/8/8/K7 w - -", -251},
      // a4 100 blocked -40; h3 105; both undefended -30; black's a5 100
      // against, undefended +15, and blocked +40: a5 - 9 is h3, but across
      // the edge. White has an h-pawn, black none: +45.
      {"no black capture across the edge", "7k/8/8/p7/P7/7P/8/K7 w - -", 135},
      // h4 100 blocked -40 (h4 + 9 is a6, across the edge), undefended -15;
      // h5 100 and a6 105 against, h5 blocked +40, both undefended +30.
      {"no white capture across the edge", "7k/8/p7/7p/7P/8/8/K7 w - -", -90},
  };
  expectScores(cases);
}

// Terms 2 and 3: 2 for each empty square that a knight, bishop, rook or
// queen attacks; 150 for a bishop, and only a bishop, with none.
TEST(EvaluateBoardTerms, MobilityOfEachKindAndShutInPieces) {
  const TermCase cases[] = {
      // B d4 340, eleven squares (a1 and h8 hold the kings) +22.
      {"a bishop", "7k/8/8/8/3B4/8/8/K7 w - -", 362},
      // R d4 500, fourteen squares +28.
      {"a rook", "7k/8/8/8/3R4/8/8/K7 w - -", 528},
      // Q d4 905, twenty-five squares +50.
      {"a queen", "7k/8/8/8/3Q4/8/8/K7 w - -", 955},
      // N h1 270 attacks only its own f2 and g3: no square, and no cost;
      // f2 110 (the knight defends it), g3 95 (f2 defends it); +45.
      {"a knight without a square is not shut in", "7k/8/8/8/8/6P1/5P2/K6N w - -", 520},
      // B c1 320 shut in -150 by b2 110 and d2 80, which it defends.
      {"a bishop shut in by its own pawns", "7k/8/8/8/8/8/1P1P4/K1B5 w - -", 360},
  };
  expectScores(cases);
}

// Terms 4, 5 and 10: exactly two bishops, exactly two knights, and the two
// lowest rooks on one file or one rank.
TEST(EvaluateBoardTerms, PairBranches) {
  const TermCase cases[] = {
      // N b1 280, N c1 290, N d1 290, 3 + 4 + 4 squares +22, no pair.
      {"three knights are no pair", "7k/8/8/8/8/8/8/KNNN4 w - -", 882},
      // R b1 500, R e1 505, 9 + 12 squares +42, both on the first rank +5.
      {"a rook pair on a rank", "7k/8/8/8/8/8/8/KR2R3 w - -", 1052},
  };
  expectScores(cases);
}

// Term 11: more than three neighbours of the king that hold no piece of its
// own side, empty or the enemy's, cost 30. Black's king is on h8.
TEST(EvaluateBoardTerms, ExposedKingBranches) {
  const TermCase cases[] = {
      // K e1 20000 against 20020; five free neighbours -30.
      {"a king on the edge has five neighbours", "7k/8/8/8/8/8/8/4K3 w - -", -50},
      // d2 80, e2 80, both undefended -30; d1 f1 f2 free: three, no cost.
      {"own pawns leave three free", "7k/8/8/8/8/8/3PP3/4K3 w - -", 110},
      // Black's d2 and e2 150 each against, undefended +30; all five
      // neighbours of e1 hold none of white's: -30.
      {"enemy pieces leave a neighbour free", "7k/8/8/8/8/8/3pp3/4K3 w - -", -320},
  };
  expectScores(cases);
}

// Term 12: a queen attacked by a knight, bishop or queen costs 40 once;
// rooks are not asked; otherwise each enemy pawn it reaches on square + 7
// or + 9 (white) costs 40.
TEST(EvaluateBoardTerms, ThreatenedQueenBranches) {
  const TermCase cases[] = {
      // Q d4 905, 23 squares +46, attacked -40; b b6 340 and five squares
      // +10 against.
      {"a bishop attacks it", "7k/8/1b6/8/3Q4/8/8/K7 w - -", 561},
      // Q d1 895, 19 squares +38, attacked by the queen -40; B a5 320, six
      // squares +12; q d8 895, 18 squares +36 against, attacked by the
      // bishop +40.
      {"a queen attacks it", "3q3k/8/8/B7/8/8/8/K2Q4 w - -", 334},
      // Q d4 905, 24 squares +48, not threatened by r d8 505 and its nine
      // squares +18 against.
      {"a rook is not asked", "3r3k/8/8/8/3Q4/8/8/K7 w - -", 430},
      // Q d4 905, 22 squares +44, attacked by n f5 -40 once: c5's pawn is
      // not counted then. n f5 335 and seven squares +14, c5 100 and
      // undefended +15 against.
      {"a pawn after a piece's attack", "7k/8/8/2p2n2/3Q4/8/8/K7 w - -", 475},
      // Q a2 890 and Q h5 895, 15 + 18 squares +66; d2 80, which the a2
      // queen defends; h2 150 against, undefended +15; no white king's
      // side pawn -45, black's h2 five squares down its walk +10. Square
      // a2 + 7 is h2, but with two queens each asks its own reach, and the
      // d2 pawn stops a2's: no cost.
      {"each of two queens asks its own reach", "7k/8/8/7Q/8/8/Q2P3p/K7 w - -", 1761},
  };
  expectScores(cases);
}
