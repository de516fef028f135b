// The full evaluation that scores the leaves of the search: material and
// piece-square values, then the positional terms, each counted for the
// colour asked for and, with the opposite sign, for its opponent, each side
// seen in its own direction of play. Castling comes last and is one-sided.
//
// Terms, in order (points are from the side's own point of view):
//   1  material and piece-square value     + value + table entry, per piece
//   2  mobility of N, B, Q, R              +2 per empty destination
//   3  shut-in bishop                      -150 per bishop with no empty destination
//   4  bishop pair                         +40 for exactly two bishops
//   5  knight pair                         +5 for exactly two knights
//   6  blocked pawn                        -40 per pawn facing an enemy pawn, no capture
//   7  unprotected pawn                    -15 per pawn no own N, B, Q, R or pawn defends
//   8  doubled pawns                       -10 * n per file holding n >= 2 pawns
//   9  king's side pawns                   -10 per f/g/h file whose first pawn is
//                                          three squares or more ahead; -45 with none
//  10  rook pair                           +5 when the two lowest rooks share file or rank
//  11  exposed king                        -30 for more than 3 neighbours not own
//  12  threatened queen                    -40 when a N, B or Q attacks it, else -40
//                                          per enemy pawn diagonally ahead of it
//  13  castling                            +40 own castled, else -40 opponent castled
#include "eval/Evaluate.h"

#include "board/Attacks.h"
#include "board/SlidingAttacks.h"

namespace {

using sliding::bishopAttacks;
using sliding::rookAttacks;

constexpr int32_t MOBILITY_PER_SQUARE = 2;
constexpr int32_t SHUT_IN_BISHOP = -150;
constexpr int32_t BISHOP_PAIR = 40;
constexpr int32_t KNIGHT_PAIR = 5;
constexpr int32_t BLOCKED_PAWN = -40;
constexpr int32_t UNPROTECTED_PAWN = -15;
constexpr int32_t DOUBLED_PAWN_EACH = -10;
constexpr int32_t ADVANCED_KINGSIDE_PAWN = -10;
constexpr int32_t NO_KINGSIDE_PAWNS = -45;
constexpr int32_t ROOK_PAIR = 5;
constexpr int32_t EXPOSED_KING = -30;
constexpr int32_t THREATENED_QUEEN = -40;
constexpr int32_t CASTLED = 40;

// Squares counted by the walk of term 9 before the first pawn is met, above
// which the pawn has advanced too far.
constexpr int32_t KINGSIDE_WALK_ALLOWED = 2;
constexpr int32_t FIRST_KINGSIDE_FILE = 5; // the f-file

bool hasExactlyTwo(uint64_t b) { return Tools::popCount(b) == 2; }

bool hasAtLeastTwo(uint64_t b) { return (b & (b - 1)) != 0; }

bool hasMoreThanThree(uint64_t b) { return Tools::popCount(b) > 3; }

// --- what differs between the sides, fixed when compiling for each ---------
// Ahead is toward the opponent: higher squares for white, lower for black.

// The side's first rank, where no walk of term 9 starts.
template <Colour Us> constexpr uint64_t firstRank() { return Us == White ? RANK_1 : RANK_8; }

// The rank of `square` counted from the side's first rank (0 to 7).
template <Colour Us> constexpr int32_t relativeRank(int32_t square) {
  return Us == White ? square / 8 : 7 - square / 8;
}

// Of a non-empty set of squares on one file, the one nearest the side's
// first rank.
template <Colour Us> int32_t rearmost(uint64_t squares) {
  return Us == White ? Tools::bitScan(squares) : Tools::highestBit(squares);
}

// The flags bit that says the side has castled.
template <Colour Us> constexpr uint8_t castledBit() {
  return Us == White ? F_CATLDONEW : F_CATLDONEB;
}

// One side's pieces and what its knights, bishops, queens and rooks attack.
// Attacks are symmetric, so a square in `knights` (say) is one from which a
// knight of the side would be found by getPseudoMoves from that square.
// The colour is part of the type, so that a term given (own, enemy) cannot
// take them the wrong way round.
template <Colour Us> struct Side {
  const uint64_t* pieces; // the side's six boards, by piece code
  uint64_t all;
  uint64_t knights, bishops, queens, rooks; // attack sets, per kind
  int32_t emptyDestinations;                // term 2, counted piece by piece
  int32_t shutInBishops;                    // term 3
};

// Terms 2 and 3 are counted while the attack sets are gathered.
template <Colour Us> Side<Us> sideOf(const ChessBoard& b, uint64_t all, uint64_t occupied) {
  Side<Us> s{};
  s.pieces = &b.boards[Us * 6];
  s.all = all;
  const uint64_t empty = ~occupied;
  for (uint64_t set = s.pieces[KNIGHT]; set; set &= set - 1) {
    const uint64_t attacks = KNIGHT_MOVES[Tools::lowestBit(set)];
    s.knights |= attacks;
    s.emptyDestinations += Tools::popCount(attacks & empty);
  }
  for (uint64_t set = s.pieces[BISHOP]; set; set &= set - 1) {
    const uint64_t attacks = bishopAttacks(Tools::lowestBit(set), occupied);
    s.bishops |= attacks;
    const int32_t free = Tools::popCount(attacks & empty);
    s.emptyDestinations += free;
    if (free == 0) ++s.shutInBishops;
  }
  for (uint64_t set = s.pieces[QUEEN]; set; set &= set - 1) {
    const int32_t square = Tools::lowestBit(set);
    const uint64_t attacks = rookAttacks(square, occupied) | bishopAttacks(square, occupied);
    s.queens |= attacks;
    s.emptyDestinations += Tools::popCount(attacks & empty);
  }
  for (uint64_t set = s.pieces[ROOK]; set; set &= set - 1) {
    const uint64_t attacks = rookAttacks(Tools::lowestBit(set), occupied);
    s.rooks |= attacks;
    s.emptyDestinations += Tools::popCount(attacks & empty);
  }
  return s;
}

// Term 1 for one colour. A square is read as the first of the colour's
// boards that holds it, in the order pawn, knight, bishop, rook, queen, king,
// and squares in `skip` (the other colour's, when it is the opponent's turn
// to be counted) are passed over.
template <Colour Us> int32_t materialOf(const ChessBoard& b, uint64_t skip) {
  static constexpr uint8_t LOOKUP_ORDER[] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};
  int32_t sum = 0;
  uint64_t seen = skip;
  for (uint8_t piece : LOOKUP_ORDER) {
    const uint64_t pieces = b.board(Us, piece) & ~seen;
    seen |= pieces;
    const int8_t* table = PIECE_SQUARE_TABLE[Us][piece];
    for (uint64_t set = pieces; set; set &= set - 1)
      sum += MATERIAL_VALUE[piece] + table[squareTableEntry(Tools::lowestBit(set))];
  }
  return sum;
}

