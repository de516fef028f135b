/*
 * Turns opening lines written in SAN into the book's two-byte records, and turns such bytes back
 * into readable lines. To compile, each line is replayed from the start position by a LineWalk,
 * which matches every SAN text against the legal moves; the resulting moves are merged into a
 * LineTree, so shared openings are stored once, and the tree is written depth first. To decode,
 * records are gathered into whole lines and each is replayed on a board to recover its SAN. The
 * first line that cannot be played stops the compilation with an error naming the move.
 */
#include "book-compiler/BookBuilder.h"

#include <cstdlib>
#include <cstring>

#include "board/LegalMoves.h"
#include "board/MoveNotation.h"
#include "book/Book.h"

namespace book {

namespace {

using board_detail::bit;

// Indexed by side, so it relies on black being 0 and white 1.
const char* const COLOUR_NAME[2] = {"black", "white"};

// What a SAN text says about its move.
struct SanParts {
  // A value of -1 means the text did not give it: "Nbd2" sets fromFile to 1 and to to 11, and
  // leaves fromRank at -1.
  bool castle = false, kingSide = false;
  uint8_t kind = PAWN;
  int fromFile = -1, fromRank = -1;
  bool capture = false;
  int to = -1;
  bool promotion = false;
};

bool readCastling(const std::string& text, SanParts& parts) {
  const bool kingSide = text == "O-O" || text == "0-0";
  const bool queenSide = text == "O-O-O" || text == "0-0-0";
  parts.castle = kingSide || queenSide;
  parts.kingSide = kingSide;
  return parts.castle;
}

// Strips a promotion suffix ("=Q" or "Q") from a pawn move's end.
size_t stripPromotion(const std::string& text, size_t end, SanParts& parts) {
  // Only capital letters count, so the file letter b is not taken for a bishop. "e8=Q" drops from
  // length 4 to 2 and "e8Q" from 3 to 2. The chosen piece is not kept, since promotions end up
  // refused anyway.
  const bool piece = end >= 1 && std::strchr("QRBN", text[end - 1]) != nullptr;
  if (!piece) return end;
  parts.promotion = true;
  return end >= 2 && text[end - 2] == '=' ? end - 2 : end - 1;
}

// The part between the piece letter and the target: file, rank, 'x'.
bool readOrigin(const std::string& middle, SanParts& parts) {
  // Each part is optional but the order is fixed; any character left over makes the text invalid.
  size_t i = 0;
  if (i < middle.size() && isFileLetter(middle[i])) parts.fromFile = middle[i++] - 'a';
  if (i < middle.size() && isRankDigit(middle[i])) parts.fromRank = middle[i++] - '1';
  if (i < middle.size() && middle[i] == 'x') parts.capture = true, ++i;
  if (i != middle.size()) return false;
  if (parts.kind != PAWN) return true;
  // Pawns: "e4", or "exd5" with the file alone.
  return parts.capture ? parts.fromFile >= 0 && parts.fromRank < 0
                       : parts.fromFile < 0 && parts.fromRank < 0;
}

// Reads from both ends towards the middle. "Nbxd2+" loses its "+", gives the knight from its first
// letter and d2 from its last two, and leaves "bx" for readOrigin.
bool parseSan(std::string text, SanParts& parts) {
  while (!text.empty() && (text.back() == '+' || text.back() == '#')) text.pop_back();
  if (readCastling(text, parts)) return true;
  size_t start = 0, end = text.size();
  if (end > 0 && pieceOfSanLetter(text[0]) != NO_PIECE)
    parts.kind = pieceOfSanLetter(text[0]), start = 1;
  if (parts.kind == PAWN) end = stripPromotion(text, end, parts);
  // The length test comes first because the sizes are unsigned: with fewer than two characters
  // left, end - 2 - start would wrap round.
  if (end < start + 2 || !isFileLetter(text[end - 2]) || !isRankDigit(text[end - 1])) return false;
  parts.to = squareNamed(text[end - 2], text[end - 1]);
  return readOrigin(text.substr(start, end - 2 - start), parts);
}

struct Match {
  int from = -1, to = -1;
  uint8_t piece = NO_PIECE;
  ChessBoard after;
};

// Castling is recognised by the special code the move generator puts in from, not by squares.
// Other moves must agree on piece and target, and on the origin file or rank only where the text
// gives them.
bool fits(const SanParts& parts, int from, int to, uint8_t piece) {
  if (parts.castle)
    return piece == KING && from == (parts.kingSide ? CASTLE_KING_SIDE : CASTLE_QUEEN_SIDE);
  if (from < 0 || piece != parts.kind || to != parts.to) return false;
  if (parts.fromFile >= 0 && from % 8 != parts.fromFile) return false;
  if (parts.fromRank >= 0 && from / 8 != parts.fromRank) return false;
  // A pawn move without 'x' must stay on its file, so "e4" never matches a pawn taking on e4 from
  // the d-file.
  if (piece == PAWN && !parts.capture && from % 8 != to % 8) return false;
  return true;
}

// Keeps the first fit but goes on counting, so the caller can tell a unique move from an ambiguous
// one. The callback returns true each time to see all the moves.
int countMatches(const ChessBoard& board, uint8_t side, const SanParts& parts, Match& match) {
  int count = 0;
  forEachLegalMove<false>(board, side,
                          [&](int from, int to, uint8_t piece, const ChessBoard& after) {
                            if (!fits(parts, from, to, piece)) return true;
                            if (count++ == 0) {
                              // Castling arrives with a negative code as its origin; the king's
                              // own square is stored instead.
                              match.from = from < 0 ? board.kingSquare(side) : from;
                              match.to = to;
                              match.piece = piece;
                              match.after = after;
                            }
                            return true;
                          });
  return count;
}

// A capture on a rook's corner ends that corner's castling, as in a game.
void markTakenCorner(ChessBoard& board, int to) {
  board.setFlags(static_cast<uint8_t>(board.getFlags() | cornerRookFlag(to)));
}

// The pawn's diagonal step behind an enemy pawn that has just made its
// double step; the one move the engine's generation leaves out.
struct LastMove {
  int from, to;
  uint8_t piece;
};

// For exd6 by White, parts.to is 43, beside is 35 (d5), fileStep is -1 and from is 36 (e5). The
// last move must then be a pawn going from 51 (d7) to 35, which is the double step.
bool enPassant(const ChessBoard& board, uint8_t side, const LastMove& last, const SanParts& parts,
               Match& match) {
  if (parts.castle || parts.kind != PAWN || !parts.capture || parts.promotion) return false;
  const int forward = side == WHITE ? 8 : -8;
  const int beside = parts.to - forward;
  const int fileStep = parts.to % 8 - parts.fromFile;
  if (fileStep != 1 && fileStep != -1) return false;
  const int from = beside - fileStep;
  // Keeps the origin on the board and on the same rank as the enemy pawn, before it is used as a
  // bit index.
  if (from < 0 || from > 63 || from / 8 != beside / 8) return false;
  if (!(board.board(side, PAWN) & bit(from))) return false;
  if (board.getAllBoard() & bit(parts.to)) return false;
  if (last.piece != PAWN || last.to != beside || last.from != beside + 2 * forward) return false;
  ChessBoard after = board;
  after.doMove(from, parts.to, PAWN, side);
  // The taken pawn is not on the target square, so it is removed separately. This must precede the
  // check test, because a line to the king may open once both pawns have left their rank.
  after.board(1 - side, PAWN) &= ~bit(beside);
  if (after.isCheck(side, after.kingSquare(side))) return false;
  match.from = from;
  match.to = parts.to;
  match.piece = PAWN;
  match.after = after;
  return true;
}

} // namespace

// Ply 0 gives "1.e4" and ply 1 gives "1...e5".
std::string plyName(int ply, const std::string& san) {
  return std::to_string(ply / 2 + 1) + (ply % 2 == 0 ? "." : "...") + san;
}

LineWalk::LineWalk() { board_.InitializePieces(); }

namespace {

// What is wrong with a found move's capture mark or promotion, or "".
std::string markProblem(const ChessBoard& board, uint8_t side, const SanParts& parts,
                        const Match& match) {
  // Needs the board before the move, while the piece to be taken still stands on the target.
  const bool takes = (board.getAllBoardOf(1 - side) & bit(match.to)) != 0;
  // A pawn changing file onto an empty square can only be en passant, so its 'x' is right although
  // nothing stands there.
  const bool enPassantTake = match.piece == PAWN && match.from % 8 != match.to % 8 && !takes;
  if (parts.capture && !takes && !enPassantTake)
    return "marked as a capture, but " + squareName(match.to) + " is empty";
  if (!parts.capture && takes) return "takes a piece but has no 'x'";
  const bool lastRank = match.to / 8 == (side == WHITE ? 7 : 0);
  if (parts.promotion && !(match.piece == PAWN && lastRank))
    return "only a pawn reaching the last rank promotes";
  return "";
}

// Looks at the move, not the text, so a pawn reaching the last rank without a suffix is caught
// too.
bool isPromotion(uint8_t side, const Match& match) {
  return match.piece == PAWN && match.to / 8 == (side == WHITE ? 7 : 0);
}

} // namespace

// The walk's board, side and ply change only after every check has passed; a move that is not
// PLAYED leaves them as they were.
LineWalk::PlayResult LineWalk::play(const std::string& san, BookMove& move, std::string& error) {
  SanParts parts;
  if (!parseSan(san, parts)) return error = "not a move in SAN", REJECTED;
  Match match;
  const int count = countMatches(board_, side_, parts, match);
  const LastMove last = {lastFrom_, lastTo_, lastPiece_};
  // Tried only when no generated move fits, as the generator does not offer en passant.
  if (count == 0 && !enPassant(board_, side_, last, parts, match)) {
    error = std::string("no legal move of ") + COLOUR_NAME[side_] + " fits it";
    return REJECTED;
  }
  if (count > 1) return error = "fits " + std::to_string(count) + " legal moves", REJECTED;
  error = markProblem(board_, side_, parts, match);
  if (!error.empty()) return REJECTED;
  // Has its own result so that walkLine can cut the line here instead of failing.
  if (isPromotion(side_, match))
    return error = "a promotion, which the book cannot store", PROMOTION;

  // Must run before board_ is replaced: the old board shows whether a piece was taken.
  if (board_.getAllBoardOf(1 - side_) & bit(match.to)) markTakenCorner(match.after, match.to);
  board_ = match.after;
  move.from = lastFrom_ = match.from;
  move.to = lastTo_ = match.to;
  lastPiece_ = match.piece;
  side_ = 1 - side_;
  ++ply_;
  return PLAYED;
}

namespace {

// The lines as one tree; node 0 is the start position.
class LineTree {
public:
  LineTree() : nodes_(1) {}
  void add(const std::vector<BookMove>& line) {
    int at = 0;
    for (const BookMove& move : line) at = childFor(at, move);
  }
  // Counts line ends, not source lines: a repeated line, or one that is the beginning of another,
  // adds nothing. The loop skips node 0, so an empty tree has no lines.
  int leaves() const {
    int n = 0;
    for (size_t i = 1; i < nodes_.size(); ++i) n += nodes_[i].children.empty() ? 1 : 0;
    return n;
  }
  void serialise(std::vector<uint8_t>& bytes) const { writeChildren(0, bytes); }

private:
  // Children are indices into nodes_, which stay valid when the vector grows and moves its nodes.
  struct Node {
    BookMove move;
    std::vector<int> children;
  };

