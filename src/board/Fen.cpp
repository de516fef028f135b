/*
 * Turns FEN text into a board, side to move and flags byte, and writes those back as text. Reading
 * splits the text at white space, fills the board from the placement, then derives the flags from
 * the castling letters. The stricter reader runs the plain one first on a position of its own,
 * tests that position, and works out the castling flags again from the letters the board bears
 * out. Squares are numbered file + 8 * rank, so a1 is 0 and h8 is 63. A refusal puts its reason in
 * `error` and returns false.
 */
#include "board/Fen.h"

#include <cstdlib>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

// The index of `c` in `letters`, or -1; never the terminator's.
int indexIn(std::string_view letters, char c) {
  const size_t at = letters.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Setting bit 0x20 lowers an ASCII capital, so one lookup serves both cases; the letter's index is
// the piece code. The outputs are left unset when the lookup fails.
bool pieceOfLetter(char c, uint8_t& colour, uint8_t& piece) {
  const int at = indexIn(PIECE_LETTERS[BLACK], static_cast<char>(c | 0x20));
  if (at < 0) return false;
  piece = static_cast<uint8_t>(at);
  colour = (c >= 'A' && c <= 'Z') ? WHITE : BLACK;
  return true;
}

bool parsePlacement(const std::string& placement, ChessBoard& board, std::string& error) {
  // Pieces are only added below, so whatever the caller's board held must go first.
  for (uint64_t& b : board.boards) b = 0;
  int rank = 7, file = 0;
  for (char c : placement) {
    if (c == '/') {
      // A separator is taken only after a full rank, and not after the last one. The comma stores
      // the message, then yields false as the result.
      if (file != 8 || rank == 0) return error = "bad rank separator in placement", false;
      --rank, file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) return error = "too many squares in a rank", false;
    } else {
      uint8_t colour, piece;
      if (!pieceOfLetter(c, colour, piece))
        return error = std::string("bad piece letter '") + c + "'", false;
      // Tested before the piece is placed: file 8 on rank index 6 would give square 56, which is
      // a8, on the rank above.
      if (file > 7) return error = "too many squares in a rank", false;
      board.addPiece(colour, piece, file + 8 * rank);
      ++file;
    }
  }
  if (rank != 0 || file != 8) return error = "placement does not cover eight ranks", false;
  for (uint8_t colour = BLACK; colour <= WHITE; ++colour) {
    const uint64_t kings = board.board(colour, KING);
    // Clearing the lowest bit leaves something only when there are two or more. A side without a
    // king passes here; parsePlayableFen is stricter.
    if ((kings & (kings - 1)) != 0) return error = "a side has more than one king", false;
  }
  return true;
}

// Letters may come in any order or twice. "Kq" sets both castling-allowed bits, white's a-rook bit
// and black's h-rook bit. On a bad letter `flags` keeps its old value.
bool parseCastling(const std::string& field, uint8_t& flags, std::string& error) {
  bool has[4] = {false, false, false, false}; // K Q k q
  if (field != "-") {
    for (char c : field) {
      const int at = indexIn("KQkq", c);
      if (at < 0) return error = "bad castling field", false;
      has[at] = true;
    }
  }
  flags = 0;
  if (has[0] || has[1]) flags |= F_CASTLINGW;
  if (!has[0]) flags |= F_CASTLR_R_W;
  if (!has[1]) flags |= F_CASTLR_L_W;
  if (has[2] || has[3]) flags |= F_CASTLINGB;
  if (!has[2]) flags |= F_CASTLR_R_B;
  if (!has[3]) flags |= F_CASTLR_L_B;
  return true;
}

std::vector<std::string> fieldsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// The castling letters whose king and rook stand on their squares.
std::string possibleCastling(const std::string& field, const ChessBoard& board) {
  struct Letter {
    char letter;
    uint8_t colour;
    bool kingSide;
  };
  static const Letter LETTERS[] = {
      {'K', WHITE, true}, {'Q', WHITE, false}, {'k', BLACK, true}, {'q', BLACK, false}};
  std::string kept;
  // Walking the table rather than the field gives the letters in KQkq order, each at most once,
  // whatever the field held.
  for (const Letter& l : LETTERS) {
    if (field.find(l.letter) == std::string::npos) continue;
    const CastlingRule& rule = CASTLING[l.colour][l.kingSide];
    if ((board.board(l.colour, KING) >> rule.kingFrom & 1) &&
        (board.board(l.colour, ROOK) >> rule.rookFrom & 1))
      kept += l.letter;
  }
  return kept.empty() ? "-" : kept;
}

// The en-passant square of the field, when the position bears it out.
int8_t enPassantSquare(const std::string& field, const ChessBoard& board, uint8_t sideToMove) {
  if (field.size() != 2 || !isFileLetter(field[0]) || !isRankDigit(field[1])) return -1;
  const int square = squareNamed(field[0], field[1]);
  // This also keeps the two neighbouring squares on the board. With white to move, e6 is square
  // 44: the pawn must stand on e5 (36), and e6 and e7 (52) must be empty.
  if (square / 8 != (sideToMove == WHITE ? 5 : 2)) return -1; // the sixth or the third
  const int push = attacks::pawnPush(sideToMove);
  const int ahead = square - push;  // the pawn that passed
  const int behind = square + push; // where it started
  const uint64_t all = board.getAllBoard();
  if (!(board.board(1 - sideToMove, PAWN) >> ahead & 1)) return -1;
  if ((all >> square & 1) || (all >> behind & 1)) return -1;
  return static_cast<int8_t>(square);
}