// Terms 2 to 5.
template <Colour Us> int32_t piecesTerms(const Side<Us>& s) {
  int32_t score = MOBILITY_PER_SQUARE * s.emptyDestinations + SHUT_IN_BISHOP * s.shutInBishops;
  if (hasExactlyTwo(s.pieces[BISHOP])) score += BISHOP_PAIR;
  if (hasExactlyTwo(s.pieces[KNIGHT])) score += KNIGHT_PAIR;
  return score;
}

// Term 6: pawns with an enemy pawn right ahead and no capture among their
// destinations (a pawn on its last rank has no square ahead and no capture).
template <Colour Us> int32_t blockedPawns(const Side<Us>& s, const Side<~Us>& enemy) {
  const uint64_t pawns = s.pieces[PAWN];
  const uint64_t facing = pawns & attacks::pawnPushes<~Us>(enemy.pieces[PAWN]);
  if (!facing) return 0;
  const uint64_t capturing = attacks::pawnsThatCapture<Us>(pawns, enemy.all);
  return BLOCKED_PAWN * Tools::popCount(facing & ~capturing);
}

// Term 7: a pawn is defended by a pawn diagonally behind it or by a knight,
// bishop, queen or rook of its side; the king defends nothing.
template <Colour Us> int32_t unprotectedPawns(const Side<Us>& s) {
  const uint64_t defended =
      attacks::pawnAttacks<Us>(s.pieces[PAWN]) | s.knights | s.bishops | s.queens | s.rooks;
  return UNPROTECTED_PAWN * Tools::popCount(s.pieces[PAWN] & ~defended);
}

// Term 8: the pawns with another pawn of the side on their file, that is
// every pawn of a file holding two or more. The same for either side.
template <Colour Us> int32_t doubledPawns(const Side<Us>& s) {
  const uint64_t pawns = s.pieces[PAWN];
  uint64_t ahead = pawns << 8, behind = pawns >> 8; // squares past some pawn
  for (int32_t step = 8; step <= 32; step *= 2) {
    ahead |= ahead << step;
    behind |= behind >> step;
  }
  return DOUBLED_PAWN_EACH * Tools::popCount(pawns & (ahead | behind));
}

// Term 9. The walk up a file starts on the side's second rank; the number
// of squares passed before its first pawn is how far that pawn advanced.
template <Colour Us> int32_t kingsidePawns(const Side<Us>& s) {
  const uint64_t walked = s.pieces[PAWN] & ~firstRank<Us>();
  int32_t score = 0;
  bool anyPawn = false;
  for (int32_t file = FIRST_KINGSIDE_FILE; file < 8; ++file) {
    const uint64_t pawns = walked & (FILE_A << file);
    if (!pawns) continue;
    anyPawn = true;
    const int32_t passed = relativeRank<Us>(rearmost<Us>(pawns)) - 1;
    if (passed > KINGSIDE_WALK_ALLOWED) score += ADVANCED_KINGSIDE_PAWN;
  }
  return anyPawn ? score : score + NO_KINGSIDE_PAWNS;
}

