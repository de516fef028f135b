// Compiling book sources: the readers of the line notation and of PGN, SAN
// against the legal moves, the tree and its records, and reading back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "book-compiler/BookBuilder.h"
#include "book-compiler/BookSource.h"
#include "case_name.h"

namespace {

using book::SourceMove;
using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

// Reads line notation that must be well formed. The check is an EXPECT because a fatal assertion
// cannot be used in a function that returns a value; after a failure the test goes on with
// whatever was read.
book::SourceText readLines(const std::string& text) {
  book::SourceText out;
  std::string error;
  EXPECT_TRUE(book::readLineSource(text, out, error)) << error;
  return out;
}

book::SourceText readPgn(const std::string& text) {
  book::SourceText out;
  std::string error;
  EXPECT_TRUE(book::readPgnSource(text, out, error)) << error;
  return out;
}

// Turns each line back into text through formatLine, which writes a '?' after a move that is not
// recommended. Comparing these strings therefore checks the marks as well as the moves.
Strings formatted(const book::SourceText& source) {
  Strings lines;
  for (const book::SourceLine& line : source.lines) lines.push_back(book::formatLine(line.moves));
  return lines;
}

Bytes compile(const std::string& text, const book::BuildOptions& options = {}) {
  book::BuildResult result;
  std::string error;
  EXPECT_TRUE(book::compileBook(readLines(text).lines, options, result, error)) << error;
  return result.bytes;
}

// The reading must succeed and the compiling must fail: readLines() does not judge whether a move
// is legal, so the errors seen here come from compileBook().
std::string compileError(const std::string& text) {
  book::BuildResult result;
  std::string error;
  EXPECT_FALSE(book::compileBook(readLines(text).lines, {}, result, error)) << text;
  return error;
}

// Goes from the bytes back to text, so a test can compare what a book holds without spelling out
// its records.
Strings dumped(const Bytes& bytes) {
  Strings lines;
  for (const book::DecodedLine& line : book::decodeBook(bytes).lines)
    lines.push_back(book::formatLine(line.moves));
  return lines;
}

// --- the line notation ---------------------------------------------------------

TEST(LineSource, RowsCommentsMoveNumbersAndMarks) {
  // Rows without moves yield no line but still count, so the three lines come from rows 2, 4 and
  // 5. Move numbers are dropped whether glued to the move (1.d4), apart from it (2. c4) or bare
  // dots, and the carriage return of row 4 must not stick to e6.
  const book::SourceText source = readLines("# a comment row\n"
                                            "e4 e5 Nf3   # the rest is a comment\n"
                                            "\n"
                                            "1.d4 d5 2. c4 2... e6\r\n"
                                            "  c4?  e5?! Nc3!? Nf6!! g3?? ...  \n"
                                            "   # indented comment\n");
  EXPECT_EQ(formatted(source), (Strings{"e4 e5 Nf3", "d4 d5 c4 e6", "c4? e5? Nc3 Nf6 g3?"}));
  EXPECT_EQ(source.lines[0].where, "row 2");
  EXPECT_EQ(source.lines[1].where, "row 4");
  EXPECT_EQ(source.lines[2].where, "row 5");
}

TEST(LineSource, Annotations) {
  const struct {
    const char* token;
    const char* san;
    bool recommended;
  } cases[] = {{"e4", "e4", true},       {"e4?", "e4", false},      {"e4??", "e4", false},
               {"e4?!", "e4", false},    {"e4!?", "e4", true},      {"e4!", "e4", true},
               {"Bb5+?", "Bb5+", false}, {"O-O-O!", "O-O-O", true}, {"?", "", false}};
  for (const auto& c : cases) {
    const SourceMove move = book::splitAnnotation(c.token);
    EXPECT_EQ(move.san, c.san) << c.token;
    EXPECT_EQ(move.recommended, c.recommended) << c.token;
  }
}

// Either the name ends in .pgn, in any case, or the first character that is not blank is '[' or
// '{'. In pgn.txt the ending does not match, and the '[' comes after a '#', so neither rule holds.
TEST(SourceKind, PgnByNameOrFirstCharacter) {
  EXPECT_TRUE(book::looksLikePgn("games.pgn", "e4 e5"));
  EXPECT_TRUE(book::looksLikePgn("GAMES.PGN", ""));
  EXPECT_TRUE(book::looksLikePgn("games.txt", "\n  [Event \"x\"]"));
  EXPECT_TRUE(book::looksLikePgn("eco", "{ a comment first }"));
  EXPECT_FALSE(book::looksLikePgn("mainbook.txt", "e4 e5\n"));
  EXPECT_FALSE(book::looksLikePgn("pgn.txt", "# [not a tag]\n"));
  EXPECT_FALSE(book::looksLikePgn("", ""));
}

// --- PGN -----------------------------------------------------------------------------

TEST(PgnSource, MainLinesOfGames) {
  // Brackets inside a quoted tag value and a parenthesis inside a comment must not count as
  // structure, and nested variations are skipped whole. A game ends at its result or, lacking one,
  // at the next tag: "Nf3 Nf6" is closed by the tag of the game after it. $2 and $6 act as '?', $1
  // does not.
  const book::SourceText source = readPgn(
      "% an escape line\n"
      "[Event \"with ] and \\\" inside\"]\n"
      "[White \"A\"]\n"
      "\n"
      "1. e4 {a comment (with a paren} e5 2. Nf3 (2. Nc3 (2. f4 exf4) Nf6) Nc6 ; to the end\n"
      "3. Bb5 $1 a6 $6 4. Ba4 1-0\n"
      "\n"
      "[Event \"second\"]\n"
      "1. d4 d5 2. c4?! 2... dxc4 0-1\n"
      "1.c4 e5 1/2-1/2\n"
      "[Event \"no result\"]\n"
      "1. Nf3 Nf6\n"
      "[Event \"fourth\"]\n"
      "1. e4 c5 2. d4 cxd4 3. c3 dxc3 $2 *\n");
  EXPECT_EQ(formatted(source), (Strings{"e4 e5 Nf3 Nc6 Bb5 a6? Ba4", "d4 d5 c4? dxc4", "c4 e5",
                                        "Nf3 Nf6", "e4 c5 d4 cxd4 c3 dxc3?"}));
  EXPECT_EQ(source.lines[0].where, "game 1 (row 2)");
  // This game has no tags, so it is placed by the row of its first move.
  EXPECT_EQ(source.lines[2].where, "game 3 (row 10)");
  EXPECT_TRUE(source.notes.empty());
}

TEST(PgnSource, SetUpGamesAreLeftOut) {
  // Book lines are replayed from the start position, so moves that begin elsewhere would be
  // misread. The game is dropped with a note rather than an error, and the next one is still read.
  const book::SourceText source =
      readPgn("[FEN \"8/8/8/8/8/8/8/K6k w - - 0 1\"]\n1. Kb1 *\n\n[Event \"x\"]\n1. e4 *\n");
  EXPECT_EQ(formatted(source), Strings{"e4"});
  ASSERT_EQ(source.notes.size(), 1u);
  EXPECT_EQ(source.notes[0], "game 1 (row 1): left out, it starts from a set-up position");
}

TEST(PgnSource, EnPassantMarkAndMoveNumberForms) {
  EXPECT_EQ(formatted(readPgn("1.e4 a6 2.e5 d5 3.exd6 e.p. 3...cxd6 *")),
            Strings{"e4 a6 e5 d5 exd6 cxd6"});
}

TEST(PgnSource, Errors) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {{"1. e4 {never closed", "comment from row 1 not closed"},
               {"[Event \"x\"\n1. e4 *", "tag from row 1 not closed"},
               {"1. e4 ( 1. d4 *", "a variation is not closed (row 1)"},
               {"1. e4 ) e5 *", "a ')' closes no variation (row 1)"}};
  for (const auto& c : cases) {
    book::SourceText out;
    std::string error;
    EXPECT_FALSE(book::readPgnSource(c.text, out, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// --- SAN against the legal moves ------------------------------------------------------

struct WalkCase {
  const char* line;
  // Castling is given as the king's move alone, such as e1g1, and an en passant capture by the
  // square the pawn lands on, such as e5d6.
  Strings squares; // from-to of each move
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WalkCase; failures then show the line instead of raw bytes.
void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.line; }

class Walk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walk, ReadsEachMoveAsItsSquares) {
  book::LineWalk walk;
  Strings squares;
  std::istringstream words(GetParam().line);
  for (std::string san; words >> san;) {
    book::BookMove move;
    std::string error;
    // Fatal, because each later move is read against the position this one leaves.
    ASSERT_EQ(walk.play(san, move, error), book::LineWalk::PLAYED) << san << ": " << error;
    squares.push_back(squareName(move.from) + squareName(move.to));
  }
  EXPECT_EQ(squares, GetParam().squares);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, Walk,
    ::testing::Values(
        WalkCase{"e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6",
                 {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "e1g1", "g8f6"}},
        WalkCase{"d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 0-0-0 0-0-0",
                 {"d2d4", "d7d5", "b1c3", "b8c6", "c1f4", "c8f5", "d1d2", "d8d7", "e1c1", "e8c8"}},
        WalkCase{"e4 a6 e5 d5 exd6", {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6"}},
        WalkCase{"a3 e5 a4 e4 d4 exd3", {"a2a3", "e7e5", "a3a4", "e5e4", "d2d4", "e4d3"}},
        WalkCase{"Nf3 Nf6 Nc3 Nc6 Nd4 Nd5 Nf3 Nf6", // one knight of two can go
                 {"g1f3", "g8f6", "b1c3", "b8c6", "f3d4", "f6d5", "d4f3", "d5f6"}},
        WalkCase{"Nc3 Nc6 e3 e6 Nge2 Nge7", // two can go: the file names the knight
                 {"b1c3", "b8c6", "e2e3", "e7e6", "g1e2", "g8e7"}},
        WalkCase{"a4 a5 Ra3 Ra6 h4 h5 Rhh3 Rhh6 Rad3 Rhd6", // the file names the rook
                 {"a2a4", "a7a5", "a1a3", "a8a6", "h2h4", "h7h5", "h1h3", "h8h6", "a3d3", "h6d6"}},
        WalkCase{"a4 a5 h4 h5 Rh3 Rh6 Rha3 Rha6 R1a2 R8a7", // the rank names the rook
                 {"a2a4", "a7a5", "h2h4", "h7h5", "h1h3", "h8h6", "h3a3", "h6a6", "a1a2", "a8a7"}},
        WalkCase{"e4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7#",
                 {"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6", "h5f7"}},
        WalkCase{"e4 d5 exd5 Qxd5 Nc3 Qe5+ Be2",
                 {"e2e4", "d7d5", "e4d5", "d8d5", "b1c3", "d5e5", "f1e2"}},
        // The pinned knight needs no name: the free one moves.
        WalkCase{"e4 e5 Nf3 d6 Nc3 Nc6 Bb5 Ne7",
                 {"e2e4", "e7e5", "g1f3", "d7d6", "b1c3", "b8c6", "f1b5", "g8e7"}}),
    [](const ::testing::TestParamInfo<WalkCase>& walk) { return caseName(walk.param.line); });

// Plays all moves but the last, which must succeed, then expects the last one to fail with the
// given result. In "e4 e5 Bb5 d6" the pawn is pinned to its king; in the line ending "h3 h6 exd6"
// the en passant chance has lapsed after one move; in the king walk, castling is gone although the
// king is back on e1. An empty error means that the text is not compared.
TEST(WalkErrors, ReasonsAndTheWalkUnchanged) {
  const struct {
    const char* line; // the last move fails
    book::LineWalk::PlayResult result;
    const char* error;
  } cases[] = {
      {"e4 e5 Ke3", book::LineWalk::REJECTED, "no legal move of white fits it"},
      {"e4 e5 Bb5 d6", book::LineWalk::REJECTED, "no legal move of black fits it"},
      {"a4 a5 Ra3 Ra6 h4 h5 Rhh3 Rhh6 Rd3", book::LineWalk::REJECTED, "fits 2 legal moves"},
      {"Nf3 Nf6 Nc3 Nc6 Nd4 Nd5 Nb5", book::LineWalk::REJECTED, "fits 2 legal moves"},
      {"e4 e5 Nxf3", book::LineWalk::REJECTED, "marked as a capture, but f3 is empty"},
      {"e4 d5 Nc3 d4 Nd5 Qd5", book::LineWalk::REJECTED, "takes a piece but has no 'x'"},
      {"e4 e5 Zf3", book::LineWalk::REJECTED, "not a move in SAN"},
      {"e4 e5 e4e5", book::LineWalk::REJECTED, "not a move in SAN"},
      {"e4 e5 ed5", book::LineWalk::REJECTED, "not a move in SAN"},
      {"e4 e5 N", book::LineWalk::REJECTED, "not a move in SAN"},
      {"e4 e5 e5=Q", book::LineWalk::REJECTED, "no legal move of white fits it"},
      {"e4 a6 e5 d5 h3 h6 exd6", book::LineWalk::REJECTED, "no legal move of white fits it"},
      {"e4 e5 Ke2 Ke7 Ke1 Ke8 Nf3 Nf6 Bc4 Bc5 O-O", book::LineWalk::REJECTED,
       "no legal move of white fits it"},
      {"h4 g5 hxg5 h6 gxh6 Nf6 h7 Ng8 hxg8=Q", book::LineWalk::PROMOTION,
       "a promotion, which the book cannot store"},
      {"h4 g5 hxg5 h6 gxh6 Nf6 h7 Ng8 h8", book::LineWalk::REJECTED, ""},
      {"h4 g5 hxg5 h6 gxh6 Nf6 h7 Ng8 hxg8", book::LineWalk::PROMOTION, ""},
  };
  for (const auto& c : cases) {
    std::istringstream words(c.line);
    std::vector<std::string> moves;
    for (std::string san; words >> san;) moves.push_back(san);
    book::LineWalk walk;
    book::BookMove move;
    std::string error;
    for (size_t i = 0; i + 1 < moves.size(); ++i)
      ASSERT_EQ(walk.play(moves[i], move, error), book::LineWalk::PLAYED)
          << c.line << ": " << error;
    // A copy, not a reference, since the failing play() below would otherwise be compared with
    // itself.
    const ChessBoard before = walk.board();
    const int ply = walk.ply();
    EXPECT_EQ(walk.play(moves.back(), move, error), c.result) << c.line;
    if (c.error[0]) {
      EXPECT_EQ(error, c.error) << c.line;
    }
    EXPECT_EQ(walk.ply(), ply) << c.line;
    for (int k = 0; k < 12; ++k) EXPECT_EQ(walk.board().boards[k], before.boards[k]) << c.line;
  }
}

// The bishop goes from b2 to h8 along the diagonal that g6 opened. The rook there never moved
// itself, so the capture has to set its flag; without that, black could still castle with a rook
// that is gone. The a8 rook is at home, so its flag stays clear.
TEST(WalkFlags, TakingARookOnItsCornerEndsThatCastling) {
  book::LineWalk walk;
  book::BookMove move;
  std::string error;
  for (const char* san : {"b3", "g6", "Bb2", "a6", "Bxh8"})
    ASSERT_EQ(walk.play(san, move, error), book::LineWalk::PLAYED) << san << ": " << error;
  EXPECT_TRUE(walk.board().getFlags() & F_CASTLR_R_B);
  EXPECT_FALSE(walk.board().getFlags() & F_CASTLR_L_B);
}

// Plies count from 0: the move number is ply / 2 + 1, with one dot for white's even plies and
// three for black's odd ones. Ply 199 gives 99 + 1 = 100 and three dots.
TEST(PlyNames, AsMoveNumbers) {
  EXPECT_EQ(book::plyName(0, "e4"), "1.e4");
  EXPECT_EQ(book::plyName(1, "e5"), "1...e5");
  EXPECT_EQ(book::plyName(6, "Bb5"), "4.Bb5");
  EXPECT_EQ(book::plyName(199, "Kh1"), "100...Kh1");
}

// --- the tree and its records ---------------------------------------------------------

TEST(Compile, TheThreeRecordExample) {
  // Each move takes two bytes. The first holds the from square in its low six bits, 0x40 for the
  // last alternative and 0x80 for the end of a line; the second holds the to square and 0x40 if
  // the move is recommended. So 0xF4 is 52 (e7) with both flags, and 0x1B is plain 27 (d4), its
  // 0x40 missing because of the '?'.
  EXPECT_EQ(compile("e4 e5\nd4?\n"), (Bytes{0x0C, 0x5C, 0xF4, 0x64, 0xCB, 0x1B}));
}

// A move is followed by its replies, and only then by its next alternative, so the two flags are
// enough to rebuild the tree without any offsets.
TEST(Compile, SharedBeginningsStoredOnce) {
  // e4 (e5 (Nf3) | c5) | d4 (d5)
  EXPECT_EQ(compile("e4 e5 Nf3\ne4 c5\nd4 d5\n"),
            (Bytes{12, 28 | 0x40,           // e2-e4
                   52, 36 | 0x40,           // e7-e5, an alternative follows
                   6 | 0xC0, 21 | 0x40,     // g1-f3, alone, ends the line
                   50 | 0xC0, 34 | 0x40,    // c7-c5, last alternative, line end
                   11 | 0x40, 27 | 0x40,    // d2-d4, last at the root
                   51 | 0xC0, 35 | 0x40})); // d7-d5
}

// A line that is the beginning of another leaves no trace: the end flag sits only on a move
// without replies.
TEST(Compile, PrefixLinesAndDuplicatesAddNothing) {
  EXPECT_EQ(compile("e4\ne4 e5\ne4 e5\n"), compile("e4 e5\n"));
}

// Both lines share one record for e4, which has room for one mark. A single '?' settles it,
// whichever line carries it, and the dump then shows it on both.
TEST(Compile, NeverChosenWinsOverRecommended) {
  EXPECT_EQ(compile("e4 e5 Nf3\ne4? c5\n"), compile("e4? e5 Nf3\ne4 c5\n"));
  EXPECT_EQ(dumped(compile("e4 e5 Nf3\ne4? c5\n")), (Strings{"e4? e5 Nf3", "e4? c5"}));
}

// The later "d4 d5" joins the d4 already stored, so it is dumped before e4 although it was written
// after it.
TEST(Compile, AlternativesKeepTheirFirstOrder) {
  EXPECT_EQ(dumped(compile("d4 Nf6\ne4 e5\nd4 d5\nc4\n")),
            (Strings{"d4 Nf6", "d4 d5", "e4 e5", "c4"}));
}

TEST(Compile, CountsLines) {
  book::BuildResult result;
  std::string error;
  ASSERT_TRUE(
      book::compileBook(readLines("e4 e5 Nf3\ne4 c5\ne4\nd4 d5\n").lines, {}, result, error));
  // Only moves without a reply count as line ends: Nf3, c5 and the d5 after d4. The bare "e4" adds
  // none. The six distinct moves take 12 bytes.
  EXPECT_EQ(result.lines, 3);
  EXPECT_EQ(result.bytes.size(), 12u);
}

TEST(Compile, EmptySourceMakesAnEmptyBook) { EXPECT_TRUE(compile("# nothing\n\n").empty()); }

// The row is the one in the source text, and the move is named by plyName(): Ke7 is ply 3, hence
// 2...Ke7.
TEST(Compile, ErrorsNameTheLineAndTheMove) {
  EXPECT_EQ(compileError("e4 e5\nd4 d5 c4 Ke7\n"),
            "row 2, move 2...Ke7: no legal move of black fits it");
  EXPECT_EQ(compileError("h4 g5 hxg5 h6 gxh6 Nf6 h7 Ng8 hxg8=Q\n"),
            "row 1, move 5.hxg8=Q: a promotion, which the book cannot store");
}

// Four knight moves lead back to the start position, so a legal line of any length can be made by
// repeating them.
std::string shuffles(int plies) {
  const char* const moves[4] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  std::string line;
  for (int i = 0; i < plies; ++i) line += std::string(moves[i % 4]) + " ";
  return line;
}

TEST(Compile, TwoHundredPliesAtMost) {
  // Repeated positions are not merged, since the tree follows moves and not positions: 200 plies
  // make 200 records of two bytes.
  EXPECT_EQ(compile(shuffles(200)).size(), 400u);
  EXPECT_EQ(compileError(shuffles(201)), "row 1, move 101.Nf3: the book holds 200 plies at most");
}

TEST(Compile, LongGamesAreCut) {
  book::BuildOptions options;
  options.cutLongGames = true;
  // The sixth ply, index 5, is the first to go: 5 % 4 picks Nf6, and 5 / 2 + 1 makes it move 3.
  options.maxPlies = 5;
  book::BuildResult result;
  std::string error;
  ASSERT_TRUE(book::compileBook(readLines(shuffles(9)).lines, options, result, error)) << error;
  EXPECT_EQ(dumped(result.bytes), Strings{"Nf3 Nf6 Ng1 Ng8 Nf3"});
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_EQ(result.notes[0], "row 1: cut before move 3...Nf6, the book holds 5 plies at most");
  // With the limit raised again, the promotion is the only reason left to cut. Rxg8 behind it goes
  // too, as it cannot be played without it.
  options.maxPlies = 200;
  ASSERT_TRUE(book::compileBook(readLines("h4 g5 hxg5 h6 gxh6 Nf6 h7 Ng8 hxg8=Q Rxg8\n").lines,
                                options, result, error));
  EXPECT_EQ(dumped(result.bytes), Strings{"h4 g5 hxg5 h6 gxh6 Nf6 h7 Ng8"});
  EXPECT_EQ(result.notes.back(),
            "row 1: cut before move 5.hxg8=Q, a promotion, which the book cannot store");
}

// --- reading a book back ---------------------------------------------------------------

TEST(Decode, RoundTrip) {
  // Covers en passant, castling on both sides and marked moves. Lines with a shared beginning
  // stand next to each other here; otherwise the tree would regroup them and the dump would not
  // match the source order.
  const std::string source = "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7\n"
                             "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6 d3 O-O\n"
                             "e4 a6 e5 d5 exd6 cxd6\n"
                             "d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 O-O-O O-O-O\n"
                             "g3? d5 Bg2? c6\n";
  const Bytes bytes = compile(source);
  const Strings lines = dumped(bytes);
  EXPECT_EQ(lines, (Strings{"e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7",
                            "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6 d3 O-O", "e4 a6 e5 d5 exd6 cxd6",
                            "d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 O-O-O O-O-O", "g3? d5 Bg2? c6"}));
  std::string again;
  for (const std::string& line : lines) again += line + "\n";
  EXPECT_EQ(compile(again), bytes);
}

TEST(Decode, DamagedRecordsAndTrailingBytes) {
  // e2-e4, then e3-e4 from an empty square, then a line still open, then a
  // half record.
  const book::DecodedBook decoded =
      book::decodeBook({12, 28 | 0x40, 20 | 0xC0, 28 | 0x40, 11, 27 | 0x40, 13});
  ASSERT_EQ(decoded.lines.size(), 1u);
  EXPECT_EQ(book::formatLine(decoded.lines[0].moves), "e4");
  // The damaged record is kept among the records but not among the moves, and its end flag still
  // closes the line.
  EXPECT_EQ(decoded.lines[0].records.size(), 2u);
  EXPECT_EQ(decoded.lines[0].problem, "move 1: no black piece on e3");
  // The open d2-d4 record counts 2 bytes and the half record 1.
  EXPECT_EQ(decoded.trailingBytes, 3u);
}

} // namespace
