// The report's log reader on exact lines the engine writes: the writers
// that end no line, the facts of a search (clock, share, budget, levels,
// root moves, score), book moves, replies, the end of a game, a log that
// stops in the middle, and lines that fit no form.
#include <sstream>

#include <gtest/gtest.h>

#include "report/LogReader.h"

namespace {

using report::GameLog;
using report::LogEnd;
using report::MoveKind;
using report::NoMoveReason;

// Reads the whole text as one game, even where a setboard comes after engine moves; the splitting
// into games is tested through readGames instead.
GameLog read(const std::string& text) {
  std::istringstream in(text);
  return report::readLog(in);
}

// Numbers the squares from a1 = 0 to h8 = 63, rank by rank: e2 is 4 + 8 * 1 = 12, f3 is 5 + 8 * 2
// = 21. The name must be two characters, a small letter and a digit, as nothing here checks it.
int square(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// Eight rows from rank 8 down, three characters a square with the piece in the middle one: the P
// of e4 is at offset 13 of its row, and 13 / 3 gives file 4, the e-file. The flags, the row of
// numbers and the blank lines belong to the block too, and the reader has to take them without
// counting them as unreadable.
const char* const BOARD_AFTER_E5 = " r  n  b  q  k  b  n  r \n"
                                   " p  p  p  p     p  p  p \n"
                                   "                        \n"
                                   "             p          \n"
                                   "             P          \n"
                                   "                        \n"
                                   " P  P  P  P     P  P  P \n"
                                   " R  N  B  Q  K  B  N  R \n"
                                   "\n"
                                   "FLAGS: RRW RLW RRB RLB CAW CAB CADOW CADOB\n"
                                   "   48   0  0  0  0  1  1  0  0  \n"
                                   "\n";

// Nine lines, ending with the engine's wait for the opponent, so whatever a test appends is read
// as what came after e4. Tests that check line numbers count on these nine.
const std::string BOOK_E4 = "VornkelEngine is playing WHITE\n"
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"
                            "Move: E2-E4\n"
                            "List:E2-E4 D2-D4 \n"
                            "\n"
                            "Poz:8-4\n"
                            "Piesa:0\n"
                            "SAN:e4\n"
                            "Obtinem mutarea adversarului...\n";

// A search that completes level 4 and level 5, for move `san`.
std::string searchOf(const std::string& san) {
  // Only the name of the move changes with `san`. The squares stay 6 -> 21 (g1 to f3) and the
  // board stays the one after e5, so a test that passes another move should not check its squares.
  // The text ends at the wait for the reply, which makes it a complete log by itself.
  return "Engine WHITE:\n"
         "Time left 11949. Time per move 3850.\n"
         "Enemy Time left 11764. Time per move 3850.\n"
         "Returning San\n"
         "Starting Iterative deepening with duration 2850 for level 4\n"
         "S-a ales pozitia 31 \n"
         "S-a ales pozitia 31 \n"
         "-->S-a generat complet nivelul 4 si mai sunt 2840 milisecunde.\n"
         "Starting Iterative deepening with duration 2840 for level 5\n"
         "S-a ales pozitia 27 \n"
         "S-a ales pozitia 27 \n"
         "-->S-a generat complet nivelul 5 si mai sunt 2792 milisecunde.\n"
         "S-a ales poz 27 cu aux 12 din nr total copii root 38 si valoarea 12\n"
         "S-a ales nodul 27 varianta 1(6 -> 21) adica " +
         san + ":\n" + BOARD_AFTER_E5 +
         "Returner San\n"
         "Tree Disposed\n"
         "Mutarea este " +
         san + " \n" + "Obtinem mutarea adversarului...\n";
}

TEST(ReportLogReader, BookMoveWithItsPositionCandidatesAndReply) {
  // The clock line has no end of its own, so the reply stands on the same line, straight after the
  // digits of 1999.
  const GameLog log = read(BOOK_E4 + "Time Xboard: 1999Mutare adversar:e5\n" + BOARD_AFTER_E5);
  ASSERT_EQ(log.moves.size(), 1u);
  const report::EngineMove& move = log.moves[0];
  EXPECT_EQ(move.kind, MoveKind::Book);
  EXPECT_EQ(move.san, "e4");
  EXPECT_EQ(move.from, square("e2"));
  EXPECT_EQ(move.to, square("e4"));
  // The log's list ends in a space, which is not part of the candidates.
  EXPECT_EQ(move.bookCandidates, "E2-E4 D2-D4");
  // The position comes from the FEN line ahead of the lookup, so the pawn still stands on e2 and
  // e4 is a blank, the mark of an empty square.
  ASSERT_TRUE(move.before.has_value());
  EXPECT_EQ(move.before->squares[square("e2")], 'P');
  EXPECT_EQ(move.before->squares[square("e4")], ' ');
  ASSERT_TRUE(move.reply.has_value());
  EXPECT_EQ(move.reply->san, "e5"); // split off the clock line it ran on from
  EXPECT_TRUE(move.reply->inBook);
  EXPECT_EQ(log.engineSide, report::Side::White);
  // Zero also shows that the board's flags and numbers after the reply were recognised, not just
  // skipped as unknown.
  EXPECT_EQ(log.unreadableCount, 0);
  // The engine starts its next move at once after a reply: none here.
  EXPECT_TRUE(log.cut);
}

TEST(ReportLogReader, CastlingFromTheBookRunsIntoTheWait) {
  // The SAN line has no line end here, so the castling move meets the capital O of the next
  // message: "O-OObtinem" must give O-O, neither O-OO nor the longer O-O-O.
  const GameLog log = read("VornkelEngine is playing BLACK\n"
                           "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b KQkq -\n"
                           "Move: E8-G8\nList:E8-G8 \n\nPoz:56-4\nPiesa:5\n"
                           "SAN: O-OObtinem mutarea adversarului...\n");
  ASSERT_EQ(log.moves.size(), 1u);
  EXPECT_EQ(log.moves[0].kind, MoveKind::Book);
  EXPECT_EQ(log.moves[0].san, "O-O");
  EXPECT_EQ(log.moves[0].from, square("e8"));
  EXPECT_EQ(log.moves[0].to, square("g8"));
  // A log that ends at the wait for the opponent is complete: the engine had nothing more to
  // write.
  EXPECT_FALSE(log.cut) << log.cutWhere;
  EXPECT_EQ(log.unreadableCount, 0);
}

TEST(ReportLogReader, SearchedMoveFacts) {
  // The book move comes first, so the searched move is moves[1], and the board after e5 is there
  // to become its position.
  const GameLog log =
      read(BOOK_E4 + "Time Xboard: 1999Mutare adversar:e5\n" + BOARD_AFTER_E5 + searchOf("Nf3"));
  ASSERT_EQ(log.moves.size(), 2u);
  const report::EngineMove& move = log.moves[1];
  EXPECT_EQ(move.kind, MoveKind::Searched);
  EXPECT_EQ(move.san, "Nf3");
  // Both clocks are kept in the unit the log prints, while the share, the budget and the times
  // left are in milliseconds.
  EXPECT_EQ(move.clockCs, 11949);
  EXPECT_EQ(move.opponentClockCs, 11764);
  EXPECT_EQ(move.shareMs, 3850);
  EXPECT_EQ(move.budgetMs, 2850); // the time at the start of level 4, not of level 5
  ASSERT_EQ(move.levels.size(), 2u);
  EXPECT_EQ(move.levels[1].level, 5);
  EXPECT_TRUE(move.levels[1].completed);
  EXPECT_EQ(move.levels[1].leftMs, 2792);
  // Budget less what was left after the last completed level: 2850 - 2792 = 58 ms over both
  // levels.
  EXPECT_EQ(move.usedMs(), 2850 - 2792);
  EXPECT_EQ(move.rootMoves, 38);
  EXPECT_EQ(move.score, 12);
  // The squares come from the "(6 -> 21)" of the chosen node's line, since a searched move has no
  // "Move:" line as a book move does.
  EXPECT_EQ(move.from, square("g1"));
  EXPECT_EQ(move.to, square("f3"));
  // the position before the move is the board after the reply, not the
  // one the search drew after its own move
  ASSERT_TRUE(move.before.has_value());
  EXPECT_EQ(move.before->squares[square("e5")], 'p');
  EXPECT_EQ(move.before->squares[square("g1")], 'N');
  // The log's figure is the sum over its moves: none from the book move and two from the search.
  EXPECT_EQ(log.levelsCompleted(), 2);
  EXPECT_EQ(log.unreadableCount, 0);
}

// The root moves the search scored as repetitions, each on its own line
// before the first level.
TEST(ReportLogReader, RootMovesScoredAsRepetitions) {
  const std::string search = searchOf("Kg2");
  const std::string marker = "Starting Iterative deepening";
  // The first match is the start of level 4, so the lines go in between the clock lines and the
  // search proper.
  const size_t at = search.find(marker);
  // Stops the test here if the marker is gone, as substr would throw on npos.
  ASSERT_NE(at, std::string::npos);
  const GameLog log = read(search.substr(0, at) + "Mutarea Qh5+ repeta o pozitie: scor 0\n" +
                           "Mutarea Qe8+ repeta o pozitie: scor 0\n" + search.substr(at));
  ASSERT_EQ(log.moves.size(), 1u);
  // The moves are kept in the order of their lines, and the chosen move below is not disturbed by
  // them.
  EXPECT_EQ(log.moves[0].repeating, (std::vector<std::string>{"Qh5+", "Qe8+"}));
  EXPECT_EQ(log.moves[0].san, "Kg2");
  EXPECT_EQ(log.moves[0].levelsCompleted(), 2);
  EXPECT_EQ(log.unreadableCount, 0);
}

TEST(ReportLogReader, KindsOfSearches) {
  struct Case {
    const char* name;
    std::string lines;
    MoveKind kind;
    int levels;
    // Empty where no level was completed, which is not the same as a search that used 0 ms.
    std::optional<long long> used;
  };
  // The budget is negative before the search begins, so the sign must be read too. There is no
  // opening line here, so the engine's side can come only from "Engine BLACK:".
  const std::string start = "Engine BLACK:\nTime left 1997. Time per move 620.\n"
                            "Starting Iterative deepening with duration -391 for level 4\n";
  // The kind follows from two facts: whether a level was completed and whether a move was named.
  // In the second case the used time is -391 - 20 = -411; the -9 of the level that timed out would
  // give -382 instead, so the two cannot be mistaken for each other.
  const Case cases[] = {
      {"no level completed: played without a search",
       start + "Nu s-a generat complet nivelul 4 si timpul \"ramas\" este -391 milisecunde.\n"
               "S-a depasit timpul alocat. Time left: -391\n"
               "S-a ales poz 0 cu aux 0 din nr total copii root 42 si valoarea 0\n"
               "Mutarea este a6 \nObtinem mutarea adversarului...\n",
       MoveKind::Unsearched, 0, std::nullopt},
      {"level 4 completed, level 5 timed out: used is measured at level 4",
       start + "-->S-a generat complet nivelul 4 si mai sunt 20 milisecunde.\n"
               "Starting Iterative deepening with duration 20 for level 5\n"
               "Nu s-a generat complet nivelul 5 si timpul \"ramas\" este -9 milisecunde.\n"
               "Mutarea este Nd7 \nObtinem mutarea adversarului...\n",
       MoveKind::Searched, 1, -391 - 20},
      {"checkmated: no move",
       start + "S-a ales pozitia -1 \nAm primit sah mat.\nReturner San\nTree Disposed\n"
               "Obtinem mutarea adversarului...\n",
       MoveKind::NoMove, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const GameLog log = read(c.lines);
    ASSERT_EQ(log.moves.size(), 1u) << c.name;
    EXPECT_EQ(log.moves[0].kind, c.kind) << c.name;
    // Counts completed levels only: the second case starts two and completes one.
    EXPECT_EQ(log.moves[0].levelsCompleted(), c.levels) << c.name;
    EXPECT_EQ(log.moves[0].usedMs(), c.used) << c.name;
    EXPECT_EQ(log.engineSide, report::Side::Black) << c.name;
    EXPECT_EQ(log.unreadableCount, 0) << c.name;
    EXPECT_FALSE(log.cut) << c.name << ": " << log.cutWhere;
  }
}

TEST(ReportLogReader, HowTheGameEnds) {
  // Shared by both endings without a move. It names no reason itself, so the line that follows it
  // has to decide between checkmate and stalemate.
  const std::string search = "Engine WHITE:\nTime left 1993. Time per move 790.\n"
                             "Starting Iterative deepening with duration -210 for level 4\n"
                             "S-a ales pozitia -2 \n";
  struct Case {
    const char* name;
    std::string lines;
    LogEnd end;
    NoMoveReason reason;
  };
  // The reason belongs to a search that found no move. When the engine's own move ends the game,
  // the end is recorded on the log and the move's reason stays None.
  const Case cases[] = {
      {"checkmated", search + "Am primit sah mat.\nObtinem mutarea adversarului...\n",
       LogEnd::EngineMated, NoMoveReason::Checkmated},
      {"stalemated", search + "Am primit draw. Nu putem muta.\nObtinem mutarea adversarului...\n",
       LogEnd::EngineStalemated, NoMoveReason::Stalemated},
      {"our move mates",
       "Engine WHITE:\nMutarea este Qh7# \nPartida s-a terminat dupa mutarea noastra.\n"
       "Obtinem mutarea adversarului...\n",
       LogEnd::OurMoveEnded, NoMoveReason::None},
      {"the game goes on", searchOf("Nf3"), LogEnd::Open, NoMoveReason::None},
  };
  for (const Case& c : cases) {
    const GameLog log = read(c.lines);
    ASSERT_EQ(log.moves.size(), 1u) << c.name;
    EXPECT_EQ(log.end, c.end) << c.name;
    EXPECT_EQ(log.moves[0].noMove, c.reason) << c.name;
    // All four texts end at the wait line, so a finished game and one still going on both count as
    // complete logs.
    EXPECT_FALSE(log.cut) << c.name;
  }
}

TEST(ReportLogReader, WhereALogStops) {
  const std::string search = searchOf("Nf3");
  // This form of the reply line names the move and leaves the board to the lines after it, so a
  // log can stop between the two or inside the board.
  const std::string reply = "Tabla curenta dupa mutarea adversarului:Nc6\n";
  struct Case {
    const char* name;
    std::string lines;
    bool cut;
    const char* where; // a piece of the reader's words
  };
  // What matters is whose turn it was. A stop while waiting for the opponent is no cut, even on a
  // clock line without its end, because the engine writes that line without one. Once the engine
  // has something to do, a stop is a cut. The text for level 5 is cut at the first "S-a ales
  // pozitia 27", just after the line that starts that level.
  const Case cases[] = {
      {"waiting for the reply", search, false, ""},
      {"waiting, a clock line without its end", search + "Time Xboard: 1990", false, ""},
      {"killed during level 5", search.substr(0, search.find("S-a ales pozitia 27")), true,
       "during the search for the engine's move 1, after level 4 was completed"},
      {"killed before a level completed", "Engine WHITE:\nTime left 5. Time per move 1.\n", true,
       "before any level was completed"},
      {"in the middle of a board", search + reply + " r     b  q  k  b  n  r \n", true,
       "after 1 of its 8 rows"},
      {"after a whole reply", search + reply + BOARD_AFTER_E5, true,
       "after the opponent's reply, before the engine's move 2"},
      {"in the middle of a line", search + "Engine WHITE:\nTime left 19", true,
       "in the middle of its last line"},
      {"during a book lookup", "VornkelEngine is playing WHITE\n8/8/8/8/8/8/8/K6k w KQkq -\n", true,
       "during the book lookup"},
  };
  for (const Case& c : cases) {
    const GameLog log = read(c.lines);
    EXPECT_EQ(log.cut, c.cut) << c.name << ": " << log.cutWhere;
    // An empty `where` is found in any text, so for the logs that are not cut this line checks
    // nothing and the flag above does the work.
    EXPECT_NE(log.cutWhere.find(c.where), std::string::npos) << c.name << ": " << log.cutWhere;
  }
  // The move being searched is still there, without a move.
  const GameLog killed = read(search + reply + BOARD_AFTER_E5 + "Engine WHITE:\n");
  // The "Engine WHITE:" line alone is enough to enter a move, so the search under way when the log
  // stopped is not lost.
  ASSERT_EQ(killed.moves.size(), 2u);
  EXPECT_EQ(killed.moves[1].kind, MoveKind::NoMove);
  EXPECT_EQ(killed.moves[1].noMove, NoMoveReason::LogStops);
}

TEST(ReportLogReader, UnreadableLinesAreCountedQuotedAndCutShort) {
  std::string garbage;
  // Five more than the reader quotes, so that the count and the list of quotes must come apart.
  for (std::size_t i = 0; i < report::MAX_QUOTED_LINES + 5; ++i) garbage += "#garbage\n";
  const std::string longLine(5000, 'x');
  const GameLog log = read(longLine + "\n" + searchOf("Nf3") + garbage);
  // The garbage gives MAX_QUOTED_LINES + 5 and the long line one more. The count goes on after the
  // quotes have reached their limit.
  EXPECT_EQ(log.unreadableCount, static_cast<long long>(report::MAX_QUOTED_LINES) + 6);
  ASSERT_EQ(log.unreadable.size(), report::MAX_QUOTED_LINES);
  // Lines are numbered from 1.
  EXPECT_EQ(log.unreadable[0].line, 1);
  EXPECT_EQ(log.unreadable[0].text.size(), report::MAX_QUOTED_LENGTH);
  EXPECT_TRUE(log.unreadable[0].shortened);
  EXPECT_EQ(log.unreadable[1].text, "#garbage");
  ASSERT_EQ(log.moves.size(), 1u); // the garbage changes nothing of the move
  EXPECT_EQ(log.moves[0].kind, MoveKind::Searched);
  // A line longer than the reader reads: the rest of it is skipped, the
  // next line read as ever.
  const GameLog huge = read(std::string(3 * report::MAX_LINE_LENGTH, 'x') + "\n" + searchOf("Nf3"));
  // However many pieces the line is read in, it counts once.
  EXPECT_EQ(huge.unreadableCount, 1);
  ASSERT_EQ(huge.moves.size(), 1u);
  EXPECT_EQ(huge.moves[0].line, 2);
}

TEST(ReportLogReader, WindowsLineEndsAndNumbersTooLong) {
  std::string text = searchOf("Nf3");
  // After the insertion the line feed has moved to at + 1, so the search goes on from at + 2; from
  // at + 1 it would find the same line feed again and never end.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
    text.insert(at, "\r");
  const GameLog crlf = read(text);
  ASSERT_EQ(crlf.moves.size(), 1u);
  EXPECT_EQ(crlf.moves[0].kind, MoveKind::Searched);
  EXPECT_EQ(crlf.unreadableCount, 0);
  // The number does not fit in 64 bits. The line is then counted as unreadable, not taken with a
  // wrapped or clipped clock, and the heading before it is still read.
  const GameLog huge = read("Engine WHITE:\nTime left 99999999999999999999999. Time per move 1.\n");
  EXPECT_EQ(huge.unreadableCount, 1);
}

TEST(ReportLogReader, SetUpPositionsAndForceMoves) {
  // Both lines come after the engine's first move and before its second, so they are noted with
  // the first and the position set up is carried to the second.
  const GameLog log = read(BOOK_E4 + "Pozitie noua (setboard):8/8/8/8/8/8/8/K6k w - - 0 40\n" +
                           "Mutare fara raspuns (force):Kb1\n" + searchOf("Ka2"));
  ASSERT_EQ(log.moves.size(), 2u);
  ASSERT_TRUE(log.moves[1].setUpFrom.has_value());
  EXPECT_EQ(*log.moves[1].setUpFrom, "8/8/8/8/8/8/8/K6k w - - 0 40");
  ASSERT_TRUE(log.moves[1].before.has_value());
  EXPECT_EQ(log.moves[1].before->squares[square("a1")], 'K');
  // The setboard and the force move, both kept with e4 because neither is a reply to it.
  ASSERT_EQ(log.moves[0].afterwards.size(), 2u);
  EXPECT_FALSE(log.setboardFen.has_value()); // not the game's first position
}

// Split into games, a position set up after the engine's moves starts one
// (xboard's new writes no line, its setboard does): the new game takes the
// position, the events from the setboard on and the opponent's move after
// it, and the unreadable lines from the setboard on; read whole, the log
// is one game.
TEST(ReportLogReader, APositionSetUpAfterTheEnginesMovesStartsAGame) {
  const std::string text = BOOK_E4 + "not a line of the log\n" +
                           "Pozitie noua (setboard):8/8/8/8/8/8/8/K6k w - - 0 40\n" +
                           "Level: 40 moves a period, increment 0 ms\n" + "nor this one\n" +
                           "Tabla curenta dupa mutarea adversarului:Kb1\n" + searchOf("Ka2");
  std::istringstream in(text);
  const std::vector<GameLog> games = report::readGames(in);
  ASSERT_EQ(games.size(), 2u);
  ASSERT_EQ(games[0].moves.size(), 1u);
  EXPECT_TRUE(games[0].moves[0].afterwards.empty()); // the setboard went with the new game
  EXPECT_FALSE(games[0].moves[0].reply.has_value()); // Kb1 is no reply to e4
  EXPECT_EQ(games[1].setboardFen.value_or(""), "8/8/8/8/8/8/8/K6k w - - 0 40");
  // The setboard, the time control and the opponent's Kb1, in the log's order.
  ASSERT_EQ(games[1].events.size(), 3u);
  // The event is in the reader's own words, not the text of the log's line.
  EXPECT_EQ(games[1].events[1], "time control: 40 moves a period, increment 0 ms");
  EXPECT_EQ(games[1].firstLine, 11); // the setboard's line
  // each unreadable line in the game of its line
  EXPECT_EQ(games[0].unreadableCount, 1);
  EXPECT_EQ(games[1].unreadableCount, 1);
  ASSERT_EQ(games[1].unreadable.size(), 1u);
  // Numbers go on through the whole log and do not start again with a game, so they can be looked
  // up in the log itself.
  EXPECT_EQ(games[1].unreadable[0].line, 13);
  ASSERT_EQ(games[1].moves.size(), 1u);
  EXPECT_EQ(games[1].moves[0].san, "Ka2");
  // The text is read afresh, since readGames has used up the stream above.
  EXPECT_EQ(read(text).moves.size(), 2u);
}

TEST(ReportLogReader, PlacementsOfFens) {
  // Only the first field of a FEN is given. It must have eight ranks of exactly eight squares
  // each, but the pieces need not make a legal position: the empty board is valid.
  const std::pair<const char*, bool> cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true},
      {"8/8/8/8/8/8/8/8", true},
      {"8/8/8/8/8/8/8", false},           // seven ranks
      {"9/8/8/8/8/8/8/8", false},         // a rank too long
      {"ppppppppp/8/8/8/8/8/8/8", false}, // nine pieces
      {"8/8/8/8/8/8/8/7", false},         // a rank too short
      {"8/8/8/8/8/8/8/7X", false},        // no piece
      {"", false},
  };
  for (const auto& [fen, valid] : cases) {
    // A new placement for each case, so nothing from one FEN can carry over into the next.
    report::Placement placement;
    EXPECT_EQ(report::readPlacement(fen, placement), valid) << fen;
  }
}

} // namespace
