// Book::getNextMove: the engine's position as text, the trace in the debug
// log, book moves in SAN, and the cases where the book has nothing to play.
#include <unistd.h>

#include <sstream>

#include "book-compiler/BookBuilder.h"
#include "book_fixture.h"
#include "case_name.h"
#include "platform/DebugLog.h"

namespace {

using namespace book_test;

// The engine's position after SAN moves from the start, as the game loop
// keeps it (updateBoard keeps the castling flags current).
ChessBoard afterMoves(const std::string& moves) {
  ChessBoard board;
  board.InitializePieces();
  std::istringstream words(moves);
  uint8_t side = WHITE;
  // WHITE and BLACK have to be 0 and 1 for `1 - side` to switch between them. An empty text plays
  // nothing and leaves the start position.
  for (std::string san; words >> san; side = 1 - side) board.updateBoard(san.c_str(), side);
  return board;
}

// One line as records: the moves in SAN, then optionally a last move given
// by its squares (the book does not check it).
std::vector<book::Record> lineRecords(const std::string& moves, const char* from = nullptr,
                                      const char* to = nullptr) {
  std::vector<book::Record> records;
  book::LineWalk walk;
  std::istringstream words(moves);
  for (std::string san; words >> san;) {
    book::BookMove m;
    std::string error;
    EXPECT_EQ(walk.play(san, m, error), book::LineWalk::PLAYED) << san << ": " << error;
    // The walk turns each SAN word into squares and reports a misspelt or illegal move at once.
    // Each position of the line has a single move, so every record carries LAST in its from byte
    // and MARK in its to byte.
    records.push_back({static_cast<uint8_t>(m.from | LAST), static_cast<uint8_t>(m.to | MARK)});
  }
  if (from != nullptr) records.push_back(rec(from, to, MARK, LAST));
  // END goes on the final record only, after the optional extra move was added. `back()` needs at
  // least one record, so a caller must give a move or a pair of squares.
  records.back().from |= END;
  return records;
}

// The size test comes first because the subtraction would wrap around for a text shorter than the
// ending.
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Counts the words: "e4 e5" gives 2, so White is to move, and "e4" gives 1, so Black is. Must
// agree with the side that afterMoves() ends on.
uint8_t sideAfter(const std::string& moves) {
  std::istringstream words(moves);
  int n = 0;
  for (std::string san; words >> san;) ++n;
  return n % 2 == 0 ? WHITE : BLACK;
}

class NextMove : public BookDirectory {
protected:
  // The base fixture runs first, then the global debug_file is pointed at a temporary file, so
  // that everything getNextMove traces can be read back by log().
  void SetUp() override {
    BookDirectory::SetUp();
    log_ = std::tmpfile();
    ASSERT_NE(log_, nullptr);
    debug_file = log_;
  }
  void TearDown() override {
    // Cleared before the file is closed, so that no later trace writes to a closed stream.
    debug_file = nullptr;
    std::fclose(log_);
    BookDirectory::TearDown();
  }

  // Compiles book lines in the line notation into mainbook.bin.
  static void writeLines(const std::string& source) {
    book::SourceText text;
    std::string error;
    // A failed ASSERT returns from this helper only; the calling test goes on and then fails at
    // its lookup as well.
    ASSERT_TRUE(book::readLineSource(source, text, error)) << error;
    book::BuildResult result;
    ASSERT_TRUE(book::compileBook(text.lines, book::BuildOptions{}, result, error)) << error;
    writeBytes("mainbook.bin", result.bytes);
  }
  static void writeRecords(const std::vector<book::Record>& records) { writeBook(records); }

