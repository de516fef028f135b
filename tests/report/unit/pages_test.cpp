// The report's pages: the PGN reader, the Elo figures of scripts/match's
// summary, HTML escaping, the board and the markup of a game's page.
#include <sstream>

#include <gtest/gtest.h>

#include "report/GamePage.h"
#include "report/Html.h"
#include "report/LogReader.h"
#include "report/MatchIndex.h"
#include "report/PgnReader.h"

namespace {

std::vector<report::PgnGame> pgnOf(const std::string& text) {
  std::istringstream in(text);
  return report::readPgn(in);
}

// The page of a log without a PGN.
report::GamePage pageOf(const report::GameLog& log, const std::string& name, report::Side side,
                        const std::string& index, const std::string& title,
                        const std::string& known) {
  report::GamePage page;
  page.log = &log;
  page.logName = name;
  page.sideHint = side;
  page.indexLink = index;
  page.gameTitle = title;
  page.knownResult = known;
  return page;
}

int countOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

TEST(ReportPgn, XboardGameWithCommentsAndABoardDrawn) {
  const auto games =
      pgnOf("[Event \"Computer Chess Game\"]\n[White \"VornkelEngine\"]\n"
            "[Black \"Fairy-Max 5.0b\"]\n[Result \"0-1\"]\n"
            "[FEN \"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\"]\n"
            "[SetUp \"1\"]\n\n{--------------\nr . b q k\nwhite to play\n--------------}\n"
            "3. Bb5 Bd6 {-0.04/6 0.6} 4. d4 (4. O-O a6) exd4 $2 5.e5\n"
            "{+1.13/5 0.1} Qh4# {+1000.01/28}\n"
            "{Xboard adjudication: Checkmate} 0-1\n\n"
            "[Event \"second\"]\n[Result \"1/2-1/2\"]\n\n1. e4 e5 1/2-1/2\n");
  ASSERT_EQ(games.size(), 2u);
  const report::PgnGame& game = games[0];
  EXPECT_EQ(game.tag("White"), "VornkelEngine");
  EXPECT_EQ(game.tag("Nothing"), "");
  const std::vector<std::string> moves = {"Bb5", "Bd6", "d4", "exd4", "e5", "Qh4#"};
  EXPECT_EQ(game.moves, moves); // no variation, NAG, number or comment among them
  const std::vector<std::string> comments = {"", "-0.04/6 0.6", "",
                                             "", "+1.13/5 0.1", "+1000.01/28"};
  EXPECT_EQ(game.comments, comments); // the one after each move, none from the variation
  EXPECT_EQ(game.result, "0-1");
  EXPECT_EQ(game.termination(), "Xboard adjudication: Checkmate");
  EXPECT_EQ(game.firstPly(), 5); // white's move 3
  EXPECT_EQ(games[1].moves.size(), 2u);
  EXPECT_EQ(games[1].result, "1/2-1/2");
  EXPECT_EQ(games[1].firstPly(), 1);
}

// The mate forms of a front end's comment: xboard's 100000 + N shown in
// pawns, the engine's number itself, cutechess's M, UCI's words.
TEST(ReportPgn, MatesInComments) {
  const struct {
    const char* comment;
    int mate;
  } cases[] = {
      {"+1000.01/28", 1},
      {"-1000.03/5 0.1", -3},
      {"1000.12", 12},
      {"100002", 2},
      {"-100001", -1},
      {"+M3/12 0.5s", 3},
      {"-M1", -1},
      {"mate 4", 4},
      {"mate -2 extra", -2},
      {"+999.99/5", 0},
      {"+1000.00/5", 0},
      {"+1000.1/5", 0},
      {"+2000.01", 0},
      {"3270000", 0},
      {"+0.35/9", 0},
      {"", 0},
      {"Xboard adjudication: Checkmate", 0},
      {"M", 0},
      {"mate x", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(report::mateInComment(c.comment), c.mate) << c.comment;
}

TEST(ReportPgn, TerminationTagAndGamesWithoutResult) {
  const auto games = pgnOf("[Termination \"time forfeit\"]\n\n1. e4 {ok} *\n"
                           "[FEN \"8/8/8/8/8/8/8/K6k b - - 0 12\"]\n\n12... Kg1\n");
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].termination(), "time forfeit");
  EXPECT_EQ(games[0].result, "*");
  EXPECT_EQ(games[1].result, "*"); // none given
  EXPECT_EQ(games[1].firstPly(), 24);
  EXPECT_EQ(games[1].moves, std::vector<std::string>{"Kg1"});
}

// The lines of scripts/match's summary for these scores, as its awk prints
// them.
TEST(ReportElo, AsTheMatchSummaryPrintsIt) {
  struct Case {
    int wins, draws, losses;
    const char* line;
    const char* elo;
    const char* margin;
  };
  const Case cases[] = {
      {0, 0, 0, "no games scored", "", ""},
      {3, 0, 0, "score 100.0%: Elo difference +inf (too few games for a bound)", "+inf", ""},
      {0, 0, 12, "score 0.0%: Elo difference -inf (95%: below -191, no game won or drawn)", "-inf",
       ""},
      {12, 0, 0, "score 100.0%: Elo difference +inf (95%: above +191, no game lost or drawn)",
       "+inf", ""},
      {5, 3, 2, "score 65.0%: Elo difference +108 +/- 216 (95%: -65 to +367)", "+108", "216"},
      {1, 1, 1, "score 50.0%: Elo difference +0 +/- 561 (95%: -561 to +561)", "+0", "561"},
      {0, 7, 1, "score 43.8%: Elo difference -44 +/- 82 (95%: -129 to +36)", "-44", "82"},
      {2, 0, 8, "score 20.0%: Elo difference -241 +/- inf (95%: -inf to -36)", "-241", "inf"},
      {6, 2, 1, "score 77.8%: Elo difference +218 +/- inf (95%: +38 to +inf)", "+218", "inf"},
      {40, 30, 30, "score 55.0%: Elo difference +35 +/- 58 (95%: -22 to +94)", "+35", "58"},
      {0, 20, 0, "score 50.0%: Elo difference +0 +/- 0 (95%: -0 to -0)", "+0", "0"},
  };
  for (const Case& c : cases) {
    const report::EloEstimate estimate = report::estimateElo(c.wins, c.draws, c.losses);
    EXPECT_EQ(estimate.line, c.line);
    EXPECT_EQ(estimate.elo, c.elo) << c.line;
    EXPECT_EQ(estimate.margin, c.margin) << c.line;
  }
}

TEST(ReportHtml, EscapesEverythingFromOutside) {
  const std::pair<std::string, std::string> cases[] = {
      {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
      {"a & b \"c\"", "a &amp; b &quot;c&quot;"},
      {std::string("nul\0bell\a", 9), "nul\xEF\xBF\xBD"
                                      "bell\xEF\xBF\xBD"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},                           // UTF-8 stays
      {"\xC3", "\xEF\xBF\xBD"},                                 // cut short
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
      {"\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // not a character
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(report::escapeHtml(text), escaped) << text;
}

TEST(ReportHtml, BoardFromEitherSideWithTheMoveAsAnArrow) {
  report::Placement start;
  ASSERT_TRUE(report::readPlacement("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", start));
  const int e2 = 12, e4 = 28;
  const std::string white = report::boardSvg(&start, report::Side::White, e2, e4, "before 1. e4");
  const std::size_t group = white.find("<g class=\"white\">");
  const std::string whitePieces = white.substr(group, white.find("</g>", group) - group);
  EXPECT_NE(whitePieces.find("<text x=\"5\" y=\"6.5\">"), std::string::npos) << white; // e2
  EXPECT_EQ(countOf(white, "<text x=\"5\" y=\"1.5\">"), 1); // the pawn on e7
  EXPECT_EQ(countOf(white, "class=\"arrow\""), 1);
  EXPECT_NE(white.find("L5.00 4.50"), std::string::npos) << white; // its tip on e4
  const std::string black = report::boardSvg(&start, report::Side::Black, e2, e4, "");
  EXPECT_NE(black.find("<text x=\"4\" y=\"1.5\">"), std::string::npos) << black; // e2
  EXPECT_NE(black.find("L4.00 3.50"), std::string::npos) << black;
  // White pieces: the outline glyph (U+2654 on) over the solid one filled
  // white; black pieces: the solid glyph (U+265A on) alone.
  const std::string e1 = "<text x=\"5\" y=\"7.5\"";
  EXPECT_NE(
      whitePieces.find(e1 + " class=\"body\">\xE2\x99\x9A</text>" + e1 + ">\xE2\x99\x94</text>"),
      std::string::npos)
      << whitePieces;
  EXPECT_NE(white.find("<text x=\"5\" y=\"0.5\">\xE2\x99\x9A</text>"), std::string::npos); // e8
  EXPECT_NE(whitePieces.find(">\xE2\x99\x99\xEF\xB8\x8E</text>"), std::string::npos);      // a pawn
  EXPECT_EQ(countOf(white.substr(white.find("<g class=\"black\">")), "class=\"body\""), 0);
  const std::string unknown = report::boardSvg(nullptr, report::Side::White, -1, -1, "");
  EXPECT_EQ(countOf(unknown, "class=\"arrow\""), 0);
  EXPECT_NE(unknown.find("position not in the log"), std::string::npos);
}

TEST(ReportPage, MarkupOfAGame) {
  std::istringstream in(
      "VornkelEngine is playing BLACK\n"
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\n"
      "Move: E7-E5\nList:E7-E5 \n\nPoz:48-4\nPiesa:0\nSAN:e5\n"
      "Obtinem mutarea adversarului...\n"
      "Time Xboard: 100Mutare adversar:Qh5\n"
      " r  n  b  q  k  b  n  r \n p  p  p  p     p  p  p \n"
      "                        \n             p     Q    \n"
      "             P          \n                        \n"
      " P  P  P  P     P  P  P \n R  N  B     K  B  N  R \n\n"
      "rnbqkbnr/pppp1ppp/8/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq -\n"
      "Move: -\nList:\n\nExiting OPENINGS Area!\n\n"
      "Engine BLACK:\nTime left 100. Time per move 25.\n"
      "Starting Iterative deepening with duration -975 for level 4\n"
      "Nu s-a generat complet nivelul 4 si timpul \"ramas\" este -975 milisecunde.\n"
      "S-a ales poz 0 cu aux 0 din nr total copii root 30 si valoarea 0\n"
      "Mutarea este Nc6 \nObtinem mutarea adversarului...\n"
      "<b>unexpected</b>\n"
      "Tabla curenta dupa mutarea adversarului:Bc4\n"
      "Engine BLACK:\nTime left 90. Time per move 23.\n"
      "Starting Iterative deepening with duration 500 for level 4\n"
      "-->S-a generat complet nivelul 4 si mai sunt 400 milisecunde.\n"
      "S-a ales poz 3 cu aux -40 din nr total copii root 33 si valoarea -40\n"
      "Mutarea este Nf6 \nObtinem mutarea adversarului...\n"
      "Tabla curenta dupa mutarea adversarului:Qxf7#\n"
      "Engine BLACK:\nTime left 80. Time per move 20.\n");
  const report::GameLog log = report::readLog(in);
  std::ostringstream page;
  report::writeGamePage(page,
                        pageOf(log, "VornkelDebugFile_BLACK.txt", report::Side::Black, "", "", ""));
  const std::string html = page.str();
  EXPECT_NE(
      html.find("<section id=\"summary\" data-engine-colour=\"black\" data-result=\"*\" "
                "data-book=\"1\" data-searched=\"1\" data-unsearched=\"1\" data-levels=\"1\">"),
      std::string::npos)
      << html;
  EXPECT_EQ(countOf(html, "<article class=\"engine-move\""), 4);
  EXPECT_NE(html.find("data-ply=\"2\" data-san=\"e5\" data-kind=\"book\""), std::string::npos);
  EXPECT_NE(html.find("data-ply=\"4\" data-san=\"Nc6\" data-kind=\"unsearched\""),
            std::string::npos);
  EXPECT_NE(html.find("data-ply=\"8\" data-san=\"\" data-kind=\"nomove\""), std::string::npos);
  // one score for the searched move, from the engine's side: the log's -40
  // is the opponent's, as the chosen move (poz 3) is not the root's last of
  // 33; three shares (the book move has none)
  EXPECT_NE(html.find("<circle class=\"point\" data-ply=\"6\" data-score=\"40\""),
            std::string::npos);
  EXPECT_EQ(countOf(html, "<circle class=\"point\" data-ply=\"6\" data-score"), 1);
  EXPECT_NE(html.find("data-ply=\"4\" data-share=\"25\" data-budget=\"-975\" data-used=\"\""),
            std::string::npos);
  EXPECT_NE(html.find("data-ply=\"6\" data-share=\"23\" data-budget=\"500\" data-used=\"100\""),
            std::string::npos);
  EXPECT_EQ(countOf(html, "data-share=\""), 3 + 4); // the graph's points and the articles
  EXPECT_NE(html.find("<section id=\"unreadable\" data-count=\"1\">"), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;unexpected&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<b>unexpected"), std::string::npos);
  EXPECT_NE(html.find("<p class=\"log-cut\">The log stops during the search for the engine&#39;s "
                      "move 4, before any level was completed, at line 44, its last: "),
            std::string::npos)
      << html;
  // the title says what the log tells, never "*"; the search without a move
  // says what happened in the list of moves
  EXPECT_NE(html.find("<title>VornkelEngine as Black, result unknown (the log is cut short)"),
            std::string::npos);
  EXPECT_NE(html.find(">4... no move: the log stops</a>"), std::string::npos);
  EXPECT_EQ(countOf(html, "<svg class=\"board\""), 4);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos);
}

// The value logged with the chosen move, from the engine's side: the log's
// own when the chosen move is the root's last child, negated otherwise; at
// the search window's bound no score.
TEST(ReportLog, TheChosenMovesValueFromTheEnginesSide) {
  struct Case {
    int chosen, roots;
    long long logged;
    const char* san;
    std::optional<long long> score;
    bool lost, opponents;
  };
  const long long BOUND = report::SEARCH_BOUND;
  const Case cases[] = {
      {5, 39, -6, "Bd2", 6, false, true},               // not the last: the opponent's side
      {28, 29, -199, "O-O", -199, false, false},        // the last child: the root's own
      {0, 1, -1042, "Kg8", -1042, false, false},        // the only move
      {0, 20, BOUND, "a4", std::nullopt, true, true},   // no move raised: every one loses
      {0, 1, BOUND, "Kh8", std::nullopt, true, true},   // the only move loses too
      {3, 9, -BOUND, "Qg7", std::nullopt, false, true}, // a mate for the engine
      {0, 1, BOUND, "Qh7#", std::nullopt, false, true}, // it mates at once
  };
  for (const Case& c : cases) {
    report::EngineMove move;
    move.chosenIndex = c.chosen, move.rootMoves = c.roots, move.score = c.logged, move.san = c.san;
    const report::ChosenValue value = report::chosenValue(move);
    EXPECT_EQ(value.score, c.score) << c.san;
    EXPECT_EQ(value.lost, c.lost) << c.san;
    EXPECT_EQ(value.opponentsSide, c.opponents) << c.san;
  }
  EXPECT_FALSE(report::chosenValue(report::EngineMove()).score); // nothing logged
}

// A graph of one point has its move's tick under the point; one without a
// point is a sentence, no axes.
TEST(ReportHtml, GraphsOfOneAndOfNoPoint) {
  const std::string one = report::evalGraphSvg({{2, 35, false, "1... e5"}});
  const std::string point = "cx=\"382\""; // the middle of the drawing area
  EXPECT_NE(one.find(point), std::string::npos) << one;
  EXPECT_NE(one.find("<path class=\"tick\" d=\"M382 200V204\"/><text x=\"382\" y=\"216\" "
                     "text-anchor=\"middle\">1</text>"),
            std::string::npos)
      << one;
  const std::string time = report::timeGraphSvg({{7, 120, 60, 30, "4. d4"}});
  EXPECT_NE(time.find("d=\"M382 200V204\"/><text x=\"382\" y=\"216\" text-anchor=\"middle\">4<"),
            std::string::npos)
      << time;
  for (const std::string& none : {report::evalGraphSvg({}), report::timeGraphSvg({})}) {
    EXPECT_EQ(countOf(none, "class=\"axis\""), 0) << none;
    EXPECT_NE(none.find("there is no"), std::string::npos) << none;
  }
  // a move without a score: hollow on the move axis, out of the line
  const std::string bound = report::evalGraphSvg(
      {{1, 20, false, "1. e4"}, {3, 0, true, "2. a4"}, {5, 40, false, "3. d4"}});
  EXPECT_NE(bound.find("<circle class=\"point no-score\" data-ply=\"3\" data-score=\"\" "
                       "cx=\"382\" cy=\"200\""),
            std::string::npos)
      << bound;
  const std::size_t line = bound.find("<path class=\"line\" d=\"");
  ASSERT_NE(line, std::string::npos);
  const std::string path = bound.substr(line, bound.find("\"/>", line) - line);
  EXPECT_EQ(countOf(path, "M"), 2) << path; // two pieces, each of one point
  EXPECT_EQ(countOf(path, "L"), 0) << path;
}

// The height of the used-time bar at `ply` in a time graph, -1 without one.
double usedBarHeight(const std::string& svg, int ply) {
  const std::size_t bar = svg.find("<rect class=\"used\" data-ply=\"" + std::to_string(ply) + "\"");
  if (bar == std::string::npos) return -1;
  const std::size_t height = svg.find("height=\"", bar);
  return std::stod(svg.substr(height + 8));
}

// The time graph's axis is in seconds on a log scale: a search of 50 ms
// under a share of 20 s is a bar a reader sees, one of no time a stub, and
// a larger time a taller bar.
TEST(ReportHtml, TimeGraphShowsTheTimeUsedBesideLongShares) {
  const std::string svg = report::timeGraphSvg(
      {{1, 20000, 10000, 50, "1. e4"}, {3, 4000, 2000, 0, "2. d4"}, {5, 9000, 4500, 400, "3. c4"}});
  EXPECT_NE(svg.find(">seconds (log scale)</text>"), std::string::npos) << svg;
  for (const char* label : {">0.01<", ">0.1<", ">1<", ">10<", ">100<"})
    EXPECT_NE(svg.find(label), std::string::npos) << label << " in " << svg;
  const double fifty = usedBarHeight(svg, 1), none = usedBarHeight(svg, 3),
               four = usedBarHeight(svg, 5);
  EXPECT_GT(fifty, 20) << svg; // of the 184 pixels from 10 ms to 100 s
  EXPECT_GT(none, 0) << svg;
  EXPECT_LT(none, 3) << svg;
  EXPECT_GT(four, fifty + 20) << svg;
  // a short range gets ticks at 2 and 5 times each decade too
  const std::string narrow = report::timeGraphSvg({{1, 400, 200, 30, "1. e4"}});
  for (const char* label : {">0.01<", ">0.02<", ">0.05<", ">0.1<", ">0.2<", ">0.5<", ">1<"})
    EXPECT_NE(narrow.find(label), std::string::npos) << label << " in " << narrow;
}

TEST(ReportPage, ThePgnGivesResultEndingAndPlies) {
  std::istringstream in("VornkelEngine is playing WHITE\n"
                        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -\n"
                        "Move: F1-B5\nList:F1-B5 \n\nPoz:0-5\nPiesa:2\nSAN:Bb5\n"
                        "Obtinem mutarea adversarului...\n");
  const report::GameLog log = report::readLog(in);
  const auto games = pgnOf("[Result \"0-1\"]\n[FEN \"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/"
                           "RNBQKB1R w KQkq - 2 3\"]\n\n3. Bb5 Bd6 {Black resigns... no} 0-1\n");
  ASSERT_EQ(games.size(), 1u);
  const report::GameFacts facts = report::gameFacts(log, &games[0], std::nullopt);
  EXPECT_EQ(facts.result, "0-1");
  EXPECT_EQ(facts.ending, "Black resigns... no");
  EXPECT_EQ(facts.plies, std::vector<int>{5});
  EXPECT_EQ(facts.engineSide, report::Side::White);
}

// xboard saves a game from an opening suite with the FEN's move number
// made 1: the log's own setboard keeps it, and numbers the page.
TEST(ReportPage, TheLogsFenNumbersTheMovesOverThePgns) {
  const std::string fen = "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 ";
  std::istringstream in("VornkelEngine is playing WHITE\nPozitie noua (setboard):" + fen +
                        "5\nr1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq -\n"
                        "Move: C2-C3\nList:C2-C3 \n\nPoz:10-18\nPiesa:0\nSAN:c3\n"
                        "Obtinem mutarea adversarului...\n");
  const report::GameLog log = report::readLog(in);
  const auto games = pgnOf("[Result \"0-1\"]\n[FEN \"" + fen + "1\"]\n\n1. c3 a6 0-1\n");
  ASSERT_EQ(games.size(), 1u);
  const report::GameFacts facts = report::gameFacts(log, &games[0], std::nullopt);
  EXPECT_EQ(facts.plies, std::vector<int>{9}); // white's move 5
  EXPECT_NE(facts.numbering.find("set up from (move 5); the PGN's FEN says move 1"),
            std::string::npos)
      << facts.numbering;
  // without a number in the log, the PGN's stand, and the page says so
  const auto unnumbered = pgnOf("[FEN \"" + fen + "1\"]\n\n1. c3 *\n");
  std::istringstream plain("VornkelEngine is playing WHITE\n"
                           "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq -\n"
                           "Move: C2-C3\nList:C2-C3 \n\nPoz:10-18\nPiesa:0\nSAN:c3\n"
                           "Obtinem mutarea adversarului...\n");
  const report::GameLog plainLog = report::readLog(plain);
  const report::GameFacts pgnNumbered = report::gameFacts(plainLog, &unnumbered[0], std::nullopt);
  EXPECT_EQ(pgnNumbered.plies, std::vector<int>{1});
  EXPECT_NE(pgnNumbered.numbering.find("numbered from the PGN's FEN"), std::string::npos);
}

// A match's game without a PGN: its page takes the result the match took.
TEST(ReportPage, TheMatchsResultWithoutAPgn) {
  std::istringstream in("VornkelEngine is playing BLACK\n"
                        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\n"
                        "Move: E7-E5\nList:E7-E5 \n\nPoz:48-4\nPiesa:0\nSAN:e5\n"
                        "Obtinem mutarea adversarului...\n");
  const report::GameLog log = report::readLog(in);
  for (const std::string known : {"0-1", ""}) {
    std::ostringstream page;
    report::writeGamePage(page, pageOf(log, "VornkelDebugFile_BLACK.txt", report::Side::Black,
                                       "index.html", "Game 6", known));
    const std::string html = page.str();
    const std::string result = known.empty() ? "*" : known;
    EXPECT_NE(html.find("data-result=\"" + result + "\""), std::string::npos) << known;
    EXPECT_NE(html.find(known.empty() ? "<title>Game 6: VornkelEngine as Black, result unknown<"
                                      : "<title>Game 6: VornkelEngine as Black, 0-1<"),
              std::string::npos)
        << html;
  }
}

} // namespace
