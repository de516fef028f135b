// Reading a move in SAN and applying it to the position.
//
// The text is read by character positions and its length; the moving piece
// is found backwards through the attack sets. Every character is read within
// the text and every square is checked to lie on the board: a text that fits
// no form leaves the position as it was.
#include <cstring>
#include <string_view>

#include "board/ChessBoard.h"

namespace {

using board_detail::bit;

bool isSign(char c) { return c == '+' || c == '#'; }

// The square written at text[i], text[i + 1], or -1.
int squareAt(const char* text, size_t length, size_t i) {
  if (i + 1 >= length) return -1;
  if (!isFileLetter(text[i]) || !isRankDigit(text[i + 1])) return -1;
  return squareNamed(text[i], text[i + 1]);
}

uint8_t promotionPiece(char c) {
  switch (c) {
  case 'Q':
    return QUEEN;
  case 'R':
    return ROOK;
  case 'B':
    return BISHOP;
  default:
    return KNIGHT;
  }
}

// Takes the first enemy piece found on square in the order pawn, knight,
// bishop, rook, queen. The enemy king is never taken.
bool removeEnemyOn(ChessBoard& b, uint8_t enemy, int square) {
  static constexpr uint8_t ORDER[] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
  for (uint8_t piece : ORDER) {
    if (b.board(enemy, piece) & bit(square)) {
      b.removePiece(enemy, piece, square);
      return true;
    }
  }
  return false;
}

// Keeps the castling flags current for a move just applied. As the search's
// doMove does: a king move ends that side's right to castle, and a rook
// leaving its own corner ends that side's right on its wing. Beyond the
// search: a capture onto a corner also marks that corner's rook as moved,
// whatever stood there (doMove leaves the flags of a rook taken on its
// corner as they were).
void updateFlags(ChessBoard& b, uint8_t colour, uint8_t piece, int from, int to, bool capture) {
  uint8_t f = b.getFlags();
  if (piece == KING) f &= static_cast<uint8_t>(~CASTLING_RIGHTS[colour].allowed);
  if (piece == ROOK) f |= ownCornerRookFlag(colour, from);
  if (capture) f |= cornerRookFlag(to);
  b.setFlags(f);
}

// Castling: "O-O" or "O-O-O", each alone or with one sign.
void applyCastling(ChessBoard& b, const char* san, uint8_t colour) {
  std::string_view text = san;
  if (!text.empty() && isSign(text.back())) text.remove_suffix(1);
  bool kingSide = false;
  if (!readCastling(text, kingSide)) return;
  const CastlingRule& rule = CASTLING[colour][kingSide];
  // Only where king and rook stand ready with nothing between them, so a
  // castling text can never put two pieces on one square.
  if (b.board(colour, KING) != bit(rule.kingFrom) ||
      !(b.board(colour, ROOK) & bit(rule.rookFrom)) || (b.getAllBoard() & rule.mustBeEmpty))
    return;
  b.castle(colour, rule);
}

// Whether moving the piece from `from` to `to` leaves its own king unattacked.
bool keepsKingSafe(const ChessBoard& b, uint8_t colour, uint8_t piece, int from, int to) {
  ChessBoard scratch = b;
  scratch.doMove(from, to, piece, colour);
  const int king = piece == KING ? to : scratch.kingSquare(colour);
  return scratch.isCheck(colour, king) == 0;
}

// Of several pieces that may make the move, the first that does not expose
// its own king; the lowest if all do.
int chooseOrigin(const ChessBoard& b, uint8_t colour, uint8_t piece, uint64_t candidates, int to) {
  if (!(candidates & (candidates - 1))) return Tools::bitScan(candidates);
  for (uint64_t c = candidates; c; c &= c - 1) {
    const int from = Tools::bitScan(c);
    if (keepsKingSafe(b, colour, piece, from, to)) return from;
  }
  return Tools::bitScan(candidates);
}

// A move may end on an empty square or on an enemy piece other than the king.
bool mayLandOn(const ChessBoard& b, uint8_t colour, int to) {
  return !(b.getAllBoardOf(colour) & bit(to)) && !(b.board(1 - colour, KING) & bit(to));
}

// Knight, bishop, rook, queen and king moves. The forms read, by the
// characters after the piece letter:
//   0  origin square, then destination: Qh4e1, Qh4xe1
//   1  destination only: Nf3
//   2  origin file and capture: Nbxd7
//   3  origin file: Nbd7
//   4  origin rank and capture: R1xe5
//   5  origin rank: R1e5
//   6  capture without origin: Nxe5
void applyPieceMove(ChessBoard& b, const char* t, size_t length, uint8_t colour, uint8_t piece) {
  const char c1 = length > 1 ? t[1] : '\0';
  const char c2 = length > 2 ? t[2] : '\0';
  uint64_t named = ~0ULL; // squares the text allows the origin on
  bool capture = false, disambiguated = false;
  int to = -1;
  if (isFileLetter(c1) && isRankDigit(c2) && length > 3 && (isFileLetter(t[3]) || t[3] == 'x')) {
    // form 0
    named = bit(squareNamed(c1, c2));
    capture = t[3] == 'x';
    to = squareAt(t, length, capture ? 4 : 3);
    disambiguated = true;
  } else if (isFileLetter(c1)) {
    if (isRankDigit(c2)) { // form 1
      to = squareAt(t, length, 1);
    } else { // forms 2 and 3
      named = FILE_A << (c1 - 'a');
      capture = c2 == 'x';
      to = squareAt(t, length, capture ? 3 : 2);
      disambiguated = true;
    }
  } else if (isRankDigit(c1)) { // forms 4 and 5
    named = RANK_1 << (8 * (c1 - '1'));
    capture = c2 == 'x';
    to = squareAt(t, length, capture ? 3 : 2);
    disambiguated = true;
  } else { // form 6
    capture = true;
    to = squareAt(t, length, 2);
  }
  if (to < 0 || !mayLandOn(b, colour, to)) return;
  // A capture written without "x" still takes what stands there.
  const bool writtenCapture = capture;
  if (b.getAllBoardOf(1 - colour) & bit(to)) capture = true;

  const uint64_t candidates = b.getPseudoMoves(to, piece) & b.board(colour, piece);
  if (!candidates) return;
  const uint64_t movers = candidates & named;
  const uint8_t enemy = 1 - colour;
  if (!movers) {
    // A rank-named capture whose piece is not there still takes the target.
    if (disambiguated && writtenCapture && isRankDigit(c1)) removeEnemyOn(b, enemy, to);
    return;
  }
  const int from = chooseOrigin(b, colour, piece, movers, to);
  b.movePiece(colour, piece, from, to);
  if (capture) removeEnemyOn(b, enemy, to);
  updateFlags(b, colour, piece, from, to, capture);
}

// The origin of a pawn capture from file `fromFile` onto `to`, or -1: the
// square on that file from which a pawn of colour attacks `to`.
int pawnCaptureOrigin(char fromFile, int to, uint8_t colour) {
  const uint64_t origins = enemyPawnOrigins(1 - colour, to) & (FILE_A << (fromFile - 'a'));
  return origins ? Tools::bitScan(origins) : -1;
}

// The origin of the pawn capture written at the start of t ("exd5"), -1
// when the text names no own pawn that can take there; `to` its target.
int pawnCaptureFrom(const ChessBoard& b, const char* t, size_t length, uint8_t colour, int& to) {
  to = squareAt(t, length, 2);
  if (to < 0 || !isFileLetter(t[0]) || !mayLandOn(b, colour, to)) return -1;
  const int from = pawnCaptureOrigin(t[0], to, colour);
  return from >= 0 && (b.board(colour, PAWN) & bit(from)) ? from : -1;
}

void applyPawnMove(ChessBoard& b, const char* t, size_t length, uint8_t colour) {
  const uint64_t pawns = b.board(colour, PAWN);
  const uint8_t enemy = 1 - colour;
  const int back = -attacks::pawnPush(colour); // one square toward the mover's side
  const bool shortForm = length == 4 || (length == 5 && isSign(t[4]));

  if (length == 2 || (length == 3 && isSign(t[2]))) { // push: e4
    const int to = squareAt(t, length, 0);
    if (to < 0 || (b.getAllBoard() & bit(to))) return;
    int from = to + back;
    if (from < 0 || from > 63) return;
    if (!(pawns & bit(from)) && !(b.getAllBoard() & bit(from))) from += back;
    if (from < 0 || from > 63 || !(pawns & bit(from))) return;
    b.movePiece(colour, PAWN, from, to);
    return;
  }
  if (shortForm && t[1] == 'x') { // capture: exd5, en passant included
    int to;
    const int from = pawnCaptureFrom(b, t, length, colour, to);
    if (from < 0) return;
    b.movePiece(colour, PAWN, from, to);
    if (!removeEnemyOn(b, enemy, to)) removeEnemyOn(b, enemy, to + back);
    updateFlags(b, colour, PAWN, from, to, true);
    return;
  }
  if (shortForm) { // push with promotion: e8=Q
    const int to = squareAt(t, length, 0);
    if (to < 0 || (b.getAllBoard() & bit(to))) return;
    const int from = to + back;
    if (from < 0 || from > 63 || !(pawns & bit(from))) return;
    b.removePiece(colour, PAWN, from);
    b.addPiece(colour, promotionPiece(t[3]), to);
    return;
  }
  if (length >= 6) { // capture with promotion: exd8=Q
    int to;
    const int from = pawnCaptureFrom(b, t, length, colour, to);
    if (from < 0) return;
    b.removePiece(colour, PAWN, from);
    removeEnemyOn(b, enemy, to);
    b.addPiece(colour, promotionPiece(t[5]), to);
    updateFlags(b, colour, PAWN, from, to, true);
  }
}

} // namespace

void ChessBoard::updateBoard(const char* san, uint8_t colour) {
  if (san == nullptr || san[0] == '\0') return;
  const size_t length = std::strlen(san);
  if (san[0] == 'O') {
    applyCastling(*this, san, colour);
    return;
  }
  const uint8_t piece = pieceOfSanLetter(san[0]);
  if (piece != NO_PIECE)
    applyPieceMove(*this, san, length, colour, piece);
  else
    applyPawnMove(*this, san, length, colour);
}
