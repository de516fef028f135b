// Every move the pickers return is one of the engine's legal moves for that
// colour, and joc's position is the same afterwards: over hand-made
// positions and positions from seeded random games, for many seeds.
#include <random>
#include <string>
#include <vector>

#include "fallback_support.h"
#include "platform/Random.h"

using namespace fallback_test;

namespace {

struct Sample {
  std::string name;
  ChessBoard board;
  uint8_t colour;
};

const char* const HAND_MADE[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4r2k/8/8/b7/8/8/3PN3/4K3 w - - 0 1",        // pinned pawn and knight
    "k6b/8/8/8/8/1b6/1Q6/KR4q1 w - - 0 1",       // everything pinned, king boxed in
    "k7/8/8/8/8/2K5/NNNNNNNN/NN2b3 w - - 0 1",   // ten knights, one pinned
    "QQQQQQQQ/QQQQQQQQ/8/8/8/8/7k/K7 w - - 0 1", // sixteen queens
    "1k6/8/8/8/8/8/pppppppp/4K3 b - - 0 1",      // pawns stuck on their last rank but one
    "4k3/8/8/8/8/1q6/8/K7 w - - 0 1",            // stalemate
    "3k4/3R4/8/8/8/8/8/K7 b - - 0 1",            // check by a rook next to the king
    "4k3/8/8/8/8/8/1N6/r3K3 w - - 0 1",          // check along the first rank
    "7k/8/8/n7/8/1K5P/8/8 w - - 0 1",            // knight check at the edge
    "8/8/p5k1/8/7N/8/8/K7 b - - 0 1",
};

ChessBoard afterRandomMove(const ChessBoard& board, uint8_t colour, std::mt19937& random,
                           bool& moved) {
  std::vector<ChessBoard> children;
  forEachLegalMove<false>(board, colour, [&](int, int, uint8_t, const ChessBoard& after) {
    children.push_back(after);
    return true;
  });
  moved = !children.empty();
  if (!moved) return board;
  return children[std::uniform_int_distribution<size_t>(0, children.size() - 1)(random)];
}

// Positions of seeded random games from the start, for the side to move.
std::vector<Sample> randomGamePositions(int games, int plies) {
  std::vector<Sample> samples;
  for (int game = 0; game < games; ++game) {
    std::mt19937 random(static_cast<unsigned>(1000 + game));
    ChessBoard board;
    board.InitializePieces();
    uint8_t colour = WHITE;
    for (int ply = 0; ply < plies; ++ply) {
      samples.push_back(
          {"game " + std::to_string(game) + " ply " + std::to_string(ply), board, colour});
      bool moved = false;
      board = afterRandomMove(board, colour, random, moved);
      if (!moved) break;
      colour = static_cast<uint8_t>(1 - colour);
    }
  }
  return samples;
}

std::vector<Sample> allSamples() {
  std::vector<Sample> samples;
  for (const char* fen : HAND_MADE)
    for (uint8_t colour : {BLACK, WHITE}) samples.push_back({fen, boardOf(fen), colour});
  for (Sample& sample : randomGamePositions(40, 120)) samples.push_back(sample);
  return samples;
}

bool hasLegalKingStep(const ChessBoard& board, uint8_t colour) {
  for (const Move& move : legalMoves(board, colour))
    if (move.piece == KING && move.from >= 0) return true;
  return false;
}

// Checks one picker result: a legal move for the sample's colour, and joc
// as it was.
void expectLegal(const Sample& sample, const Move& move, const char* picker) {
  SCOPED_TRACE(picker);
  EXPECT_TRUE(samePosition(joc.currentBoard, sample.board));
  if (move.piece == NO_PIECE) return;
  EXPECT_TRUE(isLegal(sample.board, sample.colour, move)) << move;
}

TEST(FallbackLegality, RandomMoverGivesLegalMoves) {
  for (const Sample& sample : allSamples()) {
    SCOPED_TRACE(sample.name + (sample.colour == WHITE ? " white" : " black"));
    PositionInJoc position(sample.board, sample.colour);
    for (unsigned seed = 1; seed <= 6; ++seed) {
      platform::seedRandom(seed);
      expectLegal(sample, pick([](int* m) { return mind.getMove(m); }), "getMove");
      for (unsigned char kind : {PAWN, KNIGHT, BISHOP, QUEEN, ROOK}) {
        platform::seedRandom(seed * 31 + kind);
        const Move move = pick([kind](int* m) { return mind.getPieceMove(kind, m); });
        if (move.piece != NO_PIECE) {
          EXPECT_EQ(move.piece, kind);
        }
        expectLegal(sample, move, "getPieceMove");
      }
    }
    if (HasFailure()) return;
  }
}

TEST(FallbackLegality, LastResortGivesALegalMoveAndNoneOnlyWithoutKingSteps) {
  for (const Sample& sample : allSamples()) {
    SCOPED_TRACE(sample.name + (sample.colour == WHITE ? " white" : " black"));
    PositionInJoc position(sample.board, sample.colour);
    const Move move = pick([](int* m) { return mind.getDesperateMove(m); });
    expectLegal(sample, move, "getDesperateMove");
    if (move.piece == NO_PIECE) {
      EXPECT_FALSE(hasLegalKingStep(sample.board, sample.colour));
    }
    if (HasFailure()) return;
  }
}

// Enemy pieces that attack colour's king.
uint64_t checkers(const ChessBoard& board, uint8_t colour) {
  const int king = board.kingSquare(colour);
  const uint8_t enemy = static_cast<uint8_t>(1 - colour);
  const uint64_t occupied = board.getAllBoard();
  const uint64_t diagonal = board.board(enemy, BISHOP) | board.board(enemy, QUEEN);
  const uint64_t straight = board.board(enemy, ROOK) | board.board(enemy, QUEEN);
  return (board.board(enemy, KNIGHT) & KNIGHT_MOVES[king]) |
         (diagonal & sliding::bishopAttacks(king, occupied)) |
         (straight & sliding::rookAttacks(king, occupied)) |
         (board.board(enemy, PAWN) & enemyPawnOrigins(colour, king));
}

// Whether some own piece other than the king would expose it by leaving its
// square, once the checker is gone.
bool hasPinnedPiece(ChessBoard board, uint8_t colour, int checker) {
  for (uint8_t kind = PAWN; kind < KING; ++kind)
    board.board(1 - colour, kind) &= ~(1ULL << checker);
  const int king = board.kingSquare(colour);
  for (uint8_t kind = PAWN; kind < KING; ++kind)
    for (uint64_t pieces = board.board(colour, kind); pieces != 0; pieces &= pieces - 1) {
      ChessBoard lifted = board;
      lifted.board(colour, kind) &= ~(1ULL << Tools::bitScan(pieces));
      if (lifted.isCheck(colour, king)) return true;
    }
  return false;
}

TEST(FallbackLegality, CheckEscapeIsLegalInASingleCheckWithoutPins) {
  int checked = 0;
  for (const Sample& sample : allSamples()) {
    const uint64_t attackers = checkers(sample.board, sample.colour);
    if (attackers == 0 || (attackers & (attackers - 1)) != 0) continue;
    if (hasPinnedPiece(sample.board, sample.colour, Tools::bitScan(attackers))) continue;
    SCOPED_TRACE(sample.name + (sample.colour == WHITE ? " white" : " black"));
    PositionInJoc position(sample.board, sample.colour);
    expectLegal(sample, pick([](int* m) { return mind.getKingsEscape(m); }), "getKingsEscape");
    ++checked;
    if (HasFailure()) return;
  }
  EXPECT_GE(checked, 20); // the samples must hold enough checks to say anything
}

TEST(FallbackLegality, CheckEscapeLeavesThePositionAsItWasEverywhere) {
  for (const Sample& sample : allSamples()) {
    SCOPED_TRACE(sample.name + (sample.colour == WHITE ? " white" : " black"));
    PositionInJoc position(sample.board, sample.colour);
    int m[2];
    mind.getKingsEscape(m);
    ASSERT_TRUE(position.unchanged());
  }
}

} // namespace
