// The UCI adapter.
//
//   uci            id name, id author, the options (protocol/UciOptions.h),
//                  uciok
//   isready        readyok
//   setoption name NAME [value VALUE]
//                  the option set; an unknown name or a refused value gets
//                  "info string ..."
//   ucinewgame     the next position starts a new game
//   position startpos | fen FEN [moves M...]
//                  moves as UCI writes them (e2e4, e7e8q, castling e1g1:
//                  lower case, a promotion with its letter and no other move
//                  with one); a list that extends the game's plays on from
//                  it, any other starts anew (book, move counter, debug
//                  log); a move that is not legal or not so written is
//                  refused ("info string ...") with the rest. A FEN the
//                  engine cannot play from, or none, leaves no position:
//                  "info string ...", and every go then answers "info
//                  string no position" and "bestmove 0000" until a position
//                  is set
//   go [wtime btime winc binc movestogo movetime depth infinite ponder]
//                  the engine moves for the side on move; under infinite or
//                  ponder its bestmove waits for stop (or ponderhit), and
//                  the position is searched even where the book has a move;
//                  under any other go a book move comes after a search of
//                  the position ("info depth ...") and "info string book
//                  move M"
//   stop, ponderhit  outside a search: nothing to do
//   quit           exit status 0
// Anything else (debug, register, ...) is ignored.
#include "protocol/Uci.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/Attacks.h"
#include "board/Fen.h"
#include "board/LegalMoves.h"
#include "board/MoveNotation.h"
#include "driver/game/Game.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "protocol/Adapters.h"
#include "protocol/ClockLines.h"
#include "protocol/UciOptions.h"

Uci uci;

