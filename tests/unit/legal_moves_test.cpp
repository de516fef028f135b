// The legal move enumeration tests a move for leaving the king attacked
// only where it could (pinned pieces, king moves, checks): it must give the
// same moves, in the same order, as testing every move would. Its count for
// perft's last ply must equal the number of moves it visits.
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "board/LegalMoves.h"

namespace {
using Move = std::tuple<int, int, int>;

// Every pseudo-legal move in the enumeration's order, each made and tested.
std::vector<Move> testingEveryMove(const ChessBoard& b, uint8_t colour) {
  std::vector<Move> moves;
  int king = b.kingSquare(colour);
  for (uint8_t piece = PAWN; piece <= KING; ++piece)
    for (uint64_t pieces = b.board(colour, piece); pieces; pieces &= pieces - 1) {
      const int from = Tools::bitScanPortable(pieces);
      for (uint64_t t = b.getPieceMoves(from, piece, colour); t; t &= t - 1) {
        const int to = Tools::bitScanPortable(t);
        ChessBoard after = b;
        after.doMove(from, to, piece, colour);
        if (piece == KING) king = to;
        if (after.isCheck(colour, king) == 0) moves.emplace_back(from, to, piece);
      }
    }
  return moves;
}

std::vector<Move> enumerated(const ChessBoard& b, uint8_t colour, bool capturesOnly) {
  std::vector<Move> moves;
  auto add = [&](int from, int to, uint8_t piece, const ChessBoard&) {
    if (from >= 0) moves.emplace_back(from, to, piece);
    return true;
  };
  if (capturesOnly)
    forEachLegalMove<true>(b, colour, add);
  else
    forEachLegalMove<false>(b, colour, add);
  return moves;
}

int castlings(const ChessBoard& b, uint8_t colour) {
  ChessBoard after;
  return castledPosition(b, colour, false, after) + castledPosition(b, colour, true, after);
}
} // namespace

TEST(LegalMoves, SameMovesAsTestingEveryMove) {
  const char* const positions[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
      "4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1",   // a knight pinned on a diagonal
      "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1",   // a rook pinned, free along the pin
      "4k3/4r3/8/8/8/4N3/4R3/4K3 w - - 0 1", // two pieces between: neither pinned
      "4k3/8/8/8/8/8/3Pq3/4K3 w - - 0 1",    // in check by an adjacent queen
      "4k3/8/8/1q6/8/8/4P3/r3K3 w - - 0 1",  // in check, a piece on the check line
      "8/8/8/KP5r/8/8/8/4k3 w - - 0 1",      // a pawn pinned along the rank
      "3k4/8/8/8/8/8/2p5/3K4 w - - 0 1",     // the king next to a pawn that attacks
      "4k3/8/8/8/8/5b2/8/B2QK3 w - - 0 1",   // an own slider behind the blocker
      "8/8/8/8/8/8/8/R3r3 w - - 0 1",        // no king: the a1 square stands in
      "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - - 0 13",
      "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
      "4k3/8/8/1p4p1/P6P/8/8/4K3 w - - 0 1", // pawns on the edge files capture inward
      "4k3/8/8/p6p/1P4P1/8/8/4K3 b - - 0 1",
      "1n2k1n1/P6P/8/8/8/8/p6p/1N2K1N1 w - - 0 1", // captures onto the last rank
      "1n2k1n1/P6P/8/8/8/8/p6p/1N2K1N1 b - - 0 1",
  };
  auto check = [](const FenPosition& p, const std::string& fen) {
    const uint8_t colour = p.sideToMove;
    std::vector<Move> expected = testingEveryMove(p.board, colour);
    const uint64_t kings = p.board.board(colour, KING);
    if (kings == 0 || (kings & (kings - 1)) != 0) {
      // Without one king only the pieces on its stand-in square's lines are
      // tested, as before: compare with the enumeration for those alone.
      EXPECT_EQ(countLegalMoves(p.board, colour),
                enumerated(p.board, colour, false).size() + castlings(p.board, colour))
          << fen;
      return;
    }
    EXPECT_EQ(enumerated(p.board, colour, false), expected) << fen;
    std::vector<Move> captures;
    const uint64_t enemy = p.board.getAllBoardOf(1 - colour);
    for (const Move& m : expected)
      if (enemy >> std::get<1>(m) & 1) captures.push_back(m);
    EXPECT_EQ(enumerated(p.board, colour, true), captures) << fen;
    EXPECT_EQ(countLegalMoves(p.board, colour), expected.size() + castlings(p.board, colour))
        << fen;
  };
  for (const char* fen : positions) {
    FenPosition p;
    std::string error;
    ASSERT_TRUE(parseFen(fen, p, error)) << fen << ": " << error;
    check(p, fen);
  }
  // Two white kings, which no FEN the reader takes can give.
  FenPosition twoKings;
  std::string error;
  ASSERT_TRUE(parseFen("k7/8/8/8/8/8/8/K6r w - - 0 1", twoKings, error)) << error;
  twoKings.board.board(WHITE, KING) |= sq("b1");
  check(twoKings, "two white kings on a1 and b1");
}
