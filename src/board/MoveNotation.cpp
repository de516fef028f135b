/*
 * Translates between coordinate moves such as e7e8q and SAN such as e8=Q, and tells whether a word
 * has the shape of a move. The shape tests look at the text alone, so a word that passes may still
 * be impossible on the board. Towards SAN, the board supplies the piece on the origin square.
 * Towards coordinates, the move is played on a copy and the squares are found by comparing the
 * side's occupancy before and after.
 */
#include "board/MoveNotation.h"

#include <cctype>
#include <cstring>

namespace {

using board_detail::bit;

bool isSquareAt(const char* text) { return isFileLetter(text[0]) && isRankDigit(text[1]); }
int squareAt(const char* text) { return squareNamed(text[0], text[1]); }
// strchr also finds the terminator, so '\0' is ruled out first; sanOfCoordinates relies on this
// when a word has no fifth letter.
bool isPromotionLetter(char c) { return c != '\0' && std::strchr("QRBNqrbn", c) != nullptr; }

// The text without the check, mate and comment signs at its end.
std::string withoutSigns(const char* word) {
  std::string text = word;
  while (!text.empty() && std::strchr("+#!?", text.back()) != nullptr) text.pop_back();
  return text;
}

// Nf3, Nbd7, R1e5, Qh4e1, with or without "x" before the destination.
bool isPieceMove(const std::string& text) {
  if (text.size() < 3 || pieceOfSanLetter(text[0]) == NO_PIECE || text[0] == 'P') return false;
  size_t end = text.size();
  if (!isSquareAt(text.c_str() + end - 2)) return false;
  end -= 2;
  // What remains between the piece letter and the destination is the origin. Nbxd7 loses d7, then
  // x, and leaves "b"; Nf3 leaves nothing.
  if (end > 1 && text[end - 1] == 'x') --end;
  const std::string origin = text.substr(1, end - 1);
  return origin.empty() ||
         (origin.size() == 1 && (isFileLetter(origin[0]) || isRankDigit(origin[0]))) ||
         (origin.size() == 2 && isSquareAt(origin.c_str()));
}

// e4, exd5, e8=Q, e8Q, exd8=Q.
bool isPawnMove(const std::string& text) {
  std::string rest = text;
  // After "=" either case will do; without it only a capital counts, at the lengths of e8Q and
  // exd8Q.
  if (rest.size() >= 2 && rest[rest.size() - 2] == '=' && isPromotionLetter(rest.back()))
    rest.resize(rest.size() - 2);
  else if (rest.size() == 3 || rest.size() == 5)
    if (isPromotionLetter(rest.back()) && std::isupper(static_cast<unsigned char>(rest.back())))
      rest.pop_back();
  if (rest.size() == 2) return isSquareAt(rest.c_str());
  return rest.size() == 4 && isFileLetter(rest[0]) && rest[1] == 'x' &&
         isSquareAt(rest.c_str() + 2);
}

// The SAN of a coordinate move: castling for the king's two-square step
// from its own square, else the origin named in full (the reader takes
// Qh4e1), a pawn's file for its captures.
std::string sanOfCoordinates(const ChessBoard& board, uint8_t colour, const char* word) {
  const int from = squareAt(word), to = squareAt(word + 2);
  uint8_t piece = NO_PIECE;
  for (uint8_t kind = PAWN; kind <= KING; ++kind)
    if (board.board(colour, kind) & bit(from)) piece = kind;
  // An empty result means the side has no piece on the origin square.
  if (piece == NO_PIECE) return "";
  for (bool kingSide : {true, false}) {
    const CastlingRule& rule = CASTLING[colour][kingSide];
    // Only the squares are compared: e1g1 by a white king becomes castling without a look at the
    // rights.
    if (piece == KING && from == rule.kingFrom && to == rule.kingTo) return CASTLING_SAN[kingSide];
  }
  if (piece != PAWN) return PIECE_LETTERS[WHITE][piece] + squareName(from) + squareName(to);
  std::string san;
  // A change of file marks a capture, whether or not the target is occupied: e4d5 gives "exd5".
  if (from % 8 != to % 8) san = std::string(1, word[0]) + "x";
  san += squareName(to);
  if (attacks::onLastRank(colour, to)) {
    // A four-letter word has its terminator here and promotes to a queen.
    const char letter = isPromotionLetter(word[4]) ? word[4] : 'q';
    san += std::string("=") + static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  }
  return san;
}

} // namespace

bool isCoordinateMove(const char* word) {
  const size_t length = std::strlen(word);
  if (length != 4 && length != 5) return false;
  return isSquareAt(word) && isSquareAt(word + 2) && (length == 4 || isPromotionLetter(word[4]));
}

bool looksLikeMove(const char* word) {
  if (isCoordinateMove(word)) return true;
  const std::string text = withoutSigns(word);
  bool kingSide = false;
  return readCastling(text, kingSide) || isPieceMove(text) || isPawnMove(text);
}

std::string sanForReader(const ChessBoard& board, uint8_t colour, const char* word) {
  if (isCoordinateMove(word)) return sanOfCoordinates(board, colour, word);
  std::string san = word;
  // Castling written with zeros gets capital O's, so "0-0-0" becomes "O-O-O".
  if (san.rfind("0-0", 0) == 0)
    for (char& c : san)
      if (c == '0') c = 'O';
  // A promotion written without "=": the reader wants it.
  const std::string bare = withoutSigns(word);
  // The place is counted without the end signs but used in the full text: "e8Q+" has a bare length
  // of 3, so "=" goes in at 2, giving "e8=Q+".
  if (isPawnMove(bare) && bare.find('=') == std::string::npos && isPromotionLetter(bare.back()))
    san.insert(bare.size() - 1, "=");
  return san;
}

std::string squareName(int square) { return {fileLetter(square), rankDigit(square)}; }

std::string coordinatesOfSan(const ChessBoard& before, uint8_t colour, const char* san) {
  bool kingSide = false;
  // Castling is answered from the table because it moves two pieces, which the comparison below
  // would reject.
  if (readCastling(withoutSigns(san), kingSide)) {
    const CastlingRule& rule = CASTLING[colour][kingSide];
    return squareName(rule.kingFrom) + squareName(rule.kingTo);
  }
  ChessBoard after = before;
  after.updateBoard(san, colour);
  const uint64_t left = before.getAllBoardOf(colour) & ~after.getAllBoardOf(colour);
  const uint64_t arrived = after.getAllBoardOf(colour) & ~before.getAllBoardOf(colour);
  // Exactly one square must be left and one reached; if the board did not change, both counts are
  // 0 and the result is empty.
  if (Tools::popCount(left) != 1 || Tools::popCount(arrived) != 1) return "";
  const int from = Tools::bitScan(left), to = Tools::bitScan(arrived);
  std::string coordinates = squareName(from) + squareName(to);
  const bool pawnLeft = (before.board(colour, PAWN) & bit(from)) != 0;
  // Only a pawn's move gets a promotion letter; without that test, g1f3 by a knight would end in
  // "n".
  for (uint8_t kind = KNIGHT; kind <= ROOK && pawnLeft; ++kind)
    if (after.board(colour, kind) & bit(to)) coordinates += PIECE_LETTERS[BLACK][kind];
  return coordinates;
}

std::string engineMoveInCoordinates(const ChessBoard* before, uint8_t colour, const char* san) {
  const std::string coordinates =
      before != nullptr ? coordinatesOfSan(*before, colour, san) : std::string();
  // Without a board, or when no coordinates could be found, the SAN is passed on as it came.
  return coordinates.empty() ? std::string(san) : coordinates;
}
