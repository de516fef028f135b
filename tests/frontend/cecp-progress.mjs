#!/usr/bin/env node
// Where a game stands that a front end is playing with the engine right now,
// from the two halves of the engine's session as they grow: what the front
// end sent (--input) and what the engine answered (--output). The test that
// watches the game asks this every second; the session itself is judged
// once the game is over, by the CECP referee (tests/referee/transcript.mjs).
//
//   node cecp-progress.mjs --input FILE --output FILE
//
// Prints one line:
//   plies N turn engine|front-end over REASON|none result yes|no
// N counts the moves played since the session began, "turn" says who owes
// the next move (the engine once it was given its move or "go"), "over"
// is chess.js's end of the game (checkmate, stalemate, repetition,
// insufficient, fifty), "result" whether the front end sent its result.
// An engine's resignation or stalemate claim counts as its answer.
//
// The front end's moves are its lines whose first word reads as a move (in
// coordinates or SAN), bare or after "usermove"; the engine's are its
// "move X" lines. The engine plays the side that was to move at the first
// "go", or the other side when a move came first; the two lists are then
// laid in turn. Exit status: 0, or 1 with a line "illegal engine|front-end
// MOVE in FEN" for a move chess.js refuses, 2 when the check cannot be made.
import { readFileSync } from 'node:fs';

import { looksLikeMove, readMove } from '../referee/cecp.mjs';
import { loadChess } from '../referee/lib/common.mjs';
import { sessionLines, sessionOptions } from '../referee/lib/session.mjs';

const { Chess } = await loadChess();

const options = sessionOptions('cecp-progress.mjs');

// Whole lines only: the last one may still be on its way.
function wholeLines(file) {
  let text;
  try {
    text = readFileSync(file, 'latin1');
  } catch {
    return [];
  }
  return sessionLines(text);
}

const ENDS = new Set(['0-1 {WHITE resigns}', '1-0 {BLACK resigns}', '1/2-1/2 {Stalemate}']);

// The moves and the engine's colour from the front end's lines.
function readFrontEnd(lines) {
  const moves = [];
  let engineColour = null;
  let result = false;
  let started = false;
  for (const line of lines) {
    const words = line.trim().split(/\s+/);
    if (words[0] === 'xboard') started = true;
    if (!started) continue;
    const move = words[0] === 'usermove' ? words[1] : words[0];
    if (line === 'go') engineColour ??= moves.length % 2 === 0 ? 'w' : 'b';
    else if (words[0] === 'result') result = true;
    else if (move && looksLikeMove(move)) {
      engineColour ??= moves.length % 2 === 0 ? 'b' : 'w';
      moves.push(move);
    }
  }
  return { moves, engineColour, result };
}

// Plays one move in coordinates or SAN, read as leniently as a front end
// writes it; false when chess.js refuses it.
function play(game, text) {
  const move = readMove(game, text, { permissive: true });
  if (move) game.move(move);
  return move !== null;
}

function overReason(game) {
  if (game.isCheckmate()) return 'checkmate';
  if (game.isStalemate()) return 'stalemate';
  if (game.isThreefoldRepetition()) return 'repetition';
  if (game.isInsufficientMaterial()) return 'insufficient';
  if (game.isDraw()) return 'fifty';
  return 'none';
}

const frontEnd = readFrontEnd(wholeLines(options.input));
const engine = [];
let engineEnded = false;
for (const line of wholeLines(options.output)) {
  const move = /^move (\S+)$/.exec(line);
  if (move) engine.push(move[1]);
  else if (ENDS.has(line)) engineEnded = true;
}

const game = new Chess();
const next = { engine: 0, 'front-end': 0 };
const lists = { engine, 'front-end': frontEnd.moves };
let turn = frontEnd.engineColour ? null : 'front-end';
while (turn === null) {
  const side = game.turn() === frontEnd.engineColour ? 'engine' : 'front-end';
  if (overReason(game) !== 'none' && (side === 'front-end' || engineEnded)) {
    turn = 'front-end';
    break;
  }
  const text = lists[side][next[side]];
  if (text === undefined) {
    turn = side === 'engine' && engineEnded ? 'front-end' : side;
    break;
  }
  const fen = game.fen();
  if (!play(game, text)) {
    console.log(`illegal ${side} ${text} in ${fen}`);
    process.exit(1);
  }
  ++next[side];
}
const plies = game.history().length;
console.log(`plies ${plies} turn ${turn} over ${overReason(game)} result ${frontEnd.result ? 'yes' : 'no'}`);
