// Mind's search-free move pickers: a random mover (getMove, getPiece,
// getPieceMove), a last-resort mover that takes the first move it meets
// (getDesperateMove) and a check escape (getKingsEscape, whatPieceAttacksKing).
// They work on joc's position for joc's colour and keep nothing between
// calls. The game loop does not call them.
#include <cstdint>
#include <cstdlib>

#include "board/ChessBoard.h"
#include "board/Tools.h"
#include "driver/game/Game.h"
#include "platform/DebugLog.h"
#include "platform/Random.h"
#include "search/Mind.h"

unsigned char pieseImplementate[] = {KNIGHT, PAWN, BISHOP, QUEEN, ROOK};
int nrPieseImplementate = 5;

namespace {
constexpr int MAX_DRAWS = 30;            // the last draw is not tested
constexpr int MAX_RANDOM_ATTEMPTS = 200; // getMove gives up once past this count
constexpr int MAX_MOVABLE_PIECES = 8;
constexpr int MAX_TARGETS = 50;

uint8_t ownColour() { return joc.gameColor; }
uint8_t enemyColour() { return static_cast<uint8_t>(1 - joc.gameColor); }
uint64_t ownPieces(uint8_t kind) { return joc.currentBoard.board(ownColour(), kind); }
int ownKingSquare() { return Tools::bitScan(ownPieces(KING)); }

bool onBoard(int square) { return square >= 0 && square <= 63; }
uint64_t bit(int square) { return 1ULL << square; }
bool holds(uint64_t set, int square) { return onBoard(square) && (set & bit(square)) != 0; }

void writeMove(int* move, int from, int to) {
  move[0] = from;
  move[1] = to;
}

bool pieceMayLeave(int square, int king) {
  return joc.currentBoard.canDoMove(square, king, ownColour()) == 1;
}

bool attacked(int square) { return joc.currentBoard.isCheck(ownColour(), square) != 0; }

// Takes the own king off its bitboard for as long as it lives, so that the
// squares around it are tested as the king would find them after moving.
class LiftedKing {
public:
  explicit LiftedKing(int square)
      : kingBoard(joc.currentBoard.board(ownColour(), KING)), saved(kingBoard) {
    kingBoard &= ~bit(square);
  }
  ~LiftedKing() { kingBoard = saved; }
  LiftedKing(const LiftedKing&) = delete;
  LiftedKing& operator=(const LiftedKing&) = delete;

private:
  uint64_t& kingBoard;
  uint64_t saved;
};

// --- random mover -----------------------------------------------------------

// Squares, lowest first, of the own pieces of `kind` that can leave them
// without exposing the king. Only the first MAX_MOVABLE_PIECES are kept.
int collectMovablePieces(uint8_t kind, int (&squares)[MAX_MOVABLE_PIECES]) {
  const int king = ownKingSquare();
  int count = 0;
  for (uint64_t pieces = ownPieces(kind); pieces != 0 && count < MAX_MOVABLE_PIECES;
       pieces &= pieces - 1) {
    const int square = Tools::bitScan(pieces);
    if (pieceMayLeave(square, king)) squares[count++] = square;
  }
  return count;
}

// Draws one of the `count` squares until its piece has a target; -1 when the
// draws run out.
int drawPieceWithTargets(uint8_t kind, const int* squares, int count) {
  for (int draw = 1; draw <= MAX_DRAWS; ++draw) {
    const int index = platform::drawRandom() % count;
    if (draw == MAX_DRAWS) return -1;
    if (joc.currentBoard.getPieceMoves(squares[index], kind, ownColour()) != 0) return index;
  }
  return -1;
}

int collectTargets(uint64_t targetSet, int (&targets)[MAX_TARGETS]) {
  int count = 0;
  for (; targetSet != 0 && count < MAX_TARGETS; targetSet &= targetSet - 1)
    targets[count++] = Tools::bitScan(targetSet);
  return count;
}

// --- last-resort mover ------------------------------------------------------

// Walks the squares from a1 up, drawing for each the set that holds it if it
// is a target (an empty set otherwise), and stops at the first target.
int walkToFirstTarget(uint64_t targets) {
  for (int square = 0; square < 64; ++square) {
    const uint64_t shown = targets & bit(square);
    Tools::printBitBoard(shown);
    if (shown != 0) return square;
  }
  return -1;
}

// The lowest own piece of `kind` that may move, to its lowest target.
bool firstMoveOfKind(uint8_t kind, int king, int* move) {
  for (uint64_t pieces = ownPieces(kind); pieces != 0; pieces &= pieces - 1) {
    const int square = Tools::bitScan(pieces);
    if (!pieceMayLeave(square, king)) continue;
    const int target = walkToFirstTarget(joc.currentBoard.getPieceMoves(square, kind, ownColour()));
    if (target < 0) continue;
    writeMove(move, square, target);
    return true;
  }
  return false;
}

unsigned char moveKingAsLastResort(int king, int* move) {
  const LiftedKing lifted(king);
  uint64_t targets = joc.currentBoard.getPieceMoves(king, KING, ownColour());
  debugLog("Incercam sa miscam regele ca ultima solutie\n");
  for (; targets != 0; targets &= targets - 1) {
    const int target = Tools::bitScan(targets);
    if (attacked(target)) continue;
    writeMove(move, king, target);
    return KING;
  }
  return NO_PIECE;
}

// --- check escape -----------------------------------------------------------

// Out set: the one enemy pawn that attacks the king, or all enemy pawns when
// none does.
unsigned char pawnAttackingKing(int colour, int king, unsigned long long* attackers) {
  const uint64_t enemyPawns = joc.currentBoard.board(static_cast<uint8_t>(1 - colour), PAWN);
  *attackers = enemyPawns;
  const int pawn = firstPawnAttacker(colour, king, enemyPawns);
  if (colour != WHITE) {
    debugLog("Se verifica atacul in pozitiile %d %d \n", king - 7, king - 9);
    Tools::printBitBoard(enemyPawns);
    if (pawn >= 0 && pawn == king - 7) debugLog("e atacat de PION\n");
  }
  if (pawn < 0) return NO_PIECE;
  *attackers = bit(pawn);
  return PAWN;
}

// Own pawns that can take on `target`, where the enemy stands.
uint64_t pawnCapturers(int target) {
  const int row = target / 8, column = target % 8;
  debugLog("Se face tab pe pioni lin:%d col:%d poz:%d \n", row, column, target);
  if (ownColour() == BLACK) debugLog("Atac pioni WHITE\n");
  return enemyPawnOrigins(enemyColour(), target) & ownPieces(PAWN);
}

uint64_t capturersOf(int target, uint8_t kind) {
  if (kind == PAWN) return pawnCapturers(target);
  return joc.currentBoard.getPseudoMoves(target, kind) & ownPieces(kind);
}

void logCaptureChance(int target, uint8_t kind, uint64_t capturers, int king) {
  debugLog("Pozitia piesei care trebuie luata %d\n", target);
  Tools::printBitBoard(capturers);
  Tools::printBitBoard(ownPieces(kind));
  debugLog("Poate sa ia piesa ce ataca regele fara sa expuna regele %d\n\n",
           joc.currentBoard.canDoMove(Tools::bitScan(capturers), king, ownColour()));
}

// A safe square next to the king: the lowest that holds an enemy piece, or
// else the lowest that is empty; -1 when there is none.
int safeKingSquare(int king) {
  const uint64_t enemy = joc.currentBoard.getAllBoardOf(enemyColour());
  const uint64_t own = joc.currentBoard.getAllBoardOf(ownColour());
  int firstCapture = -1, firstEmpty = -1;
  for (uint64_t around = joc.currentBoard.getPseudoMoves(king, KING); around != 0;
       around &= around - 1) {
    const int square = Tools::bitScan(around);
    if (attacked(square)) continue;
    if (holds(enemy, square) && firstCapture < 0) firstCapture = square;
    if (!holds(own, square) && firstEmpty < 0) firstEmpty = square;
  }
  return firstCapture >= 0 ? firstCapture : firstEmpty;
}

unsigned char escapeWithKing(int king, int* move) {
  const LiftedKing lifted(king);
  debugLog("Incercam sa scapam regele\n");
  const int square = safeKingSquare(king);
  if (square < 0) return NO_PIECE;
  writeMove(move, king, square);
  return KING;
}
} // namespace

