#include "report/Rules.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace report {

namespace {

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
  const int file = fileOf(square) + step.file, rank = rankOf(square) + step.rank;
  return file < 0 || file > 7 || rank < 0 || rank > 7 ? -1 : rank * 8 + file;
}

bool isEmpty(char piece) { return piece == ' '; }

bool belongsTo(char piece, Side side) {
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

int forward(Side side) { return side == Side::White ? 1 : -1; }

// Whether a piece of `by` of one of `kinds` stands a step away along `steps`,
// or (sliding) at the end of a line of empty squares.
template <std::size_t N>
bool reachedBy(const Placement& placement, int square, const Step (&steps)[N], Side by,
               const char* kinds, bool sliding) {
  for (const Step step : steps) {
    for (int at = stepFrom(square, step); at != -1; at = stepFrom(at, step)) {
      const char piece = placement.squares[at];
      if (!isEmpty(piece)) {
        if (belongsTo(piece, by) && std::strchr(kinds, kindOf(piece)) != nullptr) return true;
        break;
      }
      if (!sliding) break;
    }
  }
  return false;
}

bool attackedByPawn(const Placement& placement, int square, Side by) {
  for (const int file : {-1, 1}) {
    const int at = stepFrom(square, {file, -forward(by)});
    if (at != -1 && placement.squares[at] == pieceOf('p', by)) return true;
  }
  return false;
}

// Whether the move from `from` to `to` leaves `side`'s king out of check.
bool leavesKingSafe(const Placement& placement, int from, int to, Side side) {
  return !inCheck(placementAfter(placement, from, to, 'q'), side);
}

template <std::size_t N>
bool hasPieceMove(const Placement& placement, int from, const Step (&steps)[N], bool sliding,
                  Side side) {
  for (const Step step : steps) {
    for (int to = stepFrom(from, step); to != -1; to = stepFrom(to, step)) {
      const char target = placement.squares[to];
      if (belongsTo(target, side)) break;
      if (leavesKingSafe(placement, from, to, side)) return true;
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
    if (onStart && isEmpty(placement.squares[twoAhead]) &&
        leavesKingSafe(placement, from, twoAhead, side))
      return true;
  }
  for (const int file : {-1, 1}) {
    const int to = stepFrom(from, {file, forward(side)});
    if (to == -1) continue;
    const bool capture = belongsTo(placement.squares[to], other(side)) || to == enPassant;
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
  const std::size_t equals = san.find('=');
  return equals == std::string::npos || equals + 1 >= san.size() ? ' ' : san[equals + 1];
}

} // namespace

Placement placementAfter(const Placement& before, int from, int to, char promotion) {
  Placement after = before;
  const char piece = before.squares[from];
  const Side side = belongsTo(piece, Side::White) ? Side::White : Side::Black;
  after.squares[to] = piece;
  after.squares[from] = ' ';
  const int files = fileOf(to) - fileOf(from);
  if (kindOf(piece) == 'k' && std::abs(files) == 2) {
    const int rookFrom = files > 0 ? to + 1 : to - 2, rookTo = files > 0 ? to - 1 : to + 1;
    after.squares[rookTo] = after.squares[rookFrom];
    after.squares[rookFrom] = ' ';
  }
  if (kindOf(piece) == 'p' && files != 0 && isEmpty(before.squares[to]))
    after.squares[rankOf(from) * 8 + fileOf(to)] = ' ';
  if (kindOf(piece) == 'p' && (rankOf(to) == 0 || rankOf(to) == 7)) {
    const char kind = kindOf(promotion);
    after.squares[to] =
        pieceOf(std::strchr("nbrq", kind) != nullptr && kind != '\0' ? kind : 'q', side);
  }
  return after;
}

bool attacked(const Placement& placement, int square, Side by) {
  return attackedByPawn(placement, square, by) ||
         reachedBy(placement, square, KNIGHT_STEPS, by, "n", false) ||
         reachedBy(placement, square, KING_STEPS, by, "k", false) ||
         reachedBy(placement, square, ROOK_STEPS, by, "rq", true) ||
         reachedBy(placement, square, BISHOP_STEPS, by, "bq", true);
}

bool inCheck(const Placement& placement, Side side) {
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
  const int enPassant = doublePush ? (move.from + move.to) / 2 : -1;
  const Side opponent = other(mover);
  if (hasLegalMove(after, opponent, enPassant)) return BoardEnd::None;
  return inCheck(after, opponent) ? BoardEnd::Checkmate : BoardEnd::Stalemate;
}

} // namespace report
