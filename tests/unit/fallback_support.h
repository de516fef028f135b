// Helpers for the tests of the search-free move pickers: positions put into
// joc for a colour, the debug log captured, the draws of rand() counted, and
// the engine's legal moves as a referee.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "board/ChessBoard.h"
#include "board/Fen.h"
#include "board/LegalMoves.h"
#include "board/Tools.h"
#include "driver/game/Game.h"
#include "platform/DebugLog.h"
#include "platform/Random.h"
#include "search/Mind.h"

namespace fallback_test {

inline uint64_t setOf(std::initializer_list<const char*> names) {
  uint64_t set = 0;
  for (const char* name : names) set |= sq(name);
  return set;
}

inline bool samePosition(const ChessBoard& a, const ChessBoard& b) {
  return std::memcmp(a.boards, b.boards, sizeof a.boards) == 0 && a.getFlags() == b.getFlags();
}

// Puts a position and the engine's colour into joc while it lives.
class PositionInJoc {
public:
  PositionInJoc(const std::string& fen, uint8_t colour)
      : savedBoard(joc.currentBoard), savedColour(joc.gameColor), board(boardOf(fen)) {
    joc.currentBoard = board;
    joc.gameColor = colour;
  }
  PositionInJoc(const ChessBoard& position, uint8_t colour)
      : savedBoard(joc.currentBoard), savedColour(joc.gameColor), board(position) {
    joc.currentBoard = board;
    joc.gameColor = colour;
  }
  ~PositionInJoc() {
    joc.currentBoard = savedBoard;
    joc.gameColor = savedColour;
  }
  PositionInJoc(const PositionInJoc&) = delete;
  PositionInJoc& operator=(const PositionInJoc&) = delete;

  // Whether joc still holds the position it was given.
  bool unchanged() const { return samePosition(joc.currentBoard, board); }

private:
  ChessBoard savedBoard;
  uint8_t savedColour;
  ChessBoard board;
};

// The log text of one bitboard dump.
inline std::string dumpOf(uint64_t set) {
  LogCapture log;
  Tools::printBitBoard(set);
  return log.text();
}

// The values rand() gives after srand(seed), from the index-th on.
inline std::vector<int> randValues(unsigned seed, int index, int count) {
  platform::seedRandom(seed);
  for (int i = 0; i < index; ++i) platform::drawRandom();
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(platform::drawRandom());
  return values;
}

// Runs `call` after srand(seed) and tells how many values of rand() it drew
// (up to `limit`), by matching the values that follow.
template <class Call> int drawsTakenBy(unsigned seed, int limit, Call&& call) {
  platform::seedRandom(seed);
  call();
  std::vector<int> next;
  for (int i = 0; i < 4; ++i) next.push_back(platform::drawRandom());
  const std::vector<int> sequence = randValues(seed, 0, limit + 4);
  for (int taken = 0; taken <= limit; ++taken)
    if (std::equal(next.begin(), next.end(), sequence.begin() + taken)) return taken;
  return -1;
}

struct Move {
  int from, to;
  unsigned piece;
  bool operator==(const Move& other) const {
    return std::tie(from, to, piece) == std::tie(other.from, other.to, other.piece);
  }
};

inline std::ostream& operator<<(std::ostream& out, const Move& m) {
  return out << "{" << m.from << "->" << m.to << " piece " << m.piece << "}";
}

inline std::vector<Move> legalMoves(const ChessBoard& board, uint8_t colour) {
  std::vector<Move> moves;
  forEachLegalMove<false>(board, colour, [&](int from, int to, uint8_t piece, const ChessBoard&) {
    moves.push_back({from, to, piece});
    return true;
  });
  return moves;
}

inline bool isLegal(const ChessBoard& board, uint8_t colour, const Move& move) {
  for (const Move& legal : legalMoves(board, colour))
    if (legal == move) return true;
  return false;
}

// Runs a picker on joc and returns the move it wrote with the kind it gave.
template <class Picker> Move pick(Picker&& picker) {
  int move[2] = {-100, -100};
  const unsigned piece = picker(move);
  return {move[0], move[1], piece};
}

inline Move move(const char* from, const char* to, unsigned piece) {
  return {at(from), at(to), piece};
}

// What pick gives when the picker wrote no move.
inline const Move NO_MOVE = {-100, -100, NO_PIECE};

// The rows of the pickers' tables: a position, the engine's colour in it,
// and what the picker should give there.
struct MoveRow {
  const char* name;
  const char* fen;
  uint8_t colour;
  Move expected;
};
struct KindRow {
  const char* name;
  const char* fen;
  uint8_t colour;
  unsigned kind; // a piece kind, or a set of them (bit k for kind k)
};

// Runs `picker` (a call of Mind's with the move array) on each row's
// position and checks the move it gives, and that joc keeps the position.
template <size_t N, class Picker> void expectMoves(const MoveRow (&rows)[N], Picker&& picker) {
  for (const MoveRow& row : rows) {
    SCOPED_TRACE(row.name);
    PositionInJoc position(row.fen, row.colour);
    EXPECT_EQ(pick(picker), row.expected);
    EXPECT_TRUE(position.unchanged());
  }
}

} // namespace fallback_test
