// The names the notations share (squares, castling) and the engine's move
// written as coordinates for a front end that takes no SAN.
#include "TestSupport.h"
#include "board/MoveNotation.h"

// Squares count from a1 along each rank, so a number is eight times the rank index plus the file
// index: e4 is 3 * 8 + 4 = 28 and d5 is 4 * 8 + 3 = 35.
TEST(MoveNotation, SquareNamesOnCornersAndBack) {
  const struct {
    int square;
    const char* name;
  } cases[] = {{0, "a1"}, {7, "h1"}, {56, "a8"}, {63, "h8"}, {28, "e4"}, {35, "d5"}};
  for (const auto& c : cases) {
    EXPECT_EQ(squareName(c.square), c.name);
    EXPECT_EQ(squareNamed(c.name[0], c.name[1]), c.square) << c.name;
  }
  for (int square = 0; square < 64; ++square) {
    const std::string name = squareName(square);
    EXPECT_TRUE(isFileLetter(name[0]) && isRankDigit(name[1])) << name;
    EXPECT_EQ(squareNamed(name[0], name[1]), square) << name;
  }
  // The backquote and 'i' are the characters just outside a..h, '0' and '9' those just outside
  // 1..8; 'A' shows that upper case is refused.
  for (char c : {'`', 'i', 'A', '0', '9'}) EXPECT_FALSE(isFileLetter(c) || isRankDigit(c)) << c;
}

TEST(MoveNotation, CastlingTexts) {
  const struct {
    const char* text;
    bool castling, kingSide;
  } cases[] = {
      {"O-O", true, true},    {"O-O-O", true, false},    {"0-0", true, true},
      {"0-0-0", true, false}, {"O-0", false, false},     {"0-O-O", false, false},
      {"O-O+", false, false}, {"O-O-O-O", false, false}, {"", false, false},
  };
  for (const auto& c : cases) {
    // Starting from the opposite of the expected side makes the later check fail unless
    // readCastling writes the flag. Refused texts expect false, so they too must clear it.
    bool kingSide = !c.kingSide;
    EXPECT_EQ(readCastling(c.text, kingSide), c.castling) << c.text;
    EXPECT_EQ(kingSide, c.kingSide) << c.text;
  }
  // CASTLING_SAN is indexed by the king-side flag, so reading an entry back must return its own
  // index.
  bool kingSide = false;
  for (bool side : {false, true})
    EXPECT_TRUE(readCastling(CASTLING_SAN[side], kingSide) && kingSide == side);
}

// Castling is sent as the king's own two-square move, and a promotion as a lower-case letter after
// the squares, without the "=" or the check sign.
TEST(MoveNotation, EngineMoveInCoordinates) {
  const struct {
    const char* fen;
    uint8_t colour;
    const char* san;
    const char* sent;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", WHITE, "e4", "e2e4"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", WHITE, "Nf3", "g1f3"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", WHITE, "O-O", "e1g1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", BLACK, "O-O-O", "e8c8"},
      {"3qk3/4P3/8/8/8/8/8/4K3 w - - 0 1", WHITE, "exd8=Q+", "e7d8q"},
      {"4k3/8/8/8/8/8/3p4/4K3 b - - 0 1", BLACK, "d1=N", "d2d1n"},
      // A text that moves nothing in the position is sent as it came.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", WHITE, "Nf6", "Nf6"},
  };
  for (const auto& c : cases) {
    // The SAN is read on the position before the move, since only that tells which piece it means:
    // "Nf3" gives no origin square.
    const ChessBoard before = boardOf(c.fen);
    EXPECT_EQ(engineMoveInCoordinates(&before, c.colour, c.san), c.sent) << c.fen << " " << c.san;
  }
  EXPECT_EQ(engineMoveInCoordinates(nullptr, WHITE, "e4"), "e4"); // no position to read it on
}
