// The random mover: getPiece draws a kind, getPieceMove a piece of that kind
// and one of its targets, getMove repeats both and falls back on the
// last-resort mover. The draws of rand() are predicted from the same seed.
#include <vector>

#include "fallback_support.h"
#include "platform/Random.h"

using namespace fallback_test;

namespace {

// A drawn value modulo 5 is an index into this table, so the order matters as much as the
// contents: index 0 is the knight, index 1 the pawn. The predictions hold only while the engine's
// own table has the same order, which the first test checks.
constexpr unsigned char KIND_TABLE[5] = {KNIGHT, PAWN, BISHOP, QUEEN, ROOK};
constexpr unsigned NONE = NO_PIECE;

// What a picker should return and how many generator values it should use up on the way. Comparing
// the count too catches a picker that reaches the right move with a draw too many or too few. For
// getPiece only the piece field means anything.
struct Prediction {
  Move move;
  int draws;
};

// Bit k stands for kind k. An empty list gives 0, which the bare king row uses for a side that
// owns none of the drawn kinds.
unsigned kindsOf(std::initializer_list<unsigned> kinds) {
  unsigned set = 0;
  for (unsigned kind : kinds) set |= 1u << kind;
  return set;
}

// getPiece as the engine's author meant it, on the rand() sequence from
// here on, for a side that owns the kinds in `owned`.
Prediction predictPiece(unsigned owned) {
  // Counting from 1 makes `draw` the number of values used on return. For a side that owns just
  // knights, values that are 3 and then 0 modulo 5 give a queen, which is refused, then a knight,
  // so the count is 2.
  for (int draw = 1;; ++draw) {
    const unsigned kind = KIND_TABLE[platform::drawRandom() % 5];
    // The limit is tested after the draw but before ownership, so the thirtieth value is used up
    // and its kind thrown away. With these two lines swapped, a hit on the thirtieth draw would
    // count.
    if (draw == 30) return {{-100, -100, NONE}, draw};
    if (owned & (1u << kind)) return {{-100, -100, kind}, draw};
  }
}

// getPieceMove likewise, given the squares it should hold.
Prediction predictPieceMove(const ChessBoard& board, uint8_t colour, unsigned kind,
                            const std::vector<int>& movable) {
  // No value is drawn here, and the modulo by the list's size below must not see a zero.
  if (movable.empty()) return {NO_MOVE, 0};
  for (int draw = 1;; ++draw) {
    const int from = movable[platform::drawRandom() % static_cast<int>(movable.size())];
    if (draw == 30) return {NO_MOVE, draw};
    uint64_t targets = board.getPieceMoves(from, static_cast<uint8_t>(kind), colour);
    // A piece without targets costs one value and draws no target, so `draw` still equals the
    // number of values used when the loop goes round.
    if (targets == 0) continue;
    std::vector<int> list;
    // Clearing the lowest bit each time lists the targets from the lowest square up. The next draw
    // is an index into this list, so another order would turn the same value into another move.
    for (; targets != 0; targets &= targets - 1) list.push_back(Tools::bitScan(targets));
    const int to = list[platform::drawRandom() % static_cast<int>(list.size())];
    // The extra one is the target's draw. A piece accepted on draw 29 therefore gives 30, the same
    // count as giving up.
    return {{from, to, kind}, draw + 1};
  }
}

std::vector<int> squaresNamed(std::initializer_list<const char*> names) {
  std::vector<int> list;
  for (const char* name : names) list.push_back(at(name));
  return list;
}

// A seed after which the first 29 values of rand() % modulus miss `hit` and
// the 30th is `hit`; 0 if none is found.
unsigned seedHittingOnlyAtThirtiethDraw(int modulus, int hit) {
  // Seeds start at 1 so that 0 can mean failure. With modulus 5 and evenly spread values, about
  // one seed in 3,200 fits: 29 misses at 4/5 and a hit at 1/5.
  for (unsigned seed = 1; seed < 2000000; ++seed) {
    platform::seedRandom(seed);
    int draw = 1;
    while (draw < 30 && platform::drawRandom() % modulus != hit) ++draw;
    // The loop stops at 30 without drawing, so 29 values are gone and this call reads the
    // thirtieth. A hit on value 12 leaves `draw` at 12, and the seed is passed over.
    if (draw == 30 && platform::drawRandom() % modulus == hit) return seed;
  }
  return 0;
}

// --- getPiece ---------------------------------------------------------------

TEST(FallbackGetPiece, DrawsFromKnightPawnBishopQueenRook) {
  ASSERT_EQ(nrPieseImplementate, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pieseImplementate[i], KIND_TABLE[i]) << i;
}

// In these rows `kind` holds the set of kinds the side owns, not one kind. The black queen row
// gives White the full set, so a picker that looked at the wrong colour would return too early.
TEST(FallbackGetPiece, ReturnsTheFirstOwnedKindWithinTwentyNineDrawsOrNone) {
  const KindRow rows[] = {
      {"only king and pawns", "4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1", WHITE, kindsOf({PAWN})},
      {"black knight and rooks", "r3k1nr/8/8/8/8/8/8/4K3 b - - 0 1", BLACK,
       kindsOf({KNIGHT, ROOK})},
      {"black queen only, white has all", "3qk3/8/8/8/8/8/PPPPPPPP/RNBQKBNR b - - 0 1", BLACK,
       kindsOf({QUEEN})},
      {"every kind", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", WHITE,
       kindsOf({PAWN, KNIGHT, BISHOP, QUEEN, ROOK})},
      {"bare king", "4k3/8/8/8/8/8/PPPPPPPP/4K3 b - - 0 1", BLACK, 0},
  };
  Mind& picker = mind;
  for (const KindRow& row : rows) {
    SCOPED_TRACE(row.name);
    PositionInJoc position(row.fen, row.colour);
    for (unsigned seed = 1; seed <= 300; ++seed) {
      SCOPED_TRACE(seed);
      unsigned kind = 0;
      const int taken = drawsTakenBy(seed, 40, [&] { kind = picker.getPiece(); });
      // Counting the draws reads on past the picker's last value, so the generator must be put
      // back to the seed before the prediction replays it.
      platform::seedRandom(seed);
      const Prediction expected = predictPiece(row.kind);
      ASSERT_EQ(kind, expected.move.piece);
      ASSERT_EQ(taken, expected.draws);
    }
    EXPECT_TRUE(position.unchanged());
  }
}

TEST(FallbackGetPiece, TheThirtiethDrawIsNotTested) {
  const unsigned seed = seedHittingOnlyAtThirtiethDraw(5, 1); // index 1: the pawn
  ASSERT_NE(seed, 0u);
  PositionInJoc position("4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1", WHITE);
  Mind& picker = mind;
  platform::seedRandom(seed);
  EXPECT_EQ(picker.getPiece(), NO_PIECE);
}

// --- getPieceMove -----------------------------------------------------------

struct PieceMoveRow {
  const char* name;
  const char* fen;
  uint8_t colour;
  unsigned kind;
  std::vector<int> movable; // the squares it should hold, lowest first
};

// Among the ten knights, d2 is pinned by the bishop on e1 against the king on c3. Nine remain, and
// h2, the highest, is the one left out of the eight held. In the row with seven bishops the draw
// repeats until h2 comes up or the limit gives no move.
TEST(FallbackGetPieceMove, DrawsAMovablePieceThenOneOfItsTargets) {
  const PieceMoveRow rows[] = {
      {"pinned knight left out", "4r2k/8/8/8/8/8/4N3/1N2K1N1 w - - 0 1", WHITE, KNIGHT,
       squaresNamed({"b1", "g1"})},
      {"pawn pinned on a diagonal", "4k3/8/8/b7/8/8/3P1P1P/4K3 w - - 0 1", WHITE, PAWN,
       squaresNamed({"f2", "h2"})},
      {"black bishop pinned on the file", "2b1k3/4b3/8/8/8/8/8/4R1K1 b - - 0 1", BLACK, BISHOP,
       squaresNamed({"c8"})},
      {"black pawn pinned on a diagonal", "4k3/pp1p1p2/8/8/B7/8/8/4K3 b - - 0 1", BLACK, PAWN,
       squaresNamed({"a7", "b7", "f7"})},
      {"ten knights: the lowest eight movable are held", "k7/8/8/8/8/2K5/NNNNNNNN/NN2b3 w - - 0 1",
       WHITE, KNIGHT, squaresNamed({"a1", "b1", "a2", "b2", "c2", "e2", "f2", "g2"})},
      {"eight pawns, only h2 has a target", "7k/8/8/8/8/BBBBBBB1/PPPPPPPP/4K3 w - - 0 1", WHITE,
       PAWN, squaresNamed({"a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2"})},
      {"queen in the open", "4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", WHITE, QUEEN, squaresNamed({"d4"})},
      {"black rooks", "r3k2r/8/8/8/8/8/8/4K3 b - - 0 1", BLACK, ROOK, squaresNamed({"a8", "h8"})},
  };
  Mind& picker = mind;
  for (const PieceMoveRow& row : rows) {
    SCOPED_TRACE(row.name);
    PositionInJoc position(row.fen, row.colour);
    for (unsigned seed = 1; seed <= 300; ++seed) {
      SCOPED_TRACE(seed);
      Move actual = NO_MOVE;
      const int taken = drawsTakenBy(seed, 40, [&] {
        actual = pick([&](int* move) {
          return picker.getPieceMove(static_cast<unsigned char>(row.kind), move);
        });
      });
      platform::seedRandom(seed);
      // The movable squares come from the row, but the targets come from the engine's own
      // getPieceMoves, so this checks the choice among targets and not the target sets themselves.
      const Prediction expected =
          predictPieceMove(joc.currentBoard, row.colour, row.kind, row.movable);
      ASSERT_EQ(actual, expected.move);
      ASSERT_EQ(taken, expected.draws);
      ASSERT_TRUE(position.unchanged());
    }
  }
}

// A pinned piece is left out even where a move along the pin would be legal, as with the queen on
// d7, which could take the bishop on b5. Nothing is held, so the picker must stop before its first
// draw.
TEST(FallbackGetPieceMove, OnlyPinnedPiecesGiveNoMoveWithoutDrawing) {
  const KindRow rows[] = {
      {"knight pinned on the file", "4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", WHITE, KNIGHT},
      {"black queen pinned, though it could move along the pin",
       "4k3/3q4/8/1B6/8/8/8/4K3 b - - 0 1", BLACK, QUEEN},
      {"rook pinned on a diagonal", "4k3/8/8/b7/8/8/3R4/4K3 w - - 0 1", WHITE, ROOK},
      {"pawn pinned on the rank", "8/8/8/8/r2P3K/8/8/k7 w - - 0 1", WHITE, PAWN},
      {"king in check: nothing may leave", "4k3/8/8/8/8/8/1N6/r3K3 w - - 0 1", WHITE, KNIGHT},
      {"no piece of the kind", "4k3/8/8/8/8/8/8/RN2K3 w - - 0 1", WHITE, BISHOP},
  };
  Mind& picker = mind;
  for (const KindRow& row : rows) {
    SCOPED_TRACE(row.name);
    PositionInJoc position(row.fen, row.colour);
    Move actual = NO_MOVE;
    const int taken = drawsTakenBy(7, 40, [&] {
      actual = pick([&](int* move) {
        return picker.getPieceMove(static_cast<unsigned char>(row.kind), move);
      });
    });
    EXPECT_EQ(actual, NO_MOVE);
    EXPECT_EQ(taken, 0);
    EXPECT_TRUE(position.unchanged());
  }
}

// Each pawn has an own bishop in front of it, but none is pinned, so all eight are held and drawn
// in vain. No target is ever drawn, which makes the count exactly 30.
TEST(FallbackGetPieceMove, GivesUpAfterThirtyDrawsOfPiecesWithoutTargets) {
  PositionInJoc position("7k/8/8/8/8/BBBBBBBB/PPPPPPPP/4K3 w - - 0 1", WHITE);
  Mind& picker = mind;
  LogCapture log;
  Move actual = NO_MOVE;
  const int taken = drawsTakenBy(
      3, 40, [&] { actual = pick([&](int* move) { return picker.getPieceMove(PAWN, move); }); });
  EXPECT_EQ(actual, NO_MOVE);
  EXPECT_EQ(taken, 30);
  EXPECT_EQ(log.text(), "");
  EXPECT_TRUE(position.unchanged());
}

TEST(FallbackGetPieceMove, TheThirtiethDrawIsNotTested) {
  // The other seven pawns are blocked and cost one value each, which keeps the picker in step with
  // the values the seed search counted.
  const unsigned seed = seedHittingOnlyAtThirtiethDraw(8, 7); // index 7: the pawn on h2
  ASSERT_NE(seed, 0u);
  PositionInJoc position("7k/8/8/8/8/BBBBBBB1/PPPPPPPP/4K3 w - - 0 1", WHITE);
  Mind& picker = mind;
  platform::seedRandom(seed);
  EXPECT_EQ(pick([&](int* move) { return picker.getPieceMove(PAWN, move); }), NO_MOVE);
}

TEST(FallbackGetPieceMove, LogsTheKindAndTheTargetsOfTheChosenPiece) {
  PositionInJoc position("4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", WHITE);
  Mind& picker = mind;
  LogCapture log;
  platform::seedRandom(11);
  const Move move = pick([&](int* m) { return picker.getPieceMove(KNIGHT, m); });
  ASSERT_EQ(move.piece, KNIGHT);
  const uint64_t targets = joc.currentBoard.getPieceMoves(move.from, KNIGHT, WHITE);
  EXPECT_EQ(log.text(), "Mutari posibile pentru piesa 1:\n" + dumpOf(targets));
}

// --- getMove ----------------------------------------------------------------

TEST(FallbackGetMove, ABareKingFallsBackOnTheLastResortAfter201Attempts) {
  PositionInJoc position("4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE);
  Mind& picker = mind;
  LogCapture log;
  Move actual = NO_MOVE;
  const int taken = drawsTakenBy(
      5, 7000, [&] { actual = pick([&](int* move) { return picker.getMove(move); }); });
  EXPECT_EQ(actual, (Move{at("e1"), at("d1"), KING}));
  // With no kind to find, each getPiece call runs to its limit of 30, which makes 6060 values. The
  // limit of 7000 passed above has to exceed that.
  EXPECT_EQ(taken, 202 * 30); // 201 attempts, and the draw that is dropped
  EXPECT_EQ(log.text(), "se incerca generare arbore\n" + dumpOf(setOf({"e1", "e8"})) +
                            "E apelata functia DESPERATE !!!!!!!!\n\n\n\n\n" +
                            "Incercam sa miscam regele ca ultima solutie\n");
  EXPECT_TRUE(position.unchanged());
}

TEST(FallbackGetMove, OnlyAPinnedKnightLeavesTheKingToTheLastResort) {
  PositionInJoc position("4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", WHITE);
  Mind& picker = mind;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    Move actual = NO_MOVE;
    const int taken = drawsTakenBy(
        seed, 7000, [&] { actual = pick([&](int* move) { return picker.getMove(move); }); });
    platform::seedRandom(seed);
    int expectedDraws = 0;
    // The knight is found but cannot leave its pin, so getPieceMove adds no draws. The total is
    // the sum of 202 getPiece calls, whose lengths vary with the seed.
    for (int call = 0; call < 202; ++call) expectedDraws += predictPiece(kindsOf({KNIGHT})).draws;
    EXPECT_EQ(actual, (Move{at("e1"), at("d1"), KING}));
    EXPECT_EQ(taken, expectedDraws);
    EXPECT_TRUE(position.unchanged());
  }
}

// getMove as meant, for a side whose only pieces besides the king are knights.
Prediction predictKnightsOnlyMove(const ChessBoard& board, uint8_t colour,
                                  const std::vector<int>& movable) {
  int draws = 0;
  // Counting from 0 to 200 inclusive gives the 201 attempts. A failed attempt still adds its
  // draws, since the next one goes on from there in the sequence.
  for (int attempt = 0; attempt <= 200; ++attempt) {
    const Prediction kind = predictPiece(kindsOf({KNIGHT}));
    draws += kind.draws;
    if (kind.move.piece == NONE) continue;
    const Prediction move = predictPieceMove(board, colour, KNIGHT, movable);
    draws += move.draws;
    if (move.move.piece != NONE) return {move.move, draws};
  }
  // The last-resort mover is not modelled, so -1 marks that there is no prediction.
  return {NO_MOVE, -1};
}

// The knight on e2 is pinned by the rook on e8, which leaves b1 and g1. Both have targets, so an
// attempt fails only when getPiece finds no knight, and a successful getPieceMove takes two draws.
TEST(FallbackGetMove, TakesTheFirstMoveThePiecePickersAgreeOn) {
  PositionInJoc position("4r2k/8/8/8/8/8/4N3/1N2K1N1 w - - 0 1", WHITE);
  Mind& picker = mind;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    Move actual = NO_MOVE;
    const int taken = drawsTakenBy(
        seed, 200, [&] { actual = pick([&](int* move) { return picker.getMove(move); }); });
    platform::seedRandom(seed);
    const Prediction expected =
        predictKnightsOnlyMove(joc.currentBoard, WHITE, squaresNamed({"b1", "g1"}));
    ASSERT_EQ(actual, expected.move);
    ASSERT_EQ(taken, expected.draws);
  }
  EXPECT_TRUE(position.unchanged());
}

} // namespace
