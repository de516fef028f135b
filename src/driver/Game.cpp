// The game's state: the position and the members the protocol commands
// write. The game loop itself is in driver/GameLoop.cpp.
#include "driver/Game.h"

Game joc;

Game::Game() {
  currentBoard.InitializePieces();
  moveCount = 0;
  pastFirstControl = false;
}

Game::~Game() {}

void Game::gameReset() { currentBoard.InitializePieces(); }

ChessBoard Game::getCurrentBoard() { return currentBoard; }

// Replaces the board alone: sideToMove, enPassant and history stay as they are.
void Game::setCurrentBoard(ChessBoard board) { currentBoard = board; }

void Game::setGameColor(unsigned char colour) { gameColor = colour; }

void Game::setGameTimers(int engine, int opponent) {
  engineTime = engine;
  opponentTime = opponent;
}

void Game::initialize() {}
