// Bad input, one case per row: the real engine run with garbage on its
// standard input, moves it cannot or must not apply, clock lines without a
// number, an input that ends in the middle of things, damaged or missing
// data files and a folder or a log it may not write. Each row says what
// must come of it: the exit status, the moves sent, the debug log (where it
// went, and an earlier one left as it was) and the messages on the protocol
// and on standard error. In every row the engine ends by itself, is never
// killed by a signal, and every move it sends is legal in the position as
// it stands after the moves it has applied.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "EngineRun.h"
#include "Scripts.h"
#include "board/LegalMoves.h"

namespace protocol_test {
namespace {

namespace fs = std::filesystem;

// --- changes to the run's folder -------------------------------------------

enum class Edit { Truncate, Replace, RandomBytes, Append, Directory, Unreadable };

struct FileEdit {
  std::string name;
  Edit edit;
  size_t size = 0;     // Truncate: bytes kept; RandomBytes, Append: bytes written
  std::string content; // Replace
};

// Bytes from a generator seeded by the file's name and their number.
std::string randomText(const std::string& name, size_t size) {
  std::seed_seq seed(name.begin(), name.end());
  std::mt19937 random(seed);
  random.discard(size);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

enum class Access { Normal, Unprivileged, ReadOnlyFolder, ReadOnlyLog };

void applyEdit(const fs::path& folder, const FileEdit& e) {
  const fs::path path = folder / e.name;
  switch (e.edit) {
  case Edit::Truncate:
    fs::resize_file(path, e.size);
    break;
  case Edit::Replace:
    std::ofstream(path, std::ios::binary | std::ios::trunc) << e.content;
    break;
  case Edit::RandomBytes:
    std::ofstream(path, std::ios::binary | std::ios::trunc) << randomText(e.name, e.size);
    break;
  case Edit::Append:
    std::ofstream(path, std::ios::binary | std::ios::app) << randomText(e.name, e.size);
    break;
  case Edit::Directory:
    fs::remove(path);
    fs::create_directory(path);
    break;
  case Edit::Unreadable: // binds only an engine that runs unprivileged
    fs::permissions(path, fs::perms::none);
    break;
  }
}

// --- the table ---------------------------------------------------------------

// Where the debug log goes: the working folder; the user's state folder (the
// working folder takes no file), which the engine names on the protocol;
// the next number in the working folder, an earlier log that the engine may
// not write left as it was.
enum class Log { Written, InStateFolder, BesideTheEarlier };

// A text with its NUL bytes.
template <size_t N> std::string bytes(const char (&text)[N]) { return std::string(text, N - 1); }

const std::string EARLIER_LOG = "the log of an earlier game\n";

struct BadInputCase {
  std::string name;
  std::string input; // all of it, handshake included
  DataFiles data = DataFiles::KeysOnly;
  std::vector<FileEdit> edits;
  Access access = Access::Normal;

  int status = 0;
  bool engineWhite = true;
  size_t moves = 0;                  // moves sent
  std::vector<std::string> opponent; // the opponent's move texts the engine read, in order
  // The replies are fixed but the engine's moves are not (its ordering draws
  // random numbers seeded from the clock): one of its moves may make a reply
  // illegal, which the engine then refuses. Such a reply counts as not sent.
  bool repliesMayBeRefused = false;
  Log log = Log::Written;
  std::vector<std::string> logHas;    // in the debug log
  std::vector<std::string> outputHas; // on standard output
  std::vector<std::string> errorsHas; // on standard error

  BadInputCase(std::string caseName, std::string script)
      : name(std::move(caseName)), input(std::move(script)) {}
  BadInputCase& with(DataFiles files) { return data = files, *this; }
  BadInputCase& edit(FileEdit e) { return edits.push_back(std::move(e)), *this; }
  BadInputCase& in(Access a) { return access = a, *this; }
  BadInputCase& exits(int s) { return status = s, *this; }
  BadInputCase& black() { return engineWhite = false, *this; }
  BadInputCase& sends(size_t n) { return moves = n, *this; }
  BadInputCase& reads(std::vector<std::string> texts) { return opponent = std::move(texts), *this; }
  BadInputCase& mayRefuseReplies() { return repliesMayBeRefused = true, *this; }
  BadInputCase& leaves(Log l) { return log = l, *this; }
  BadInputCase& logs(std::string text) { return logHas.push_back(std::move(text)), *this; }
  BadInputCase& says(std::string text) { return outputHas.push_back(std::move(text)), *this; }
  BadInputCase& complains(std::string text) { return errorsHas.push_back(std::move(text)), *this; }
};

// The handshake, then "new" and "go": the engine plays white and moves at
// once, without a clock (so every search plays at once too).
void PrintTo(const BadInputCase& c, std::ostream* out) { *out << c.name; }

const std::string WHITE_STARTS = HANDSHAKE + ACCEPTED + lines({"new", "go"});
const std::string REPLY = "Tabla curenta dupa mutarea adversarului:";
const std::string WAITING = "Obtinem mutarea adversarului...\n";
const std::string REFUSED = "Mutare ilegala refuzata:";

std::vector<std::string> shuffle(const char* out, const char* back, int count) {
  std::vector<std::string> moves;
  for (int i = 0; i < count; ++i) moves.push_back(i % 2 == 0 ? out : back);
  return moves;
}

std::string usermoves(const std::vector<std::string>& moves, const std::string& clock = "") {
  std::string script;
  for (const std::string& move : moves)
    script += (clock.empty() ? "" : "time " + clock + "\notim " + clock + "\n") + "usermove " +
              move + "\n";
  return script;
}

FileEdit truncated(const char* name, size_t size) { return {name, Edit::Truncate, size, ""}; }
FileEdit replaced(const char* name, std::string content) {
  return {name, Edit::Replace, 0, std::move(content)};
}
FileEdit randomBytes(const char* name, size_t size) { return {name, Edit::RandomBytes, size, ""}; }
FileEdit appended(const char* name, size_t size) { return {name, Edit::Append, size, ""}; }
FileEdit directory(const char* name) { return {name, Edit::Directory, 0, ""}; }
FileEdit withoutReadAccess(const char* name) { return {name, Edit::Unreadable, 0, ""}; }

// The engine stops at its first book lookup without usable key files.
BadInputCase keysRefused(const char* name, std::vector<FileEdit> edits) {
  BadInputCase c(name, WHITE_STARTS + "usermove e5\n");
  c.with(DataFiles::KeysAndBook).exits(1).sends(0);
  for (FileEdit& e : edits) c.edit(std::move(e));
  return c.logs(PLAYING_WHITE + MISSING_KEYS).says(TELL_MISSING_KEYS).complains(MISSING_KEYS);
}

// A damaged book: the engine plays on, from what is left of it or without.
BadInputCase bookDamaged(const char* name, FileEdit e) {
  const std::vector<std::string> replies = shuffle("Nc6", "Nb8", 6);
  BadInputCase c(name, WHITE_STARTS + usermoves(replies) + "quit\n");
  return c.with(DataFiles::KeysAndBook)
      .edit(std::move(e))
      .sends(7)
      .reads(replies)
      .mayRefuseReplies();
}

std::vector<BadInputCase> badInputCases() {
  const std::vector<std::string> two = shuffle("Nc6", "Nb8", 2);
  std::vector<BadInputCase> cases;

  // Garbage and binary lines in the handshake, the first wait and the move wait.
  cases.push_back(BadInputCase("BinaryLinesInEveryWait",
                               bytes("\xff\xfe\x01\n\x00\x00\n") + "protover 2\n" +
                                   bytes("\x80\x81\x82\r\n\t\v\f\n\x00go\n") +
                                   std::string(5000, '\xee') + "\n" + lines({"new", "go"}) +
                                   bytes("\x00quit\n\x7f\x1b[2J\nusermove\x00 e5\n") +
                                   usermoves(two) + "quit\n")
                      .sends(3)
                      .reads(two)
                      .logs(REPLY + "Nc6\n"));
  cases.push_back(BadInputCase("NulBytesEndTheLineAsReadNotThePiece",
                               WHITE_STARTS + bytes("qu\0it\nusermove e5\0xx\n") + "usermove Nc6\n")
                      .sends(3)
                      .reads({"e5", "Nc6"})
                      .logs(REPLY + "e5\n")
                      .logs(REPLY + "Nc6\n"));
  cases.push_back(BadInputCase("AHundredThousandCharacterLine",
                               WHITE_STARTS + std::string(100000, 'x') + "\n" +
                                   std::string(100000, ' ') + "usermove e5\n" + usermoves(two))
                      .sends(3)
                      .reads(two));
  cases.push_back(BadInputCase("LastLineWithoutLineEnd", WHITE_STARTS + "usermove Nc6")
                      .sends(2)
                      .reads({"Nc6"})
                      .logs(REPLY + "Nc6\n"));
  // What is left of the move cannot be read: it is refused.
  cases.push_back(BadInputCase("InputEndsInTheMiddleOfAMove", WHITE_STARTS + "usermove Nc")
                      .sends(1)
                      .says("Illegal move: Nc\n")
                      .logs(REFUSED + "Nc\n"));

  // Moves the engine cannot read or that the rules do not allow: each is
  // refused with "Illegal move", the position stays as it was and the wait
  // goes on; the next legal move is answered from there.
  const std::vector<std::string> unreadable = {"zz9",     "e9",   "\xff\xfe", "Qxx", "e2e4",
                                               "O-O-O-O", "exd5", "Nc6",      "Bb4"};
  cases.push_back(
      BadInputCase("UnreadableOrIllegalMoves", WHITE_STARTS + usermoves(unreadable) + "quit\n")
          .sends(2)
          .reads({"Nc6"})
          .says("Illegal move: zz9\nIllegal move: e9\nIllegal move: \xff\xfe\nIllegal move: Qxx\n")
          .says("Illegal move: e2e4\nIllegal move: O-O-O-O\nIllegal move: exd5\nmove ")
          .says("Illegal move: Bb4\n")
          .logs(REFUSED + "zz9\n")
          .logs(REFUSED + "Qxx\n")
          .logs(REPLY + "Nc6\n"));
  const std::vector<std::string> kingAway = {"Ke5", "Kd7", "Qh4", "Nc6"};
  cases.push_back(BadInputCase("MovesNoPieceCanMake", WHITE_STARTS + usermoves(kingAway))
                      .sends(2)
                      .reads({"Nc6"})
                      .says("Illegal move: Ke5\nIllegal move: Kd7\nIllegal move: Qh4\nmove "));
  // White's moves sent for black, then black's for white.
  const std::vector<std::string> whiteMoves = {"Nf3", "e4", "O-O", "Nc6"};
  cases.push_back(BadInputCase("MovesOfTheWrongColour", WHITE_STARTS + usermoves(whiteMoves))
                      .sends(2)
                      .reads({"Nc6"})
                      .says("Illegal move: Nf3\nIllegal move: e4\nIllegal move: O-O\nmove "));
  cases.push_back(
      BadInputCase("BlacksMoveAsWhitesFirst",
                   HANDSHAKE + lines({"new", "usermove e5", "usermove Nf3", "usermove Nf3"}))
          .black()
          .sends(1)
          .reads({"Nf3"})
          .says("Illegal move: e5\nmove ")
          .says("Illegal move: Nf3\n"));

  // "usermove" without its word is no move; the wait goes on.
  cases.push_back(
      BadInputCase("UsermoveWithoutItsWord",
                   WHITE_STARTS + "usermove\nusermove   \nusermove\t\r\n" + usermoves({"Nc6"}))
          .sends(2)
          .reads({"Nc6"}));

  // Clock lines without a number change nothing; out-of-range numbers are
  // clamped, and a negative clock makes the engine play at once.
  cases.push_back(BadInputCase("ClockLinesWithoutANumber",
                               WHITE_STARTS +
                                   lines({"time", "time x", "otim", "otim -", "time - 5", "time +",
                                          "otim time", "time\t"}) +
                                   usermoves({"Nc6"}))
                      .sends(2)
                      .reads({"Nc6"})
                      // No clock was ever given: no time limit.
                      .logs("Time left 0. Time per move 2147483647.\nEnemy Time left 0."));
  cases.push_back(BadInputCase("ClockBeyondTheRangeOfItsNumber",
                               WHITE_STARTS + "time " + std::string(40, '9') + "\notim -" +
                                   std::string(40, '9') + "\n" + usermoves({"Nc6"}) +
                                   "time -500\n" + usermoves({"Nb8"}))
                      .sends(3)
                      .reads({"Nc6", "Nb8"})
                      .logs("Time Xboard: 2147483647" + REPLY)
                      .logs("Enemy Time left -2147483648.")
                      .logs("-->S-a generat complet nivelul 5")
                      .logs("Time Xboard: -500" + REPLY + "Nb8"));

  // The front end goes away while the engine searches: the search ends, its
  // move is sent, and the end of input ends the engine.
  cases.push_back(
      BadInputCase("InputClosedDuringASearch", WHITE_STARTS + usermoves({"Nc6"}, "6000"))
          .sends(2)
          .reads({"Nc6"})
          .logs("Starting Iterative deepening with duration")
          .logs("Tree Disposed\n")
          .logs("Mutarea este "));

  // Damaged books.
  cases.push_back(bookDamaged("BookCutInAHalfRecord", truncated("mainbook.bin", 101)));
  cases.push_back(bookDamaged("BookOfOneByte", truncated("mainbook.bin", 1)));
  cases.push_back(bookDamaged("EmptyBook", truncated("mainbook.bin", 0))
                      .logs("Move: -\nList:\n\nExiting OPENINGS Area!"));
  cases.push_back(bookDamaged("RandomBook", randomBytes("mainbook.bin", 4096)));
  cases.push_back(bookDamaged("LargerRandomBook", randomBytes("mainbook.bin", 65536)));
  cases.push_back(
      bookDamaged("BookOfLineEnds", replaced("mainbook.bin", std::string(400, '\xff'))));
  cases.push_back(bookDamaged("BookIsAFolder", directory("mainbook.bin")));
  {
    const std::vector<std::string> replies = shuffle("Nf3", "Ng1", 5);
    cases.push_back(
        BadInputCase("RandomBookEngineBlack",
                     HANDSHAKE + lines({"new"}) + usermoves({"e4"}) + usermoves(replies))
            .with(DataFiles::KeysAndBook)
            .edit(randomBytes("mainbook.bin", 8192))
            .black()
            .sends(6)
            .reads({"e4", "Nf3", "Ng1", "Nf3", "Ng1", "Nf3"})
            .mayRefuseReplies());
  }

  // Key files that cannot serve: the engine says why and stops.
  cases.push_back(keysRefused("KeyFileOneByteShort", {truncated("random1.bin", 4479)}));
  cases.push_back(
      keysRefused("EmptyKeyFiles", {truncated("random1.bin", 0), truncated("random2.bin", 0)}));
  cases.push_back(keysRefused("SecondKeyFileHalfThere", {truncated("random2.bin", 2240)}));
  cases.push_back(keysRefused("KeyFileIsAFolder", {directory("random2.bin")}));
  cases.push_back(keysRefused("KeyFileUnreadable", {withoutReadAccess("random1.bin")})
                      .in(Access::Unprivileged));
  // A book the engine may not read is a missing book: it plays without.
  cases.push_back(bookDamaged("BookUnreadable", withoutReadAccess("mainbook.bin"))
                      .in(Access::Unprivileged)
                      .logs("Something went wrong, error-code 2\n\nExiting OPENINGS Area!"));
  // Key files that can be read but are not the book's: no position matches.
  cases.push_back(bookDamaged("RandomKeyFiles", randomBytes("random1.bin", 4480))
                      .edit(randomBytes("random2.bin", 4480))
                      .logs("Exiting OPENINGS Area!"));
  // Bytes after the last number are not read: the book plays as usual.
  cases.push_back(BadInputCase("KeyFilesWithBytesAfterTheirNumbers", WHITE_STARTS + usermoves(two))
                      .with(DataFiles::KeysAndBook)
                      .edit(appended("random1.bin", 100))
                      .edit(appended("random2.bin", 1))
                      .sends(3)
                      .reads(two)
                      .logs("Poz:"));

  // A folder the engine may not write: its log goes to the user's state
  // folder. A log from before that it may not overwrite stays as it was,
  // and the new one takes the next number.
  cases.push_back(BadInputCase("ReadOnlyFolder", WHITE_STARTS + usermoves(two))
                      .in(Access::ReadOnlyFolder)
                      .sends(3)
                      .reads(two)
                      .leaves(Log::InStateFolder));
  cases.push_back(BadInputCase("ReadOnlyLogFromBefore", WHITE_STARTS + usermoves(two))
                      .edit(replaced("VornkelDebugFile_WHITE.txt", EARLIER_LOG))
                      .in(Access::ReadOnlyLog)
                      .sends(3)
                      .reads(two)
                      .leaves(Log::BesideTheEarlier));
  return cases;
}

// --- the checks --------------------------------------------------------------

// The book's en passant: a pawn's diagonal step onto an empty square beside
// an enemy pawn, which the move generation does not make.
bool isBookEnPassant(const ChessBoard& board, uint8_t colour, const std::string& san) {
  if (san.size() < 4 || san[1] != 'x') return false;
  const int to = (san[2] - 'a') + 8 * (san[3] - '1');
  const int from = to - (colour == WHITE ? 8 : -8) + (san[0] - san[2]);
  if (to < 0 || to > 63 || from < 0 || from > 63) return false;
  const uint64_t beside = board_detail::bit(to - (colour == WHITE ? 8 : -8));
  return (board.board(colour, PAWN) & board_detail::bit(from)) &&
         !(board.getAllBoard() & board_detail::bit(to)) && (board.board(1 - colour, PAWN) & beside);
}

// Replays the game as the engine saw it; "" when every move it sent was
// legal where it sent it, else which one was not.
std::string firstIllegalMove(bool engineWhite, const std::vector<std::string>& engine,
                             const std::vector<std::string>& opponent) {
  ChessBoard board;
  board.InitializePieces();
  const uint8_t colour = engineWhite ? WHITE : BLACK;
  size_t e = 0, o = 0;
  if (!engineWhite && o < opponent.size()) board.updateBoard(opponent[o++].c_str(), WHITE);
  for (; e < engine.size(); ++e) {
    std::set<std::string> legal;
    forEachLegalMove<false>(board, colour, [&](int from, int to, uint8_t piece, const ChessBoard&) {
      char* san = board.getSANofMove(colour, from, to, piece);
      legal.insert(san);
      std::free(san);
      return true;
    });
    if (!legal.count(engine[e]) && !isBookEnPassant(board, colour, engine[e]))
      return "move " + std::to_string(e + 1) + ", " + engine[e];
    board.updateBoard(engine[e].c_str(), colour);
    if (o < opponent.size()) board.updateBoard(opponent[o++].c_str(), 1 - colour);
  }
  return "";
}

// The replies the engine took, of those it was sent: each reply is answered
// by one line, a move or its refusal, and a white engine's first move is
// answered to "go".
std::vector<std::string> acceptedReplies(const std::string& output,
                                         const std::vector<std::string>& replies,
                                         bool engineWhite) {
  std::vector<std::string> answers;
  for (const std::string& line : splitLines(output))
    if (line.rfind("move ", 0) == 0 || line.rfind("Illegal move: ", 0) == 0)
      answers.push_back(line);
  std::vector<std::string> accepted;
  for (size_t i = 0; i < replies.size(); ++i) {
    const size_t answer = i + (engineWhite ? 1 : 0);
    if (answer < answers.size() && answers[answer].rfind("Illegal move: ", 0) == 0) continue;
    accepted.push_back(replies[i]);
  }
  return accepted;
}

void makeReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

class BadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, EndsAsItShouldWithNothingLost) {
  const BadInputCase& c = GetParam();
  ASSERT_TRUE(bookBuilt()) << "the build has made no key files or no book";
  RunOptions options;
  options.data = c.data;
  options.unprivileged = c.access != Access::Normal;
  if (options.unprivileged && !canRunUnprivileged())
    GTEST_SKIP() << "running as root, and the user nobody cannot run the engine here";
  options.prepare = [&c](const std::string& folder) {
    for (const FileEdit& e : c.edits) applyEdit(folder, e);
    if (c.access == Access::ReadOnlyLog) makeReadOnly(fs::path(folder) / WHITE_LOG);
    if (c.access == Access::ReadOnlyFolder) makeReadOnly(folder);
  };
  const EngineRun run = runEngine(c.input, options);