unsigned char Mind::getPiece() {
  for (int draw = 1; draw <= MAX_DRAWS; ++draw) {
    const unsigned char kind = pieseImplementate[platform::drawRandom() % nrPieseImplementate];
    if (draw == MAX_DRAWS) return NO_PIECE;
    if (ownPieces(kind) != 0) return kind;
  }
  return NO_PIECE;
}

unsigned char Mind::getPieceMove(unsigned char kind, int* move) {
  int squares[MAX_MOVABLE_PIECES];
  const int count = collectMovablePieces(kind, squares);
  if (count == 0) return NO_PIECE;
  const int chosen = drawPieceWithTargets(kind, squares, count);
  if (chosen < 0) return NO_PIECE;

  const uint64_t targetSet = joc.currentBoard.getPieceMoves(squares[chosen], kind, ownColour());
  debugLog("Mutari posibile pentru piesa %d:\n", kind);
  Tools::printBitBoard(targetSet);
  int targets[MAX_TARGETS];
  const int targetCount = collectTargets(targetSet, targets);
  writeMove(move, squares[chosen], targets[platform::drawRandom() % targetCount]);
  return kind;
}

unsigned char Mind::getMove(int* move) {
  debugLog("se incerca generare arbore\n");
  Tools::printBitBoard(joc.currentBoard.getAllBoard());
  for (int attempts = 0;; ++attempts) {
    const unsigned char kind = getPiece();
    if (attempts > MAX_RANDOM_ATTEMPTS) return getDesperateMove(move);
    if (kind == NO_PIECE) continue;
    const unsigned char moved = getPieceMove(kind, move);
    if (moved != NO_PIECE) return moved;
  }
}

