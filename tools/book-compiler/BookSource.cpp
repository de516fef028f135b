/*
 * Reads opening lines from PGN or from a plain notation with one line per row, and formats moves
 * back as text. Both readers split the text into tokens, drop move numbers and turn '!' and '?'
 * marks into a recommendation; whether a move is legal is not examined here. The PGN reader scans
 * forward once, collecting the main line of the current game until a result, a later tag or the
 * end of the text closes it. Each line carries its place in the source for later messages.
 */
#include "book-compiler/BookSource.h"

#include <cctype>
#include <sstream>

namespace book {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The token without a leading move number ("12." or "12..."); empty when the
// token is nothing but one.
std::string withoutMoveNumber(const std::string& token) {
  // "12.e4" gives "e4" and "12..." gives "". Digits without a dot behind them are left alone, so
  // "0-0" survives as castling.
  if (token.find_first_not_of('.') == std::string::npos) return ""; // "..." alone
  size_t i = 0;
  while (i < token.size() && isDigit(token[i])) ++i;
  if (i == 0 || i == token.size() || token[i] != '.') return token;
  while (i < token.size() && token[i] == '.') ++i;
  return token.substr(i);
}

bool isResult(const std::string& token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// --- PGN ------------------------------------------------------------------

class PgnReader {
public:
  // Keeps references to both arguments, so they must outlive the reader.
  PgnReader(const std::string& text, SourceText& out) : text_(text), out_(out) {}
  bool read(std::string& error);

private:
  bool atEnd() const { return at_ >= text_.size(); }
  char peek() const { return text_[at_]; }
  // Must not be called at the end of the text. All movement goes through here, which keeps row_
  // correct for messages.
  void advance() {
    if (text_[at_++] == '\n') ++row_;
  }
  bool atRowStart() const { return at_ == 0 || text_[at_ - 1] == '\n'; }
  void skipToRowEnd() {
    while (!atEnd() && peek() != '\n') advance();
  }
  bool skipComment(std::string& error);
  bool readTag(std::string& error);
  void readNag();
  void readToken();
  void takeToken(const std::string& token);
  void startGameIfNeeded();
  void finishGame();
  std::string where(const std::string& what) const {
    return what + " (row " + std::to_string(row_) + ")";
  }

  const std::string& text_;
  SourceText& out_;
  size_t at_ = 0;
  int row_ = 1;
  int games_ = 0;
  int variationDepth_ = 0;
  bool inGame_ = false;
  bool setUp_ = false; // the game starts from a FEN
  SourceLine game_;
};

// Each branch consumes at least one character, so the loop ends. Lines finished before an error
// stay in the output.
bool PgnReader::read(std::string& error) {
  while (!atEnd()) {
    const char c = peek();
    if (isBlank(c)) {
      advance();
    } else if (c == '%' && atRowStart()) {
      skipToRowEnd();
    } else if (c == ';') {
      skipToRowEnd();
    } else if (c == '{') {
      if (!skipComment(error)) return false;
    } else if (c == '[') {
      if (!readTag(error)) return false;
    } else if (c == '(') {
      ++variationDepth_;
      advance();
    } else if (c == ')') {
      if (variationDepth_ == 0) return error = where("a ')' closes no variation"), false;
      --variationDepth_;
      advance();
    } else if (c == '$') {
      readNag();
    } else {
      readToken();
    }
  }
  if (variationDepth_ != 0) return error = where("a variation is not closed"), false;
  // Keeps a last game that has no result token.
  finishGame();
  return true;
}

// The first '}' closes the comment, so comments do not nest. The starting row is saved because
// row_ has reached the end of the text by the time an unclosed one is noticed.
bool PgnReader::skipComment(std::string& error) {
  const int startRow = row_;
  while (!atEnd() && peek() != '}') advance();
  if (atEnd()) return error = "comment from row " + std::to_string(startRow) + " not closed", false;
  advance();
  return true;
}

// A tag pair [Name "value"]; a tag after a game's moves starts the next game.
bool PgnReader::readTag(std::string& error) {
  if (!game_.moves.empty()) finishGame();
  // Has to run before the name is examined, since starting a game clears setUp_.
  startGameIfNeeded();
  const int startRow = row_;
  advance();
  std::string name;
  while (!atEnd() && !isBlank(peek()) && peek() != '"' && peek() != ']') name += peek(), advance();
  bool quoted = false;
  while (!atEnd() && (quoted || peek() != ']')) {
    // Steps over the backslash so that the advance below takes the escaped character, and an
    // escaped quote does not end the value. A ']' inside quotes does not end the tag either.
    if (peek() == '\\' && quoted)
      advance();
    else if (peek() == '"')
      quoted = !quoted;
    if (!atEnd()) advance();
  }
  if (atEnd()) return error = "tag from row " + std::to_string(startRow) + " not closed", false;
  advance();
  if (name == "FEN") setUp_ = true;
  return true;
}

// The digits are compared as a whole, so "$12" is not taken for "$2". The mark applies to the move
// just read, and marks inside a variation are ignored.
void PgnReader::readNag() {
  advance();
  std::string digits;
  while (!atEnd() && isDigit(peek())) digits += peek(), advance();
  const bool poor = digits == "2" || digits == "4" || digits == "6";
  if (poor && variationDepth_ == 0 && !game_.moves.empty()) game_.moves.back().recommended = false;
}

// Stops in front of a delimiter without consuming it: "e4{good}" yields "e4" and leaves the
// comment to read(). Tokens inside variations are consumed but dropped.
void PgnReader::readToken() {
  std::string token;
  while (!atEnd()) {
    const char c = peek();
    if (isBlank(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == '[' || c == ']' ||
        c == ';' || c == '$')
      break;
    token += c;
    advance();
  }
  if (token.empty()) { // a stray '}' or ']'
    advance();
    return;
  }
  if (variationDepth_ == 0) takeToken(token);
}

void PgnReader::takeToken(const std::string& token) {
  if (isResult(token)) {
    // A result with no open game still opens one, so it takes a number in the count of games.
    startGameIfNeeded();
    finishGame();
    return;
  }
  const std::string move = withoutMoveNumber(token);
  if (move.empty() || move == "e.p.") return;
  startGameIfNeeded();
  game_.moves.push_back(splitAnnotation(move));
}

// Does nothing while a game is open, so callers need not check. The place is fixed at the start,
// for example "game 2 (row 14)".
void PgnReader::startGameIfNeeded() {
  if (inGame_) return;
  inGame_ = true;
  setUp_ = false;
  game_.moves.clear();
  game_.where = where("game " + std::to_string(++games_));
}

// A game from a set-up position leaves a note instead of a line, and a game without moves leaves
// nothing. The line is stored as a copy, so clearing game_ afterwards does not touch it.
void PgnReader::finishGame() {
  if (!inGame_) return;
  inGame_ = false;
  if (setUp_)
    out_.notes.push_back(game_.where + ": left out, it starts from a set-up position");
  else if (!game_.moves.empty())
    out_.lines.push_back(game_);
  game_.moves.clear();
}

} // namespace

// The extension decides first, in upper or lower case. Otherwise the first character that is not
// blank must open a tag or a comment, so bare moves such as "1. e4" are not taken for PGN.
bool looksLikePgn(const std::string& fileName, const std::string& text) {
  const size_t dot = fileName.rfind('.');
  if (dot != std::string::npos) {
    std::string extension = fileName.substr(dot);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".pgn") return true;
  }
  for (char c : text)
    if (!isBlank(c)) return c == '[' || c == '{';
  return false;
}

// The first mark decides: "Nf3!?" stays recommended and "Nf3?!" does not.
SourceMove splitAnnotation(const std::string& token) {
  size_t end = token.size();
  while (end > 0 && (token[end - 1] == '!' || token[end - 1] == '?')) --end;
  SourceMove move;
  move.san = token.substr(0, end);
  move.recommended = end == token.size() || token[end] != '?';
  return move;
}

bool readLineSource(const std::string& text, SourceText& out, std::string& /*error*/) {
  std::istringstream rows(text);
  int rowNumber = 0;
  for (std::string row; std::getline(rows, row);) {
    // Empty rows and comment rows count as well, so the number matches what an editor shows.
    ++rowNumber;
    const size_t comment = row.find('#');
    if (comment != std::string::npos) row.erase(comment);
    SourceLine line;
    line.where = "row " + std::to_string(rowNumber);
    std::istringstream tokens(row);
    for (std::string token; tokens >> token;) {
      const std::string move = withoutMoveNumber(token);
      if (!move.empty()) line.moves.push_back(splitAnnotation(move));
    }
    if (!line.moves.empty()) out.lines.push_back(line);
  }
  return true;
}

bool readPgnSource(const std::string& text, SourceText& out, std::string& error) {
  PgnReader reader(text, out);
  return reader.read(error);
}

// Writes no move numbers, and a move not recommended gets a single '?', so "Nf3?!" comes back as
// "Nf3?".
std::string formatLine(const std::vector<SourceMove>& moves) {
  std::string text;
  for (const SourceMove& move : moves) {
    if (!text.empty()) text += ' ';
    text += move.san;
    if (!move.recommended) text += '?';
  }
  return text;
}

} // namespace book
