// How the records of a book file form lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/BookLines.h"
#include "case_name.h"

namespace {

using book::Record;
using Strings = std::vector<std::string>;

constexpr uint8_t END = book::LINE_END;
constexpr uint8_t LAST = book::LAST_ALTERNATIVE;

// A record for square `from` to square `to` with the from byte's flags.
Record r(int from, int to, uint8_t flags = 0) {
  // Squares run from 0 to 63 and fill the low six bits, the flags the two above: r(52, 36, END |
  // LAST) gives the bytes 0xF4 and 0x64. The casts are needed because | yields an int, which
  // braces refuse to narrow.
  return {static_cast<uint8_t>(from | flags), static_cast<uint8_t>(to | book::RECOMMENDED)};
}

// The completed lines as "from-to from-to ...".
Strings linesOf(const std::vector<Record>& records) {
  // One assembler serves the whole list, since a later line reuses the plies that an earlier one
  // left open.
  book::LineAssembler assembler;
  Strings lines;
  for (const Record& record : records) {
    // The plies are read only once add() reports a completed line; until then the record has just
    // extended it.
    if (!assembler.add(record)) continue;
    std::string line;
    for (int i = 0; i < assembler.length(); ++i) {
      if (i) line += ' ';
      line += std::to_string(book::fromSquare(assembler.plies()[i])) + "-" +
              std::to_string(book::toSquare(assembler.plies()[i]));
    }
    lines.push_back(line);
  }
  return lines;
}

struct LinesCase {
  const char* what;
  std::vector<Record> records;
  Strings lines;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.what; }

class Lines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(Lines, FormAsTheTreeSays) { EXPECT_EQ(linesOf(GetParam().records), GetParam().lines); }

// After a line ends, the next record replaces the deepest ply whose record lacks LAST, and the
// plies before it stay. In the deep case 1-18 replaces 6-21, 50-34 replaces 52-36, and 11-27 then
// goes back to the first ply. With no such ply left, a new tree begins.
INSTANTIATE_TEST_SUITE_P(
    Records, Lines,
    ::testing::Values(
        LinesCase{"one line", {r(12, 28), r(52, 36), r(6, 21, END)}, {"12-28 52-36 6-21"}},
        LinesCase{"the three-record example",
                  {r(12, 28), r(52, 36, END | LAST), r(11, 27, END | LAST)},
                  {"12-28 52-36", "11-27"}},
        LinesCase{"the example with e7-e5 not last",
                  {r(12, 28), r(52, 36, END), r(11, 27, END | LAST)},
                  {"12-28 52-36", "12-28 11-27"}},
        LinesCase{"a deep alternative and a step back of two",
                  {r(12, 28), r(52, 36), r(6, 21, END), r(1, 18, END | LAST), r(50, 34, END | LAST),
                   r(11, 27, END | LAST)},
                  {"12-28 52-36 6-21", "12-28 52-36 1-18", "12-28 50-34", "11-27"}},
        LinesCase{"line end alone is replaced by the next record",
                  {r(12, 28), r(52, 36, END), r(50, 34, END), r(44, 28, END | LAST)},
                  {"12-28 52-36", "12-28 50-34", "12-28 44-28"}},
        LinesCase{"trees one after the other",
                  {r(12, 28, END | LAST), r(11, 27, LAST), r(51, 35, END | LAST), r(10, 26, END)},
                  {"12-28", "11-27 51-35", "10-26"}},
        LinesCase{
            "an unfinished line is never completed", {r(12, 28, END | LAST), r(11, 27)}, {"12-28"}},
        LinesCase{"nothing at all", {}, {}}),
    NamedByWhat());

TEST(LongLines, TheFirstTwoHundredPliesStandForTheLine) {
  std::vector<Record> records;
  for (int i = 0; i < 250; ++i) records.push_back(r(i % 64, (i + 1) % 64, LAST));
  // Or-ing keeps LAST, so no ply of the long line stays open and the record after it must start a
  // new tree.
  records.back().from |= END;
  records.push_back(r(9, 17, END | LAST));
  book::LineAssembler assembler;
  int completed = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (!assembler.add(records[i])) continue;
    ++completed;
    if (i + 1 < records.size()) {
      EXPECT_EQ(assembler.length(), 200);
      // Record 199 has from square 7, while the final record, 249, has 57, so this shows that the
      // first 200 plies are kept.
      EXPECT_EQ(book::fromSquare(assembler.plies()[199]), 199 % 64);
    } else {
      EXPECT_EQ(assembler.length(), 1) << "the next line starts afresh";
    }
  }
  // Without this count the checks in the loop would pass unseen if no line were ever completed.
  EXPECT_EQ(completed, 2);
}

TEST(LongLines, AnotherAlternativePastThePliesIsDroppedToo) {
  std::vector<Record> records;
  for (int i = 0; i < 210; ++i) records.push_back(r(i % 64, (i + 1) % 64, LAST));
  // Assigning the byte afresh clears LAST, leaving ply 209 as the only open one.
  records.back().from = static_cast<uint8_t>((209 % 64) | END); // a sibling follows
  records.push_back(r(5, 6, END | LAST));                       // ply 209 again
  records.push_back(r(9, 17, END | LAST));                      // a new tree
  Strings lengths;
  book::LineAssembler assembler;
  for (const Record& record : records)
    if (assembler.add(record)) lengths.push_back(std::to_string(assembler.length()));
  // The second 200 shows that depth is tracked beyond the stored plies: had the open ply 209 been
  // forgotten, 5-6 would start a line of length 1.
  EXPECT_EQ(lengths, (Strings{"200", "200", "1"}));
}

} // namespace
