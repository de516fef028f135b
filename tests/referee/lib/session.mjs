// Pieces of the referees of engine sessions (the CECP referee cecp.mjs and
// its transcript.mjs, uci-transcript.mjs, tests/frontend/cecp-progress.mjs):
// the two halves of a session on the command line, its lines, and the
// engine's own rules for a position it is given.
import { parseArgs } from 'node:util';

import { loadChess } from './common.mjs';

const { Chess, validateFen } = await loadChess();

// The options --input FILE (what the front end sent) and --output FILE
// (what the engine answered), with `extra` (parseArgs form) besides; a
// wrong command line exits with status 2, the usage of `script` (its name)
// with `usage` after the two files.
export function sessionOptions(script, extra = {}, usage = '') {
  let options;
  try {
    options = parseArgs({ options: { input: { type: 'string' }, output: { type: 'string' }, ...extra } }).values;
  } catch (error) {
    console.error(error.message);
    process.exit(2);
  }
  if (!options.input || !options.output) {
    console.error(`usage: node ${script} --input FILE --output FILE${usage ? ` ${usage}` : ''}`);
    process.exit(2);
  }
  return options;
}

// The lines of a text without their line ends ("\r\n" reads as "\n"). An
// unended last line is no command and is dropped, unless `unended` keeps it
// (a session that was cut may end with one).
export function sessionLines(text, { unended = false } = {}) {
  const lines = text.split('\n').map((line) => line.replace(/\r$/, ''));
  if (!unended || lines[lines.length - 1] === '') lines.pop();
  return lines;
}

// A FEN of two to six fields with the missing ones filled in.
export function sixFields(fen) {
  const fields = fen.split(/\s+/);
  const defaults = ['', '', '-', '-', '0', '1'];
  while (fields.length < 6) fields.push(defaults[fields.length]);
  return fields.join(' ');
}

// The engine's own rules for a position it plays from: a valid FEN of two
// to six fields, no pawn on the first or last rank, one king each, and the
// side that is not to move not in check.
export function playable(fen) {
  const fieldCount = fen.split(/\s+/).length;
  if (fieldCount < 2 || fieldCount > 6 || !validateFen(sixFields(fen)).ok) return false;
  const [placement, side] = fen.split(/\s+/);
  const ranks = placement.split('/');
  if (/[pP]/.test(ranks[0]) || /[pP]/.test(ranks[7])) return false;
  const count = (letter) => [...placement].filter((c) => c === letter).length;
  if (count('K') !== 1 || count('k') !== 1) return false;
  const probe = new Chess();
  try {
    probe.load(`${placement} ${side === 'w' ? 'b' : 'w'} - - 0 1`, { skipValidation: true });
  } catch {
    return false;
  }
  return !probe.isCheck();
}

// The engine's word on its turn that the game is over: its resignation,
// true only when it is mated, or its claim of stalemate. Null for any
// other line; else what is wrong with the word ('' when it is true).
export function overOnTurn(game, line) {
  const resigns = game.turn() === 'w' ? '0-1 {WHITE resigns}' : '1-0 {BLACK resigns}';
  if (line === resigns) return game.isCheckmate() ? '' : `the engine resigned in ${game.fen()}, which is not mate`;
  if (line === '1/2-1/2 {Stalemate}') return game.isStalemate() ? '' : `the engine claimed stalemate in ${game.fen()}`;
  return null;
}
