// FEN in and out, as the developer tool and the tests read positions.
#include <utility>
#include <vector>

#include "TestSupport.h"

TEST(Fen, CastlingFieldSetsFlags) {
  struct Case {
    const char* field;
    uint8_t flags;
  };
  // A set bit among the low four marks a missing right: 0x01 for K, 0x02 for Q, 0x04 for k, 0x08
  // for q. 0x10 stands while white keeps at least one right, 0x20 likewise for black, so "Qk"
  // gives 0x30 | 0x01 | 0x08.
  const Case cases[] = {
      {"KQkq", 0x30},
      {"-", 0x0F},
      {"K", 0x10 | 0x02 | 0x0C},
      {"Qk", 0x30 | 0x01 | 0x08},
      {"q", 0x20 | 0x03 | 0x04},
  };
  for (const Case& c : cases) {
    FenPosition p;
    std::string error;
    // The board holds two kings and no rook, so the parser must take the rights as written without
    // looking for rooks.
    ASSERT_TRUE(parseFen(std::string("4k3/8/8/8/8/8/8/4K3 w ") + c.field + " - 0 1", p, error));
    EXPECT_EQ(p.board.getFlags(), c.flags) << c.field;
    EXPECT_EQ(castlingField(c.flags), std::string(c.field)) << c.field;
  }
  // White's castled flag must drop both K and Q, though neither is marked missing singly.
  EXPECT_EQ(castlingField(F_INITIAL | F_CATLDONEW), "kq"); // castled: no right left
}

TEST(Fen, RoundTripAndSide) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b Kq - 0 1",
      "8/8/8/8/8/8/8/4K2k w - - 0 1",
  };
  for (const char* fen : fens) {
    FenPosition p;
    std::string error;
    ASSERT_TRUE(parseFen(fen, p, error)) << error;
    // toFen sees only board and side, so a text survives the round trip only if it ends in "- 0
    // 1".
    EXPECT_EQ(toFen(p.board, p.sideToMove), fen);
  }
}

// The placement alone, of boards set up piece by piece: the corners, empty
// runs at either end of a rank, a full rank.
TEST(Fen, PlacementOfBoardsBuiltByHand) {
  const struct {
    // Squares count from a1 = 0 along each rank: 27 is 3 * 8 + 3, d4. FEN starts at rank 8, so
    // square 63 closes the first group.
    std::vector<std::pair<uint8_t, int>> white, black; // (piece, square)
    const char* placement;
  } cases[] = {
      {{}, {}, "8/8/8/8/8/8/8/8"},
      {{{ROOK, 0}}, {{KING, 63}}, "7k/8/8/8/8/8/8/R7"},
      {{{KING, 7}}, {{QUEEN, 56}}, "q7/8/8/8/8/8/8/7K"},
      {{{PAWN, 27}, {KNIGHT, 28}}, {{BISHOP, 26}}, "8/8/8/8/2bPN3/8/8/8"},
      {{},
       {{PAWN, 48},
        {PAWN, 49},
        {PAWN, 50},
        {PAWN, 51},
        {PAWN, 52},
        {PAWN, 53},
        {PAWN, 54},
        {PAWN, 55}},
       "8/pppppppp/8/8/8/8/8/8"},
  };
  for (const auto& c : cases) {
    // The first case adds nothing, so a new board must already be empty.
    ChessBoard b;
    for (const auto& [piece, square] : c.white) b.addPiece(WHITE, piece, square);
    for (const auto& [piece, square] : c.black) b.addPiece(BLACK, piece, square);
    EXPECT_EQ(fenPlacement(b), c.placement);
    EXPECT_EQ(toFen(b, BLACK), std::string(c.placement) + " b - - 0 1");
  }
  EXPECT_EQ(fenPlacement(startBoard()), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
}

TEST(Fen, BadInputIsRefused) {
  // In order: missing fields, wrong side or castling letter, then bad run, rank count, rank width,
  // piece letter, three black kings, and a surplus field.
  const char* bad[] = {
      "",
      "w",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq -",
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq -",
      "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKXNR w KQkq -",
      "kkbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra",
  };
  for (const char* fen : bad) {
    FenPosition p;
    std::string error;
    EXPECT_FALSE(parseFen(fen, p, error)) << fen;
    // A refusal must also give its reason.
    EXPECT_FALSE(error.empty()) << fen;
  }
}
