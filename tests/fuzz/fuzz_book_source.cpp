// The developer tool's book sources on arbitrary text, read as `book build`
// reads them: the line notation or PGN (the first byte picks the file name's
// extension, the text may still look like PGN), then compiled. A refusal
// must say why; a book that compiles must read back (`book dump`) into lines
// that name no missing piece, one per leaf, and those lines written in the
// line notation must build the very same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/SlidingAttacks.h"
#include "book-compiler/BookBuilder.h"
#include "book-compiler/BookSource.h"

namespace {

void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sliding::initTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string name = data[0] & 1 ? "games.pgn" : "lines.txt";
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  book::SourceText source;
  std::string error;
  const bool pgn = book::looksLikePgn(name, text);
  const bool read =
      pgn ? book::readPgnSource(text, source, error) : book::readLineSource(text, source, error);
  if (!read) {
    if (error.empty()) fail("a source refused without a reason", text);
    return 0;
  }
  book::BuildOptions options;
  options.cutLongGames = pgn;
  if (data[0] & 2) options.maxPlies = 1 + (data[0] >> 2);
  book::BuildResult built;
  if (!book::compileBook(source.lines, options, built, error)) {
    if (error.empty()) fail("a book refused without a reason", text);
    return 0;
  }
  if (built.bytes.size() % 2 != 0) fail("half a record", text);

  const book::DecodedBook decoded = book::decodeBook(built.bytes);
  if (decoded.trailingBytes != 0) fail("bytes after the last line", text);
  if (static_cast<int>(decoded.lines.size()) != built.lines) fail("not one line per leaf", text);
  std::string again;
  for (const book::DecodedLine& line : decoded.lines) {
    if (!line.problem.empty()) fail(line.problem.c_str(), text);
    if (line.moves.size() > static_cast<size_t>(options.maxPlies)) fail("a line too long", text);
    again += book::formatLine(line.moves) + "\n";
  }

  book::SourceText dumped;
  if (!book::readLineSource(again, dumped, error)) fail("the dump cannot be read", again);
  book::BuildResult rebuilt;
  if (!book::compileBook(dumped.lines, book::BuildOptions(), rebuilt, error))
    fail(("the dump does not build: " + error).c_str(), again);
  if (rebuilt.bytes != built.bytes) fail("the dump builds other bytes", text + "\n--\n" + again);
  return 0;
}
