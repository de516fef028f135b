// Small helpers shared by the unit tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "board/ChessBoard.h"
#include "board/Fen.h"
#include "platform/DebugLog.h"

inline uint64_t sq(const char* name) { return 1ULL << ((name[0] - 'a') + 8 * (name[1] - '1')); }
inline int at(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }
inline std::string squareName(int square) {
  return {static_cast<char>('a' + square % 8), static_cast<char>('1' + square / 8)};
}

// A set of squares from names separated by blanks: "a1 b3 h8".
inline uint64_t squares(const std::string& names) {
  uint64_t set = 0;
  for (size_t i = 0; i + 1 < names.size(); ++i)
    if (names[i] >= 'a' && names[i] <= 'h' && names[i + 1] >= '1' && names[i + 1] <= '8')
      set |= sq(names.c_str() + i), ++i;
  return set;
}

inline ChessBoard boardOf(const std::string& fen) {
  FenPosition position;
  std::string error;
  EXPECT_TRUE(parseFen(fen, position, error)) << fen << ": " << error;
  return position.board;
}

inline ChessBoard startBoard() {
  ChessBoard b;
  b.InitializePieces();
  return b;
}

// The position seen from the other side: ranks reversed and colours
// swapped (a white pawn on e2 becomes a black pawn on e7). The flags are
// kept as they are.
inline ChessBoard mirroredBoard(const ChessBoard& b) {
  ChessBoard mirrored = b;
  for (uint8_t colour = BLACK; colour <= WHITE; ++colour)
    for (uint8_t piece = PAWN; piece < PIECE_KINDS; ++piece) {
      uint64_t flipped = 0;
      for (uint64_t set = b.board(colour, piece); set; set &= set - 1)
        flipped |= 1ULL << (Tools::bitScan(set) ^ 56);
      mirrored.board(static_cast<uint8_t>(1 - colour), piece) = flipped;
    }
  return mirrored;
}

// Takes SAN text from the engine and frees it.
inline std::string take(char* text) {
  std::string s = text != nullptr ? text : "(null)";
  std::free(text);
  return s;
}

// Collects what is written to the debug log while it lives.
class LogCapture {
public:
  LogCapture() : previous(debug_file), file(std::tmpfile()) { debug_file = file; }
  ~LogCapture() {
    debug_file = previous;
    if (file) std::fclose(file);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::string text() {
    std::fflush(file);
    std::string all;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) all += static_cast<char>(c);
    return all;
  }

private:
  FILE* previous;
  FILE* file;
};

// A scratch folder for one test, gone at its end.
class ScratchFolder {
public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vornkel-unit-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path path;
};

inline std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