unsigned char Mind::getDesperateMove(int* move) {
  const int king = ownKingSquare();
  debugLog("E apelata functia DESPERATE !!!!!!!!\n\n\n\n\n");
  for (int i = 0; i < nrPieseImplementate; ++i)
    if (firstMoveOfKind(pieseImplementate[i], king, move)) return pieseImplementate[i];
  return moveKingAsLastResort(king, move);
}

// The first of knights, bishops, rooks and queens (the attack walk's order)
// that attacks the king; the pawns are looked at apart.
unsigned char Mind::whatPieceAttacksKing(int colour, int kingSquare,
                                         unsigned long long* attackers) {
  const ChessBoard& b = joc.currentBoard;
  const uint64_t occupied = b.getAllBoard();
  unsigned char kind = NO_PIECE;
  attacks::findAttackers<false>(&b.boards[(1 - colour) * 6], static_cast<uint8_t>(colour),
                                kingSquare, attacks::rookAttacks(kingSquare, occupied),
                                attacks::bishopAttacks(kingSquare, occupied),
                                [&](uint8_t found, uint64_t set) {
                                  if (found == PAWN) return false;
                                  kind = found, *attackers = set;
                                  return true;
                                });
  if (kind != NO_PIECE) return kind;
  return pawnAttackingKing(colour, kingSquare, attackers);
}

unsigned char Mind::getKingsEscape(int* move) {
  static constexpr uint8_t DEFENDER_ORDER[] = {PAWN, ROOK, BISHOP, QUEEN, KNIGHT};
  const int king = ownKingSquare();
  unsigned long long attackers = 0;
  const unsigned char attacker = whatPieceAttacksKing(ownColour(), king, &attackers);
  if (attacker == NO_PIECE)
    debugLog("Eroare, nu s-a gasit piesa care il atacape rege\n");
  else
    debugLog("S-a gasit tipul de piesa %d \n", attacker);
  Tools::printBitBoard(attackers);
  const int target = Tools::bitScan(attackers);

  for (uint8_t kind : DEFENDER_ORDER) {
    const uint64_t capturers = capturersOf(target, kind);
    logCaptureChance(target, kind, capturers, king);
    if (capturers == 0) continue;
    debugLog("Se ia piesa ce da sah cu alta piesa\n");
    writeMove(move, Tools::bitScan(capturers), target);
    return kind;
  }
  return escapeWithKing(king, move);
}
