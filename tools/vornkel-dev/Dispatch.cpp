/*
 * Maps a subcommand's name to its function through one table, and supplies argument readers that
 * subcommands share. runCommand hands the arguments and both streams to the entry whose name
 * matches and returns that function's status unchanged. The help entry prints the same table, so
 * adding a row makes a subcommand both runnable and listed.
 */
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "Commands.h"

namespace {

// Declared ahead because the table needs its address while its body loops over the table.
int helpCommand(const Args& args, std::ostream& out, std::ostream& err);

// A usage text with further lines indents them itself, since helpCommand indents just the first.
const Command COMMANDS[] = {
    {"perft", "perft FEN DEPTH      leaves of the legal move generation, per root move",
     perftCommand},
    {"moves", "moves FEN            every legal move in generation order, in SAN", movesCommand},
    {"apply", "apply FEN SAN...     applies the moves in turn, prints the FEN", applyCommand},
    {"batch",
     "batch                runs tab-separated subcommands from stdin, each answer ended by 'end'",
     batchCommand},
    {"search",
     "search FEN OPTIONS   the engine's search; --seed N --budget MS --level-max 4|5 --log FILE",
     searchCommand},
    {"bench", "bench                searches a fixed suite to level 5, prints speed and memory",
     benchCommand},
    {"keys", "keys DIR             writes the key files random1.bin and random2.bin into DIR",
     keysCommand},
    {"book",
     "book build [--plies N] SOURCE OUT   compiles opening lines (own notation or PGN)\n"
     "  book dump [--squares] FILE          the lines of a book file, one per row\n"
     "  book probe [--repeat N] [--trace] FEN   the book's candidates and choice",
     bookCommand},
    {"report",
     "report LOG [--pgn GAME.pgn] [-o FILE.html]   a game's debug log as one HTML page\n"
     "  report --match DIR [-o FILE.html]          scripts/match's games: an index and a page each",
     reportCommand},
    {"help", "help                 this list", helpCommand},
};

int helpCommand(const Args&, std::ostream& out, std::ostream&) {
  out << "vornkel-dev subcommands:\n";
  for (const Command& command : COMMANDS) out << "  " << command.usage << "\n";
  return 0;
}

} // namespace

int runCommand(const std::string& name, const Args& args, std::ostream& out, std::ostream& err) {
  for (const Command& command : COMMANDS)
    if (name == command.name) return command.run(args, out, err);
  err << "vornkel-dev: unknown subcommand '" << name << "'\n";
  return 2;
}

// A position the tool can search or play in: besides a well-formed FEN, the
// side that has just moved must not have left its king attacked (the move
// generation would otherwise take that king).
bool readFen(const std::string& text, FenPosition& position, std::ostream& err) {
  std::string error;
  if (parseFen(text, position, error)) {
    // Colours are 0 and 1, so this is the side that has just moved.
    const uint8_t waiting = 1 - position.sideToMove;
    const ChessBoard& b = position.board;
    // A position without that king passes here, before kingSquare is asked for it.
    if (!b.board(waiting, KING) || !b.isCheck(waiting, b.kingSquare(waiting))) return true;
    error = "the side not on move is in check";
  }
  err << "vornkel-dev: bad FEN '" << text << "': " << error << "\n";
  return false;
}

bool readCount(const std::string& text, const char* what, long long& value, std::ostream& err) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would reject
  // a good number.
  errno = 0;
  value = std::strtoll(text.c_str(), &end, 10);
  // "12x" stops at 'x' and "-1" fails on its sign; `value` is overwritten even then.
  if (text.empty() || *end != '\0' || errno != 0 || value < 0) {
    err << "vornkel-dev: " << what << " must be a whole number >= 0, not '" << text << "'\n";
    return false;
  }
  return true;
}
