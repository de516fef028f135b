// Speed of move generation and tree building, as figures (never a pass/fail
// test): perft leaves per second on three positions, and node records per
// second and bytes per node for a full tree of depth 3.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "board/Fen.h"
#include "board/LegalMoves.h"
#include "board/SlidingAttacks.h"
#include "platform/Random.h"
#include "search/MoveTree.h"

namespace {

// One position for both measurements. The depth applies to perft alone; the tree section below
// builds to depth 3 whatever it says.
struct Case {
  const char* name;
  const char* fen;
  int depth;
};

const Case PERFT_CASES[] = {
    {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5},
    {"middlegame (kiwipete)",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4},
    {"middlegame (italian)",
     "r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1", 4},
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Adds one level under the node, then recurses into each child with the other colour on move (1 -
// colour). Nodes at depth 0 stay childless, and nothing is freed on the way, so the whole tree is
// in memory at the end.
void expandFully(MoveTree& tree, mnod* node, uint8_t colour, int depth) {
  if (depth == 0) return;
  tree.creareNivelTree(node, colour);
  for (uint16_t i = 0; i < node->childCount; ++i)
    expandFully(tree, node->children[i], 1 - colour, depth - 1);
}

// Ends the program with status 1 on a bad FEN, so no figure is printed for a position that was not
// read.
FenPosition load(const char* fen) {
  FenPosition position;
  std::string error;
  if (!parseFen(fen, position, error)) {
    std::fprintf(stderr, "bad benchmark FEN: %s\n", error.c_str());
    std::exit(1);
  }
  return position;
}

} // namespace

int main() {
  sliding::initTables();
  platform::seedRandom(1);
  std::printf("%-24s %6s %12s %10s %14s\n", "perft", "depth", "leaves", "ms", "leaves/s");
  for (const Case& c : PERFT_CASES) {
    const FenPosition position = load(c.fen);
    // The clock starts after the FEN is parsed, so the time covers perft alone.
    const auto start = std::chrono::steady_clock::now();
    const uint64_t leaves = perft(position.board, position.sideToMove, c.depth);
    const double s = secondsSince(start);
    std::printf("%-24s %6d %12llu %10.0f %14.0f\n", c.name, c.depth,
                static_cast<unsigned long long>(leaves), s * 1000, leaves / s);
  }

  std::printf("\n%-24s %6s %12s %10s %14s %10s %10s\n", "tree", "depth", "nodes", "ms", "nodes/s",
              "bytes", "B/node");
  for (const Case& c : PERFT_CASES) {
    const FenPosition position = load(c.fen);
    // A new tree for each position: its node count and peak bytes then belong to this position
    // only.
    MoveTree tree;
    const auto start = std::chrono::steady_clock::now();
    mnod* root = tree.creareNod();
    root->board = position.board;
    expandFully(tree, root, position.sideToMove, 3);
    const double s = secondsSince(start);
    const auto nodes = static_cast<unsigned long long>(tree.nodesCreated);
    const size_t bytes = tree.peakBytes();
    // Freeing has its own clock, which keeps it out of nodes per second.
    const auto freeStart = std::chrono::steady_clock::now();
    tree.Dispose(root, 0);
    const double freeSeconds = secondsSince(freeStart);
    std::printf("%-24s %6d %12llu %10.0f %14.0f %10zu %10.1f  (freed in %.1f ms)\n", c.name, 3,
                nodes, s * 1000, nodes / s, bytes, double(bytes) / nodes, freeSeconds * 1000);
  }
  return 0;
}
