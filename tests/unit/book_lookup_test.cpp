// The lookup: key files, the records of a book file, the replay of its
// lines on the book's board, the candidates and the weighted choice.
#include <dirent.h>

#include "book_fixture.h"
#include "case_name.h"

namespace {

using namespace book_test;
using book::Record;
using Strings = std::vector<std::string>;

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const char* const AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -";
const char* const AFTER_D4 = "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq -";
const char* const AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -";

int openDescriptors() {
  int n = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (readdir(dir) != nullptr) ++n;
  closedir(dir);
  return n;
}

// --- key files ----------------------------------------------------------------

class KeyFiles : public BookDirectory {};

TEST_F(KeyFiles, ReadAsLittleEndianNumbers) {
  auto tables = std::make_unique<book::KeyTables>();
  book::makeKeyTables(*tables);
  book->INITIALIZE();
  ASSERT_EQ(book->status, 0);
  EXPECT_STREQ(book->bookFileName, "mainbook.bin");
  for (int i = 0; i < book::KEY_ENTRIES; ++i) {
    ASSERT_EQ(book->random1[i], tables->random1[i]) << i;
    ASSERT_EQ(book->random2[i], tables->random2[i]) << i;
  }
  std::ifstream in("random1.bin", std::ios::binary);
  unsigned char first[4];
  in.read(reinterpret_cast<char*>(first), 4);
  EXPECT_EQ(first[0], tables->random1[0] & 0xFF);
  EXPECT_EQ(first[3], tables->random1[0] >> 24);
}

TEST_F(KeyFiles, MissingOrShortFileIsRefused) {
  std::string content;
  {
    std::ifstream in("random1.bin", std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_EQ(content.size(), 4480u);
  const struct {
    const char* file;
    size_t size; // 0: removed
    int status;
  } cases[] = {{"random1.bin", 0, 1},    {"random2.bin", 0, 1},   {"random1.bin", 4479, 1},
               {"random2.bin", 4476, 1}, {"random2.bin", 100, 1}, {"random1.bin", 4480, 0},
               {"random2.bin", 5000, 0}};
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(book::writeKeyFiles(".", error));
    if (c.size == 0) {
      std::remove(c.file);
    } else {
      std::string bytes = content;
      bytes.resize(c.size, 'x');
      std::ofstream(c.file, std::ios::binary | std::ios::trunc) << bytes;
    }
    book->INITIALIZE();
    EXPECT_EQ(book->status, c.status) << c.file << " of " << c.size << " bytes";
  }
}

// --- the three-record book --------------------------------------------------

struct LookupCase {
  const char* what;
  std::vector<Record> records;
  const char* position;
  Strings expected;
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.what; }

class Lookup : public BookDirectory, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(Lookup, OffersTheCandidatesOfTheFirstMatchingPositions) {
  const LookupCase& c = GetParam();
  writeBook(c.records);
  lookUp(c.position);
  EXPECT_EQ(book->status, 0);
  EXPECT_EQ(candidates(), c.expected);
  if (!c.expected.empty())
    EXPECT_EQ(chosen(), c.expected[0]); // r = 0: the first
  else
    EXPECT_STREQ(book->moveFromText, "");
}

// e2-e4 marked; e7-e5 marked, last alternative, line end; d2-d4 unmarked,
// last alternative, line end.
const std::vector<Record> THREE = {{0x0C, 0x5C}, {0xF4, 0x64}, {0xCB, 0x1B}};
// The same with e7-e5 not the last alternative: d2-d4 replaces it.
const std::vector<Record> THREE_B = {{0x0C, 0x5C}, {0xB4, 0x64}, {0xCB, 0x1B}};
// Both again with d2-d4 marked.
const std::vector<Record> THREE_MARKED = {{0x0C, 0x5C}, {0xF4, 0x64}, {0xCB, 0x5B}};
const std::vector<Record> THREE_B_MARKED = {{0x0C, 0x5C}, {0xB4, 0x64}, {0xCB, 0x5B}};

INSTANTIATE_TEST_SUITE_P(
    ThreeRecords, Lookup,
    ::testing::Values(
        LookupCase{"lines e4 e5 / d4: white at the start", THREE, START, {"E2-E4"}},
        LookupCase{"lines e4 e5 / d4: black after e4", THREE, AFTER_E4, {"E7-E5"}},
        LookupCase{"the position after a line's last move", THREE, AFTER_E4_E5, {}},
        LookupCase{"d4 is the whole line", THREE, AFTER_D4, {}},
        LookupCase{"marked d4 at the start", THREE_MARKED, START, {"E2-E4", "D2-D4"}},
        LookupCase{"lines e4 e5 / e4 d4: start", THREE_B_MARKED, START, {"E2-E4"}},
        LookupCase{"lines e4 e5 / e4 d4: after e4", THREE_B_MARKED, AFTER_E4, {"E7-E5", "D2-D4"}},
        LookupCase{"lines e4 e5 / e4 d4 unmarked", THREE_B, AFTER_E4, {"E7-E5"}},
        LookupCase{
            "the byte values of the example",
            {rec("e2", "e4"), rec("e7", "e5", MARK, END_LAST), rec("d2", "d4", NONE, END_LAST)},
            AFTER_E4,
            {"E7-E5"}},
        // Parity: after e4 the side letter must be b.
        LookupCase{"white to move where black's ply comes",
                   THREE,
                   "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -",
                   {}},
        LookupCase{"black to move at the start",
                   THREE,
                   "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b",
                   {}},
        // A line offers only at its first match: Nf3 Nf6 Ng1 Ng8 comes back
        // to the start, but the unmarked Nf3 has already answered for it.
        LookupCase{"first match unmarked, later match marked",
                   {rec("g1", "f3", NONE), rec("g8", "f6", NONE, LAST), rec("f3", "g1", NONE, LAST),
                    rec("f6", "g8", NONE, LAST), rec("e2", "e4", MARK, END_LAST)},
                   START,
                   {}},
        LookupCase{"first match marked, later match ignored",
                   {rec("g1", "f3"), rec("g8", "f6", NONE, LAST), rec("f3", "g1", NONE, LAST),
                    rec("f6", "g8", NONE, LAST), rec("e2", "e4", MARK, END_LAST)},
                   START,
                   {"G1-F3"}},
        // Shared beginnings and transpositions list a move once, in file order.
        LookupCase{"lines sharing e4",
                   {rec("e2", "e4"), rec("e7", "e5", MARK, END), rec("c7", "c5", MARK, END_LAST),
                    rec("d2", "d4", MARK, END_LAST)},
                   START,
                   {"E2-E4", "D2-D4"}},
        LookupCase{"a transposition",
                   {rec("d2", "d4"), rec("g8", "f6", MARK, LAST), rec("c2", "c4", MARK, LAST),
                    rec("e7", "e6", MARK, END_LAST), rec("c2", "c4", MARK, LAST),
                    rec("g8", "f6", MARK, LAST), rec("d2", "d4", MARK, LAST),
                    rec("e7", "e6", MARK, END_LAST), rec("c2", "c4", MARK, LAST),
                    rec("g8", "f6", MARK, LAST), rec("d2", "d4", MARK, LAST),
                    rec("g7", "g6", MARK, END_LAST)},
                   "rnbqkb1r/pppppppp/5n2/8/2PP4/8/PP2PPPP/RNBQKBNR b KQkq -",
                   {"E7-E6", "G7-G6"}},
        // Two trees one after the other, and a line still open at the end.
        LookupCase{"trees in sequence, open line dropped",
                   {rec("e2", "e4", MARK, END_LAST), rec("d2", "d4", MARK, END_LAST),
                    rec("c2", "c4"), rec("e7", "e5")},
                   START,
                   {"E2-E4", "D2-D4"}},
        LookupCase{
            "half a record at the end", {rec("e2", "e4", MARK, END_LAST)}, START, {"E2-E4"}}),
    NamedByWhat());

class BookFile : public BookDirectory {};

TEST_F(BookFile, HalfRecordAtTheEndIsDropped) {
  writeBytes("mainbook.bin", {0xCC, 0x5C, 0xCB}); // e2-e4 whole, then one byte
  lookUp(START);
  EXPECT_EQ(candidates(), Strings{"E2-E4"});
}

// --- candidates and the weighted choice ------------------------------------------

// One single-ply line per move, all from the start position.
std::vector<Record> oneMoveLines(const std::vector<std::pair<const char*, const char*>>& moves) {
  std::vector<Record> records;
  for (size_t i = 0; i < moves.size(); ++i)
    records.push_back(
        rec(moves[i].first, moves[i].second, MARK, i + 1 == moves.size() ? END_LAST : END));
  return records;
}

const std::vector<std::pair<const char*, const char*>> TWENTY_MOVES = {
    {"a2", "a3"}, {"a2", "a4"}, {"b2", "b3"}, {"b2", "b4"}, {"c2", "c3"},
    {"c2", "c4"}, {"d2", "d3"}, {"d2", "d4"}, {"e2", "e3"}, {"e2", "e4"},
    {"f2", "f3"}, {"f2", "f4"}, {"g2", "g3"}, {"g2", "g4"}, {"h2", "h3"},
    {"h2", "h4"}, {"b1", "a3"}, {"b1", "c3"}, {"g1", "f3"}, {"g1", "h3"}};

class Choice : public BookDirectory {
protected:
  // How often each candidate is chosen over the 64 values of r.
  std::vector<int> shares(int count) {
    std::vector<int> n(count, 0);
    for (int r = 0; r < 64; ++r) {
      lookUp(START, r);
      const Strings list = candidates();
      const auto at = std::find(list.begin(), list.end(), chosen());
      EXPECT_NE(at, list.end()) << r;
      if (at != list.end()) ++n[at - list.begin()];
    }
    return n;
  }
};

TEST_F(Choice, TwoCandidatesSplit44And20) {
  writeBook(oneMoveLines({{"e2", "e4"}, {"d2", "d4"}}));
  EXPECT_EQ(shares(2), (std::vector<int>{44, 20}));
}

TEST_F(Choice, ThreeCandidatesSplit40And16And8) {
  writeBook(oneMoveLines({{"e2", "e4"}, {"d2", "d4"}, {"c2", "c4"}}));
  EXPECT_EQ(shares(3), (std::vector<int>{40, 16, 8}));
}

TEST_F(Choice, ValuesOfRForTwoCandidates) {
  writeBook(oneMoveLines({{"e2", "e4"}, {"d2", "d4"}}));
  const struct {
    int from, to;
    const char* move;
  } ranges[] = {{0, 8, "E2-E4"}, {9, 12, "D2-D4"}, {13, 20, "E2-E4"}, {21, 24, "D2-D4"}};
  for (const auto& range : ranges)
    for (int r = range.from; r <= range.to; ++r) {
      lookUp(START, r);
      EXPECT_EQ(chosen(), range.move) << "r = " << r;
    }
  lookUp(START, 64 + 9); // only the low six bits count
  EXPECT_EQ(chosen(), "D2-D4");
  lookUp(START, 0x7FFFFFC0 + 21);
  EXPECT_EQ(chosen(), "D2-D4");
}

TEST_F(Choice, SingleCandidateAlwaysChosen) {
  writeBook(oneMoveLines({{"g1", "f3"}}));
  for (int r = 0; r < 64; ++r) {
    lookUp(START, r);
    EXPECT_EQ(chosen(), "G1-F3") << r;
  }
}

TEST_F(Choice, PastTheThirteenthCandidatesWeighNothing) {
  writeBook(oneMoveLines(TWENTY_MOVES));
  std::vector<int> n = shares(20);
  for (int j = 0; j < 13; ++j) EXPECT_GT(n[j], 0) << j;
  for (int j = 13; j < 20; ++j) EXPECT_EQ(n[j], 0) << j;
  EXPECT_EQ(book->candidateCount, 20);
  EXPECT_EQ(candidates()[19], "G1-H3");
}

TEST_F(Choice, ChooseCandidateAgreesWithTheWeights) {
  const struct {
    int count, r, chosen;
  } cases[] = {{1, 63, 0}, {2, 8, 0},  {2, 9, 1},  {2, 12, 1},   {2, 13, 0},  {3, 12, 1},
               {3, 13, 2}, {3, 14, 2}, {3, 15, 0}, {14, 24, 12}, {14, 25, 0}, {20, 63, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(book::chooseCandidate(c.count, c.r), c.chosen) << c.count << " " << c.r;
}

// More distinct candidates than the tables hold: the extra ones are not
// stored, and nothing is written past the tables.
TEST_F(Choice, TwentyFirstCandidateIsNotStored) {
  std::vector<std::pair<const char*, const char*>> moves = TWENTY_MOVES;
  moves.insert(moves.end(), {{"h2", "h5"}, {"a2", "a5"}, {"c2", "c6"}, {"b1", "d2"}, {"g1", "e2"}});
  writeBook(oneMoveLines(moves));
  lookUp(START);
  EXPECT_EQ(book->candidateCount, 20);
  const Strings list = candidates();
  EXPECT_EQ(list.front(), "A2-A3"); // the rank table starts right after the file table
  EXPECT_EQ(list.back(), "G1-H3");
  EXPECT_EQ(book->candidateToFile[0], 'A');
  EXPECT_EQ(book->candidateFromRank[0], '2');
  EXPECT_EQ(book->candidateToRank[0], '3');
}

// --- status codes ---------------------------------------------------------------------

class Status : public BookDirectory {};

TEST_F(Status, MissingBook) {
  lookUp(START, 5);
  EXPECT_EQ(book->status, 2);
  EXPECT_STREQ(book->moveFromText, "");
  EXPECT_STREQ(book->moveToText, "");
  EXPECT_EQ(book->candidateCount, 0);
}

TEST_F(Status, EmptyBookFileAndNoMatch) {
  writeBook({});
  lookUp(START);
  EXPECT_EQ(book->status, 0);
  EXPECT_STREQ(book->moveFromText, "");
  EXPECT_EQ(book->candidateCount, 0);
  writeBook(THREE);
  lookUp("8/8/8/8/8/8/8/8 w KQkq -");
  EXPECT_EQ(book->status, 0);
  EXPECT_EQ(book->candidateCount, 0);
}

TEST_F(Status, MalformedPositionTexts) {
  writeBook(THREE);
  const char* const texts[] = {
      "",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -", // not a piece letter
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -", // no side letter
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",          // nothing follows
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR  w",       // two blanks
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRw",         // no blank
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w",        // 9 is no run
      "rnbqkbnr/pppppppp/0/8/8/8/PPPPPPPP/RNBQKBNR w",        // nor is 0
      "8/8/8 w",                                              // too few squares
      "rnbqkbnr pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",        // a blank inside
  };
  for (const char* text : texts) {
    lookUp(text);
    EXPECT_EQ(book->status, 3) << '"' << text << '"';
    EXPECT_STREQ(book->moveFromText, "") << text;
    EXPECT_EQ(book->candidateCount, 0) << text;
  }
}

TEST_F(Status, PositionTextWithoutTerminatorIsReadWithinItsBounds) {
  writeBook(THREE);
  book->INITIALIZE();
  std::memset(book->positionText, '/', sizeof book->positionText);
  book->FIND_OPENING();
  EXPECT_EQ(book->status, 3);
  std::memset(book->positionText, '1', sizeof book->positionText); // 64 squares, then '1'
  book->FIND_OPENING();
  EXPECT_EQ(book->status, 3);
}

TEST_F(Status, WhatFollowsTheSideLetterIsIgnored) {
  writeBook(THREE);
  lookUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w whatever follows");
  EXPECT_EQ(book->status, 0);
  EXPECT_EQ(candidates(), Strings{"E2-E4"});
  lookUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w");
  EXPECT_EQ(candidates(), Strings{"E2-E4"});
}

TEST_F(Status, BookFileClosedWhateverTheOutcome) {
  writeBook(THREE);
  const int before = openDescriptors();
  ASSERT_GT(before, 0);
  for (const char* text : {START, AFTER_E4_E5, "bad text"}) {
    lookUp(text);
    EXPECT_EQ(openDescriptors(), before) << text;
  }
}

// --- the replay: castling, en passant, captures -----------------------------------

class Replay : public BookDirectory {
protected:
  void startBoard() {
    book->INITIALIZE();
    book->BOEK_BEGIN();
    book->MAKE_HASHKEY();
  }
  void play(const char* from, const char* to) {
    book->fromCell = BVELD[square(from)];
    book->toCell = BVELD[square(to)];
    book->BOEKIN();
  }
  void expectKeyOfBoard() {
    const uint32_t key1 = book->hashKey1, key2 = book->hashKey2;
    book->MAKE_HASHKEY();
    EXPECT_EQ(key1, book->hashKey1);
    EXPECT_EQ(key2, book->hashKey2);
  }
};

TEST_F(Replay, StartKeyIsTheKeyOfTheStartPosition) {
  startBoard();
  EXPECT_EQ(book->hashKey1, book::START_KEY1);
  EXPECT_EQ(book->hashKey2, book::START_KEY2);
}

TEST_F(Replay, CastlingMovesTheRook) {
  startBoard();
  for (const char* square : {"f1", "g1", "b8", "c8", "d8"})
    book->bookBoard[BVELD[book_test::square(square)]] = 1;
  play("e1", "g1");
  EXPECT_EQ(book->bookBoard[61], 7); // king g1
  EXPECT_EQ(book->bookBoard[51], 5); // rook f1
  EXPECT_EQ(book->bookBoard[71], 1); // h1 empty
  EXPECT_EQ(book->bookBoard[41], 1);
  expectKeyOfBoard();
  play("e8", "c8");
  EXPECT_EQ(book->bookBoard[28], 13); // king c8
  EXPECT_EQ(book->bookBoard[38], 11); // rook d8
  EXPECT_EQ(book->bookBoard[8], 1);   // a8 empty
  expectKeyOfBoard();
}

TEST_F(Replay, EnPassantTakesThePawnBeside) {
  startBoard();
  book->bookBoard[45] = 2; // white pawn e5
  book->bookBoard[42] = 1;
  book->bookBoard[35] = 8; // black pawn d5
  book->bookBoard[37] = 1;
  book->MAKE_HASHKEY();
  play("e5", "d6");
  EXPECT_EQ(book->bookBoard[36], 2);
  EXPECT_EQ(book->bookBoard[35], 1);
  EXPECT_EQ(book->bookBoard[45], 1);
  expectKeyOfBoard();
  book->bookBoard[64] = 2; // white pawn g4, black pawn f4 takes it: f4xg3
  book->bookBoard[54] = 8;
  book->MAKE_HASHKEY();
  play("f4", "g3");
  EXPECT_EQ(book->bookBoard[63], 8);
  EXPECT_EQ(book->bookBoard[64], 1);
  expectKeyOfBoard();
}

TEST_F(Replay, PlainMovesAndCapturesKeepTheKeyIncrementally) {
  startBoard();
  play("e2", "e4");
  expectKeyOfBoard();
  play("d7", "d5");
  play("e4", "d5"); // capture
  EXPECT_EQ(book->bookBoard[35], 2);
  expectKeyOfBoard();
  play("d8", "d5"); // queen takes back
  EXPECT_EQ(book->bookBoard[35], 12);
  expectKeyOfBoard();
}

// A damaged record: a king's two-file step from the edge of the board. Its
// rook step lands outside the 80 cells and is skipped; the fields around the
// board stay as they were.
TEST_F(Replay, RookStepOutsideTheBoardIsSkipped) {
  startBoard();
  book->bookBoard[58] = 13; // black king f8, stepping to h8
  book->fromCell = 58;
  book->toCell = 78;
  const uint32_t lastOfRandom2 = book->random2[book::KEY_ENTRIES - 1];
  book->BOEKIN();
  EXPECT_EQ(book->fromCell, 58);
  EXPECT_EQ(book->toCell, 78);
  EXPECT_EQ(book->bookBoard[68], 11); // the "rook" on g8
  book->bookBoard[21] = 7;            // white king c1, stepping to a1
  book->fromCell = 21;
  book->toCell = 1;
  book->BOEKIN();
  EXPECT_EQ(book->fromCell, 21);
  EXPECT_EQ(book->random2[book::KEY_ENTRIES - 1], lastOfRandom2);
  EXPECT_EQ(book->bookBoard[11], 5);
}

TEST_F(Replay, DamagedKingStepsInABookFileStayInside) {
  // f1-h1 for the white king at the start of a line, then moves after it.
  writeBook({rec("e2", "e4"), rec("e7", "e5", MARK, LAST), rec("e1", "e2", MARK, LAST),
             rec("e8", "e7", MARK, LAST), rec("e2", "f1", MARK, LAST), rec("e7", "f8", MARK, LAST),
             rec("f1", "h1", MARK, LAST), rec("f8", "h8", MARK, LAST),
             rec("d2", "d4", MARK, END_LAST), rec("d2", "d4", MARK, END_LAST)});
  lookUp(START);
  EXPECT_EQ(book->status, 0);
  EXPECT_EQ(candidates(), (Strings{"E2-E4", "D2-D4"}));
}

// --- lines longer than the line array ------------------------------------------------

// e2-e4, then knights out and back 57 times (228 plies, all the last
// alternative at their place), a7-a6 at ply 229 and h2-h3 at ply 230.
std::vector<Record> overLongLine(uint8_t endFlags) {
  std::vector<Record> records = {rec("e2", "e4")};
  const char* const shuffle[4][2] = {{"g8", "f6"}, {"g1", "f3"}, {"f6", "g8"}, {"f3", "g1"}};
  for (int i = 0; i < 228; ++i)
    records.push_back(rec(shuffle[i % 4][0], shuffle[i % 4][1], MARK, LAST));
  records.push_back(rec("a7", "a6", MARK, LAST));
  records.push_back(rec("h2", "h3", MARK, endFlags));
  return records;
}

const char* const AFTER_E4_A6 = "rnbqkbnr/1ppppppp/p7/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -";

TEST_F(Replay, PliesPastTwoHundredAreDroppedAndTheTreeGoesOn) {
  std::vector<Record> records = overLongLine(END_LAST);
  records.push_back(rec("d2", "d4", MARK, END_LAST));
  writeBook(records);
  lookUp(START);
  EXPECT_EQ(candidates(), (Strings{"E2-E4", "D2-D4"}));
  lookUp(AFTER_E4);
  EXPECT_EQ(candidates(), Strings{"G8-F6"});
  lookUp(AFTER_E4_A6); // reached at ply 230 only
  EXPECT_EQ(candidates(), Strings{});
}

TEST_F(Replay, AlternativesPastTwoHundredAreDroppedToo) {
  std::vector<Record> records = overLongLine(END);
  records.push_back(rec("a2", "a3", MARK, END_LAST)); // another move at ply 230
  records.push_back(rec("d2", "d4", MARK, END_LAST));
  writeBook(records);
  lookUp(START);
  EXPECT_EQ(candidates(), (Strings{"E2-E4", "D2-D4"}));
  lookUp(AFTER_E4_A6);
  EXPECT_EQ(candidates(), Strings{});
}

TEST_F(Replay, TwoHundredPliesAreAllRead) {
  std::vector<Record> records = {rec("e2", "e4")};
  const char* const shuffle[4][2] = {{"g8", "f6"}, {"g1", "f3"}, {"f6", "g8"}, {"f3", "g1"}};
  for (int i = 0; i < 196; ++i)
    records.push_back(rec(shuffle[i % 4][0], shuffle[i % 4][1], MARK, LAST));
  records.push_back(rec("a7", "a6", MARK, LAST));     // ply 197
  records.push_back(rec("h2", "h3", MARK, LAST));     // ply 198
  records.push_back(rec("b7", "b6", MARK, END_LAST)); // ply 199, the 200th
  writeBook(records);
  lookUp("rnbqkbnr/1ppppppp/p7/8/4P3/7P/PPPP1PP1/RNBQKBNR b KQkq -");
  EXPECT_EQ(candidates(), Strings{"B7-B6"});
}

} // namespace
