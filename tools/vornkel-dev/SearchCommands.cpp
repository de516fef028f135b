// search and bench: the search's subcommands.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <string>

#include "Commands.h"
#include "board/LegalMoves.h"
#include "driver/game/Game.h"
#include "platform/DebugLog.h"
#include "platform/Random.h"
#include "search/MoveTree.h"

namespace {

// Fixed, so that a search without --seed gives the same random numbers each time.
constexpr long long DEFAULT_SEED = 1;
// A budget no search of two levels comes near: the search runs to its end.
constexpr int64_t UNLIMITED_MS = std::numeric_limits<int64_t>::max() / 4;

// The steady clock is not moved when the system time is set, so a duration cannot come out
// negative.
double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The debug log goes to `file` while this lives.
class LogTo {
public:
  // The old target is saved by the initialiser, which runs before the body replaces it.
  explicit LogTo(FILE* file) : previous(debug_file) { debug_file = file; }
  ~LogTo() { debug_file = previous; }
  // A copy would put the old target back a second time, possibly in the middle of another
  // redirection.
  LogTo(const LogTo&) = delete;
  LogTo& operator=(const LogTo&) = delete;

private:
  // Only remembered, not owned: whoever opened a log file closes it, and not before this object is
  // gone.
  FILE* previous;
};

// What one search did.
struct SearchRun {
  std::string san; // empty when the search gave no move
  long long nodes = 0;
  size_t peakBytes = 0;
  double searchMs = 0, disposeMs = 0;
  bool levelFiveDone = false, outOfMemory = false;
};

// Searches `position` for its side to move as the engine would, then frees
// the tree.
SearchRun runSearch(const FenPosition& position, unsigned seed, int64_t budget, int finalLevel) {
  platform::seedRandom(seed);
  SearchRun run;
  MoveTree tree;
  tree.finalLevel = finalLevel;
  const auto start = std::chrono::steady_clock::now();
  char* san = tree.IterativeDeepening(position.board, position.sideToMove, budget);
  run.searchMs = msSince(start);
  run.san = san != nullptr ? san : "";
  std::free(san);
  run.nodes = tree.nodesCreated;
  run.peakBytes = tree.peakBytes();
  run.levelFiveDone = finalLevel == 5 && !tree.timedOut();
  run.outOfMemory = tree.outOfMemory;
  const auto freeStart = std::chrono::steady_clock::now();
  if (tree.getTree() != nullptr) tree.Dispose(tree.getTree(), 0);
  run.disposeMs = msSince(freeStart);
  return run;
}

struct SearchOptions {
  long long seed = DEFAULT_SEED;
  // readCount refuses negative numbers, so -1 cannot come from the command line and "--budget 0"
  // stays distinct from no budget.
  long long budget = -1; // none given: unlimited
  long long levelMax = 5;
  std::string logPath;
};

bool readSearchOptions(const Args& args, SearchOptions& options, std::ostream& err) {
  // args[0] is the FEN, so names stand at 1, 3, 5 and their values right after. With just "FEN
  // --seed" there are 2 arguments, i + 1 is 2, and the missing value is reported. An option given
  // twice keeps the later value.
  for (size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return err << "vornkel-dev: " << args[i] << " needs a value\n", false;
    const std::string& name = args[i];
    const std::string& value = args[i + 1];
    if (name == "--seed") {
      if (!readCount(value, "--seed", options.seed, err)) return false;
    } else if (name == "--budget") {
      if (!readCount(value, "--budget", options.budget, err)) return false;
    } else if (name == "--level-max") {
      if (!readCount(value, "--level-max", options.levelMax, err)) return false;
      if (options.levelMax != 4 && options.levelMax != 5)
        return err << "vornkel-dev: --level-max must be 4 or 5\n", false;
    } else if (name == "--log") {
      options.logPath = value;
    } else {
      return err << "vornkel-dev: unknown option '" << name << "'\n", false;
    }
  }
  return true;
}

const char* const SEARCH_USAGE =
    "usage: vornkel-dev search FEN [--seed N] [--budget MS] [--level-max 4|5] [--log FILE]\n";

// One position of the bench suite; the quick bench searches only those so
// marked.
struct BenchCase {
  const char* name;
  const char* fen;
  // Suite entries that leave this out belong to the full bench only.
  bool quick = false;
};

constexpr bool QUICK = true;

// The order matters, since benchFullTree picks its position by index. The bench signature sums the
// nodes of the positions searched, so adding, removing or changing an entry changes it too.
const BenchCase BENCH_SUITE[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", QUICK},
    {"after e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", QUICK},
    {"italian", "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3", QUICK},
    {"najdorf", "rnbqkb1r/1p2pppp/p2p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 6"},
    {"queen's gambit", "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4"},
    {"french", "rnbqkbnr/ppp2ppp/4p3/3p4/3PP3/8/PPP2PPP/RNBQKBNR w KQkq - 0 3"},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"italian castled", "r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1"},
    {"chigorin", "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - - 0 13"},
    {"hedgehog", "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 0 11"},
    {"pins", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
    {"open centre", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"},
    {"wac 1", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1"},
    {"wac 3", "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN b - - 0 1"},
    {"wac 4", "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1", QUICK},
    {"scholar's mate", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
     QUICK},
    {"hanging queen", "rnb1kbnr/pppp1ppp/8/4p1q1/3PP3/8/PPP2PPP/RNBQKBNR w KQkq - 0 3"},
    {"back rank", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", QUICK},
    {"rook ending", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", QUICK},
    {"wac 2", "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - 0 1", QUICK},
    {"rook and pawns", "8/5pk1/6p1/8/1R6/6P1/5PK1/r7 w - - 0 1", QUICK},
    {"pawn ending", "8/8/4k3/8/3PK3/8/8/8 w - - 0 1", QUICK},
    {"bishop ending", "8/3k4/2p1p3/1pPpPp2/1P1P1P2/3K4/4B3/8 w - - 0 1", QUICK},
    {"queen against rook", "8/8/8/3k4/8/8/2KQ4/7r w - - 0 1", QUICK},
};

// Shared by all bench searches: with another seed, signatures could not be compared with earlier
// ones.
constexpr unsigned BENCH_SEED = 20261221;
// benchCommand prints this limit as "2 s" in fixed text, so the two must be changed together.
constexpr double LEVEL_FIVE_TARGET_MS = 2000;

void printBenchRow(std::ostream& out, const char* name, const SearchRun& run) {
  // Both ratios fall back to 0 instead of dividing by zero. 50000 nodes in 250 ms give 50000 /
  // 0.25 = 200000 nodes per second; a peak of 6400000 bytes for them gives 128.0 bytes per node.
  const double perSecond = run.searchMs > 0 ? run.nodes / (run.searchMs / 1000) : 0;
  const double perNode = run.nodes > 0 ? double(run.peakBytes) / run.nodes : 0;
  // setw holds for one item only, while alignment, fixed and precision stay set on the stream.
  // That is why the precision is switched within the row and right alignment is restored at its
  // end. The widths must match those in printBenchHeader.
  out << std::left << std::setw(20) << name << std::right << std::setw(11) << run.nodes
      << std::setw(10) << std::fixed << std::setprecision(0) << run.searchMs << std::setw(12)
      << perSecond << std::setw(13) << run.peakBytes << std::setw(8) << std::setprecision(1)
      << perNode << std::setw(9) << run.disposeMs << "  " << std::setw(6) << std::left
      << (run.san.empty() ? "-" : run.san) << (run.levelFiveDone ? "" : " (level 5 not done)")
      << (run.outOfMemory ? " (memory cap)" : "") << std::right << "\n";
}

// Expands every node to `depth` plies, depth first, until the tree's memory
// cap stops it.
void expandUntilFull(MoveTree& tree, mnod* node, uint8_t colour, int depth) {
  // The flag is tested here and again in the loop, so once memory runs out every level of the
  // recursion returns without expanding more.
  if (depth == 0 || tree.outOfMemory) return;
  // This call gives the node the children that the loop below then visits, with the other colour
  // to move.
  tree.creareNivelTree(node, colour);
  for (uint16_t i = 0; i < node->childCount && !tree.outOfMemory; ++i)
    expandUntilFull(tree, node->children[i], static_cast<uint8_t>(1 - colour), depth - 1);
}

// The largest tree the cap allows, and how long freeing it takes.
void benchFullTree(std::ostream& out) {
  FenPosition position;
  std::string error;
  // Index 6 is the "kiwipete" entry of the suite, counting from 0.
  parseFen(BENCH_SUITE[6].fen, position, error);
  platform::seedRandom(BENCH_SEED);
  MoveTree tree;
  const auto start = std::chrono::steady_clock::now();
  // The tree is set up by hand instead of by a search: the root needs its board before it can be
  // expanded, and it is hung into the tree as its root.
  mnod* root = tree.creareNod();
  root->board = position.board;
  tree.root = root;
  expandUntilFull(tree, root, position.sideToMove, 6);
  const double buildMs = msSince(start);
  const auto freeStart = std::chrono::steady_clock::now();
  tree.Dispose(root, 0);
  const double freeMs = msSince(freeStart);
  // Both figures are read after Dispose, so they must remain totals that freeing does not lower.
  // Shifting right by 20 divides by 1048576, turning bytes into MiB.
  out << "tree at the memory cap: " << tree.nodesCreated << " nodes, " << (tree.peakBytes() >> 20)
      << " MiB, built in " << std::fixed << std::setprecision(0) << buildMs << " ms, freed in "
      << std::setprecision(1) << freeMs << " ms\n";
}

// A "Name:   N kB" figure of /proc/self/status in MiB; -1 where the system
// has no such file.
double statusMiB(const char* name) {
  std::ifstream status("/proc/self/status");
  const std::string key = std::string(name) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + key.size(), nullptr) / 1024;
  return -1;
}

// The process's memory after the searches, then as an idle engine holds it:
// the pool keeps what the engine keeps between moves and hands the rest back.
void printMemory(std::ostream& out) {
  const double peak = statusMiB("VmHWM"), busy = statusMiB("VmRSS");
  const size_t pooled = NodePool::idleBytes();
  const auto start = std::chrono::steady_clock::now();
  NodePool::keepIdleAtMost(TREE_IDLE_KEEP);
  const double trimMs = msSince(start);
  out << std::fixed << std::setprecision(0) << "memory: peak resident " << peak
      << " MiB; after the searches " << busy << " MiB resident, " << (pooled >> 20)
      << " MiB in the pool; idle " << statusMiB("VmRSS") << " MiB resident, "
      << (NodePool::idleBytes() >> 20) << " MiB in the pool (at most " << (TREE_IDLE_KEEP >> 20)
      << "), the rest handed back in " << std::setprecision(1) << trimMs << " ms\n";
}

} // namespace

int searchCommand(const Args& args, std::ostream& out, std::ostream& err) {
  FenPosition position;
  SearchOptions options;
  if (args.empty()) return err << SEARCH_USAGE, 2;
  // The FEN is checked first, so with several errors in the call it is the one reported.
  if (!readFen(args[0], position, err) || !readSearchOptions(args, options, err)) return 2;
  // A finished game is answered without starting a search, and counts as success. No legal move
  // while in check is mate, otherwise stalemate.
  if (!hasLegalMove(position.board, position.sideToMove)) {
    const ChessBoard& b = position.board;
    const bool mated = b.isCheck(position.sideToMove, b.kingSquare(position.sideToMove)) != 0;
    out << (mated ? "(none: checkmated)" : "(none: stalemated)") << "\n";
    return 0;
  }
  FILE* log = stderr;
  // fopen runs only when a path was given; otherwise the log stays on stderr. The file is opened
  // before the search, so a bad path is reported without waiting for it.
  if (!options.logPath.empty() && (log = std::fopen(options.logPath.c_str(), "w")) == nullptr)
    return err << "vornkel-dev: cannot write the log '" << options.logPath << "'\n", 2;
  SearchRun run;
  {
    // The inner block ends the redirection before the file is closed below, so debug_file does not
    // go on pointing at a closed file. `run` is declared outside because it is still needed
    // afterwards.
    LogTo redirect(log);
    const int64_t budget = options.budget < 0 ? UNLIMITED_MS : options.budget;
    run = runSearch(position, static_cast<unsigned>(options.seed), budget,
                    static_cast<int>(options.levelMax));
  }
  if (log != stderr) std::fclose(log);
  // The figures go to err and just the move to out, which keeps out free of times.
  err << "search: " << run.nodes << " nodes in " << static_cast<long long>(run.searchMs)
      << " ms, peak " << run.peakBytes << " bytes, freed in " << std::fixed << std::setprecision(1)
      << run.disposeMs << " ms" << (run.outOfMemory ? ", memory cap" : "") << "\n";
  out << (run.san.empty() ? "(none)" : run.san) << "\n";
  return 0;
}

namespace {

// One pass over the suite (its quick positions only, with `quickOnly`);
// prints a row per position when `rows` is set.
SearchRun benchPass(std::ostream& out, bool rows, bool quickOnly, int& withinTarget) {
  SearchRun total;
  // benchCommand passes the same variable to both passes; the reset makes it hold the count of the
  // latest one.
  withinTarget = 0;
  for (const BenchCase& c : BENCH_SUITE) {
    if (quickOnly && !c.quick) continue;
    FenPosition position;
    std::string error;
    parseFen(c.fen, position, error);
    // Lives for one turn of the loop, so no log file is set during the search and the former one
    // is back afterwards.
    LogTo silence(nullptr);
    const SearchRun run = runSearch(position, BENCH_SEED, UNLIMITED_MS, 5);
    if (rows) printBenchRow(out, c.name, run);
    total.nodes += run.nodes;
    total.searchMs += run.searchMs;
    total.disposeMs += run.disposeMs;
    // A sum of the peaks, not the highest one. Divided by the summed nodes in the total row, it
    // gives the bytes per node over the whole pass.
    total.peakBytes += run.peakBytes;
    // A search counts only if it finished level 5; exactly 2000 ms is still within the target.
    if (run.levelFiveDone && run.searchMs <= LEVEL_FIVE_TARGET_MS) ++withinTarget;
  }
  // Keeps printBenchRow from adding "(level 5 not done)" to a total row. The move stays empty and
  // is shown as "-".
  total.levelFiveDone = true;
  return total;
}

// Uses the column widths of printBenchRow: 20, 11, 10, 12, 13, 8 and 9.
void printBenchHeader(std::ostream& out) {
  out << std::left << std::setw(20) << "position" << std::right << std::setw(11) << "nodes"
      << std::setw(10) << "ms" << std::setw(12) << "nodes/s" << std::setw(13) << "peak bytes"
      << std::setw(8) << "B/node" << std::setw(9) << "free ms"
      << "  move\n";
}

struct BenchOptions {
  bool quick = false;
  bool fullTree = false;
};

// Both flags may be given together and in either order; anything else prints the usage and ends
// the command with status 2.
bool readBenchOptions(const Args& args, BenchOptions& options, std::ostream& err) {
  for (const std::string& arg : args) {
    if (arg == "--quick")
      options.quick = true;
    else if (arg == "--full-tree")
      options.fullTree = true;
    else
      return err << "usage: vornkel-dev bench [--quick] [--full-tree]\n", false;
  }
  return true;
}

} // namespace

// The whole suite is searched twice. The first pass maps the tree's memory
// for the first time (the pool keeps it, as the engine does from its second
// search on); the second pass is the one shown row by row. The quick bench
// searches its few positions once. The signature is the node count of the
// pass shown: the same on every run of one build, and changed by any change
// of the search's behaviour.
int benchCommand(const Args& args, std::ostream& out, std::ostream& err) {
  BenchOptions options;
  if (!readBenchOptions(args, options, err)) return 2;
  int withinTarget = 0;
  SearchRun cold;
  if (!options.quick) cold = benchPass(out, false, false, withinTarget);
  printBenchHeader(out);
  const SearchRun shown = benchPass(out, true, options.quick, withinTarget);
  printBenchRow(out, "total", shown);
  if (!options.quick) printBenchRow(out, "first pass total", cold);
  size_t searched = 0;
  for (const BenchCase& c : BENCH_SUITE) searched += !options.quick || c.quick;
  out << "level 5 within 2 s: " << withinTarget << " of " << searched << " positions\n";
  if (options.fullTree) benchFullTree(out);
  printMemory(out);
  out << "bench signature: " << shown.nodes << " nodes\n";
  return 0;
}