  ASSERT_FALSE(run.hung) << run.ending();
  ASSERT_TRUE(run.exited) << run.ending();
  EXPECT_EQ(run.exitStatus, c.status) << run.ending();
  EXPECT_EQ(run.output.rfind(FEATURES, 0), 0u) << run.ending();
  const std::vector<std::string> sent = movesSent(run.output);
  std::vector<std::string> opponent = c.opponent;
  if (c.repliesMayBeRefused) opponent = acceptedReplies(run.output, c.opponent, c.engineWhite);
  EXPECT_EQ(sent.size(), c.moves - (c.opponent.size() - opponent.size())) << run.ending();
  EXPECT_EQ(firstIllegalMove(c.engineWhite, sent, opponent), "") << run.ending();
  for (const std::string& text : c.outputHas)
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.ending();
  for (const std::string& text : c.errorsHas)
    EXPECT_NE(run.errors.find(text), std::string::npos) << text << "\n" << run.ending();

  std::string logName = c.engineWhite ? WHITE_LOG : BLACK_LOG;
  std::map<std::string, std::string> logs = run.files;
  switch (c.log) {
  case Log::InStateFolder:
    EXPECT_TRUE(run.files.empty()) << run.ending();
    EXPECT_NE(
        run.output.find("\n# debug log: " + (fs::path(run.stateFolder) / logName).string() + "\n"),
        std::string::npos)
        << run.ending();
    logs = run.stateFiles;
    break;
  case Log::BesideTheEarlier:
    EXPECT_EQ(run.files.size(), 2u) << run.ending();
    EXPECT_EQ(run.file(logName), EARLIER_LOG) << run.ending();
    logName.insert(logName.size() - 4, "-2");
    break;
  case Log::Written:
    break;
  }
  ASSERT_TRUE(logs.count(logName)) << logName << "\n" << run.ending();
  const std::string log = logs[logName];
  EXPECT_EQ(log.rfind(c.engineWhite ? PLAYING_WHITE : PLAYING_BLACK, 0), 0u) << log;
  for (const std::string& text : c.logHas)
    EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
  // Every move sent is in the log, and a game that went on to the end of
  // its input was waiting for the next move (refusing some on the way).
  for (const std::string& move : sent)
    EXPECT_TRUE(log.find("Mutarea este " + move + " \n") != std::string::npos ||
                log.find("SAN:" + move + "\n") != std::string::npos ||
                log.find("SAN: " + move) != std::string::npos)
        << move << "\n"
        << log;
  if (c.status == 0) {
    const std::string waited = log.substr(0, log.rfind(WAITING) + WAITING.size());
    const std::string after = log.substr(waited.size());
    EXPECT_TRUE(log.rfind(WAITING) != std::string::npos &&
                countOf(after, "\n") == countOf(after, REFUSED))
        << log;
  }
}

struct Named {
  std::string operator()(const testing::TestParamInfo<BadInputCase>& info) const {
    return info.param.name;
  }
};

INSTANTIATE_TEST_SUITE_P(Robust, BadInput, testing::ValuesIn(badInputCases()), Named());

} // namespace
} // namespace protocol_test