// Term 10: the two rooks on the lowest squares.
template <Colour Us> int32_t rookPair(const Side<Us>& s) {
  const uint64_t rooks = s.pieces[ROOK];
  if (!hasAtLeastTwo(rooks)) return 0;
  const int32_t first = Tools::bitScan(rooks);
  const int32_t second = Tools::bitScan(rooks & (rooks - 1));
  return first % 8 == second % 8 || first / 8 == second / 8 ? ROOK_PAIR : 0;
}

// Term 11. Without a king the bit scan's square for an empty set is used.
template <Colour Us> int32_t exposedKing(const Side<Us>& s) {
  const int32_t king = Tools::bitScan(s.pieces[KING]);
  return hasMoreThanThree(KING_MOVES[king] & ~s.all) ? EXPOSED_KING : 0;
}

// Term 12 for the queen on `square`: a knight, bishop or queen attacking it
// costs once; otherwise each enemy pawn among its destinations that stands
// on square + 7 or + 9 (white) or square - 7 or - 9 (black) costs. A lone
// queen's destinations are the side's queen attacks already gathered.
template <Colour Us>
int32_t queenThreat(const Side<Us>& s, const Side<~Us>& enemy, int32_t square, uint64_t occupied) {
  const uint64_t queen = 1ULL << square;
  if ((enemy.knights | enemy.bishops | enemy.queens) & queen) return THREATENED_QUEEN;
  const uint64_t reach = hasAtLeastTwo(s.pieces[QUEEN])
                             ? rookAttacks(square, occupied) | bishopAttacks(square, occupied)
                             : s.queens;
  const uint64_t diagonallyAhead = attacks::pawnDiagonalSteps<Us>(queen);
  const uint64_t attackers = reach & ~s.all & enemy.pieces[PAWN] & diagonallyAhead;
  if (!attackers) return 0;
  return THREATENED_QUEEN * (hasAtLeastTwo(attackers) ? 2 : 1);
}

template <Colour Us>
int32_t threatenedQueens(const Side<Us>& s, const Side<~Us>& enemy, uint64_t occupied) {
  int32_t score = 0;
  for (uint64_t set = s.pieces[QUEEN]; set; set &= set - 1)
    score += queenThreat(s, enemy, Tools::lowestBit(set), occupied);
  return score;
}

// Terms 2 to 12 for one side, from its own point of view.
template <Colour Us>
int32_t positionalTerms(const Side<Us>& s, const Side<~Us>& enemy, uint64_t occupied) {
  return piecesTerms(s) + blockedPawns(s, enemy) + unprotectedPawns(s) + doubledPawns(s) +
         kingsidePawns(s) + rookPair(s) + exposedKing(s) + threatenedQueens(s, enemy, occupied);
}

// Term 13: having castled outweighs the opponent's castling.
template <Colour Us> int32_t castling(uint8_t flags) {
  if (flags & castledBit<Us>()) return CASTLED;
  if (flags & castledBit<~Us>()) return -CASTLED;
  return 0;
}

// The side asked for and its opponent, gathered on one occupancy.
template <Colour Us> struct Sides {
  Side<Us> own;
  Side<~Us> enemy;
  uint64_t occupied;
};

template <Colour Us> Sides<Us> sidesOf(const ChessBoard& b) {
  constexpr Colour Them = ~Us;
  const uint64_t ownAll = b.getAllBoardOf(Us), otherAll = b.getAllBoardOf(Them);
  const uint64_t occupied = ownAll | otherAll;
  return {sideOf<Us>(b, ownAll, occupied), sideOf<Them>(b, otherAll, occupied), occupied};
}

// Everything but term 1.
template <Colour Us> int32_t beyondMaterial(const Sides<Us>& s, uint8_t flags) {
  return positionalTerms(s.own, s.enemy, s.occupied) - positionalTerms(s.enemy, s.own, s.occupied) +
         castling<Us>(flags);
}

template <Colour Us> int32_t evaluate(const ChessBoard& b) {
  const Sides<Us> s = sidesOf<Us>(b);
  const int32_t material = materialOf<Us>(b, 0) - materialOf<~Us>(b, s.own.all);
  return material + beyondMaterial(s, b.getFlags());
}

template <Colour Us> int32_t evaluateGivenMaterial(const ChessBoard& b, int32_t material) {
  return material + beyondMaterial(sidesOf<Us>(b), b.getFlags());
}

} // namespace

int32_t eval::evaluateBoard(const ChessBoard& board, uint8_t colour) {
  return colour == WHITE ? evaluate<White>(board) : evaluate<Black>(board);
}

int32_t eval::evaluateBoard(const ChessBoard& board, uint8_t colour, int32_t material) {
  return colour == WHITE ? evaluateGivenMaterial<White>(board, material)
                         : evaluateGivenMaterial<Black>(board, material);
}

int32_t ChessBoard::evaluateBoard(uint8_t colour) const {
  return eval::evaluateBoard(*this, colour);
}

int32_t ChessBoard::evaluateBoard(uint8_t colour, int32_t material) const {
  return eval::evaluateBoard(*this, colour, material);
}
