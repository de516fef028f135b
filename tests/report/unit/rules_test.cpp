// The report's own rule book: how a game stands after a move, on positions
// whose answer a player reads off the board (mates, stalemates, a check
// that can be met, an en passant capture as the only way out, castling's
// rook and a promotion's piece carried along).
#include <gtest/gtest.h>

#include "report/Rules.h"

namespace {

using report::BoardEnd;
using report::Placement;
using report::Side;

int square(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

report::EngineMove moveOf(const char* placement, const char* from, const char* to,
                          const char* san) {
  report::EngineMove move;
  Placement before;
  EXPECT_TRUE(report::readPlacement(placement, before)) << placement;
  move.before = before;
  move.from = square(from), move.to = square(to), move.san = san;
  return move;
}

TEST(ReportRules, HowTheGameStandsAfterAMove) {
  struct Case {
    const char* name;
    const char* placement; // before the move
    Side mover;
    const char *from, *to, *san;
    BoardEnd end;
  };
  const Case cases[] = {
      {"back-rank mate", "6k1/5ppp/8/8/8/8/8/R5K1", Side::White, "a1", "a8", "Ra8+",
       BoardEnd::Checkmate},
      {"a check the king escapes", "6k1/5pp1/8/8/8/8/8/R5K1", Side::White, "a1", "a8", "Ra8+",
       BoardEnd::None},
      {"a check met by a capture", "3r2k1/5ppp/8/8/8/8/8/R5K1", Side::White, "a1", "a8", "Ra8+",
       BoardEnd::None},
      {"stalemate", "k7/8/1K6/2Q5/8/8/8/8", Side::White, "c5", "c7", "Qc7", BoardEnd::Stalemate},
      {"black mates", "r5k1/8/8/8/8/8/5PPP/6K1", Side::Black, "a8", "a1", "Ra1+",
       BoardEnd::Checkmate},
      // black's king and pawn are stuck; exd3 en passant is its only move
      {"en passant the only move", "k7/2K5/1B6/8/4p3/4N3/3P4/8", Side::White, "d2", "d4", "d4",
       BoardEnd::None},
      {"castling brings the rook to mate", "4rkr1/R7/8/8/8/8/8/4K2R", Side::White, "e1", "g1",
       "O-O+", BoardEnd::Checkmate},
      {"a promotion to a knight does not mate", "k7/2P5/1K6/8/8/8/8/8", Side::White, "c7", "c8",
       "c8=N", BoardEnd::None},
      {"a promotion to a rook mates", "k7/2P5/1K6/8/8/8/8/8", Side::White, "c7", "c8", "c8=R+",
       BoardEnd::Checkmate},
      {"no position in the log", nullptr, Side::White, "a1", "a8", "Ra8+", BoardEnd::None},
  };
  for (const Case& c : cases) {
    report::EngineMove move;
    if (c.placement != nullptr)
      move = moveOf(c.placement, c.from, c.to, c.san);
    else
      move.san = c.san, move.from = square(c.from), move.to = square(c.to);
    EXPECT_EQ(report::endAfter(move, c.mover), c.end) << c.name;
  }
}

} // namespace

// SAN as a player writes it, on positions that call for each of its marks:
// the piece, a file, a rank or both to tell two pieces apart (and none when
// the other one is pinned), captures, en passant, promotions, castling,
// check and mate; "" for a move the side cannot play.
TEST(ReportRules, MovesInSan) {
  struct Case {
    const char* placement;
    const char* move; // in coordinates
    const char* san;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "e2e4", "e4"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "G1-F3", "Nf3"}, // the book's form
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "b8c6", "Nc6"},
      {"4k3/8/8/8/8/8/8/1N1NK3", "b1c3", "Nbc3"},   // two knights, two files
      {"4k3/8/8/N7/8/8/8/N3K3", "a1b3", "N1b3"},    // two knights, one file
      {"4k3/8/8/8/Q2Q4/8/8/Q3K3", "a4d1", "Qa4d1"}, // its file and its rank both shared
      {"4k3/8/8/7K/8/8/3r4/r7", "d2a2", "Rda2"},    // black's rooks
      {"4k3/8/8/b7/8/8/3N4/1N2K3", "b1c3", "Nc3"},  // d2's knight is pinned
      {"4k3/8/8/b7/8/8/3N4/1N2K3", "d2b3", ""},     // and cannot move
      {"4k3/8/8/1b6/8/8/8/1N1NK3", "b1c3", "Nbc3"}, // a bishop that pins neither
      {"4k3/8/8/3p4/4P3/8/8/4K3", "e4d5", "exd5"},
      {"4k3/8/8/3pP3/8/8/8/4K3", "e5d6", "exd6"}, // en passant
      {"4k3/P7/8/8/8/8/8/4K3", "a7a8q", "a8=Q+"},
      {"1n2k3/P7/8/8/8/8/8/4K3", "a7b8n", "axb8=N"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "e1g1", "O-O"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "E8-C8", "O-O-O"},
      {"5k2/8/8/8/8/8/8/4K2R", "e1g1", "O-O+"}, // the rook gives check
      {"6k1/5ppp/8/8/8/8/8/R5K1", "a1a8", "Ra8#"},
      {"7k/8/6K1/8/8/8/8/1Q6", "b1b8", "Qb8#"},
      {"4k3/8/8/8/8/8/4r3/4K3", "e1e2", "Kxe2"},
      {"4k3/8/8/8/8/8/8/4K3", "e2e4", ""},                         // no piece there
      {"4k3/8/8/8/8/8/3r4/4K3", "e1d1", ""},                       // into check
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "e2e5", ""}, // no pawn goes so far
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "a1a5", ""}, // a rook through its pawn
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "g1g3", ""}, // no knight's step
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "d2e3", ""}, // a pawn aslant, no capture
  };
  for (const Case& c : cases) {
    Placement before;
    ASSERT_TRUE(report::readPlacement(c.placement, before)) << c.placement;
    int from = -1, to = -1;
    char promotion = ' ';
    ASSERT_TRUE(report::readCoordinates(c.move, from, to, promotion)) << c.move;
    EXPECT_EQ(report::sanOf(before, from, to, promotion), c.san) << c.placement << " " << c.move;
  }
  for (const char* notMove : {"Nf3", "exd5", "e2e9", "e2e4k", "e2-e4-", ""}) {
    int from = -1, to = -1;
    char promotion = ' ';
    EXPECT_FALSE(report::readCoordinates(notMove, from, to, promotion)) << notMove;
  }
  Placement start = report::startingPlacement();
  EXPECT_EQ(report::coordinatesInSan(start, "d2d4"), "d4");
  EXPECT_EQ(report::coordinatesInSan(start, "Nf3"), "Nf3");   // SAN already
  EXPECT_EQ(report::coordinatesInSan(start, "e2e5"), "e2e5"); // cannot be played: as logged
}
