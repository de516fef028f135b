#include "report/LogReader.h"

#include "report/Rules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <istream>

namespace report {

namespace {

const char* const TURN_MARKER = "Obtinem mutarea adversarului...";

// Writers that end no line: their text runs on into the next one.
const char* const RUN_ON_PREFIXES[] = {"Time Xboard: ", "Something went wrong, error-code "};
const char* const RUN_ON_CASTLINGS[] = {"SAN: O-O-O", "SAN: O-O"};
const char* const MISSING_KEYS = "Missing obliged file(s) RANDOM1.BIN and/or RANDOM2.BIN";

// Lines that carry nothing the report shows, and are not unreadable.
const char* const PLAIN_LINES[] = {
    "",
    "Returning San",
    "Returner San",
    "Tree Disposed",
    "FLAGS: RRW RLW RRB RLB CAW CAB CADOW CADOB",
    "No clock: the levels are searched without a time limit.",
    // the search-free move pickers, which the game loop does not call
    "se incerca generare arbore",
    "E apelata functia DESPERATE !!!!!!!!",
    "Incercam sa miscam regele ca ultima solutie",
    "Incercam sa scapam regele",
    "e atacat de PION",
    "Atac pioni WHITE",
    "Se ia piesa ce da sah cu alta piesa",
    "Eroare, nu s-a gasit piesa care il atacape rege",
};
const char* const PLAIN_FORMATS[] = {
    "S-a ales pozitia %d",
    "Mutari posibile pentru piesa %d:",
    "Se verifica atacul in pozitiile %d %d",
    "S-a gasit tipul de piesa %d",
    "Se face tab pe pioni lin:%d col:%d poz:%d",
    "Pozitia piesei care trebuie luata %d",
    "Poate sa ia piesa ce ataca regele fara sa expuna regele %d",
};

constexpr int MAX_DIGITS = 18; // no overflow of a long long

bool startsWith(const std::string& text, const char* prefix, std::size_t at = 0) {
  return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string withoutTrailingBlanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t'))
    text.pop_back();
  return text;
}

// A signed whole number at text[at...]; moves `at` past it.
bool readNumber(const std::string& text, std::size_t& at, long long& value) {
  std::size_t i = at;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  const std::size_t digitsStart = i;
  long long n = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    if (i - digitsStart >= MAX_DIGITS) return false;
    n = n * 10 + (text[i] - '0');
    ++i;
  }
  if (i == digitsStart) return false;
  value = negative ? -n : n;
  at = i;
  return true;
}

// Matches `text` against a printf-like `format`: "%d" a signed number, "%s"
// the rest of the line up to the format's fixed tail (at most one "%s",
// after every "%d").
bool matches(const std::string& text, const char* format, std::vector<long long>* numbers,
             std::string* word) {
  std::size_t at = 0;
  for (const char* f = format; *f != '\0'; ++f) {
    if (f[0] == '%' && f[1] == 'd') {
      long long value = 0;
      if (!readNumber(text, at, value)) return false;
      if (numbers != nullptr) numbers->push_back(value);
      ++f;
    } else if (f[0] == '%' && f[1] == 's') {
      const std::string tail = f + 2;
      if (text.size() < at + tail.size() || !endsWith(text, tail)) return false;
      if (word != nullptr) *word = text.substr(at, text.size() - at - tail.size());
      return true;
    } else {
      if (at >= text.size() || text[at] != *f) return false;
      ++at;
    }
  }
  return at == text.size();
}

bool matchNumbers(const std::string& text, const char* format, std::vector<long long>& numbers) {
  numbers.clear();
  return matches(text, format, &numbers, nullptr);
}

bool matchWord(const std::string& text, const char* format, std::string& word) {
  return matches(text, format, nullptr, &word);
}

int clampToInt(long long value) {
  constexpr long long LIMIT = 1000000000;
  return static_cast<int>(value < -LIMIT ? -LIMIT : value > LIMIT ? LIMIT : value);
}

std::string shortened(const std::string& text, std::size_t length) {
  return text.size() <= length ? text : text.substr(0, length) + "...";
}

bool isPieceLetter(char c) {
  return c != '\0' && std::string("PNBRQKpnbrqk").find(c) != std::string::npos;
}

// A row of the engine's board dump: eight squares of three characters, a
// piece letter between two blanks or three blanks. Trailing blanks may be
// missing.
bool readBoardRow(const std::string& row, int rank, Placement& placement) {
  if (row.size() > 24) return false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const bool middle = i % 3 == 1;
    if (row[i] != ' ' && !(middle && isPieceLetter(row[i]))) return false;
  }
  for (int file = 0; file < 8; ++file) {
    const std::size_t at = static_cast<std::size_t>(file) * 3 + 1;
    placement.squares[rank * 8 + file] = at < row.size() ? row[at] : ' ';
  }
  return true;
}

