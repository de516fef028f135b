// FEN in and out, as the developer tool and the tests read positions.
#include "TestSupport.h"

TEST(Fen, CastlingFieldSetsFlags) {
  struct Case {
    const char* field;
    uint8_t flags;
  };
  // The rows show the bits: 0x10 and 0x20 are set while White or Black has some right left, and
  // the low four bits mark K, Q, k and q as lost, from 0x01 up to 0x08. "Qk" thus gives 0x30 |
  // 0x01 | 0x08 = 0x39.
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
    ASSERT_TRUE(parseFen(std::string("4k3/8/8/8/8/8/8/4K3 w ") + c.field + " - 0 1", p, error));
    EXPECT_EQ(p.board.getFlags(), c.flags) << c.field;
    EXPECT_EQ(castlingField(c.flags), std::string(c.field)) << c.field;
  }
  EXPECT_EQ(castlingField(F_INITIAL | F_CATLDONEW), "kq"); // castled: no right left
}

// toFen gets just the board and the side, so a FEN can come back unchanged only if it ends in "- 0
// 1", as these do.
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
    EXPECT_EQ(toFen(p.board, p.sideToMove), fen);
  }
}

// The rows cover missing and surplus fields, unknown letters, wrong rank and file counts, and a
// second black king.
TEST(Fen, BadInputIsRefused) {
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
    // A fresh string for each row, so that a message left by an earlier one cannot satisfy the
    // check below.
    std::string error;
    EXPECT_FALSE(parseFen(fen, p, error)) << fen;
    EXPECT_FALSE(error.empty()) << fen;
  }
}
