#!/usr/bin/env node
// The serious game of scid-serious-game.sh, read from the engine's two
// halves of the session (what scid sent it, what it answered), both kept by
// the wrapper that scid starts in the engine's place.
//
//   node scid-serious-game.mjs next --input FILE --output FILE
//   node scid-serious-game.mjs check --input FILE --output FILE
//        [--min-moves N] [--ocr FILE]
//
// scid sends each of the engine's turns as "position fen FEN" and "go ...";
// the engine's "bestmove" answers the last "go". The game is replayed with
// chess.js: each bestmove must be legal in the position scid sent, and scid
// must have played it: the next position it sends is one legal move of the
// user's after it.
//
// "next" prints the user's next move (two squares, "e2 e4"): the first of a
// few opening moves that is legal, else the first legal move that is not a
// promotion (which would ask which piece in a dialog).
//
// "check" judges the game: at least N moves of the engine (--min-moves,
// default 1), each as above. --ocr FILE is the text that OCR read from
// scid's notation pane at the end: it must show each of the engine's moves
// in SAN after its number ("2...d5"), scid's word that it played them.
//
// Exit status: 0 the game is right, 1 it is not (the fault on the first
// line), 2 the check could not be made, 3 the OCR text does not show the
// engine's moves (the session being right, that is the screen's or OCR's).
import { readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

import { loadChess } from '../referee/lib/common.mjs';
import { sessionLines } from '../referee/lib/session.mjs';

const { Chess } = await loadChess();

const USER_MOVES = ['e2e4', 'd2d4', 'g1f3', 'b1c3', 'f1e2', 'c2c3', 'h2h3', 'a2a3'];

let mode;
let options;
try {
  const parsed = parseArgs({
    options: {
      input: { type: 'string' },
      output: { type: 'string' },
      'min-moves': { type: 'string', default: '1' },
      ocr: { type: 'string' },
    },
    allowPositionals: true,
  });
  [mode] = parsed.positionals;
  options = parsed.values;
} catch (error) {
  console.error(error.message);
  process.exit(2);
}
if (!['next', 'check'].includes(mode) || !options.input || !options.output) {
  console.error('usage: node scid-serious-game.mjs next|check --input FILE --output FILE [--min-moves N] [--ocr FILE]');
  process.exit(2);
}

function fault(message) {
  console.log(message);
  process.exit(1);
}

// The position of scid's line "position fen FEN [moves ...]", or null when
// chess.js cannot read it.
function positionOf(words) {
  const at = words.indexOf('moves');
  const fen = words.slice(2, at < 0 ? words.length : at).join(' ');
  const board = new Chess();
  try {
    board.load(fen);
    for (const move of at < 0 ? [] : words.slice(at + 1)) board.move(coordinatesMove(move));
  } catch {
    return null;
  }
  return board;
}

function coordinatesMove(text) {
  return { from: text.slice(0, 2), to: text.slice(2, 4), ...(text[4] ? { promotion: text[4] } : {}) };
}

// The engine's turns: the position of each "go" and the bestmove that
// answered it (none yet for the last, if it is still thinking).
function turnsOf(sent, answered) {
  const bestmoves = answered.map((line) => /^bestmove (\S+)/.exec(line)?.[1]).filter(Boolean);
  const turns = [];
  let position = null;
  for (const line of sent) {
    const words = line.trim().split(/\s+/);
    if (words[0] === 'position' && words[1] === 'fen') {
      position = positionOf(words);
      if (!position) fault(`scid sent a position chess.js cannot read: ${line}`);
    } else if (words[0] === 'go') {
      if (!position) fault(`"${line}" came before any position`);
      turns.push({ position, bestmove: bestmoves[turns.length] });
      position = null;
    }
  }
  return turns;
}

// The position after the engine's move in `turn`, and the move: its number,
// whether white made it, its SAN and the three as one text ("2...d5");
// fails when the move is not legal there.
function playTurn(turn) {
  const board = new Chess(turn.position.fen());
  const number = board.moveNumber();
  const white = board.turn() === 'w';
  let san;
  try {
    san = board.move(coordinatesMove(turn.bestmove)).san;
  } catch {
    fault(`illegal bestmove ${turn.bestmove} in ${turn.position.fen()}`);
  }
  return { board, move: { number, white, san, text: `${number}${white ? '.' : '...'}${san}` } };
}

// The fields that scid keeps as chess.js does: scid writes "-" for the en
// passant square after every double step.
const sameGame = (a, b) => a.fen().split(' ').slice(0, 3).join(' ') === b.fen().split(' ').slice(0, 3).join(' ');

function followsWithOneMove(after, next) {
  return after.moves({ verbose: true }).some((move) => {
    const board = new Chess(after.fen());
    board.move(move);
    return sameGame(board, next);
  });
}

function userMove(board) {
  const legal = board.moves({ verbose: true });
  const preferred = USER_MOVES.find((text) => legal.some((move) => move.lan === text));
  const move = preferred ?? legal.find((candidate) => !candidate.promotion)?.lan;
  if (!move) fault(`no move for the user in ${board.fen()}`);
  return `${move.slice(0, 2)} ${move.slice(2, 4)}`;
}

const turns = turnsOf(
  sessionLines(readFileSync(options.input, 'latin1')),
  sessionLines(readFileSync(options.output, 'latin1')),
);
const played = [];
let after = new Chess();
for (const [index, turn] of turns.entries()) {
  if (index > 0 && !followsWithOneMove(after, turn.position))
    fault(`scid's position ${turn.position.fen()} is not one move after the engine's ${played.at(-1).text}`);
  if (turn.bestmove === undefined) {
    if (mode === 'check') fault(`no bestmove in ${turn.position.fen()}`);
    break;
  }
  const result = playTurn(turn);
  after = result.board;
  played.push(result.move);
}

if (mode === 'next') {
  console.log(userMove(after));
  process.exit(0);
}
const minMoves = Number(options['min-moves']);
const texts = played.map((move) => move.text).join(' ');
if (played.length < minMoves) fault(`the engine played ${played.length} moves, not ${minMoves}: ${texts}`);
console.log(`the engine's moves: ${texts}`);
// Whether the folded notation `text` shows `move`: after its number, or a
// black move after the white one of its number ("1.e4 c5", where no comment
// came between them).
function shows(text, move, fold) {
  const san = fold(move.san).replace(/[+#]/g, (mark) => `\\${mark}`);
  const after = move.white ? '\\.' : '(\\.\\.\\.|\\.[^[.]*?)';
  return new RegExp(`(^|[^0-9])${move.number}${after}${san}`).test(text);
}

if (options.ocr) {
  // OCR reads scid's notation with spaces here and there, and takes c for e
  // (and C for c) now and then: both sides are folded so.
  const fold = (text) => text.replace(/\s+/g, '').toLowerCase().replaceAll('e', 'c');
  const raw = readFileSync(options.ocr, 'utf8');
  if (!/[a-hKQRBNO][1-8x-]/.test(raw)) process.exit(3);
  const missing = played.filter((move) => !shows(fold(raw), move, fold));
  // The session above already shows each move played by scid: a move the
  // pane does not show (OCR read "05" for "d5" once) is the screen's or
  // OCR's miss, never the engine's, and the attempt is made again.
  if (missing.length > 0) {
    console.log(`scid's notation pane does not show ${missing.map((move) => move.text).join(' ')}:\n${raw}`);
    process.exit(3);
  }
  console.log(`scid's notation pane shows them all`);
}
