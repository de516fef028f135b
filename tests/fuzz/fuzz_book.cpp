// The opening book on arbitrary book files, in two ways chosen by the
// input's first byte:
//  - FIND_OPENING on an arbitrary position text (all 200 bytes of it, with
//    or without a terminator) against the book file that the rest of the
//    input makes: the status, the candidates and the choice must stay
//    within their tables and their meaning;
//  - getNextMove on a position reached by legal play (the next bytes pick
//    the moves) with that book file: whatever the file says, the move
//    returned is one of the engine's legal moves (or the book's en passant).
// The key files are the project's own, written once into a scratch folder
// that is the working directory while an input runs (libFuzzer keeps its
// corpus and findings in the folder it was started in).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/LegalMoves.h"
#include "board/SlidingAttacks.h"
#include "book/Book.h"
#include "book/KeyFiles.h"
#include "platform/DebugLog.h"

namespace {

std::unique_ptr<book::KeyTables> keys;
// In memory where the system offers it: every input writes a book file.
char folder[64] = "";
int startFolder = -1; // where the fuzzer was started

void removeFolder() {
  for (const char* name : {"random1.bin", "random2.bin", "mainbook.bin"})
    std::remove((std::string(folder) + "/" + name).c_str());
  rmdir(folder);
}

int fixedRandom = 0;
int randomFromInput() { return fixedRandom; }

void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void writeBookFile(const uint8_t* data, size_t size) {
  FILE* file = std::fopen("mainbook.bin", "wb");
  if (file == nullptr) fail("cannot write mainbook.bin");
  if (size > 0 && std::fwrite(data, 1, size, file) != size) fail("cannot write mainbook.bin");
  std::fclose(file);
}

bool isSquareText(const char* text) {
  return text[0] >= 'A' && text[0] <= 'H' && text[1] >= '1' && text[1] <= '8' && text[2] == '\0';
}

void checkLookup(const Book& b) {
  if (b.status != 0 && b.status != 3) fail("status is neither 0 nor 3");
  if (b.candidateCount < 0 || b.candidateCount > book::MAX_CANDIDATES)
    fail("candidate count outside the tables");
  std::set<std::string> seen;
  for (int i = 0; i < b.candidateCount; ++i) {
    const char from[3] = {b.candidateFromFile[i], b.candidateFromRank[i], '\0'};
    const char to[3] = {b.candidateToFile[i], b.candidateToRank[i], '\0'};
    if (!isSquareText(from) || !isSquareText(to)) fail("a candidate names no square");
    if (!seen.insert(std::string(from) + to).second) fail("a candidate is listed twice");
  }
  const bool chosen = b.moveFromText[0] != '\0';
  if (chosen != (b.status == 0 && b.candidateCount > 0)) fail("a choice without candidates");
  if (!chosen) {
    if (b.moveToText[0] != '\0') fail("a to square without a from square");
    return;
  }
  if (!isSquareText(b.moveFromText) || !isSquareText(b.moveToText)) fail("the choice is no move");
  if (!seen.count(std::string(b.moveFromText) + b.moveToText)) fail("the choice is no candidate");
}

void lookUpText(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t textLength = data[1] > 200 ? 200 : data[1];
  fixedRandom = data[0] >> 1;
  data += 2, size -= 2;
  if (textLength > size) return;
  auto b = std::make_unique<Book>();
  std::memcpy(b->random1, keys->random1, sizeof b->random1);
  std::memcpy(b->random2, keys->random2, sizeof b->random2);
  std::strcpy(b->bookFileName, "mainbook.bin");
  std::memset(b->positionText, 0, sizeof b->positionText);
  std::memcpy(b->positionText, data, textLength);
  writeBookFile(data + textLength, size - textLength);
  b->FIND_OPENING();
  checkLookup(*b);
}

// Every SAN text the book may play for colour: the legal moves, and the
// pawn's diagonal step onto an empty square beside an enemy pawn.
std::set<std::string> playableTexts(const ChessBoard& board, uint8_t colour) {
  std::set<std::string> texts;
  auto add = [&](char* san) {
    if (san == nullptr) fail("no SAN text");
    texts.insert(san);
    std::free(san);
  };
  forEachLegalMove<false>(board, colour, [&](int from, int to, uint8_t piece, const ChessBoard&) {
    if (from == CASTLE_KING_SIDE) return texts.insert("O-O"), true;
    if (from == CASTLE_QUEEN_SIDE) return texts.insert("O-O-O"), true;
    add(board.getSANofMove(colour, from, to, piece));
    return true;
  });
  const int forward = colour == WHITE ? 8 : -8;
  for (uint64_t pawns = board.board(colour, PAWN); pawns; pawns &= pawns - 1) {
    const int from = Tools::bitScan(pawns);
    for (int side : {-1, 1}) {
      const int file = from % 8 + side, to = from + forward + side;
      if (file < 0 || file > 7 || to < 0 || to > 63) continue;
      if (board.getAllBoard() & board_detail::bit(to)) continue;
      if (!(board.board(1 - colour, PAWN) & board_detail::bit(from + side))) continue;
      add(board.getSANofMove(colour, from, to, PAWN));
    }
  }
  return texts;
}

void askForNextMove(const uint8_t* data, size_t size) {
  if (size < 2) return;
  fixedRandom = data[0] >> 1;
  const size_t plies = data[1] % 24;
  data += 2, size -= 2;
  if (plies > size) return;
  ChessBoard board;
  board.InitializePieces();
  uint8_t colour = WHITE;
  for (size_t ply = 0; ply < plies; ++ply) {
    std::vector<ChessBoard> next;
    forEachLegalMove<false>(board, colour, [&](int, int, uint8_t, const ChessBoard& after) {
      next.push_back(after);
      return true;
    });
    if (next.empty()) break;
    board = next[data[ply] % next.size()];
    colour = 1 - colour;
  }
  writeBookFile(data + plies, size - plies);
  auto b = std::make_unique<Book>();
  char* san = b->getNextMove(board, colour);
  checkLookup(*b);
  if (san == nullptr) return;
  const std::set<std::string> texts = playableTexts(board, colour);
  if (!texts.count(san)) {
    std::fprintf(stderr, "the book played %s, not a move of this position\n", san);
    std::abort();
  }
  std::free(san);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sliding::initTables();
  std::strcpy(folder, access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  std::strcat(folder, "/vornkel-fuzz-book-XXXXXX");
  startFolder = open(".", O_RDONLY | O_DIRECTORY);
  if (startFolder < 0 || mkdtemp(folder) == nullptr || chdir(folder) != 0)
    fail("no scratch folder");
  std::atexit(removeFolder);
  keys = std::make_unique<book::KeyTables>();
  book::makeKeyTables(*keys);
  std::string error;
  if (!book::writeKeyFiles(".", error)) fail(error.c_str());
  book::randomSource = randomFromInput;
  debug_file = std::fopen("/dev/null", "w"); // the trace is written, and goes nowhere
  if (fchdir(startFolder) != 0) fail("cannot go back to the start folder");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (chdir(folder) != 0) fail("cannot enter the scratch folder");
  if (data[0] & 1)
    askForNextMove(data, size);
  else
    lookUpText(data, size);
  if (fchdir(startFolder) != 0) fail("cannot go back to the start folder");
  return 0;
}
