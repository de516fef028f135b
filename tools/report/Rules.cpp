/*
 * Answers questions about single chess positions by trying moves on copies of the board. Squares
 * run from 0 (a1) to 63 (h8); a capital letter is a White piece, a small one a Black piece and a
 * space an empty square. placementAfter plays a move without judging it, and inCheck then looks at
 * the copy, which is how a move that exposes its own king is found. hasLegalMove and sanOf both
 * rest on that pair, and endAfter and checkMark add hasLegalMove to tell mate from check or
 * stalemate. Nothing is kept between calls.
 */
#include "report/Rules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace report {

namespace {

// A step is held as files and ranks, not as one offset added to a square number, so that stepFrom
// can notice when it crosses the board's edge.
struct Step {
  int file, rank;
};

constexpr Step KNIGHT_STEPS[] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                 {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr Step KING_STEPS[] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                               {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr Step ROOK_STEPS[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
constexpr Step BISHOP_STEPS[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

int fileOf(int square) { return square % 8; }
int rankOf(int square) { return square / 8; }

// The square `step` away from `square`, -1 off the board.
int stepFrom(int square, Step step) {
  // File and rank are checked apart because square numbers wrap: from h1 (7) one file to the right
  // gives file 8 and so -1, where plain 7 + 1 would land on a2.
  const int file = fileOf(square) + step.file, rank = rankOf(square) + step.rank;
  return file < 0 || file > 7 || rank < 0 || rank > 7 ? -1 : rank * 8 + file;
}

bool isEmpty(char piece) { return piece == ' '; }

bool belongsTo(char piece, Side side) {
  // Without this test a space, which is not a capital, would count as a Black piece.
  if (isEmpty(piece)) return false;
  return (std::isupper(static_cast<unsigned char>(piece)) != 0) == (side == Side::White);
}

// The piece of kind `kind` ('p', 'n', 'b', 'r', 'q', 'k') in `side`'s case.
char pieceOf(char kind, Side side) {
  return static_cast<char>(side == Side::White ? std::toupper(static_cast<unsigned char>(kind))
                                               : std::tolower(static_cast<unsigned char>(kind)));
}

char kindOf(char piece) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(piece)));
}

Side other(Side side) { return side == Side::White ? Side::Black : Side::White; }

// The direction in which the side's pawns advance, in ranks.
int forward(Side side) { return side == Side::White ? 1 : -1; }

// Whether a piece of `by` of one of `kinds` stands a step away along `steps`,
// or (sliding) at the end of a line of empty squares.
template <std::size_t N>
bool reachedBy(const Placement& placement, int square, const Step (&steps)[N], Side by,
               const char* kinds, bool sliding) {
  // The search starts at the attacked square and looks outward for attackers. That works because
  // each step table also holds the reverse of every step in it; pawns lack this symmetry and have
  // attackedByPawn.
  for (const Step step : steps) {
    for (int at = stepFrom(square, step); at != -1; at = stepFrom(at, step)) {
      const char piece = placement.squares[at];
      if (!isEmpty(piece)) {
        if (belongsTo(piece, by) && std::strchr(kinds, kindOf(piece)) != nullptr) return true;
        // The first piece met blocks the line, whichever side it belongs to.
        break;
      }
      if (!sliding) break;
    }
  }
  return false;
}

bool attackedByPawn(const Placement& placement, int square, Side by) {
  for (const int file : {-1, 1}) {
    // The attacking pawn stands one rank behind the square as its own side advances: e4 (28) is
    // attacked by White pawns on d3 (19) and f3 (21), and by Black pawns on d5 and f5.
    const int at = stepFrom(square, {file, -forward(by)});
    if (at != -1 && placement.squares[at] == pieceOf('p', by)) return true;
  }
  return false;
}

// Whether the move from `from` to `to` leaves `side`'s king out of check.
bool leavesKingSafe(const Placement& placement, int from, int to, Side side) {
  // The queen passed here is arbitrary: what a pawn promotes to cannot change whether its own king
  // is attacked.
  return !inCheck(placementAfter(placement, from, to, 'q'), side);
}

template <std::size_t N>
bool hasPieceMove(const Placement& placement, int from, const Step (&steps)[N], bool sliding,
                  Side side) {
  // Returns at the first move that keeps the king out of check, so the cost is high only when the
  // side has few moves or none.
  for (const Step step : steps) {
    for (int to = stepFrom(from, step); to != -1; to = stepFrom(to, step)) {
      const char target = placement.squares[to];
      if (belongsTo(target, side)) break;
      // A move that fails here does not end the line: a rook may have to go three squares to block
      // a check that it would not stop after one or two.
      if (leavesKingSafe(placement, from, to, side)) return true;
      // A capture is the last square on its line, and knights and kings get one step in each
      // direction.
      if (!isEmpty(target) || !sliding) break;
    }
  }
  return false;
}

bool hasPawnMove(const Placement& placement, int from, Side side, int enPassant) {
  const int ahead = stepFrom(from, {0, forward(side)});
  if (ahead != -1 && isEmpty(placement.squares[ahead])) {
    if (leavesKingSafe(placement, from, ahead, side)) return true;
    const bool onStart = rankOf(from) == (side == Side::White ? 1 : 6);
    const int twoAhead = stepFrom(ahead, {0, forward(side)});
    // onStart must be tested first: a pawn one rank from promotion has no square two ahead, and
    // twoAhead is then -1, which may not be used as an index.
    if (onStart && isEmpty(placement.squares[twoAhead]) &&
        leavesKingSafe(placement, from, twoAhead, side))
      return true;
  }
  for (const int file : {-1, 1}) {
    const int to = stepFrom(from, {file, forward(side)});
    // Skipping -1 here also keeps an enPassant of -1 from matching a square off the board.
    if (to == -1) continue;
    const bool capture = belongsTo(placement.squares[to], other(side)) || to == enPassant;
    // For an en passant capture placementAfter takes the passed pawn off too, so a check opened
    // along the rank by both pawns leaving it is seen.
    if (capture && leavesKingSafe(placement, from, to, side)) return true;
  }
  return false;
}

bool hasMoveFrom(const Placement& placement, int from, Side side, int enPassant) {
  switch (kindOf(placement.squares[from])) {
  case 'p':
    return hasPawnMove(placement, from, side, enPassant);
  case 'n':
    return hasPieceMove(placement, from, KNIGHT_STEPS, false, side);
  case 'b':
    return hasPieceMove(placement, from, BISHOP_STEPS, true, side);
  case 'r':
    return hasPieceMove(placement, from, ROOK_STEPS, true, side);
  case 'q':
    // A queen is tried as a rook and then as a bishop.
    return hasPieceMove(placement, from, ROOK_STEPS, true, side) ||
           hasPieceMove(placement, from, BISHOP_STEPS, true, side);
  case 'k':
    return hasPieceMove(placement, from, KING_STEPS, false, side);
  default:
    return false;
  }
}

// The promotion's piece a SAN names ("e8=Q"), ' ' for none.
char promotionOf(const std::string& san) {
  // Only the character after '=' counts, so "e8=Q+" gives 'Q', and a text ending in '=' gives ' '.
  const std::size_t equals = san.find('=');
  return equals == std::string::npos || equals + 1 >= san.size() ? ' ' : san[equals + 1];
}

} // namespace

Placement startingPlacement() {
  Placement start;
  readPlacement("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", start);
  return start;
}

// The move is played as given: whether the piece may go there, and whose turn it is, is for the
// callers to check.
Placement placementAfter(const Placement& before, int from, int to, char promotion) {
  Placement after = before;
  const char piece = before.squares[from];
  const Side side = belongsTo(piece, Side::White) ? Side::White : Side::Black;
  after.squares[to] = piece;
  after.squares[from] = ' ';
  const int files = fileOf(to) - fileOf(from);
  if (kindOf(piece) == 'k' && std::abs(files) == 2) {
    // The rook's squares follow from the king's target: for e1-g1 (to = 6) it goes from 7 to 5,
    // for e1-c1 (to = 2) from 0 to 3.
    const int rookFrom = files > 0 ? to + 1 : to - 2, rookTo = files > 0 ? to - 1 : to + 1;
    after.squares[rookTo] = after.squares[rookFrom];
    after.squares[rookFrom] = ' ';
  }
  // The target is looked up in `before`, since in `after` the pawn already stands there. For e5
  // (36) to d6 (43) the captured pawn is on 4 * 8 + 3 = 35, d5.
  if (kindOf(piece) == 'p' && files != 0 && isEmpty(before.squares[to]))
    after.squares[rankOf(from) * 8 + fileOf(to)] = ' ';
  if (kindOf(piece) == 'p' && (rankOf(to) == 0 || rankOf(to) == 7)) {
    const char kind = kindOf(promotion);
    // strchr also finds the terminating zero of its text, so a '\0' has to be ruled out separately
    // to become a queen.
    after.squares[to] =
        pieceOf(std::strchr("nbrq", kind) != nullptr && kind != '\0' ? kind : 'q', side);
  }
  return after;
}

// A pinned attacker still counts, as the rule for check demands. What stands on `square` itself
// plays no part.
bool attacked(const Placement& placement, int square, Side by) {
  return attackedByPawn(placement, square, by) ||
         reachedBy(placement, square, KNIGHT_STEPS, by, "n", false) ||
         reachedBy(placement, square, KING_STEPS, by, "k", false) ||
         reachedBy(placement, square, ROOK_STEPS, by, "rq", true) ||
         reachedBy(placement, square, BISHOP_STEPS, by, "bq", true);
}

bool inCheck(const Placement& placement, Side side) {
  // The first king found decides; a side without a king on the board is never in check, and so
  // none of its moves is refused for its king's sake.
  for (int square = 0; square < 64; ++square)
    if (placement.squares[square] == pieceOf('k', side))
      return attacked(placement, square, other(side));
  return false;
}

bool hasLegalMove(const Placement& placement, Side toMove, int enPassant) {
  for (int from = 0; from < 64; ++from)
    if (belongsTo(placement.squares[from], toMove) &&
        hasMoveFrom(placement, from, toMove, enPassant))
      return true;
  return false;
}

std::optional<Placement> placementAfterMove(const EngineMove& move, Side mover) {
  // The position, both squares and the SAN must all be there, the SAN because only it names the
  // promotion piece.
  if (!move.before || move.from < 0 || move.to < 0 || move.san.empty()) return std::nullopt;
  if (!belongsTo(move.before->squares[move.from], mover)) return std::nullopt;
  return placementAfter(*move.before, move.from, move.to, promotionOf(move.san));
}

bool oneMoveApart(const Placement& now, const Placement& next, Side mover) {
  int changed = 0, gone = 0;
  for (int square = 0; square < 64; ++square) {
    const char was = now.squares[square], is = next.squares[square];
    if (was == is) continue;
    ++changed;
    if (belongsTo(is, other(mover))) return false;
    // An ordinary capture is not counted as gone, because the mover's piece now stands on that
    // square. An ordinary move changes two squares, en passant three and castling four.
    if (belongsTo(was, other(mover)) && isEmpty(is)) ++gone;
  }
  return changed >= 2 && changed <= 4 && gone <= 1;
}

BoardEnd endAfter(const EngineMove& move, Side mover) {
  const std::optional<Placement> shown = placementAfterMove(move, mover);
  if (!shown) return BoardEnd::None;
  const Placement& after = *shown;
  const bool doublePush = kindOf(move.before->squares[move.from]) == 'p' &&
                          std::abs(rankOf(move.to) - rankOf(move.from)) == 2;
  // The square passed over is midway between the two: e2 (12) to e4 (28) gives 20, e3. It is
  // passed even when no pawn can capture there, since only a pawn's slanting step is compared with
  // it.
  const int enPassant = doublePush ? (move.from + move.to) / 2 : -1;
  const Side opponent = other(mover);
  // Having a move is asked first: a check that can be answered does not end the game, so inCheck
  // matters only once no move is left.
  if (hasLegalMove(after, opponent, enPassant)) return BoardEnd::None;
  return inCheck(after, opponent) ? BoardEnd::Checkmate : BoardEnd::Stalemate;
}

namespace {

// Whether the piece on `from` may move to `to` by its steps (a pawn: a
// capture aslant, or a step or two ahead onto empty squares), the squares
// between empty; whether its own king is safe after is not asked.
bool reaches(const Placement& placement, int from, int to) {
  const char piece = placement.squares[from];
  const int files = fileOf(to) - fileOf(from), ranks = rankOf(to) - rankOf(from);
  const int fileSteps = std::abs(files), rankSteps = std::abs(ranks);
  switch (kindOf(piece)) {
  case 'n':
    // A product of 2 leaves only one file and two ranks, or two files and one rank.
    return fileSteps * rankSteps == 2;
  case 'k':
    return std::max(fileSteps, rankSteps) == 1;
  case 'p':
    return false; // a pawn's SAN names its file: no other pawn to tell it from
  default:
    break;
  }
  const bool straight = files == 0 || ranks == 0, aslant = fileSteps == rankSteps;
  const char kind = kindOf(piece);
  const bool fits =
      (straight && (kind == 'r' || kind == 'q')) || (aslant && (kind == 'b' || kind == 'q'));
  // A piece's own square is both straight and aslant with zero steps, so it would otherwise pass
  // as reachable.
  if (!fits || from == to) return false;
  // Dividing by the absolute distance leaves -1 or 1; a zero distance is handled apart to avoid
  // dividing by zero.
  const Step step{files == 0 ? 0 : files / fileSteps, ranks == 0 ? 0 : ranks / rankSteps};
  // The loop ends at `to` only because `fits` has shown that it lies on the line. From a1 (0) to
  // d4 (27) the step is {1, 1}, and squares 9 and 18 are tested.
  for (int at = stepFrom(from, step); at != to; at = stepFrom(at, step))
    if (!isEmpty(placement.squares[at])) return false;
  return true;
}

// Whether the pawn on `from` may go to `to`: a step ahead, two from its
// first rank, onto empty squares; aslant onto a piece of the other side,
// or onto an empty square beside a pawn of the other side (en passant).
bool pawnReaches(const Placement& placement, int from, int to, Side side) {
  // Multiplying by forward makes an advance positive for both sides: e7 to e5 is -2 ranks times
  // -1, so 2.
  const int files = fileOf(to) - fileOf(from), ranks = (rankOf(to) - rankOf(from)) * forward(side);
  const char target = placement.squares[to];
  if (files == 0) {
    const bool onStart = rankOf(from) == (side == Side::White ? 1 : 6);
    const int ahead = stepFrom(from, {0, forward(side)});
    if (ranks == 1) return isEmpty(target);
    // `ahead` is used as an index only after onStart holds, when it surely lies on the board.
    return ranks == 2 && onStart && isEmpty(placement.squares[ahead]) && isEmpty(target);
  }
  if (std::abs(files) != 1 || ranks != 1) return false;
  const char beside = placement.squares[rankOf(from) * 8 + fileOf(to)];
  return belongsTo(target, other(side)) || (isEmpty(target) && beside == pieceOf('p', other(side)));
}

// Whether the king on `from` may castle to `to`: two files along its home
// rank, its rook in the corner, the squares between empty.
bool castles(const Placement& placement, int from, int to, Side side) {
  const int home = side == Side::White ? 4 : 60;
  if (from != home || (to != home + 2 && to != home - 2)) return false;
  // From home 4 the rook is on 7 or 0, from home 60 on 63 or 56.
  const int rook = to > from ? home + 3 : home - 4;
  if (placement.squares[rook] != pieceOf('r', side)) return false;
  // The range runs from king to rook, not just to the king's target, so on the long side the
  // b-file square must be empty too.
  for (int at = std::min(from, rook) + 1; at < std::max(from, rook); ++at)
    if (!isEmpty(placement.squares[at])) return false;
  return true;
}

// Whether the piece on `from` may play to `to`, its own king's safety aside.
bool canPlay(const Placement& placement, int from, int to, Side side) {
  const char kind = kindOf(placement.squares[from]);
  // Pawns must be taken out first, because reaches refuses every pawn move.
  if (kind == 'p') return pawnReaches(placement, from, to, side);
  return reaches(placement, from, to) || (kind == 'k' && castles(placement, from, to, side));
}

// "b", "1" or "b1": what tells the piece on `from` from the others of its
// kind and side that may go to `to` too.
std::string disambiguation(const Placement& placement, int from, int to, Side side) {
  bool another = false, sameFile = false, sameRank = false;
  for (int other = 0; other < 64; ++other) {
    // Equal letters mean the same kind and the same side, as the case tells the side.
    if (other == from || placement.squares[other] != placement.squares[from]) continue;
    // A rival that is pinned to its king cannot play the move, so it calls for no extra letter.
    if (!reaches(placement, other, to) || !leavesKingSafe(placement, other, to, side)) continue;
    another = true;
    sameFile = sameFile || fileOf(other) == fileOf(from);
    sameRank = sameRank || rankOf(other) == rankOf(from);
  }
  const std::string file(1, static_cast<char>('a' + fileOf(from)));
  const std::string rank(1, static_cast<char>('1' + rankOf(from)));
  if (!another) return "";
  // The file is preferred when it is enough: with knights on b1 and f3 going to d2, the one on b1
  // gives "b". Rooks on a1 and a5 going to a3 share a file, so the first gives "1". Both are
  // written only when one rival shares the file and one the rank.
  if (!sameFile) return file;
  return sameRank ? file + rank : rank;
}

std::string squareName(int square) {
  return {static_cast<char>('a' + fileOf(square)), static_cast<char>('1' + rankOf(square))};
}

// '+' or '#' when the move leaves the other side in check, "" otherwise.
std::string checkMark(const Placement& before, const Placement& after, int from, int to,
                      Side mover) {
  const Side opponent = other(mover);
  if (!inCheck(after, opponent)) return "";
  const bool doublePush =
      kindOf(before.squares[from]) == 'p' && std::abs(rankOf(to) - rankOf(from)) == 2;
  // The en passant square is handed over because that capture may be the only answer to the check;
  // without it the move would be marked '#'.
  return hasLegalMove(after, opponent, doublePush ? (from + to) / 2 : -1) ? "+" : "#";
}

} // namespace

std::string sanOf(const Placement& before, int from, int to, char promotion) {
  if (from < 0 || from > 63 || to < 0 || to > 63 || from == to) return "";
  const char piece = before.squares[from];
  if (isEmpty(piece)) return "";
  const Side mover = belongsTo(piece, Side::White) ? Side::White : Side::Black;
  // canPlay does not ask whether the target holds the mover's own piece, so that is refused here.
  if (belongsTo(before.squares[to], mover) || !canPlay(before, from, to, mover)) return "";
  const Placement after = placementAfter(before, from, to, promotion);
  if (inCheck(after, mover)) return "";
  const int files = fileOf(to) - fileOf(from);
  std::string san;
  if (kindOf(piece) == 'k' && std::abs(files) == 2) {
    san = files > 0 ? "O-O" : "O-O-O";
  } else if (kindOf(piece) == 'p') {
    // A change of file marks a pawn's capture, which also covers en passant, where the target
    // square is empty.
    if (files != 0) san = std::string(1, static_cast<char>('a' + fileOf(from))) + "x";
    san += squareName(to);
    // The letter is read from the board after the move, where placementAfter has already put a
    // queen for an unusable `promotion`.
    if (rankOf(to) == 0 || rankOf(to) == 7)
      san += std::string("=") +
             static_cast<char>(std::toupper(static_cast<unsigned char>(kindOf(after.squares[to]))));
  } else {
    san = static_cast<char>(std::toupper(static_cast<unsigned char>(piece)));
    san += disambiguation(before, from, to, mover);
    if (!isEmpty(before.squares[to])) san += "x";
    san += squareName(to);
  }
  return san + checkMark(before, after, from, to, mover);
}

bool readCoordinates(const std::string& text, int& from, int& to, char& promotion) {
  const auto square = [&](std::size_t at) {
    const char file = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
    const char rank = text[at + 1];
    return file >= 'a' && file <= 'h' && rank >= '1' && rank <= '8'
               ? (rank - '1') * 8 + (file - 'a')
               : -1;
  };
  const bool dashed = text.size() >= 5 && text[2] == '-';
  const std::size_t second = dashed ? 3 : 2, end = second + 2;
  // The length must be settled before `square` runs, as it reads two characters without checking.
  // "e2e4" has end 4 and "E2-E4" end 5; one more character is taken as the promotion.
  if (text.size() < end || text.size() > end + 1) return false;
  // The outputs are written even when the result is false, so callers must not use them then.
  from = square(0);
  to = square(second);
  promotion = text.size() == end + 1 ? text[end] : ' ';
  const bool promotes = promotion == ' ' || std::strchr("nbrqNBRQ", promotion) != nullptr;
  return from >= 0 && to >= 0 && promotes;
}

std::string coordinatesInSan(const Placement& before, const std::string& move) {
  int from = -1, to = -1;
  char promotion = ' ';
  // A move already in SAN, such as "Nf3" or "exd5", fails to parse as coordinates and comes back
  // unchanged.
  if (!readCoordinates(move, from, to, promotion)) return move;
  const std::string san = sanOf(before, from, to, promotion);
  return san.empty() ? move : san;
}

} // namespace report
