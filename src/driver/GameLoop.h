// The game loop, the design's `joc.play()`: the driver's, not the game's,
// because it calls the protocol, the book and the search, which all sit
// above the game's state (docs/GLOSSARY.md).
#pragma once

// Waits for the front end's first instruction, opens the debug log, then
// plays for ever: book moves while the book has one, then searched moves.
// It never returns; the front end ends the process.
void playGame();

// Opens the debug log, named after the engine's colour, and writes the
// start line; a log already open stays open.
void openDebugLog();

// Closes the log of the game before and opens the new game's, named after
// the engine's colour in it. The game loop calls it before the engine's
// first move of each game the UCI adapter counts (joc.gamesStarted).
void startNewGameLog();