  int childFor(int parent, const BookMove& move) {
    for (int child : nodes_[parent].children) {
      BookMove& known = nodes_[child].move;
      if (known.from != move.from || known.to != move.to) continue;
      // A move shared by several lines stays recommended only if all of them recommend it.
      known.recommended = known.recommended && move.recommended; // "never" wins
      return child;
    }
    nodes_.push_back({move, {}});
    const int child = static_cast<int>(nodes_.size()) - 1;
    nodes_[parent].children.push_back(child);
    return child;
  }

  // Writes each move followed by its whole subtree, then its next sibling. For 1.e4 e5 and 1.e4 c5
  // the order is e4 (last alternative), e5 (line end), c5 (both flags), so a reader can rebuild
  // the tree without counts or offsets.
  void writeChildren(int parent, std::vector<uint8_t>& bytes) const {
    const std::vector<int>& children = nodes_[parent].children;
    for (size_t k = 0; k < children.size(); ++k) {
      const Node& node = nodes_[children[k]];
      uint8_t from = static_cast<uint8_t>(node.move.from);
      if (k + 1 == children.size()) from |= LAST_ALTERNATIVE;
      if (node.children.empty()) from |= LINE_END;
      const uint8_t to =
          static_cast<uint8_t>(node.move.to | (node.move.recommended ? RECOMMENDED : 0));
      bytes.push_back(from);
      bytes.push_back(to);
      writeChildren(children[k], bytes);
    }
  }

