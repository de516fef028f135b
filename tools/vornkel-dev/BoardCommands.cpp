// perft, moves, apply and batch: the board's subcommands.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "Commands.h"
#include "board/LegalMoves.h"

namespace {

// getSANofMove returns a C string that has to be given back with free, so the text is copied into
// a std::string first. A null result becomes "?", which keeps the row in the output.
std::string sanOf(const ChessBoard& board, uint8_t colour, int from, int to, uint8_t piece) {
  char* text = board.getSANofMove(colour, from, to, piece);
  std::string san = text != nullptr ? text : "?";
  std::free(text);
  return san;
}

} // namespace

int perftCommand(const Args& args, std::ostream& out, std::ostream& err) {
  FenPosition position;
  long long depth = 0;
  if (args.size() != 2) return err << "usage: vornkel-dev perft FEN DEPTH\n", 2;
  if (!readFen(args[0], position, err) || !readCount(args[1], "DEPTH", depth, err)) return 2;
  // Each further ply multiplies the count, so the depth is bounded before any work starts. The
  // bound also keeps the later cast of depth to int in range.
  if (depth > 12) return err << "vornkel-dev: DEPTH above 12 would not finish\n", 2;

  const auto start = std::chrono::steady_clock::now();
  // Depth 0 counts the position itself as its one leaf. The test below then keeps perft from being
  // called with a depth of -1.
  uint64_t total = depth == 0 ? 1 : 0;
  const uint8_t side = position.sideToMove;
  if (depth > 0)
    forEachLegalMove<false>(
        position.board, side, [&](int from, int to, uint8_t piece, const ChessBoard& after) {
          // The move is already made on `after`, so the other side moves next and one ply less
          // remains: DEPTH 3 asks for depth 2 below each root move. The SAN is written from the
          // board before the move.
          const uint64_t leaves = perft(after, 1 - side, static_cast<int>(depth) - 1);
          out << sanOf(position.board, side, from, to, piece) << ": " << leaves << "\n";
          total += leaves;
          return true;
        });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out << "nodes " << total << "\n";
  // Times differ between runs, so they go to err and leave out the same for the same input.
  err << "perft " << depth << ": " << total << " leaves in "
      << static_cast<long long>(seconds * 1000) << " ms, "
      << static_cast<long long>(seconds > 0 ? total / seconds : 0) << " leaves/s\n";
  return 0;
}

int movesCommand(const Args& args, std::ostream& out, std::ostream& err) {
  FenPosition position;
  if (args.size() != 1) return err << "usage: vornkel-dev moves FEN\n", 2;
  if (!readFen(args[0], position, err)) return 2;
  const uint8_t side = position.sideToMove;
  forEachLegalMove<false>(position.board, side,
                          [&](int from, int to, uint8_t piece, const ChessBoard&) {
                            out << sanOf(position.board, side, from, to, piece) << "\n";
                            return true;
                          });
  return 0;
}

int applyCommand(const Args& args, std::ostream& out, std::ostream& err) {
  FenPosition position;
  if (args.empty()) return err << "usage: vornkel-dev apply FEN SAN...\n", 2;
  if (!readFen(args[0], position, err)) return 2;
  uint8_t side = position.sideToMove;
  for (size_t i = 1; i < args.size(); ++i) {
    // The board is changed in place, so each SAN is read in the position its predecessors left.
    // The colours alternate from the FEN's side to move.
    position.board.updateBoard(args[i].c_str(), side);
    side = 1 - side;
  }
  out << toFen(position.board, side) << "\n";
  return 0;
}

// Each line of standard input is one subcommand with its arguments,
// separated by tabs (a FEN holds blanks). Each answer ends with "end", so a
// test can drive many positions through one process.
int batchCommand(const Args& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) return err << "usage: vornkel-dev batch < COMMANDS\n", 2;
  for (std::string line; std::getline(std::cin, line);) {
    // Without this a row with Windows line ends would leave "3\r" as its last word, which
    // readCount rejects.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Args words;
    std::istringstream fields(line);
    for (std::string word; std::getline(fields, word, '\t');) words.push_back(word);
    // A nested batch would read the same standard input and swallow the commands that follow. An
    // empty row also gets an answer, so rows and answers stay in step.
    if (words.empty() || words[0] == "batch") {
      out << "error\nend\n";
      continue;
    }
    // Both streams are held back until the status is known. The complaint is passed on after a
    // failure only, so perft's timing does not appear in the answers.
    std::ostringstream answer, complaint;
    const int status =
        runCommand(words[0], Args(words.begin() + 1, words.end()), answer, complaint);
    out << answer.str();
    if (status != 0) out << "error " << complaint.str();
    // std::endl flushes, so a program that waits for this answer before it sends the next command
    // does not hang.
    out << "end" << std::endl;
  }
  return 0;
}
