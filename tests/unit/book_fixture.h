// Shared by the book tests: a fresh working directory with the project's
// key files, tiny book files written record by record, and a Book that
// lives on the heap (it holds two 4.5 KB key tables).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/Fen.h"
#include "book/Book.h"
#include "book/BookLines.h"
#include "book/KeyFiles.h"

namespace book_test {

// A record from square names: rec("e2", "e4", RECOMMENDED), flags on the
// from byte as a separate argument.
inline int square(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

inline book::Record rec(const char* from, const char* to, uint8_t toMark = book::RECOMMENDED,
                        uint8_t fromFlags = 0) {
  return {static_cast<uint8_t>(square(from) | fromFlags),
          static_cast<uint8_t>(square(to) | toMark)};
}

constexpr uint8_t END = book::LINE_END;
constexpr uint8_t LAST = book::LAST_ALTERNATIVE;
constexpr uint8_t END_LAST = book::LINE_END | book::LAST_ALTERNATIVE;
constexpr uint8_t MARK = book::RECOMMENDED;
constexpr uint8_t NONE = 0;

inline const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The random value a lookup draws; tests set it before each lookup.
inline int fixedRandom = 0;
inline int fixedSource() { return fixedRandom; }

inline ChessBoard boardOf(const std::string& fen) {
  FenPosition position;
  std::string error;
  EXPECT_TRUE(parseFen(fen, position, error)) << fen << ": " << error;
  return position.board;
}

class BookDirectory : public ::testing::Test {
protected:
  void SetUp() override {
    original_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "vornkel-book-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    std::filesystem::current_path(directory_);
    std::string error;
    ASSERT_TRUE(book::writeKeyFiles(".", error)) << error;
    book = std::make_unique<Book>();
    savedSource_ = book::randomSource;
    book::randomSource = fixedSource;
    fixedRandom = 0;
  }
  void TearDown() override {
    book::randomSource = savedSource_;
    std::filesystem::current_path(original_);
    std::filesystem::remove_all(directory_);
  }

  static void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  static void writeBook(const std::vector<book::Record>& records) {
    std::vector<uint8_t> bytes;
    for (const book::Record& r : records) bytes.push_back(r.from), bytes.push_back(r.to);
    writeBytes("mainbook.bin", bytes);
  }

  // INITIALIZE, the position text, FIND_OPENING.
  void lookUp(const std::string& positionText, int random = 0) {
    fixedRandom = random;
    book->INITIALIZE();
    ASSERT_EQ(book->status, 0);
    std::memset(book->positionText, 0, sizeof book->positionText);
    positionText.copy(book->positionText, sizeof book->positionText - 1);
    book->FIND_OPENING();
  }

  std::vector<std::string> candidates() const {
    std::vector<std::string> list;
    for (int i = 0; i < book->candidateCount; ++i)
      list.push_back(std::string{book->candidateFromFile[i], book->candidateFromRank[i], '-',
                                 book->candidateToFile[i], book->candidateToRank[i]});
    return list;
  }
  std::string chosen() const {
    return std::string(book->moveFromText) + "-" + std::string(book->moveToText);
  }

  std::unique_ptr<Book> book;

private:
  std::filesystem::path original_;
  std::string directory_;
  book::RandomSource savedSource_ = nullptr;
};

} // namespace book_test