  std::vector<Node> nodes_;
};

// The moves of one source line; false with an error naming the move.
bool walkLine(const SourceLine& line, const BuildOptions& options, std::vector<BookMove>& moves,
              std::vector<std::string>& notes, std::string& error) {
  LineWalk walk;
  for (const SourceMove& source : line.moves) {
    const std::string name = plyName(walk.ply(), source.san);
    // Tested before the move is played, so a line of exactly maxPlies passes without a note. When
    // cutting is allowed, the moves already collected are kept.
    if (walk.ply() == options.maxPlies) {
      const std::string why =
          "the book holds " + std::to_string(options.maxPlies) + " plies at most";
      if (!options.cutLongGames) return error = line.where + ", move " + name + ": " + why, false;
      notes.push_back(line.where + ": cut before move " + name + ", " + why);
      return true;
    }
    BookMove move;
    std::string problem;
    const LineWalk::PlayResult result = walk.play(source.san, move, problem);
    if (result == LineWalk::PROMOTION && options.cutLongGames) {
      notes.push_back(line.where + ": cut before move " + name + ", " + problem);
      return true;
    }
    if (result != LineWalk::PLAYED)
      return error = line.where + ", move " + name + ": " + problem, false;
    move.recommended = source.recommended;
    moves.push_back(move);
  }
  return true;
}

// The SAN of a record in `board` for `side`, or "" when it names no piece
// of that side.
std::string sanOfRecord(const ChessBoard& board, uint8_t side, const Record& record) {
  const int from = fromSquare(record), to = toSquare(record);
  const uint8_t kind = board.pieceAt(side, from);
  if (kind == NO_PIECE) return "";
  // The returned text is owned here and freed once copied; a null result becomes the empty string.
  char* text = sanOfBookMove(board, side, from, to, kind);
  std::string san = text != nullptr ? text : "";
  std::free(text);
  return san;
}

DecodedLine decodeLine(const Record* plies, int length) {
  DecodedLine line;
  ChessBoard board;
  board.InitializePieces();
  uint8_t side = WHITE;
  for (int i = 0; i < length; ++i) {
    line.records.push_back(plies[i]);
    // After the first problem the position is unknown, so later records are kept raw but no longer
    // translated into moves.
    if (!line.problem.empty()) continue;
    const std::string san = sanOfRecord(board, side, plies[i]);
    if (san.empty()) {
      line.problem = "move " + std::to_string(i / 2 + 1) + ": no " + COLOUR_NAME[side] +
                     " piece on " + squareName(fromSquare(plies[i]));
      continue;
    }
    line.moves.push_back({san, isRecommended(plies[i])});
    board.updateBoard(san.c_str(), side);
    side = 1 - side;
  }
  return line;
}

} // namespace

// On failure the result's bytes and line count are untouched, though notes from earlier cuts may
// already have been added.
bool compileBook(const std::vector<SourceLine>& lines, const BuildOptions& options,
                 BuildResult& result, std::string& error) {
  LineTree tree;
  for (const SourceLine& line : lines) {
    std::vector<BookMove> moves;
    if (!walkLine(line, options, moves, result.notes, error)) return false;
    tree.add(moves);
  }
  result.bytes.clear();
  tree.serialise(result.bytes);
  result.lines = tree.leaves();
  return true;
}

DecodedBook decodeBook(const std::vector<uint8_t>& bytes) {
  DecodedBook book;
  LineAssembler assembler;
  size_t completeUpTo = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    if (!assembler.add({bytes[i], bytes[i + 1]})) continue;
    book.lines.push_back(decodeLine(assembler.plies(), assembler.length()));
    completeUpTo = i + 2;
  }
  // Counts everything after the last complete line, including an odd final byte: 7 bytes whose
  // only line ends after byte 4 leave 3.
  book.trailingBytes = bytes.size() - completeUpTo;
  return book;
}

} // namespace book