// A row of a board dump where none is due: read, and left.
bool isBoardRow(const std::string& row) {
  Placement ignored;
  return row.size() == 24 && readBoardRow(row, 0, ignored);
}

// A row of a bit set drawn into the log: eight " 1 " or " . ".
bool isBitSetRow(const std::string& row) {
  if (row.size() != 24) return false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const bool middle = i % 3 == 1;
    if (middle ? row[i] != '1' && row[i] != '.' : row[i] != ' ') return false;
  }
  return true;
}

// The line under the flags' header: the flags' value, then its eight bits.
bool isFlagsLine(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  long long value = 0;
  if (!readNumber(text, at, value)) return false;
  for (int bit = 0; bit < 8; ++bit) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size() || (text[at] != '0' && text[at] != '1')) return false;
    ++at;
  }
  return withoutTrailingBlanks(text.substr(at)).empty();
}

// "E2" -> 12; -1 when not a square.
int squareOf(const std::string& text, std::size_t at) {
  if (at + 1 >= text.size()) return -1;
  const char file = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
  const char rank = text[at + 1];
  if (file < 'A' || file > 'H' || rank < '1' || rank > '8') return -1;
  return (rank - '1') * 8 + (file - 'A');
}

// The king's squares of a castling the search logs as origin -1 (king's
// side) or -2 (queen's side).
void castlingSquares(int origin, Side side, int& from, int& to) {
  const int home = side == Side::White ? 4 : 60;
  from = home;
  to = origin == -1 ? home + 2 : home - 2;
}

} // namespace

bool readPlacement(const std::string& text, Placement& placement) {
  Placement read;
  int rank = 7, file = 0;
  for (char c : text) {
    if (c == '/') {
      if (file != 8 || rank == 0) return false;
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) return false;
    } else if (isPieceLetter(c)) {
      if (file >= 8) return false;
      read.squares[rank * 8 + file] = c;
      ++file;
    } else {
      return false;
    }
  }
  if (rank != 0 || file != 8) return false;
  placement = read;
  return true;
}

const char* kindName(MoveKind kind) {
  switch (kind) {
  case MoveKind::Book:
    return "book";
  case MoveKind::Searched:
    return "searched";
  case MoveKind::Unsearched:
    return "unsearched";
  case MoveKind::NoMove:
    break;
  }
  return "nomove";
}

int EngineMove::levelsCompleted() const {
  int count = 0;
  for (const LevelResult& level : levels) count += level.completed ? 1 : 0;
  return count;
}

const LevelResult* EngineMove::deepestCompleted() const {
  const LevelResult* deepest = nullptr;
  for (const LevelResult& level : levels)
    if (level.completed && (deepest == nullptr || level.level >= deepest->level)) deepest = &level;
  return deepest;
}

std::optional<long long> EngineMove::usedMs() const {
  const LevelResult* deepest = deepestCompleted();
  if (deepest == nullptr || !budgetMs) return std::nullopt;
  return *budgetMs - deepest->leftMs;
}

int GameLog::count(MoveKind kind) const {
  int n = 0;
  for (const EngineMove& move : moves) n += move.kind == kind ? 1 : 0;
  return n;
}

int GameLog::levelsCompleted() const {
  int n = 0;
  for (const EngineMove& move : moves) n += move.levelsCompleted();
  return n;
}

namespace {

// The reader's state between two lines.
class Reader {
public:
  explicit Reader(bool split) : splitGames(split) {}
  void physicalLine(const std::string& line, bool terminated);
  GameLog finish();
  std::vector<GameLog> finishGames();

private:
  // The turn being read: the engine's lines from one wait to the next.
  struct Turn {
    bool heading = false;    // a search began
    bool lookup = false;     // a book lookup began (its position line)
    bool lookupDone = false; // the book answered (a move, none, or an error)
    bool bookMove = false;   // the book gave a move
    bool moved = false;      // the search's move was played
    bool bookExit = false;
    std::optional<Side> side; // the engine's side, as this turn's lines give it
    EngineMove move;
    long long unreadableBefore = 0; // the log's unreadable lines before the turn's first
  };
  enum class DumpOf { Nothing, Reply, Chosen };

