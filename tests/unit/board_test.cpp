// The position: start set-up, occupancy, copies and the board dump.
#include <cstring>
#include <new>

#include "TestSupport.h"

// Squares count from a1 = bit 0 along the ranks, so White fills the two low bytes and Black the
// two high ones. The flags value 0x30 is 48, the number the board dump prints for this position.
TEST(Board, StartPositionOccupancy) {
  const ChessBoard b = startBoard();
  EXPECT_EQ(b.getWhiteBoard(), 0x000000000000FFFFULL);
  EXPECT_EQ(b.getBlackBoard(), 0xFFFF000000000000ULL);
  EXPECT_EQ(b.getAllBoard(), 0xFFFF00000000FFFFULL);
  EXPECT_EQ(b.getFlags(), 0x30);
  EXPECT_EQ(b.boards[3], 0x0800000000000000ULL); // black queen d8: queen before rook
  // Bits 0 and 7, the rooks on a1 and h1. White's six boards start at index 6, so a white piece
  // sits six places after the black one of its kind.
  EXPECT_EQ(b.boards[10], 0x0000000000000081ULL);
}

TEST(Board, OnlyColourOneIsWhite) {
  const ChessBoard b = startBoard();
  EXPECT_EQ(b.getAllBoardOf(0), b.getBlackBoard());
  // The value 2 is no colour at all, yet it must give Black's occupancy just as 0 does.
  EXPECT_EQ(b.getAllBoardOf(2), b.getBlackBoard());
  EXPECT_EQ(b.getAllBoardOf(1), b.getWhiteBoard());
}

TEST(Board, CopyIsIndependentAndCarriesFlags) {
  ChessBoard source = startBoard();
  source.setFlags(0x5A);
  ChessBoard copy = source;
  EXPECT_EQ(copy.getFlags(), 0x5A);
  copy.boards[6] = 0;
  copy.setFlags(0);
  EXPECT_EQ(source.boards[6], 0xFF00ULL);
  EXPECT_EQ(source.getFlags(), 0x5A);
  ChessBoard assigned;
  assigned = source;
  EXPECT_EQ(assigned.getAllBoard(), source.getAllBoard());
  EXPECT_EQ(assigned.getFlags(), 0x5A);
}

// Built over memory full of set bits, as the move tree's records are, a
// default board still holds no piece and no flag.
TEST(Board, DefaultIsEmptyWhateverTheMemoryHeld) {
  alignas(ChessBoard) unsigned char memory[sizeof(ChessBoard)];
  std::memset(memory, 0xFF, sizeof memory);
  const ChessBoard* b = new (memory) ChessBoard;
  EXPECT_EQ(b->getAllBoard(), 0u);
  EXPECT_EQ(b->getFlags(), 0);
  b->~ChessBoard();
}

// The piece primitives change one square of one board, on the corners too.
TEST(Board, PiecePrimitivesChangeOneSquareOfOneBoard) {
  const struct {
    uint8_t colour, piece;
    int from, to;
  } cases[] = {{WHITE, PAWN, 8, 0}, {BLACK, KNIGHT, 63, 0}, {WHITE, KING, 0, 63}};
  for (const auto& c : cases) {
    ChessBoard b;
    b.addPiece(c.colour, c.piece, c.from);
    EXPECT_EQ(b.board(c.colour, c.piece), 1ULL << c.from);
    b.movePiece(c.colour, c.piece, c.from, c.to);
    EXPECT_EQ(b.board(c.colour, c.piece), 1ULL << c.to);
    EXPECT_EQ(b.getAllBoard(), 1ULL << c.to);
    b.removePiece(c.colour, c.piece, c.to);
    EXPECT_EQ(b.getAllBoard(), 0u) << int(c.piece) << " on " << c.to;
  }
}

TEST(Board, DumpOfStartPosition) {
  LogCapture log;
  startBoard().printBoard();
  // A square takes three columns, so an empty rank is 8 * 3 = 24 blanks. Rank 8 is printed first.
  const std::string empty(24, ' ');
  // The flags number is padded to five columns, then its bits follow from the lowest up: 48 is 16
  // + 32, so the fifth and sixth columns show 1.
  const std::string expected = " r  n  b  q  k  b  n  r \n"
                               " p  p  p  p  p  p  p  p \n" +
                               empty + "\n" + empty + "\n" + empty + "\n" + empty + "\n" +
                               " P  P  P  P  P  P  P  P \n"
                               " R  N  B  Q  K  B  N  R \n"
                               "\nFLAGS: RRW RLW RRB RLB CAW CAB CADOW CADOB\n"
                               "   48   0  0  0  0  1  1  0  0  \n\n";
  EXPECT_EQ(log.text(), expected);
}

TEST(Board, DumpOfEmptyBoardWithAllFlags) {
  LogCapture log;
  ChessBoard b;
  // Cleared by hand so that the expected dump does not rest on what the default constructor puts
  // there.
  for (uint64_t& x : b.boards) x = 0;
  b.setFlags(255);
  b.printBoard();
  std::string expected;
  for (int i = 0; i < 8; ++i) expected += std::string(24, ' ') + "\n";
  expected += "\nFLAGS: RRW RLW RRB RLB CAW CAB CADOW CADOB\n  255   ";
  for (int i = 0; i < 8; ++i) expected += "1  ";
  expected += "\n\n";
  EXPECT_EQ(log.text(), expected);
}

// The dumps write to the log when there is one, and without a log they
// write nothing at all: not to standard output (the protocol's channel),
// not to standard error.
TEST(Board, WritesToNoLogAreDropped) {
  const auto dumps = [] {
    startBoard().printBoard();
    Tools::printBitBoard(~0ULL);
  };
  {
    // Shows first that the dumps do produce text; without this, the empty output expected below
    // would prove nothing. The block ends the capture before debug_file is saved.
    LogCapture log;
    dumps();
    EXPECT_NE(log.text().find("FLAGS:"), std::string::npos) << "the dumps write to the log";
  }
  // debug_file is global, so it must be put back before the test ends or later tests in this
  // process would run without their log.
  FILE* saved = debug_file;
  debug_file = nullptr;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  dumps();
  // Fetching the text also ends the capture, so both streams are normal again before an
  // expectation can report a failure.
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  debug_file = saved;
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}
