// The game's state: the position, the side on move and the moves since the
// last "new" or "setboard". The game loop is the driver's (driver/GameLoop.h).
#include "driver/game/Game.h"

#include <cstdlib>
#include <string>

#include "board/Fen.h"
#include "board/LegalMoves.h"
#include "board/MoveNotation.h"
#include "board/MoveRules.h"

// Holds the one game that the loop, the book and the search share, and changes it move by move.
// Received and engine moves are both made on a copy of the board and then pass through
// recordAndApply, which saves the state before the move. That history is what takeBack restores
// from and what the repetition scan walks, so a move that bypassed it could be neither undone nor
// seen there.
Game joc;

Game::Game() {
  currentBoard.InitializePieces();
  moveCount = 0;
  pastFirstControl = false;
  sideToMove = WHITE;
}

Game::~Game() {}

void Game::gameReset() { currentBoard.InitializePieces(); }

void Game::newGame() {
  gameReset();
  sideToMove = WHITE;
  gameColor = BLACK;
  forceMode = false;
  enPassant = NO_EN_PASSANT;
  gameOver = false;
  engineMoves = 0;
  moveNumber = 1;
  history.clear();
}

// The snapshot must come first, while every member still holds its value before the move.
// passedSquare likewise compares the old board with the new one, so currentBoard is replaced only
// after it.
void Game::recordAndApply(const ChessBoard& after, uint8_t mover) {
  history.push_back(
      {currentBoard, sideToMove, enPassant, moveCount, pastFirstControl, engineMoves, moveNumber});
  if (mover == BLACK) moveNumber += 1;
  enPassant = passedSquare(currentBoard, after, mover);
  currentBoard = after;
  sideToMove = static_cast<uint8_t>(1 - mover);
}

bool Game::playReceivedMove(const char* move) {
  const std::string san = sanForReader(currentBoard, sideToMove, move);
  ChessBoard after = currentBoard;
  // Only the copy is changed up to here, so a rejected move leaves the game and its history as
  // they were.
  if (san.empty() || !applyLegalSan(after, sideToMove, enPassant, san.c_str())) return false;
  recordAndApply(after, sideToMove);
  return true;
}

void Game::playEngineMove(const char* san) {
  ChessBoard after = currentBoard;
  after.updateBoard(san, gameColor);
  recordAndApply(after, gameColor);
  // Counted after the snapshot, so taking this move back also restores the lower count.
  engineMoves += 1;
}

bool Game::takeBack(size_t plies) {
  if (plies == 0 || history.size() < plies) return false;
  // Copied, not referenced, because the resize destroys the entry. With 5 entries and 2 plies,
  // entry 3 is restored and entries 0 to 2 remain.
  const Before before = history[history.size() - plies];
  history.resize(history.size() - plies);
  currentBoard = before.board;
  sideToMove = before.sideToMove;
  enPassant = before.enPassant;
  moveCount = before.moveCount;
  pastFirstControl = before.pastFirstControl;
  engineMoves = before.engineMoves;
  moveNumber = before.moveNumber;
  return true;
}

bool Game::setPosition(const char* fen) {
  FenPosition position;
  std::string error;
  if (!parsePlayableFen(fen, position, error)) return false;
  currentBoard = position.board;
  sideToMove = position.sideToMove;
  enPassant = position.enPassant;
  moveNumber = position.moveNumber;
  history.clear();
  return true;
}

bool Game::hasAnyMove(uint8_t colour) const {
  if (hasLegalMove(currentBoard, colour)) return true;
  // hasLegalMove does not count en passant, so a side whose only move is that capture needs this
  // second test.
  char* capture = legalEnPassantCapture(currentBoard, colour, enPassant);
  std::free(capture);
  return capture != nullptr;
}

GameEnd Game::endWithoutMove(uint8_t colour) {
  // The caller must already know that colour has no move; only check is tested here, to tell mate
  // from stalemate.
  gameOver = true;
  const bool inCheck = currentBoard.isCheck(colour, currentBoard.kingSquare(colour)) != 0;
  return inCheck ? GameEnd::Checkmate : GameEnd::Stalemate;
}

namespace {
// A pawn moved (or was taken, or promoted) or a piece was taken: no
// position before the move can come again.
bool irreversible(const ChessBoard& before, const ChessBoard& after) {
  return before.board(WHITE, PAWN) != after.board(WHITE, PAWN) ||
         before.board(BLACK, PAWN) != after.board(BLACK, PAWN) ||
         Tools::popCount(before.getAllBoard()) != Tools::popCount(after.getAllBoard());
}
} // namespace

std::vector<ChessBoard> Game::positionsSinceLastIrreversible(uint8_t onMove) const {
  std::vector<ChessBoard> seen;
  const ChessBoard* after = &currentBoard;
  // Walks from the newest entry back, with after one ply later than entry i. The current position
  // is not in the result, which runs oldest first.
  for (size_t i = history.size(); i-- > 0; after = &history[i].board) {
    if (irreversible(history[i].board, *after)) break;
    if (history[i].sideToMove == onMove) seen.insert(seen.begin(), history[i].board);
  }
  return seen;
}

ChessBoard Game::getCurrentBoard() { return currentBoard; }

void Game::setCurrentBoard(ChessBoard board) { currentBoard = board; }

void Game::setGameColor(unsigned char colour) { gameColor = colour; }

void Game::setGameTimers(int engine, int opponent) {
  clock.engineTime = engine;
  clock.opponentTime = opponent;
}

void Game::initialize() {}