  void logicalLine(const std::string& raw);
  bool boardDumpRow(const std::string& raw);
  bool turnLine(const std::string& text);
  bool bookLine(const std::string& text);
  bool searchLine(const std::string& text);
  bool levelLine(const std::string& text);
  bool choiceLine(const std::string& text);
  bool waitLine(const std::string& text);
  bool eventLine(const std::string& text);
  bool plainLine(const std::string& text);
  void unreadable(const std::string& text);
  void startSearch();
  void takePosition(const Placement& placement);
  void useFreshPosition();
  void startDump(DumpOf what);
  void endDump();
  void closeTurn();
  bool startsAnotherGame(const EngineMove& move) const;
  void startAnotherGame();
  std::vector<std::string> takeSetUpEvents();
  long long unreadableBeforeGame(bool setUp, bool opening) const;
  void addEvent(const std::string& text);
  void noteCut(const std::string& where);

  bool splitGames;
  std::vector<GameLog> games;  // the games before `log`, when the log is split
  bool anotherGameDue = false; // the engine opened its log anew
  bool movesOffTheLog = false; // since the last move: moves taken back, or played unanswered
  GameLog log;
  Turn turn;
  int line = 0;
  bool replyAwaitsMove = false; // a reply was logged: the engine's next move is due
  std::optional<Placement> position;
  bool positionFresh = false;
  DumpOf dump = DumpOf::Nothing;
  int dumpRows = 0;
  int dumpLine = 0;
  Placement dumpBoard;
  bool lastLineCut = false;
  std::optional<std::string> setUpFrom; // for the next move
  int setUpLine = 0;                    // where it was set up
  std::size_t setUpEvent = 0;           // its event's index among the last move's events
  // The log's unreadable lines before the position set up, and before the
  // last reply: where a new game may start.
  long long unreadableBeforeSetUp = 0, unreadableBeforeReply = 0;
  int lastUnreadableLine = 0;
};

// The length of a piece of text that a writer left without a line end, at
// the start of `text`; 0 when there is none.
std::size_t runOnLength(const std::string& text) {
  for (const char* prefix : RUN_ON_PREFIXES) {
    std::size_t at = std::char_traits<char>::length(prefix);
    long long value = 0;
    if (startsWith(text, prefix) && readNumber(text, at, value)) return at;
  }
  for (const char* castling : RUN_ON_CASTLINGS)
    if (startsWith(text, castling)) return std::char_traits<char>::length(castling);
  if (startsWith(text, MISSING_KEYS)) return std::char_traits<char>::length(MISSING_KEYS);
  return 0;
}

void Reader::physicalLine(const std::string& physical, bool terminated) {
  ++line;
  log.byteCount += static_cast<long long>(physical.size()) + (terminated ? 1 : 0);
  std::string rest = physical;
  if (!rest.empty() && rest.back() == '\r') rest.pop_back();
  // Split off the run-on texts, and the turn marker wherever it stands.
  bool split = false;
  while (true) {
    std::size_t length = runOnLength(rest);
    if (length == 0 && startsWith(rest, TURN_MARKER))
      length = std::char_traits<char>::length(TURN_MARKER);
    if (length == 0) length = std::min(rest.find(TURN_MARKER, 1), rest.size());
    if (length == 0 || length == rest.size()) break;
    logicalLine(rest.substr(0, length));
    rest.erase(0, length);
    split = true;
  }
  if (!rest.empty() || !split) logicalLine(rest);
  // A line the engine always ends, cut short: the process stopped while
  // writing it.
  lastLineCut = !terminated && !rest.empty() && runOnLength(rest) != rest.size();
}

void Reader::logicalLine(const std::string& raw) {
  if (dump != DumpOf::Nothing && boardDumpRow(raw)) return;
  const std::string text = withoutTrailingBlanks(raw);
  if (text == TURN_MARKER) {
    ++log.engineLineCount;
    endDump();
    closeTurn();
    return;
  }
  const bool ownForm =
      turnLine(text) || bookLine(text) || searchLine(text) || waitLine(text) || eventLine(text);
  if (ownForm) ++log.engineLineCount;
  const bool known =
      ownForm || plainLine(text) || isBitSetRow(raw) || isFlagsLine(text) || isBoardRow(raw);
  if (!known) {
    unreadable(raw); // a board dump goes on past it
    return;
  }
  // A line of another kind ends a board dump that has not had its rows:
  // what it had is dropped.
  if (dump != DumpOf::Nothing && dumpLine != line) endDump();
}

bool Reader::boardDumpRow(const std::string& raw) {
  const int rank = 7 - dumpRows;
  if (!readBoardRow(withoutTrailingBlanks(raw) == "" ? "" : raw, rank, dumpBoard)) return false;
  if (++dumpRows == 8) {
    if (dump == DumpOf::Reply) takePosition(dumpBoard);
    if (dump == DumpOf::Chosen) position = dumpBoard, positionFresh = false;
    dump = DumpOf::Nothing;
  }
  return true;
}

void Reader::startDump(DumpOf what) {
  dump = what;
  dumpRows = 0;
  dumpLine = line;
  dumpBoard = Placement();
}

void Reader::endDump() {
  dump = DumpOf::Nothing;
  dumpRows = 0;
}

void Reader::takePosition(const Placement& placement) {
  position = placement;
  positionFresh = true;
}

// A position the log showed since the last move is the one this move is
// made from; an older one may have been changed by moves the log does not
// show.
void Reader::useFreshPosition() {
  if (turn.move.before || !positionFresh) return;
  turn.move.before = position;
  positionFresh = false;
}

bool Reader::turnLine(const std::string& text) {
  std::string word;
  if (matchWord(text, "VornkelEngine is playing %s", word) &&
      (word == "WHITE" || word == "BLACK")) {
    const Side side = word == "WHITE" ? Side::White : Side::Black;
    anotherGameDue = !log.moves.empty();
    if (!log.engineSide || anotherGameDue) turn.side = side;
    if (!log.engineSide) log.engineSide = side;
    return true;
  }
  if (text == "Engine WHITE:" || text == "Engine BLACK:") {
    const Side side = text == "Engine WHITE:" ? Side::White : Side::Black;
    if (!log.engineSide) log.engineSide = side;
    turn.side = side;
    if (!turn.heading) startSearch();
    turn.heading = true;
    replyAwaitsMove = false;
    useFreshPosition();
    return true;
  }
  if (text == "Exiting OPENINGS Area!") {
    turn.bookExit = true;
    turn.lookupDone = true;
    return true;
  }
  if (text == "Partida s-a terminat dupa mutarea noastra.") {
    log.end = LogEnd::OurMoveEnded;
    return true;
  }
  return false;
}

// A search starts afresh: what search lines came before its heading (an
// analysis in the wait) is not part of it; the book lookup of the turn is.
void Reader::startSearch() {
  EngineMove search;
  if (turn.move.line == 0) turn.unreadableBefore = log.unreadableCount;
  search.line = turn.move.line != 0 ? turn.move.line : line;
  search.before = turn.move.before;
  search.bookCandidates = turn.move.bookCandidates;
  search.bookError = turn.move.bookError;
  turn.move = search;
}

bool Reader::bookLine(const std::string& text) {
  std::vector<long long> numbers;
  std::string word;
  const std::size_t blank = text.find(' ');
  Placement placement;
  if (blank != std::string::npos && readPlacement(text.substr(0, blank), placement) &&
      (startsWith(text, " w", blank) || startsWith(text, " b", blank))) {
    // The position the book is asked about, with the engine's side.
    const Side side = text[blank + 1] == 'w' ? Side::White : Side::Black;
    if (!log.engineSide) log.engineSide = side;
    if (!turn.side) turn.side = side;
    takePosition(placement);
    if (turn.move.line == 0) turn.move.line = line, turn.unreadableBefore = log.unreadableCount;
    turn.lookup = true;
    replyAwaitsMove = false;
    return true;
  }
  if (matchWord(text, "Move: %s", word)) {
    turn.lookup = true;
    if (word == "-") {
      turn.lookupDone = true;
    } else if (word.size() == 5 && word[2] == '-') {
      useFreshPosition();
      turn.move.from = squareOf(word, 0);
      turn.move.to = squareOf(word, 3);
    } else {
      return false;
    }
    return true;
  }
  if (matchWord(text, "List:%s", word)) {
    turn.move.bookCandidates = shortened(withoutTrailingBlanks(word), MAX_CANDIDATES_LENGTH);
    return true;
  }
  if (matchNumbers(text, "Poz:%d-%d", numbers) || matchNumbers(text, "Piesa:%d", numbers))
    return true;
  if (matchWord(text, "SAN:%s", word)) {
    while (!word.empty() && word.front() == ' ') word.erase(0, 1);
    if (word.empty()) return false;
    turn.move.san = shortened(word, MAX_QUOTED_LENGTH);
    turn.bookMove = true;
    turn.lookupDone = true;
    return true;
  }
  if (matchNumbers(text, "Something went wrong, error-code %d", numbers)) {
    turn.move.bookError = "the book lookup failed with error code " + std::to_string(numbers[0]);
    turn.lookupDone = true;
    return true;
  }
  if (text == MISSING_KEYS) {
    log.missingKeyFiles = true;
    replyAwaitsMove = false;
    turn.lookupDone = true;
    return true;
  }
  return false;
}

bool Reader::searchLine(const std::string& text) {
  std::vector<long long> numbers;
  EngineMove& move = turn.move;
  if (matchNumbers(text, "Time left %d. Time per move %d.", numbers)) {
    if (!move.shareMs) move.clockCs = numbers[0], move.shareMs = numbers[1];
    return true;
  }
  if (matchNumbers(text, "Enemy Time left %d. Time per move %d.", numbers)) {
    if (!move.opponentClockCs) move.opponentClockCs = numbers[0];
    return true;
  }
  if (text == "No clock: the levels are searched without a time limit.") {
    move.noClock = true;
    return true;
  }
  if (matchNumbers(text, "Depth limit: level %d", numbers)) {
    move.depthLimit = clampToInt(numbers[0]);
    return true;
  }
  if (matchNumbers(text, "Starting Iterative deepening with duration %d for level %d", numbers)) {
    if (!move.budgetMs) move.budgetMs = numbers[0];
    return true;
  }
  return levelLine(text) || choiceLine(text);
}

bool Reader::levelLine(const std::string& text) {
  std::vector<long long> numbers;
  EngineMove& move = turn.move;
  const bool done =
      matchNumbers(text, "-->S-a generat complet nivelul %d si mai sunt %d milisecunde.", numbers);
  if (done || matchNumbers(text,
                           "Nu s-a generat complet nivelul %d si timpul \"ramas\" este %d "
                           "milisecunde.",
                           numbers)) {
    if (move.levels.size() < MAX_EVENTS_PER_MOVE)
      move.levels.push_back({clampToInt(numbers[0]), done, numbers[1]});
    return true;
  }
  if (matchNumbers(text, "S-a depasit timpul alocat. Time left: %d", numbers)) {
    move.timeExceeded = true;
    return true;
  }
  if (matchNumbers(text, "Memoria arborelui s-a umplut (%d MiB); cautarea se opreste.", numbers)) {
    move.memoryFull = true;
    return true;
  }
  return false;
}

bool Reader::choiceLine(const std::string& text) {
  std::vector<long long> numbers;
  std::string word;
  EngineMove& move = turn.move;
  if (matchNumbers(text, "S-a ales poz %d cu aux %d din nr total copii root %d si valoarea %d",
                   numbers)) {
    move.chosenIndex = clampToInt(numbers[0]);
    move.rootMoves = clampToInt(numbers[2]);
    move.score = numbers[3];
    return true;
  }
  if (matchWord(text, "S-a ales nodul %s:", word)) {
    // "C varianta PIECE(FROM -> TO) adica SAN"
    if (!matches(word, "%d varianta %d(%d -> %d) adica %s", &numbers, &word)) return false;
    const long long from = numbers[2], to = numbers[3];
    // A search beside a book move (UCI) leaves the book's squares.
    const bool squaresKept = turn.bookMove;
    if (!squaresKept && (from == -1 || from == -2) && log.engineSide)
      castlingSquares(static_cast<int>(from), *log.engineSide, move.from, move.to);
    else if (!squaresKept && from >= 0 && from < 64 && to >= 0 && to < 64)
      move.from = static_cast<int>(from), move.to = static_cast<int>(to);
    startDump(DumpOf::Chosen);
    return true;
  }
  if (text == "Am primit sah mat." || text == "Am primit draw. Nu putem muta.") {
    const bool mated = text == "Am primit sah mat.";
    move.noMove = mated ? NoMoveReason::Checkmated : NoMoveReason::Stalemated;
    log.end = mated ? LogEnd::EngineMated : LogEnd::EngineStalemated;
    return true;
  }
  if (matchWord(text, "Mutarea %s repeta o pozitie: scor 0", word) && !word.empty()) {
    move.repeating.push_back(shortened(word, MAX_QUOTED_LENGTH));
    return true;
  }
  if (matchWord(text, "Singura mutare legala este en passant: %s", word)) {
    move.enPassantOnly = true;
    return true;
  }
  if (matchWord(text, "Mutarea este %s", word) && !word.empty()) {
    move.san = shortened(word, MAX_QUOTED_LENGTH);
    turn.moved = true;
    return true;
  }
  return false;
}

bool Reader::waitLine(const std::string& text) {
  std::vector<long long> numbers;
  std::string word;
  if (matchNumbers(text, "Time Xboard: %d", numbers)) return true;
  const bool inBook = matchWord(text, "Mutare adversar:%s", word);
  if (inBook || matchWord(text, "Tabla curenta dupa mutarea adversarului:%s", word)) {
    // After a position set up, the opponent's move is no reply to the
    // engine's last one: it is the new position's first.
    if (!log.moves.empty() && !log.moves.back().reply && !setUpFrom)
      log.moves.back().reply = Reply{shortened(word, MAX_QUOTED_LENGTH), inBook, line},
      unreadableBeforeReply = log.unreadableCount;
    else
      addEvent("the opponent's move " + shortened(word, MAX_QUOTED_LENGTH) +
               " was taken without an engine move before it");
    replyAwaitsMove = true;
    startDump(DumpOf::Reply);
    return true;
  }
  return false;
}

bool Reader::eventLine(const std::string& text) {
  std::vector<long long> numbers;
  std::string word;
  struct Event {
    const char* format;
    const char* told; // what the report says, before the quoted text
  };
  static const Event EVENTS[] = {
      {"Mutare ilegala refuzata:%s", "an illegal move was refused: "},
      {"Mutare fara raspuns (force):%s", "a move taken without an answer (force mode): "},
      {"Pozitie refuzata (setboard):%s", "a position was refused (setboard): "},
      {"Analiza pozitiei %s", "an analysis of the position "},
      {"Analiza s-a incheiat: %s", "the analysis ended, its move: "},
      {"UCI: %s", "a UCI command: "},
  };
  for (const Event& event : EVENTS) {
    if (matchWord(text, event.format, word)) {
      if (startsWith(text, "Mutare fara raspuns")) movesOffTheLog = true;
      addEvent(event.told + shortened(word, MAX_QUOTED_LENGTH));
      return true;
    }
  }
  if (matchWord(text, "Pozitie noua (setboard):%s", word)) {
    if (!log.moves.empty()) setUpEvent = log.moves.back().afterwards.size();
    setUpLine = line;
    unreadableBeforeSetUp = log.unreadableCount;
    addEvent("a new position was set up (setboard): " + shortened(word, MAX_QUOTED_LENGTH));
    Placement placement;
    const std::string fen = word.substr(0, word.find(' '));
    if (readPlacement(fen, placement)) takePosition(placement);
    setUpFrom = shortened(word, MAX_QUOTED_LENGTH);
    if (log.moves.empty() && !turn.heading && !turn.lookup) log.setboardFen = setUpFrom;
    return true;
  }
  static const std::pair<const char*, const char*> TOLD[] = {
      {"Mutare luata inapoi (undo)", "one move was taken back (undo)"},
      {"Doua mutari luate inapoi (remove)", "two moves were taken back (remove)"},
      {"Analiza (analyze)", "the front end asked for an analysis"},
      {"Sfarsitul analizei (exit)", "the analysis was left"},
  };
  for (const auto& [logged, told] : TOLD) {
    if (text == logged) {
      addEvent(told);
      movesOffTheLog = true;
      positionFresh = false;
      return true;
    }
  }
  if (matchNumbers(text, "Level: %d moves a period, increment %d ms", numbers)) {
    addEvent("time control: " + std::to_string(numbers[0]) + " moves a period, increment " +
             std::to_string(numbers[1]) + " ms");
    return true;
  }
  return false;
}

bool Reader::plainLine(const std::string& text) {
  for (const char* plain : PLAIN_LINES)
    if (text == plain) return true;
  for (const char* format : PLAIN_FORMATS)
    if (matches(text, format, nullptr, nullptr)) return true;
  return false;
}

// Counted by the log's lines: a line that runs on into another holds
// pieces of two, and counts once, quoted by its first unreadable piece.
void Reader::unreadable(const std::string& text) {
  if (lastUnreadableLine == line) return;
  lastUnreadableLine = line;
  ++log.unreadableCount;
  if (log.unreadable.size() >= MAX_QUOTED_LINES) return;
  UnreadableLine quoted{line, text.substr(0, MAX_QUOTED_LENGTH), text.size() > MAX_QUOTED_LENGTH};
  log.unreadable.push_back(quoted);
}

void Reader::addEvent(const std::string& text) {
  std::vector<std::string>& events = log.moves.empty() ? log.events : log.moves.back().afterwards;
  if (events.size() < MAX_EVENTS_PER_MOVE) events.push_back(text);
}

// The turn ends when the engine starts to wait: a search is a move of its
// own, played or not; a book lookup that gave a move, a book move.
void Reader::closeTurn() {
  EngineMove& move = turn.move;
  if (turn.heading) {
    if (!turn.moved) {
      move.kind = MoveKind::NoMove;
      if (move.noMove == NoMoveReason::None) move.noMove = NoMoveReason::LogStops;
    } else {
      move.kind = move.levelsCompleted() > 0 ? MoveKind::Searched : MoveKind::Unsearched;
    }
  } else if (turn.bookMove) {
    move.kind = MoveKind::Book;
    move.levels.clear();
  }
  if ((turn.heading || turn.bookMove) && splitGames && startsAnotherGame(move)) startAnotherGame();
  if (turn.heading || turn.bookMove) {
    move.number = static_cast<int>(log.moves.size()) + 1;
    move.setUpFrom = setUpFrom;
    setUpFrom.reset();
    log.moves.push_back(move);
    movesOffTheLog = false;
  }
  turn = Turn();
}

// A game starts with the engine's log opened anew, with a position set up
// since the engine's last move, or with a move made from a position that
// no move of the opponent's leads to from the one the engine's last move
// left (a new game in the same process: UCI's ucinewgame, xboard's new,
// which the log does not write). xboard sets up a position (setboard) only
// as a game's start: after new, or as its own edited position, which it
// plays as a game of its own. A move taken back or moves the engine did not
// answer since its last move leave it in the game.
bool Reader::startsAnotherGame(const EngineMove& move) const {
  if (log.moves.empty()) return false;
  if (anotherGameDue || setUpFrom) return true;
  const EngineMove& last = log.moves.back();
  if (!move.before || movesOffTheLog || !log.engineSide) return false;
  const std::optional<Placement> after = placementAfterMove(last, *log.engineSide);
  const Side opponent = *log.engineSide == Side::White ? Side::Black : Side::White;
  return after && !oneMoveApart(*after, *move.before, opponent);
}

// A new game's first move, the opponent's, in SAN: a UCI front end's
// coordinates read on the starting position, when they lead from it to the
// position the log shows after them; as logged otherwise.
std::string openingInSan(const std::string& logged, const std::optional<Placement>& after) {
  const Placement start = startingPlacement();
  int from = -1, to = -1;
  char promotion = ' ';
  if (!after || !readCoordinates(logged, from, to, promotion)) return logged;
  if (placementAfter(start, from, to, promotion).squares != after->squares) return logged;
  const std::string san = sanOf(start, from, to, promotion);
  return san.empty() ? logged : san;
}

// The game so far is closed at the line before the turn; the new one takes
// the turn's side.
// The opponent's move the engine took before it is the new game's first.
// The unreadable lines from `firstLine` on, read before the split was
// known, go to the next game: their count (the log's beyond
// `unreadableBefore`) and their quotes.
void moveUnreadableLines(GameLog& from, GameLog& to, int firstLine, long long unreadableBefore) {
  const long long moved = std::max(0LL, from.unreadableCount - unreadableBefore);
  from.unreadableCount -= moved;
  to.unreadableCount = moved;
  const auto first =
      std::find_if(from.unreadable.begin(), from.unreadable.end(),
                   [&](const UnreadableLine& quoted) { return quoted.line >= firstLine; });
  to.unreadable.assign(first, from.unreadable.end());
  from.unreadable.erase(first, from.unreadable.end());
}

// The last move's events from the position set up on.
std::vector<std::string> Reader::takeSetUpEvents() {
  std::vector<std::string>& events = log.moves.back().afterwards;
  const std::size_t from = std::min(setUpEvent, events.size());
  std::vector<std::string> taken(events.begin() + static_cast<std::ptrdiff_t>(from), events.end());
  events.resize(from);
  return taken;
}

// The log's unreadable lines before the next game's first line: the
// position set up, the opponent's move that opens it, or the turn's start
// (the current line when the turn has none).
long long Reader::unreadableBeforeGame(bool setUp, bool opening) const {
  if (setUp) return unreadableBeforeSetUp;
  if (opening) return unreadableBeforeReply;
  return turn.move.line != 0 ? turn.unreadableBefore : log.unreadableCount;
}

// A game started by a position set up takes the events from the setboard
// on (the time control, the moves played in force mode), and the position.
void Reader::startAnotherGame() {
  int firstLine = turn.move.line != 0 ? turn.move.line : line;
  const bool setUp = setUpFrom && !anotherGameDue;
  // The reply that opens the new game moves to it. (A plain value and a
  // flag: gcc's sanitizer build takes an optional moved out of here for
  // one that may be read uninitialised.)
  const bool opened = !anotherGameDue && !setUp && log.moves.back().reply.has_value();
  Reply opening;
  if (opened) {
    opening = std::move(*log.moves.back().reply);
    log.moves.back().reply.reset();
    firstLine = opening.line;
  }
  if (setUp) firstLine = setUpLine;
  std::vector<std::string> carried = setUp ? takeSetUpEvents() : std::vector<std::string>();
  GameLog next;
  moveUnreadableLines(log, next, firstLine, unreadableBeforeGame(setUp, opened));
  log.lineCount = firstLine - log.firstLine;
  log.anotherGameFollows = true;
  games.push_back(std::move(log));
  log = std::move(next);
  log.firstLine = firstLine;
  log.engineSide = turn.side;
  log.events = std::move(carried);
  if (setUp) log.setboardFen = setUpFrom;
  if (opened)
    log.events.push_back("the game starts with the opponent's move " +
                         openingInSan(opening.san, turn.move.before));
  anotherGameDue = false;
}

void Reader::noteCut(const std::string& where) {
  if (log.cut) return;
  log.cut = true;
  log.cutWhere = where;
  log.cutLine = line;
}

GameLog Reader::finish() {
  const int next = static_cast<int>(log.moves.size()) + 1;
  const std::string nth = "the engine's move " + std::to_string(next);
  if (dump != DumpOf::Nothing)
    noteCut("in the middle of the board drawn at line " + std::to_string(dumpLine) + ", after " +
            std::to_string(dumpRows) + " of its 8 rows");
  if (lastLineCut) {
    noteCut("in the middle of its last line");
    log.cutInLine = log.cutWhere == "in the middle of its last line";
  }
  if (turn.heading && !turn.moved && turn.move.noMove == NoMoveReason::None) {
    const LevelResult* deepest = turn.move.deepestCompleted();
    std::string where = "during the search for " + nth;
    if (deepest != nullptr)
      where += ", after level " + std::to_string(deepest->level) + " was completed";
    else
      where += ", before any level was completed";
    noteCut(where);
  } else if (turn.lookup && !turn.lookupDone) {
    noteCut("during the book lookup for " + nth);
  } else if (turn.heading || turn.bookMove) {
    noteCut("after " + nth + ", before the engine waited for the reply");
  } else if (replyAwaitsMove) {
    noteCut("after the opponent's reply, before " + nth);
  }
  const bool openTurn = turn.heading || turn.bookMove;
  closeTurn();
  if (openTurn && log.cut && !log.moves.empty()) {
    EngineMove& last = log.moves.back();
    if (last.kind == MoveKind::NoMove && last.noMove == NoMoveReason::None)
      last.noMove = NoMoveReason::LogStops;
  }
  log.lineCount = line - log.firstLine + 1;
  return log;
}

std::vector<GameLog> Reader::finishGames() {
  GameLog last = finish();
  games.push_back(std::move(last));
  return std::move(games);
}

} // namespace