int kingCount(const ChessBoard& board, uint8_t colour) {
  int count = 0;
  for (uint64_t kings = board.board(colour, KING); kings; kings &= kings - 1) ++count;
  return count;
}

} // namespace

// Writes into `out` as it goes, so after a failure `out` may be partly filled.
bool parseFen(const std::string& text, FenPosition& out, std::string& error) {
  const std::vector<std::string> fields = fieldsOf(text);
  if (fields.size() < 2 || fields.size() > 6) return error = "a FEN has 2 to 6 fields", false;
  if (!parsePlacement(fields[0], out.board, error)) return false;
  if (fields[1] != "w" && fields[1] != "b") return error = "side to move must be w or b", false;
  out.sideToMove = fields[1] == "w" ? WHITE : BLACK;
  uint8_t flags = F_INITIAL;
  if (fields.size() >= 3 && !parseCastling(fields[2], flags, error)) return false;
  // A missing castling field counts as "-": no side may castle and all four rook bits are set.
  if (fields.size() < 3) parseCastling("-", flags, error);
  out.board.setFlags(flags);
  return true;
}

namespace {
constexpr long MOST_MOVES = 100000;

int32_t moveNumberOf(const std::string& field) {
  char* end = nullptr;
  const long number = std::strtol(field.c_str(), &end, 10);
  // The whole field must be digits as strtol reads them: "12x" stops at the x and gives 1. A
  // number too big for long comes back as the largest long, which is over the limit and gives 1
  // too.
  if (field.empty() || *end != '\0' || number < 1 || number > MOST_MOVES) return 1;
  return static_cast<int32_t>(number);
}
} // namespace

bool parsePlayableFen(const std::string& text, FenPosition& out, std::string& error) {
  // Read into a local position, so `out` stays untouched unless every test passes.
  FenPosition read;
  if (!parseFen(text, read, error)) return false;
  const ChessBoard& board = read.board;
  // Comes before the check test, which needs a king square for the waiting side.
  if (kingCount(board, WHITE) != 1 || kingCount(board, BLACK) != 1)
    return error = "each side must have one king", false;
  const uint8_t waiting = static_cast<uint8_t>(1 - read.sideToMove);
  if (board.isCheck(waiting, board.kingSquare(waiting)) != 0)
    return error = "the side not on move is in check", false;
  if ((board.board(WHITE, PAWN) | board.board(BLACK, PAWN)) & (RANK_1 | RANK_8))
    return error = "a pawn on the first or last rank", false;
  const std::vector<std::string> fields = fieldsOf(text);
  uint8_t flags = 0;
  // Replaces the flags parseFen set. The result needs no test, since possibleCastling returns only
  // letters parseCastling accepts, or "-".
  parseCastling(possibleCastling(fields.size() >= 3 ? fields[2] : "-", board), flags, error);
  read.board.setFlags(flags);
  read.enPassant = fields.size() >= 4 ? enPassantSquare(fields[3], board, read.sideToMove) : -1;
  read.moveNumber = fields.size() >= 6 ? moveNumberOf(fields[5]) : 1;
  out = read;
  return true;
}

std::string castlingField(uint8_t flags) {
  std::string field;
  const bool white = (flags & F_CASTLINGW) && !(flags & F_CATLDONEW);
  const bool black = (flags & F_CASTLINGB) && !(flags & F_CATLDONEB);
  if (white && !(flags & F_CASTLR_R_W)) field += 'K';
  if (white && !(flags & F_CASTLR_L_W)) field += 'Q';
  if (black && !(flags & F_CASTLR_R_B)) field += 'k';
  if (black && !(flags & F_CASTLR_L_B)) field += 'q';
  return field.empty() ? "-" : field;
}

std::string fenPlacement(const ChessBoard& board) {
  std::string placement;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int square = file + 8 * rank;
      char letter = '\0';
      // `letter` doubles as the stop sign: the loop ends at the first colour with a piece on the
      // square.
      for (uint8_t colour = BLACK; colour <= WHITE && !letter; ++colour) {
        const uint8_t piece = board.pieceAt(colour, square);
        if (piece != NO_PIECE) letter = PIECE_LETTERS[colour][piece];
      }
      if (!letter) {
        ++empty;
        continue;
      }
      // A run of empty squares is written when a piece ends it, or after the loop when the rank
      // does. A lone white king on e1 gives "4K3".
      if (empty) placement += static_cast<char>('0' + empty), empty = 0;
      placement += letter;
    }
    if (empty) placement += static_cast<char>('0' + empty);
    if (rank) placement += '/';
  }
  return placement;
}

std::string toFen(const ChessBoard& board, uint8_t sideToMove) {
  std::string fen = fenPlacement(board);
  fen += sideToMove == WHITE ? " w " : " b ";
  fen += castlingField(board.getFlags());
  // The board holds neither an en-passant square nor counters for this text, so these fields are
  // fixed.
  fen += " - 0 1";
  return fen;
}
