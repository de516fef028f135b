// keys and book: making and reading the book's data files.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "Commands.h"
#include "board/MoveNotation.h"
#include "book-compiler/BookBuilder.h"
#include "book/Book.h"
#include "book/KeyFiles.h"
#include "platform/DebugLog.h"

namespace {

// Binary mode keeps the bytes as they are on disk, which a compiled book needs. In the returns of
// this file that write to `err`, the comma operator drops the stream and yields the value after
// it.
bool readFile(const std::string& name, std::string& content, std::ostream& err) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return err << "vornkel-dev: cannot read '" << name << "'\n", false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  content = buffer.str();
  return true;
}

bool writeFile(const std::string& name, const std::vector<uint8_t>& bytes, std::ostream& err) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing writes out what is still buffered, so a full disk may show only now; the stream has to
  // be tested after this, not before.
  out.close();
  if (out) return true;
  // A failed write can leave part of a book behind, which a later run might read as a whole one.
  std::remove(name.c_str());
  err << "vornkel-dev: cannot write '" << name << "'\n";
  return false;
}

// Takes "--name VALUE" or "--name" options off the front of args.
struct Options {
  // The defaults stand for options not given: the full length for a build, and no timing for a
  // probe. All subcommands share this struct, and each reads only its own fields.
  long long plies = book::MAX_PLIES;
  long long repeat = 0;
  bool trace = false;
  bool squares = false;
};

bool takeOptions(Args& args, Options& options, std::ostream& err) {
  // Only leading options are taken: the first argument without "--" ends the loop, so options must
  // come before the file names.
  while (!args.empty() && args[0].rfind("--", 0) == 0) {
    // The name is copied because the erase below shifts the arguments, and args[0] is then the
    // option's value.
    const std::string name = args[0];
    args.erase(args.begin());
    if (name == "--trace") {
      options.trace = true;
    } else if (name == "--squares") {
      options.squares = true;
    } else if ((name == "--plies" || name == "--repeat") && !args.empty()) {
      long long& value = name == "--plies" ? options.plies : options.repeat;
      // Skipping two characters drops the dashes, so readCount is given "plies" or "repeat" as the
      // name. A value missing at the end of the line leads to the error below instead.
      if (!readCount(args[0], name.c_str() + 2, value, err)) return false;
      args.erase(args.begin());
    } else {
      return err << "vornkel-dev: unknown or incomplete option '" << name << "'\n", false;
    }
  }
  return true;
}

bool readSource(const std::string& name, book::SourceText& source, bool& pgn, std::ostream& err) {
  std::string text, error;
  if (!readFile(name, text, err)) return false;
  // The choice of reader rests on both the file's name and its text, and is handed back because
  // buildBook needs it as well.
  pgn = book::looksLikePgn(name, text);
  const bool read =
      pgn ? book::readPgnSource(text, source, error) : book::readLineSource(text, source, error);
  if (!read) err << "vornkel-dev: " << name << ": " << error << "\n";
  return read;
}

int buildBook(const Args& args, const Options& options, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) return err << "usage: vornkel-dev book build [--plies N] SOURCE OUT\n", 2;
  // This also bounds the value before it is narrowed to an int below.
  if (options.plies < 1 || options.plies > book::MAX_PLIES)
    return err << "vornkel-dev: --plies must lie in 1.." << book::MAX_PLIES << "\n", 2;
  book::SourceText source;
  book::BuildOptions build;
  // The flag that says the source is PGN goes straight into cutLongGames, so it depends on the
  // source's format and not on an option. The call must therefore come before compileBook.
  if (!readSource(args[0], source, build.cutLongGames, err)) return 2;
  build.maxPlies = static_cast<int>(options.plies);
  book::BuildResult result;
  std::string error;
  if (!book::compileBook(source.lines, build, result, error))
    return err << "vornkel-dev: " << args[0] << ": " << error << "\n", 2;
  for (const std::string& note : source.notes) err << args[0] << ": " << note << "\n";
  for (const std::string& note : result.notes) err << args[0] << ": " << note << "\n";
  // Returns 1 when the output cannot be written, while wrong usage or an unusable source returns
  // 2.
  if (!writeFile(args[1], result.bytes, err)) return 1;
  // The record count takes two bytes to a record: 600 bytes are reported as 300 records.
  out << result.lines << " lines, " << result.bytes.size() / 2 << " records, "
      << result.bytes.size() << " bytes\n";
  return 0;
}

std::string squaresOf(const book::DecodedLine& line) {
  std::string text;
  for (const book::Record& record : line.records) {
    if (!text.empty()) text += ' ';
    const int from = book::fromSquare(record), to = book::toSquare(record);
    text += squareName(from) + squareName(to);
    // A '?' directly after the squares marks a move that the book holds but does not recommend.
    if (!book::isRecommended(record)) text += '?';
  }
  return text;
}

int dumpBook(const Args& args, const Options& options, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return err << "usage: vornkel-dev book dump [--squares] FILE\n", 2;
  std::string content;
  if (!readFile(args[0], content, err)) return 2;
  const std::vector<uint8_t> bytes(content.begin(), content.end());
  const book::DecodedBook decoded = book::decodeBook(bytes);
  size_t number = 0;
  for (const book::DecodedLine& line : decoded.lines) {
    ++number;
    out << (options.squares ? squaresOf(line) : book::formatLine(line.moves)) << "\n";
    // A line with a problem still has its decoded moves printed, and the dump goes on. Complaints
    // go to `err`, so `out` holds only the moves; the number counts from 1.
    if (!line.problem.empty())
      err << args[0] << ": line " << number << ", " << line.problem << "\n";
  }
  if (decoded.trailingBytes)
    err << args[0] << ": " << decoded.trailingBytes << " bytes at the end form no whole line\n";
  return 0;
}