  // Text still in the buffer must go out before the truncation, or it would appear in the file
  // later. The rewind makes the next trace start at offset 0 instead of leaving a gap of zero
  // bytes.
  void clearLog() {
    std::fflush(log_);
    ASSERT_EQ(ftruncate(fileno(log_), 0), 0);
    std::rewind(log_);
  }
  // Reading to the end of the file also leaves the position there, so the next trace is appended.
  // The result therefore holds every trace since the last clearLog(), not just the latest one.
  std::string log() const {
    std::fflush(log_);
    std::rewind(log_);
    std::string text;
    for (int c; (c = std::fgetc(log_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

  // getNextMove after `moves` for their side to move; "null" for none.
  std::string move(const std::string& moves, int random = 0) {
    // fixedRandom replaces chance: the same value picks the same candidate each time. The returned
    // text is copied before it is freed, and freeing a null result does nothing.
    fixedRandom = random;
    char* san = book->getNextMove(afterMoves(moves), sideAfter(moves));
    const std::string text = san != nullptr ? san : "null";
    std::free(san);
    return text;
  }

private:
  FILE* log_ = nullptr;
};

// Pins the whole trace. Poz gives the from square as rank start and file: e2 is square 12, written
// 8-4. Piesa is the kind of piece on it, 0 for a pawn.
TEST_F(NextMove, TraceOfASuccessfulLookup) {
  writeLines("e4 e5\nd4 d5\n");
  EXPECT_EQ(move(""), "e4");
  EXPECT_EQ(log(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"
                   "Move: E2-E4\n"
                   "List:E2-E4 D2-D4 \n"
                   "\n"
                   "Poz:8-4\n"
                   "Piesa:0\n"
                   "SAN:e4\n");
}

// The same book gives e4 for the value 0. The value 9 lies beyond the first candidate's weight of
// 8, which ChoiceWeights checks in the table BOEKRND.
TEST_F(NextMove, SecondCandidateByTheRandomValue) {
  writeLines("e4 e5\nd4 d5\n");
  EXPECT_EQ(move("", 9), "d4");
  EXPECT_NE(log().find("Move: D2-D4\n"), std::string::npos);
}

TEST_F(NextMove, PositionTextForBlackAfterE4) {
  writeLines("e4 e5\n");
  EXPECT_EQ(move("e4"), "e5");
  EXPECT_STREQ(book->positionText, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
  // Everything behind the text must be zero up to the end of the array, not only the terminator.
  const size_t length = std::strlen(book->positionText);
  for (size_t i = length; i < sizeof book->positionText; ++i)
    ASSERT_EQ(book->positionText[i], 0) << i;
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // log begins with the text.
  EXPECT_EQ(log().rfind("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\nMove: E7-E5\n", 0),
            0u);
}

TEST_F(NextMove, PositionTextAlwaysSaysKQkq) {
  writeLines("e4 e5\n");
  const struct {
    const char* fen;
    uint8_t colour;
    const char* text;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", WHITE, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"},
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", BLACK, "4k3/8/8/8/8/8/8/4K3 b KQkq -"},
      {"8/8/8/8/8/8/8/8 w - - 0 1", WHITE, "8/8/8/8/8/8/8/8 w KQkq -"},
      {"rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2", BLACK,
       "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -"},
  };
  for (const auto& c : cases) {
    // None of these positions is in the one-line book, so there is no result to free; positionText
    // is filled all the same. The move counters of the FEN do not reach it.
    char* san = book->getNextMove(boardOf(c.fen), c.colour);
    EXPECT_EQ(san, nullptr) << c.fen;
    EXPECT_STREQ(book->positionText, c.text);
  }
}

// Castling has its own trace ending, "SAN: O-O" with a space and no line end, unlike "SAN:e4" with
// one. Poz:56-4 is the king on e8 and Poz:0-4 the king on e1.
TEST_F(NextMove, CastlingComesBackAsOO) {
  writeLines("e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d3 O-O\n"
             "d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 O-O-O O-O-O\n");
  EXPECT_EQ(move("e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d3"), "O-O");
  EXPECT_TRUE(endsWith(log(), "Poz:56-4\nPiesa:5\nSAN: O-O")) << log();
  EXPECT_EQ(move("d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7"), "O-O-O");
  // Needs the first lookup's trace still in the log: the next one starts with the placement text
  // r3kbnr, directly behind O-O.
  EXPECT_NE(log().find("SAN: O-Or3kbnr"), std::string::npos) << "no line end before the next trace";
  EXPECT_TRUE(endsWith(log(), "Poz:0-4\nPiesa:5\nSAN: O-O-O")) << log();
  clearLog();
  EXPECT_EQ(move("d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 O-O-O"), "O-O-O");
  EXPECT_TRUE(endsWith(log(), "Poz:56-4\nPiesa:5\nSAN: O-O-O")) << log();
}

// The squares are those of White's short castling, but a rook stands on e1. The piece decides:
// Piesa is 4 instead of 5, and the move is written as Rg1.
TEST_F(NextMove, RookFromE1ToG1IsNoCastling) {
  writeLines("e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6 Re1 O-O Kh1 d6 Rg1 Be6\n");
  EXPECT_EQ(move("e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6 Re1 O-O Kh1 d6"), "Rg1");
  EXPECT_TRUE(endsWith(log(), "Poz:0-4\nPiesa:4\nSAN:Rg1\n")) << log();
}

TEST_F(NextMove, EveryResultIsItsOwnHeapText) {
  writeLines("e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d3 O-O\n");
  const ChessBoard board = afterMoves("e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d3");
  char* first = book->getNextMove(board, BLACK);
  char* second = book->getNextMove(board, BLACK);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_STREQ(first, "O-O");
  first[0] = 'X'; // writable, and not shared
  EXPECT_STREQ(second, "O-O");
  std::free(first);
  std::free(second);
  // Repeats the check for an ordinary move, as castling and other moves end their traces
  // differently.
  char* a = book->getNextMove(afterMoves(""), WHITE);
  char* b = book->getNextMove(afterMoves(""), WHITE);
  EXPECT_NE(a, b);
  EXPECT_STREQ(a, "e4");
  std::free(a);
  std::free(b);
}

TEST_F(NextMove, TracesWithoutAMove) {
  EXPECT_EQ(move(""), "null"); // no book file
  EXPECT_EQ(log(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"
                   "Something went wrong, error-code 2\n\n");
  // The same Book object failed to find a file a moment ago and must now read this one, so a
  // missing book may not be remembered.
  writeLines("d4 d5\n");
  clearLog();
  EXPECT_EQ(move("e4"), "null"); // no line for the position
  EXPECT_EQ(log(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\nMove: -\nList:\n\n");
}

// A record whose from square holds the opponent's piece, or nothing.
TEST_F(NextMove, FromSquareWithoutTheEnginesPiece) {
  // The kind is traced whatever its colour: e7 is 48-4 and holds Black's pawn, hence 0. White is
  // to move, so the move is refused and no SAN line follows.
  writeRecords({rec("e7", "e5", MARK, END_LAST)});
  EXPECT_EQ(move(""), "null");
  EXPECT_EQ(log().substr(log().find("Poz")), "Poz:48-4\nPiesa:0\n");
}

TEST_F(NextMove, EmptyFromSquareIsPiece6) {
  writeRecords({rec("e3", "e4", MARK, END_LAST)});
  EXPECT_EQ(move(""), "null");
  EXPECT_EQ(log().substr(log().find("Poz")), "Poz:16-4\nPiesa:6\n");
}

// --- moves that are not legal in the engine's position ----------------------------

struct IllegalCase {
  const char* what;
  const char* line;      // the book's line, in SAN
  const char *from, *to; // and a last move that the book does not check
  const char* moves;     // how the engine's game got there
  const char* trace;     // the end of the trace
};

// gtest finds this by the argument's type, so it has to stay in the same namespace as IllegalCase.
void PrintTo(const IllegalCase& c, std::ostream* out) { *out << c.what; }

class NotLegal : public NextMove, public ::testing::WithParamInterface<IllegalCase> {};

// The records are written directly, without the line compiler, so that a last move breaking the
// rules can get into the book. Each trace lists the move and ends after Piesa, which shows it was
// found and then refused.
TEST_P(NotLegal, EndsTheBookPhase) {
  const IllegalCase& c = GetParam();
  writeRecords(lineRecords(c.line, c.from, c.to));
  EXPECT_EQ(move(c.moves), "null") << c.what;
  EXPECT_TRUE(endsWith(log(), c.trace)) << c.what << "\n" << log();
}

// The castling cases reach the book's placement by a detour. Since the position text says KQkq
// regardless, the lookup still finds the castling move, and only the engine's own flags can refuse
// it.
INSTANTIATE_TEST_SUITE_P(
    Book, NotLegal,
    ::testing::Values(IllegalCase{"castling after the king went out and back",
                                  "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6", nullptr, nullptr,
                                  "e4 e5 Nf3 Nc6 Bc4 Bc5 Ke2 Nf6 Ke1 Ng8",
                                  "List:E1-G1 \n\nPoz:0-4\nPiesa:5\n"},
                      IllegalCase{"castling after the rook went out and back",
                                  "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6", nullptr, nullptr,
                                  "e4 e5 Nf3 Nc6 Bc4 Bc5 Rg1 Nf6 Rh1 Ng8",
                                  "List:E1-G1 \n\nPoz:0-4\nPiesa:5\n"},
                      IllegalCase{"black castling long after the king moved",
                                  "d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 e3 O-O-O", nullptr, nullptr,
                                  "d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 Nb1 Kd8 Nc3 Ke8 e3",
                                  "List:E8-C8 \n\nPoz:56-4\nPiesa:5\n"},
                      IllegalCase{"a pinned pawn", "e4 e5 Bb5", "d7", "d6", "e4 e5 Bb5",
                                  "List:D7-D6 \n\nPoz:48-3\nPiesa:0\n"},
                      IllegalCase{"a king stepping into check", "e4 e6 e5 Ke7 d4", "e7", "f6",
                                  "e4 e6 e5 Ke7 d4", "List:E7-F6 \n\nPoz:48-4\nPiesa:5\n"},
                      IllegalCase{"a knight's move for a bishop", "e4 e5", "f1", "e3", "e4 e5",
                                  "List:F1-E3 \n\nPoz:0-5\nPiesa:2\n"},
                      IllegalCase{"a pawn taking nothing", "e4 e5", "d2", "e3", "e4 e5",
                                  "List:D2-E3 \n\nPoz:8-3\nPiesa:0\n"}),
    NamedByWhat());

// The counterpart to the refused castlings: another move order, but king and rook never moved, so
// the move must come through.
TEST_F(NextMove, LegalCastlingAfterATransposition) {
  writeLines("e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6\n");
  EXPECT_EQ(move("Nf3 Nc6 e4 e5 Bc4 Bc5"), "O-O");
}

// The target square is empty in both captures, d6 for White and d3 for Black; the enemy pawn
// stands beside the capturing one.
TEST_F(NextMove, EnPassantIsLetThrough) {
  writeLines("e4 a6 e5 d5 exd6 cxd6\n"
             "a3 e5 a4 e4 d4 exd3\n");
  EXPECT_EQ(move("e4 a6 e5 d5"), "exd6");
  EXPECT_EQ(move("a3 e5 a4 e4 d4"), "exd3");
  ChessBoard board = afterMoves("e4 a6 e5 d5");
  board.updateBoard("exd6", WHITE);
  EXPECT_EQ(board.pieceAt(BLACK, square("d5")), NO_PIECE); // taken en passant
  EXPECT_EQ(board.pieceAt(WHITE, square("d6")), PAWN);
}

// The kind is an argument of its own: g1 to f3 passes as a knight's move and fails as a bishop's.
// Castling to c1 fails with b1, c1 and d1 still occupied.
TEST_F(NextMove, PlayableBookMoves) {
  const ChessBoard start = afterMoves("");
  const struct {
    const char* moves;
    const char *from, *to;
    uint8_t kind;
    bool playable;
  } cases[] = {
      {"", "e2", "e4", PAWN, true},
      {"", "e2", "e5", PAWN, false},
      {"", "g1", "f3", KNIGHT, true},
      {"", "g1", "f3", BISHOP, false},
      {"e4 e5 Nf3 Nc6 Bc4 Bc5", "e1", "g1", KING, true},
      {"e4 e5 Nf3 Nc6 Bc4 Bc5", "e1", "c1", KING, false},
      {"e4 a6 e5 d5", "e5", "d6", PAWN, true},
      {"e4 a6 e5 d5", "e5", "f6", PAWN, false}, // no pawn beside on f5
      {"e4 d5", "e4", "d5", PAWN, true},
  };
  for (const auto& c : cases) {
    const ChessBoard board = c.moves[0] ? afterMoves(c.moves) : start;
    EXPECT_EQ(
        book::isPlayableBookMove(board, sideAfter(c.moves), square(c.from), square(c.to), c.kind),
        c.playable)
        << c.moves << ": " << c.from << c.to;
  }
}

// --- missing key files --------------------------------------------------------------

class MissingKeys : public NextMove, public ::testing::WithParamInterface<const char*> {};

// A file that cannot be opened gives an empty text, which then fails the comparison.
std::string fileText(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_P(MissingKeys, EndTheEngineWithStatus1) {
  const std::string what = GetParam();
  if (what == "random1.bin" || what == "random2.bin") std::remove(what.c_str());
  // A key file that exists but is too short must end the engine just like a missing one.
  if (what == "short") std::ofstream("random2.bin", std::ios::trunc) << "only a few bytes";
  if (what == "both, with a book") {
    writeLines("e4 e5\n");
    std::remove("random1.bin");
    std::remove("random2.bin");
  }
  // The block runs in a child process, so the exit and the redirected stdout do not touch the test
  // program. The pattern is matched against the child's stderr; the log and stdout are read from
  // their files afterwards.
  EXPECT_EXIT(
      {
        debug_file = std::fopen("log.txt", "w");
        if (std::freopen("stdout.txt", "w", stdout) == nullptr) std::abort();
        Book b;
        b.getNextMove(afterMoves(""), WHITE);
      },
      ::testing::ExitedWithCode(1),
      "^Missing obliged file\\(s\\) RANDOM1\\.BIN and/or RANDOM2\\.BIN\n$");
  EXPECT_EQ(fileText("log.txt"), "Missing obliged file(s) RANDOM1.BIN and/or RANDOM2.BIN");
  EXPECT_EQ(fileText("stdout.txt"),
            "tellusererror Missing obliged file(s) RANDOM1.BIN and/or RANDOM2.BIN\n");
}

INSTANTIATE_TEST_SUITE_P(Files, MissingKeys,
                         ::testing::Values("random1.bin", "random2.bin", "short",
                                           "both, with a book"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           // gtest accepts only letters, digits and underscores here, so
                           // "random1.bin" becomes random1bin. The names must also stay distinct.
                           std::string name;
                           for (const char* p = param.param; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

} // namespace