namespace {

constexpr int PIECE_SIZE = 100;
constexpr size_t LINE_LIMIT = 1 << 16; // a position of some thousand moves

// The game as the front end's position lines built it: where it started
// and the moves since, in coordinates (the engine's own included).
std::string gameBase;
std::vector<std::string> gameMoves;
// The last move a position line added for the opponent: the wait hands it
// over so that the game loop logs it.
std::string lastReceived;
// The session's first piece of input, read before the adapter was chosen:
// the start of the first line the adapter reads.
std::string firstPiece;
// Set by "go infinite" and "go ponder": the bestmove waits for the word.
bool bestmoveWaits = false;
// The last position line set no position: go has nothing to play from.
bool noPosition = false;

void write(const std::string& line) { std::fputs((line + "\n").c_str(), stdout); }

// One whole line without its line end; the end of input ends the engine.
std::string readLine() {
  std::string line;
  line.swap(firstPiece);
  char piece[PIECE_SIZE];
  while (line.empty() || (line.back() != '\n' && line.size() < LINE_LIMIT)) {
    if (!platform::readInputLine(piece, PIECE_SIZE)) {
      if (!line.empty()) break;
      platform::endProcess(0);
    }
    line += piece;
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void answerUci() {
  write("id name VornkelEngine");
  write("id author the VornkelEngine authors");
  for (const std::string& option : uci_options::declarations()) write(option);
  write("uciok");
}

void setOption(const std::string& line) {
  const std::string refusal = uci_options::setOption(line);
  if (!refusal.empty()) write("info string " + refusal);
}

// A new game from `base`: the start position or a FEN; false, and no
// position, when the FEN cannot be played from.
bool startAnew(const std::string& base) {
  joc.newGame();
  joc.inBook = true;
  joc.moveCount = 0;
  joc.pastFirstControl = false;
  joc.gamesStarted += 1;
  gameBase = base;
  gameMoves.clear();
  noPosition = false;
  if (base == "startpos" || joc.setPosition(base.c_str())) return true;
  write("info string illegal position " + (base.empty() ? "(no FEN)" : base) +
        ": no position until the next position line");
  gameBase.clear();
  noPosition = true;
  return false;
}

// Whether `move` is written as UCI writes the moves of the game's position:
// two squares in lower case, and a promotion letter (q, r, b, n) exactly
// when a pawn of the side on move reaches its last rank. Whether the move
// is legal the game decides.
bool writtenAsUci(const std::string& move) {
  if (!isCoordinateMove(move.c_str()) || move != lowerCase(move)) return false;
  const int from = (move[0] - 'a') + 8 * (move[1] - '1');
  const int toRank = move[3] - '1';
  const bool pawn = (joc.currentBoard.board(joc.sideToMove, PAWN) >> from) & 1;
  const bool promotes = pawn && (toRank == 0 || toRank == 7);
  return promotes == (move.size() == 5);
}

void playListed(const std::vector<std::string>& moves, size_t from) {
  for (size_t i = from; i < moves.size(); ++i) {
    const std::string& move = moves[i];
    if (!writtenAsUci(move) || !joc.playReceivedMove(move.c_str())) {
      write("info string illegal move " + move + " refused: the position stays after " +
            (gameMoves.empty() ? std::string("the start") : gameMoves.back()));
      debugLog("Mutare ilegala refuzata:%s\n", move.c_str());
      return;
    }
    gameMoves.push_back(move);
    lastReceived = move;
  }
}

// A legal move of the side on move in coordinates, as UCI writes it (the
// king's two squares for castling, a queen's letter on the last rank).
std::string uciText(int from, int to, uint8_t piece, uint8_t colour) {
  if (from < 0) from = kingHome(colour);
  std::string text = squareName(from) + squareName(to);
  if (piece == PAWN && attacks::onLastRank(colour, to)) text += 'q';
  return text;
}

// The opponent's move that leads from the game's position to `fen`, or ""
// when none does. Some front ends send every turn as a FEN alone (scid's
// serious game): the FEN one move on from the game's position goes on with
// the game (its book, its move counter, its debug log) instead of starting
// another. Its en-passant square must be the game's too, so that the two
// positions allow the same moves.
std::string moveLeadingTo(const std::string& fen) {
  FenPosition target;
  std::string error;
  if (!parsePlayableFen(fen, target, error) || target.sideToMove == joc.sideToMove) return "";
  const std::string wanted = toFen(target.board, target.sideToMove);
  const uint8_t side = joc.sideToMove;
  std::string found;
  forEachLegalMove<false>(joc.currentBoard, side,
                          [&](int from, int to, uint8_t piece, const ChessBoard&) {
                            const std::string move = uciText(from, to, piece, side);
                            Game next = joc;
                            if (next.playReceivedMove(move.c_str()) &&
                                toFen(next.currentBoard, next.sideToMove) == wanted &&
                                next.enPassant == target.enPassant)
                              found = move;
                            return found.empty();
                          });
  return found;
}

// "position startpos|fen FEN [moves ...]". A line with neither startpos nor
// fen is a position the engine cannot play from.
void setPosition(const std::vector<std::string>& words) {
  size_t at = 1;
  std::string base;
  if (at < words.size() && words[at] == "startpos") {
    base = "startpos";
    ++at;
  } else if (at < words.size() && words[at] == "fen") {
    for (++at; at < words.size() && words[at] != "moves"; ++at)
      base += (base.empty() ? "" : " ") + words[at];
  }
  std::vector<std::string> moves;
  if (at < words.size() && words[at] == "moves") moves.assign(words.begin() + at + 1, words.end());
  bool extends = !base.empty() && base == gameBase && moves.size() >= gameMoves.size();
  for (size_t i = 0; extends && i < gameMoves.size(); ++i) extends = moves[i] == gameMoves[i];
  if (!extends && !gameBase.empty() && moves.empty() && base != "startpos") {
    const std::string next = moveLeadingTo(base);
    if (!next.empty()) return playListed({next}, 0);
  }
  if (!extends && !startAnew(base)) return;
  playListed(moves, extends ? gameMoves.size() : 0);
}

std::string lineOf(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

// "go ...": this move's clock, then the engine is to move.
void go(const std::vector<std::string>& words) {
  const uint8_t colour = joc.sideToMove;
  joc.gameColor = colour;
  joc.forceMode = joc.gameOver = false;
  bestmoveWaits = readGoWords(words, colour, joc.clock);
  debugLog("UCI: %s\n", lineOf(words).c_str());
}

void bestmove(const std::string& move);

// "go ..." without a position: nothing is searched or played.
void answerWithoutPosition(const std::vector<std::string>& words) {
  bestmoveWaits = false;
  for (const std::string& word : words) bestmoveWaits |= word == "infinite" || word == "ponder";
  write("info string no position");
  bestmove("0000");
}

// Reads commands until "go"; the opponent's last move, when a position line
// brought one, as a heap text.
char* waitForGo() {
  lastReceived.clear();
  for (;;) {
    const std::string line = readLine();
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty()) continue;
    const std::string& command = words[0];
    if (command == "uci") {
      answerUci();
    } else if (command == "isready") {
      write("readyok");
    } else if (command == "setoption") {
      setOption(line);
    } else if (command == "ucinewgame") {
      gameBase.clear();
      joc.gamesStarted += 1;
    } else if (command == "position") {
      setPosition(words);
    } else if (command == "go" && noPosition) {
      answerWithoutPosition(words);
    } else if (command == "go") {
      go(words);
      if (lastReceived.empty()) return nullptr;
      char* move = static_cast<char*>(std::malloc(lastReceived.size() + 1));
      if (move != nullptr) std::memcpy(move, lastReceived.c_str(), lastReceived.size() + 1);
      return move;
    } else if (command == "quit") {
      platform::endProcess(0);
    }
  }
}

// Under "go infinite" or "go ponder" the answer waits for "stop" (or
// "ponderhit"); "isready" is answered meanwhile.
void waitForStop() {
  while (bestmoveWaits) {
    const std::vector<std::string> words = wordsOf(readLine());
    if (words.empty()) continue;
    if (words[0] == "stop" || words[0] == "ponderhit") bestmoveWaits = false;
    if (words[0] == "isready") write("readyok");
    if (words[0] == "quit") platform::endProcess(0);
  }
}

void bestmove(const std::string& move) {
  waitForStop();
  write("bestmove " + move);
}

} // namespace

void Uci::initialize(const char* firstLine) {
  gameBase.clear();
  gameMoves.clear();
  noPosition = false;
  firstPiece = firstLine;
}

char* Uci::waitForFirstTurn() { return waitForGo(); }

char* Uci::waitForNextTurn() { return waitForGo(); }

void Uci::sendMove(const char* san) {
  const std::string move = playedMoveInCoordinates(san);
  gameMoves.push_back(move);
  bestmove(move);
}

void Uci::resign() {
  write("info string no legal move: checkmated");
  bestmove("0000");
}

void Uci::claimStalemate() {
  write("info string no legal move: stalemate");
  bestmove("0000");
}

void Uci::reportLevel(const LevelReport& report) {
  std::string score = "cp " + std::to_string(report.score);
  if (report.mateMoves != 0) score = "mate " + std::to_string(report.mateMoves);
  write("info depth " + std::to_string(report.level) + " score " + score + " nodes " +
        std::to_string(report.nodes) + " time " + std::to_string(report.elapsedMs) + " pv " +
        report.coordinates);
}

void Uci::tellUserError(const char* text) { write(std::string("info string ") + text); }

void Uci::tellLogPlace(const char* path) { write(std::string("info string debug log: ") + path); }

// An analysis (go infinite, go ponder) is a search; any other go searches
// a book position too, so that a client asking for an evaluation gets one.
BookTurn Uci::bookTurn() const {
  return bestmoveWaits ? BookTurn::SearchOnly : BookTurn::SearchAndPlay;
}

void Uci::tellBookMove(const char* san) {
  write("info string book move " + coordinatesOfSan(joc.currentBoard, joc.gameColor, san));
}