// Median of N lookups in microseconds, on stderr.
void timeLookups(Book& book, const FenPosition& position, long long repeat, std::ostream& err) {
  std::vector<double> micros;
  // `repeat` must be at least 1, since the figures below are read from a list that would otherwise
  // be empty; probeBook calls this only then.
  for (long long i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    char* san = book.getNextMove(position.board, position.sideToMove);
    const auto end = std::chrono::steady_clock::now();
    // The caller owns the returned text. It is freed after the second clock reading, so that the
    // time covers the lookup alone.
    std::free(san);
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  // For an even count this is the upper of the two middle values: of 4 sorted times it takes index
  // 2, the third.
  err << "probe: " << repeat << " lookups, median " << micros[micros.size() / 2] << " us, min "
      << micros.front() << " us, max " << micros.back() << " us\n";
}

std::string candidateSan(const Book& book, int i, const FenPosition& position) {
  // The book keeps file and rank as single characters, so they are joined into a zero-terminated
  // text for squareOfText.
  const char fromText[3] = {book.candidateFromFile[i], book.candidateFromRank[i], '\0'};
  const char toText[3] = {book.candidateToFile[i], book.candidateToRank[i], '\0'};
  const int from = book::squareOfText(fromText), to = book::squareOfText(toText);
  const uint8_t kind = position.board.pieceAt(position.sideToMove, from);
  // An empty square is sorted out first, because the two calls below need a kind of piece. Both
  // failures come back as text in brackets, so the candidate still gets its row in the output.
  if (kind == NO_PIECE) return "(no piece)";
  if (!book::isPlayableBookMove(position.board, position.sideToMove, from, to, kind))
    return "(not legal)";
  char* text = book::sanOfBookMove(position.board, position.sideToMove, from, to, kind);
  std::string san = text != nullptr ? text : "?";
  std::free(text);
  return san;
}

// The engine, without its key files, tells its front end and stops; the tool
// says which files it missed in its own words first, and where it looked.
bool keyFilesFound(Book& book, std::ostream& err) {
  // The book has to be initialized before any lookup; a status other than 0 makes probeBook stop
  // with 1.
  book.INITIALIZE();
  if (book.status == 0) return true;
  err << "vornkel-dev: book probe needs the key files random1.bin and random2.bin (and the book "
         "mainbook.bin) in the working folder or beside the tool; build/engine/ holds them\n";
  return false;
}

int probeBook(const Args& args, const Options& options, std::ostream& out, std::ostream& err) {
  if (args.size() != 1)
    return err << "usage: vornkel-dev book probe [--repeat N] [--trace] FEN\n", 2;
  FenPosition position;
  // The position is read before the key files are looked for, so a bad FEN is reported even where
  // they are missing.
  if (!readFen(args[0], position, err)) return 2;
  auto book = std::make_unique<Book>();
  if (!keyFilesFound(*book, err)) return 1;
  // Timing comes before the trace is switched on, so writing the trace does not slow the measured
  // lookups.
  if (options.repeat > 0) timeLookups(*book, position, options.repeat, err);
  FILE* const savedLog = debug_file;
  if (options.trace) debug_file = stderr;
  char* san = book->getNextMove(position.board, position.sideToMove);
  // debug_file is shared with the engine's code, so the earlier value is put back right after the
  // one traced lookup.
  debug_file = savedLog;
  // The candidates are those left in the book by the lookup just made, so nothing may search again
  // before they are printed.
  for (int i = 0; i < book->candidateCount; ++i)
    out << book->candidateFromFile[i] << book->candidateFromRank[i] << "-"
        << book->candidateToFile[i] << book->candidateToRank[i] << " "
        << candidateSan(*book, i, position) << "\n";
  out << (san != nullptr ? san : "none") << "\n";
  std::free(san);
  return 0;
}

} // namespace

int keysCommand(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return err << "usage: vornkel-dev keys DIR\n", 2;
  std::string error;
  // Failing to write the keys returns 1; a wrong number of arguments returns 2.
  if (!book::writeKeyFiles(args[0], error)) return err << "vornkel-dev: " << error << "\n", 1;
  out << "wrote " << args[0] << "/random1.bin and " << args[0] << "/random2.bin\n";
  return 0;
}

int bookCommand(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return err << "usage: vornkel-dev book build|dump|probe ...\n", 2;
  Args rest(args.begin() + 1, args.end());
  Options options;
  // Options are taken off before the subcommand is looked at: "build --plies 20 SOURCE OUT" leaves
  // SOURCE and OUT in `rest`, which is why buildBook expects exactly two arguments. A bad option
  // is thus reported ahead of an unknown subcommand.
  if (!takeOptions(rest, options, err)) return 2;
  if (args[0] == "build") return buildBook(rest, options, out, err);
  if (args[0] == "dump") return dumpBook(rest, options, out, err);
  if (args[0] == "probe") return probeBook(rest, options, out, err);
  err << "vornkel-dev: unknown book subcommand '" << args[0] << "'\n";
  return 2;
}
