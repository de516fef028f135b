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
