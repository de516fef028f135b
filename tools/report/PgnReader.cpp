/*
 * Turns PGN text into games and reads what the comments and tags of a game say about mates, ply
 * numbers and its ending. readPgn sorts lines into tags and movetext and hands the movetext to a
 * MoveText, which keeps its state from line to line and writes through a pointer into the one game
 * being built. Reading is lenient: a main-line word that is no result, move number or $ code is
 * stored as a move. whyNoMoves judges afterwards whether enough of those words look like SAN.
 */
#include "report/PgnReader.h"

#include <cctype>
#include <cstdlib>
#include <istream>
#include <sstream>

namespace report {

namespace {

constexpr std::size_t MAX_TEXT = 2000; // a tag's value or a comment, at most

bool isResult(const std::string& token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// "12." / "12..." / "12" alone: a move number, not a move.
bool isMoveNumber(const std::string& token) {
  std::size_t i = 0;
  while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
  if (i == 0) return false;
  while (i < token.size() && token[i] == '.') ++i;
  return i == token.size();
}

// A move as PGN writes it after its number: "12.e4" and "12...e5" too.
std::string withoutMoveNumber(const std::string& token) {
  std::size_t i = 0;
  while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
  // Digits with no dot after them stay whole, so castling written "0-0" is not cut.
  if (i == 0 || i == token.size() || token[i] != '.') return token;
  while (i < token.size() && token[i] == '.') ++i;
  return token.substr(i);
}

// Reads `[Name "value"]`; false when the line is no tag.
bool readTag(const std::string& line, std::pair<std::string, std::string>& tag) {
  // Starts behind the '[', which the caller has already checked.
  std::size_t at = 1;
  while (at < line.size() && std::isalnum(static_cast<unsigned char>(line[at])) != 0) ++at;
  if (at == 1) return false;
  tag.first = line.substr(1, at - 1);
  while (at < line.size() && line[at] == ' ') ++at;
  if (at >= line.size() || line[at] != '"') return false;
  tag.second.clear();
  // A backslash makes the next character literal, so \" does not end the value. Text past MAX_TEXT
  // is dropped, but the scan goes on to the closing quote.
  for (++at; at < line.size() && line[at] != '"'; ++at) {
    if (line[at] == '\\' && at + 1 < line.size()) ++at;
    if (tag.second.size() < MAX_TEXT) tag.second += line[at];
  }
  return at < line.size();
}

// The movetext of one game, token by token.
class MoveText {
public:
  // The game must outlive the reader and stay at its address.
  explicit MoveText(PgnGame& target) : game(&target) {}
  void read(const std::string& line);
  bool inCommentNow() const { return inComment; }

private:
  void token(const std::string& text);
  PgnGame* game;
  int variationDepth = 0;
  bool inComment = false;
  bool finished = false;
  // lastComment is the latest main-line comment since the last move; pending is the word being
  // gathered.
  std::string comment, lastComment, pending;
};

void MoveText::read(const std::string& line) {
  for (std::size_t i = 0; i < line.size() && !finished; ++i) {
    const char c = line[i];
    // Within braces only '}' has a meaning; brackets and semicolons are plain text.
    if (inComment) {
      if (c == '}') {
        inComment = false;
        if (variationDepth == 0) lastComment = comment;
        // A move keeps its first non-empty comment. One before the first move has no entry here
        // and lives only in lastComment.
        if (variationDepth == 0 && !game->comments.empty() && game->comments.back().empty())
          game->comments.back() = comment;
      } else if (comment.size() < MAX_TEXT) {
        comment += c;
      }
      continue;
    }
    // The word is handed over before the depth changes: in "e5(d5)", e5 still counts at depth 0,
    // while d5 is dropped because ')' has not yet lowered the depth.
    if (c == '{' || c == ';' || c == '(' || c == ')' ||
        std::isspace(static_cast<unsigned char>(c))) {
      token(pending);
      pending.clear();
    }
    if (c == '{') {
      inComment = true;
      comment.clear();
    } else if (c == ';') {
      break; // a comment to the end of the line
    } else if (c == '(') {
      ++variationDepth;
    } else if (c == ')') {
      if (variationDepth > 0) --variationDepth;
    } else if (!std::isspace(static_cast<unsigned char>(c)) && pending.size() < MAX_TEXT) {
      pending += c;
    }
  }
  // A line's end also ends a word, while an open comment runs on with a space for the line break.
  if (!inComment) {
    token(pending);
    pending.clear();
  } else if (comment.size() < MAX_TEXT) {
    comment += ' ';
  }
}

void MoveText::token(const std::string& text) {
  if (text.empty() || finished || variationDepth > 0) return;
  if (isResult(text)) {
    game->result = text;
    // In "Qh7# {White mates} 1-0" the ending is "White mates", which is also the comment of Qh7#.
    game->ending = lastComment;
    finished = true;
    return;
  }
  if (isMoveNumber(text) || text[0] == '$') return;
  const std::string move = withoutMoveNumber(text);
  // Both lists grow together, so comments[i] belongs to moves[i].
  if (!move.empty()) game->moves.push_back(move), game->comments.emplace_back();
  lastComment.clear();
}

std::string trimmed(const std::string& text) {
  std::size_t start = 0, end = text.size();
  while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(start, end - start);
}

} // namespace

std::string PgnGame::tag(const std::string& name) const {
  for (const auto& [key, value] : tags)
    if (key == name) return value;
  return "";
}

namespace {

constexpr long long MATE_SHOWN = 100000; // the engine's mate in N is shown as 100000 + N
constexpr long long MATE_LIMIT = 1000;   // longer mates than this are no mate form

// A mate count from its sign and size, 0 when it is out of bounds.
int signedMate(bool negative, long long moves) {
  if (moves <= 0 || moves >= MATE_LIMIT) return 0;
  return static_cast<int>(negative ? -moves : moves);
}

// "+1000.03" (xboard's centipawns shown as pawns) or "100003".
int mateOfScore(const std::string& score) {
  std::size_t at = score[0] == '+' || score[0] == '-' ? 1 : 0;
  const bool negative = score[0] == '-';
  long long whole = 0, hundredths = 0;
  int digits = 0, decimals = 0;
  // Nine digits at most keep the sum far from overflow; a tenth is left unread and fails the check
  // for the end of the text.
  for (; at < score.size() && std::isdigit(static_cast<unsigned char>(score[at])) && digits < 9;
       ++at, ++digits)
    whole = whole * 10 + (score[at] - '0');
  if (digits == 0) return 0;
  if (at < score.size() && score[at] == '.') {
    for (++at;
         at < score.size() && std::isdigit(static_cast<unsigned char>(score[at])) && decimals < 2;
         ++at, ++decimals)
      hundredths = hundredths * 10 + (score[at] - '0');
    if (decimals != 2) return 0;
    // "+1000.03" becomes 100003 and so mate in 3, "-1000.03" gives -3; an ordinary "+0.35" becomes
    // 35, falls below MATE_SHOWN and gives 0.
    whole = whole * 100 + hundredths;
  }
  if (at != score.size()) return 0;
  return signedMate(negative, whole - MATE_SHOWN);
}

} // namespace

// Tests the shape only, not legality: "exd8=Q+" loses "+" and "=Q", then d8 is the target square
// and "ex" the allowed rest. "e2e4" passes too.
bool looksLikeSanMove(const std::string& word) {
  std::string move = word;
  while (!move.empty() && std::string("+#!?").find(move.back()) != std::string::npos)
    move.pop_back();
  if (move == "O-O" || move == "O-O-O" || move == "0-0" || move == "0-0-0") return true;
  if (move.size() >= 4 && move[move.size() - 2] == '=' &&
      std::string("QRBN").find(move.back()) != std::string::npos)
    move.resize(move.size() - 2);
  if (move.size() < 2) return false;
  const char file = move[move.size() - 2], rank = move.back();
  if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return false;
  std::size_t at = std::string("KQRBN").find(move[0]) != std::string::npos ? 1 : 0;
  for (; at + 2 < move.size(); ++at)
    if (std::string("abcdefgh12345678x").find(move[at]) == std::string::npos) return false;
  return move.size() <= 7;
}

// Returns the signed count of moves to mate, or 0 for none. Accepted are "mate -3", "+M5/20" and
// the score forms of mateOfScore.
int mateInComment(const std::string& comment) {
  std::istringstream words(comment);
  std::string first, second;
  words >> first >> second;
  if (first == "mate") {
    std::istringstream count(second);
    long long moves = 0;
    // eof() demands that the number fill the whole word, so "3," gives 0.
    return count >> moves && count.eof() ? signedMate(moves < 0, std::llabs(moves)) : 0;
  }
  first = first.substr(0, first.find('/'));
  if (first.empty()) return 0;
  const std::size_t sign = first[0] == '+' || first[0] == '-' ? 1 : 0;
  if (first.size() > sign + 1 && first[sign] == 'M') {
    const std::string count = first.substr(sign + 1);
    // Three digits at most, so stoll cannot overflow.
    if (count.find_first_not_of("0123456789") != std::string::npos || count.size() > 3) return 0;
    return signedMate(first[0] == '-', std::stoll(count));
  }
  return mateOfScore(first);
}

// Plies count from 1: White's move 1 is ply 1, Black's move 12 is ply 24.
int plyOf(int moveNumber, bool white) { return 2 * (moveNumber - 1) + (white ? 1 : 2); }

int PgnGame::firstPly() const {
  std::istringstream fen(tag("FEN"));
  std::string placement, side, castling, enPassant;
  long long halfMoves = 0, number = 1;
  if (!(fen >> placement >> side)) return 1;
  fen >> castling >> enPassant >> halfMoves >> number;
  // A missing or unreadable number counts as 1, and the upper bound keeps the ply within int.
  if (number < 1 || number > 100000) number = 1;
  return plyOf(static_cast<int>(number), side != "b");
}

std::string PgnGame::termination() const {
  const std::string told = trimmed(tag("Termination"));
  return told.empty() ? trimmed(ending) : told;
}

std::vector<PgnGame> readPgn(std::istream& in) {
  std::vector<PgnGame> games;
  PgnGame game;
  MoveText reader(game);
  bool inGame = false, inMoves = false;
  // Game and reader are reset together, since depth, open words and the finished flag belong to
  // one game.
  auto finishGame = [&]() {
    if (inGame) games.push_back(game);
    game = PgnGame();
    reader = MoveText(game);
    inGame = inMoves = false;
  };
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '%') continue; // an escape line
    std::pair<std::string, std::string> tag;
    // A tag after movetext starts the next game.
    if (!reader.inCommentNow() && !line.empty() && line[0] == '[' && readTag(line, tag)) {
      if (inMoves) finishGame();
      inGame = true;
      game.tags.push_back(tag);
      continue;
    }
    // Blank lines before the moves are skipped; later ones do not end the game, only a tag or the
    // end of input does.
    if (trimmed(line).empty() && !inMoves) continue;
    inGame = inMoves = true;
    reader.read(line);
  }
  finishGame();
  return games;
}

std::string whyNoMoves(const std::vector<PgnGame>& games) {
  std::size_t moves = 0, sans = 0;
  for (const PgnGame& game : games) {
    moves += game.moves.size();
    for (const std::string& move : game.moves) sans += looksLikeSanMove(move) ? 1 : 0;
  }
  // More than half must look like SAN: 21 of 40 pass, 20 do not. With no words at all the reason
  // is returned as well.
  if (sans * 2 > moves) return "";
  return "of its " + std::to_string(moves) + " words where moves stand, " + std::to_string(sans) +
         " are moves in SAN";
}

} // namespace report