namespace {

// One line of `in`, without its end, kept to MAX_LINE_LENGTH bytes (the
// rest is skipped); false at the end of the input. `ended`: the line had
// its line end.
bool readLine(std::streambuf& in, std::string& line, bool& ended) {
  line.clear();
  ended = false;
  bool any = false;
  for (int c = in.sbumpc(); c != std::char_traits<char>::eof(); c = in.sbumpc()) {
    any = true;
    if (c == '\n') {
      ended = true;
      return true;
    }
    if (line.size() < MAX_LINE_LENGTH) line += static_cast<char>(c);
  }
  return any;
}

} // namespace

ChosenValue chosenValue(const EngineMove& move) {
  ChosenValue value;
  if (!move.score) return value;
  const long long logged = *move.score;
  const bool rootsLast =
      move.chosenIndex && move.rootMoves && *move.chosenIndex == *move.rootMoves - 1;
  const bool atBound = std::llabs(logged) >= SEARCH_BOUND - MATE_PLIES;
  // At the bound with the first move chosen, no root move was raised above
  // the floor: the value is the opponent's, even when that move is the only one.
  const bool noneRaised = atBound && logged > 0 && move.chosenIndex == 0;
  value.opponentsSide = noneRaised || !rootsLast;
  const long long engines = value.opponentsSide ? -logged : logged;
  if (!atBound) {
    value.score = engines;
    return value;
  }
  const bool mates = !move.san.empty() && move.san.back() == '#';
  value.lost = engines < 0 && !mates;
  return value;
}

namespace {

void readAll(std::istream& in, Reader& reader) {
  std::string line;
  bool ended = false;
  if (in.rdbuf() != nullptr)
    while (readLine(*in.rdbuf(), line, ended)) reader.physicalLine(line, ended);
}

} // namespace

GameLog readLog(std::istream& in) {
  Reader reader(false);
  readAll(in, reader);
  return reader.finish();
}

LogLineCounts lineCounts(const std::vector<GameLog>& games) {
  LogLineCounts counts;
  for (const GameLog& game : games)
    counts.own += game.engineLineCount, counts.others += game.unreadableCount;
  return counts;
}

std::vector<GameLog> readGames(std::istream& in) {
  Reader reader(true);
  readAll(in, reader);
  return reader.finishGames();
}

} // namespace report
