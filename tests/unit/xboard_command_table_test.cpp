// The command table in the XBoard adapter's opening comment is what a
// newcomer reads first: its first column must name the adapter's own rules,
// all of them and in the order they are tried.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/Xboard.h"

namespace {

const char* const SOURCE = VORNKEL_XBOARD_SOURCE; // the adapter, named by the build

// The words of the first column of the comment's table: the rows between its
// second and third border lines, a row's first cell split at its blanks.
std::vector<std::string> wordsOfTheCommentTable(std::istream& source) {
  std::vector<std::string> words;
  int borders = 0;
  for (std::string line; std::getline(source, line) && borders < 3;) {
    if (line.rfind("//   +--", 0) == 0) ++borders;
    if (borders != 2 || line.rfind("//   | ", 0) != 0) continue;
    const size_t start = line.find('|') + 1;
    std::istringstream cell(line.substr(start, line.find('|', start) - start));
    for (std::string word; cell >> word;) words.push_back(word);
  }
  return words;
}

TEST(XboardCommandTable, TheCommentNamesEveryRuleInItsOrder) {
  std::ifstream source(SOURCE);
  ASSERT_TRUE(source) << SOURCE;
  const std::vector<std::string> documented = wordsOfTheCommentTable(source);
  EXPECT_EQ(documented, xboardCommandWords());
}

// The reading itself: a table that lost a row, or gained one, is told apart.
TEST(XboardCommandTable, TheReadingSeesOnlyTheTablesRows) {
  std::istringstream comment("//   +--+\n//   | head | x |\n//   +--+\n"
                             "//   | go       | whole |\n//   |          | more  |\n"
                             "//   | a b c                 |\n//   +--+\n//   | after |\n");
  EXPECT_EQ(wordsOfTheCommentTable(comment), (std::vector<std::string>{"go", "a", "b", "c"}));
}

} // namespace
