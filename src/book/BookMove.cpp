// The book's entry point for the game: the engine's position goes in as
// text, a book move comes back in SAN.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/Fen.h"
#include "board/LegalMoves.h"
#include "book/Book.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "protocol/Frontend.h"

namespace {

// One text for all three outputs, so that the log, the front end and standard error say the same
// thing.
constexpr const char* MISSING_KEYS = "Missing obliged file(s) RANDOM1.BIN and/or RANDOM2.BIN";

// Without its key files the engine cannot play: say so in the log, to the
// front end (which shows it to the user) and on standard error, then stop.
[[noreturn]] void stopForMissingKeys() {
  debugLog("%s", MISSING_KEYS);
  frontend->tellUserError(MISSING_KEYS);
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", MISSING_KEYS);
  platform::endProcess(1);
}

// The position text the book looks up: the FEN placement, the side letter
// and a fixed rest (the book reads neither castling nor en passant), the
// field's remaining bytes zero.
void writePositionText(const ChessBoard& board, uint8_t colour, char (&text)[200]) {
  const std::string written = fenPlacement(board) + (colour == WHITE ? " w KQkq -" : " b KQkq -");
  std::memset(text, 0, sizeof text);
  std::memcpy(text, written.data(), std::min(written.size(), sizeof text - 1));
}

void logLookup(const Book& b) {
  if (b.status != 0)
    debugLog("Something went wrong, error-code %d", b.status);
  else
    debugLog("Move: %s-%s\nList:", b.moveFromText, b.moveToText);
  for (int i = 0; i < b.candidateCount; ++i)
    debugLog("%c%c-%c%c ", b.candidateFromFile[i], b.candidateFromRank[i], b.candidateToFile[i],
             b.candidateToRank[i]);
  debugLog("\n\n");
}

// The kind of the piece on square, whatever its colour; NO_PIECE for an
// empty square.
uint8_t kindOn(const ChessBoard& board, int square) {
  const uint8_t white = board.pieceAt(WHITE, square);
  return white != NO_PIECE ? white : board.pieceAt(BLACK, square);
}

// The copy comes from malloc because callers release SAN text with std::free; it is null when no
// memory is left.
char* copyText(const char* text) {
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

// The king's step of a castling (from e1 or e8, either colour's), by the
// castling table: 0 none, 1 king side, 2 queen side.
int castlingOf(int from, int to, uint8_t kind) {
  if (kind != KING) return 0;
  for (const auto& sides : CASTLING)
    for (bool kingSide : {true, false})
      if (sides[kingSide].kingFrom == from && sides[kingSide].kingTo == to) return kingSide ? 1 : 2;
  return 0;
}

// A pawn's capture onto an empty square, an enemy pawn standing beside the
// capturing pawn on the file it moves to.
bool isBookEnPassant(const ChessBoard& board, uint8_t colour, int from, int to, uint8_t kind) {
  if (kind != PAWN || (board.getAllBoard() & board_detail::bit(to)) != 0) return false;
  if (!(attacks::pawnAttacksFrom(colour, from) & board_detail::bit(to))) return false;
  const int beside = to - attacks::pawnPush(colour);
  return (board.board(1 - colour, PAWN) & board_detail::bit(beside)) != 0;
}

} // namespace

namespace book {

// Takes a capital file letter and a rank digit, so E2 gives 1 * 8 + 4 = 12. Anything else gives
// -1, an empty string included, since the first character is tested before the second is read.
int squareOfText(const char* text) {
  if (text[0] < 'A' || text[0] > 'H' || text[1] < '1' || text[1] > '8') return -1;
  return (text[1] - '1') * 8 + (text[0] - 'A');
}

bool isPlayableBookMove(const ChessBoard& board, uint8_t colour, int from, int to, uint8_t kind) {
  if (isBookEnPassant(board, colour, from, to, kind)) return true;
  bool found = false;
  forEachLegalMove<false>(board, colour,
                          [&](int legalFrom, int legalTo, uint8_t piece, const ChessBoard&) {
                            // Castling arrives with a code in place of the origin, so the king's
                            // square is worked back from its target: g1 is 6 and gives 4, c1 is 2
                            // and gives 4.
                            if (legalFrom == CASTLE_KING_SIDE) legalFrom = legalTo - 2;
                            if (legalFrom == CASTLE_QUEEN_SIDE) legalFrom = legalTo + 2;
                            // found is overwritten at every call, so the walk has to end at the
                            // first match, or a later move would reset it.
                            found = legalFrom == from && legalTo == to && piece == kind;
                            return !found;
                          });
  return found;
}

char* sanOfBookMove(const ChessBoard& board, uint8_t colour, int from, int to, uint8_t kind) {
  switch (castlingOf(from, to, kind)) {
  case 1:
    return copyText(CASTLING_SAN[1]);
  case 2:
    return copyText(CASTLING_SAN[0]);
  default:
    return board.getSANofMove(colour, from, to, kind);
  }
}

} // namespace book

bool Book::keysPresent() {
  INITIALIZE();
  return status == 0;
}

std::vector<std::string> Book::candidateMoves(ChessBoard board, uint8_t colour) {
  std::vector<std::string> moves;
  INITIALIZE();
  if (status != 0) return moves;
  writePositionText(board, colour, positionText);
  FIND_OPENING();
  for (int i = 0; i < candidateCount; ++i) {
    const char from[] = {candidateFromFile[i], candidateFromRank[i], '\0'};
    const char to[] = {candidateToFile[i], candidateToRank[i], '\0'};
    const int origin = book::squareOfText(from), target = book::squareOfText(to);
    if (origin < 0 || target < 0) continue;
    const uint8_t kind = kindOn(board, origin);
    if (kind == NO_PIECE || !(board.board(colour, kind) & board_detail::bit(origin))) continue;
    if (!book::isPlayableBookMove(board, colour, origin, target, kind)) continue;
    char* san = book::sanOfBookMove(board, colour, origin, target, kind);
    if (san != nullptr) moves.push_back(san);
    std::free(san);
  }
  return moves;
}

char* Book::getNextMove(ChessBoard board, uint8_t colour) {
  INITIALIZE();
  if (status != 0) stopForMissingKeys();

  writePositionText(board, colour, positionText);
  debugLog("%s\n", positionText);

  FIND_OPENING();
  logLookup(*this);
  if (moveFromText[0] == '\0') return nullptr;

  const int from = book::squareOfText(moveFromText), to = book::squareOfText(moveToText);
  if (from < 0 || to < 0) return nullptr;
  debugLog("Poz:%d-%d\n", (moveFromText[1] - '1') * 8, moveFromText[0] - 'A');
  const uint8_t kind = kindOn(board, from);
  debugLog("Piesa:%d\n", kind);
  if (kind == NO_PIECE) return nullptr;
  if (!(board.board(colour, kind) & board_detail::bit(from))) return nullptr;
  if (!book::isPlayableBookMove(board, colour, from, to, kind)) return nullptr;

  char* san = book::sanOfBookMove(board, colour, from, to, kind);
  if (castlingOf(from, to, kind) != 0)
    debugLog("SAN: %s", san);
  else
    debugLog("SAN:%s\n", san);
  return san;
}
