#!/usr/bin/env node
// Checks one UCI session of the engine against chess.js: what the front end
// sent and what the engine answered.
//
//   node uci-transcript.mjs --input FILE --output FILE
//
// The session is replayed from the front end's lines: "uci" wants "id
// name", "id author", the "option" lines and "uciok"; "isready" wants
// "readyok"; "setoption" of an option the engine declared, with a value it
// allows, wants nothing, any other an "info string"; "position" sets the
// position from the start or a FEN and its moves, and a move that chess.js
// refuses, or one not written as UCI writes it (lower case, a promotion
// letter on a promotion and on no other move), must have been answered with
// an "info string" (the position stays before it, the moves after it are
// dropped); a FEN the engine cannot play from, or none, wants an "info
// string" and leaves no position. Each "go" wants "info depth ..." lines,
// perhaps "info string book move MOVE", then "bestmove MOVE" with a move
// legal in the position (that same MOVE after the book's word), or
// "bestmove 0000" after an "info string" when there is no legal move or no
// position; the move is then played. Under "go infinite" or "go ponder" the
// bestmove comes only after "stop" or "ponderhit", "readyok" meanwhile.
// Nothing else may be said.
//
// Exit status: 0 the session is right, 1 it is not, 2 the check could not
// be made.
import { readFileSync } from 'node:fs';

import { loadChess } from './lib/common.mjs';
import { playable, sessionLines, sessionOptions } from './lib/session.mjs';

const { Chess } = await loadChess();

const options = sessionOptions('uci-transcript.mjs');

const sent = sessionLines(readFileSync(options.input, 'latin1'));
const answered = sessionLines(readFileSync(options.output, 'latin1'));
let next = 0;

function fault(message) {
  console.log(`${message}\nthe engine's lines from there:\n${answered.slice(next, next + 8).join('\n')}`);
  process.exit(1);
}

function expectLine(text, why) {
  if (answered[next] !== text) fault(`expected "${text}" (${why}), got "${answered[next] ?? '(nothing)'}"`);
  ++next;
}

const INFO = /^info depth \d+ score (cp -?\d+|mate -?\d+) nodes \d+ time \d+ pv [a-h][1-8][a-h][1-8][qrbn]?$/;
const COORDINATES = /^([a-h][1-8])([a-h][1-8])([qrbn]?)$/;

let game = new Chess();
let noPosition = false;

// A move as UCI writes it: the letter exactly on a pawn's step to its last
// rank.
function writtenAsUci(board, move) {
  const piece = board.get(move[1]);
  const promotes = piece?.type === 'p' && /[18]$/.test(move[2]);
  return promotes === (move[3] !== '');
}

function play(board, text) {
  const move = COORDINATES.exec(text);
  if (!move || !writtenAsUci(board, move)) return false;
  try {
    board.move({ from: move[1], to: move[2], ...(move[3] ? { promotion: move[3] } : {}) });
  } catch {
    return false;
  }
  return true;
}

function expectInfoString(why) {
  if (!/^info string /.test(answered[next] ?? '')) fault(why);
  ++next;
}

function setPosition(words) {
  let at = 1;
  let fen = '';
  if (words[at] === 'startpos') {
    fen = undefined;
    ++at;
  } else if (words[at] === 'fen') {
    const fields = [];
    for (++at; at < words.length && words[at] !== 'moves'; ++at) fields.push(words[at]);
    fen = fields.join(' ');
  }
  const board = new Chess();
  noPosition = false;
  if (fen !== undefined) {
    let loaded = playable(fen);
    try {
      if (loaded) board.load(fen);
    } catch {
      loaded = false;
    }
    if (!loaded) {
      expectInfoString(`the position "${fen}" was not refused`);
      noPosition = true;
      return;
    }
  }
  if (words[at] === 'moves') {
    for (const move of words.slice(at + 1)) {
      if (play(board, move)) continue;
      if (!/^info string /.test(answered[next] ?? ''))
        fault(`the illegal move ${move} in ${board.fen()} was not refused`);
      ++next;
      break;
    }
  }
  game = board;
}

// The engine's options as it declares them (and before its "uci" answer,
// as it will): lower-case name -> its type and range.
const OPTIONS = new Map([
  ['hash', { type: 'spin', min: 16, max: 3072 }],
  ['threads', { type: 'spin', min: 1, max: 1 }],
  ['ownbook', { type: 'check' }],
  ['debug log', { type: 'check' }],
  ['debug log folder', { type: 'string' }],
]);

function declareOption(text) {
  const m = /^option name (.+?) type (\w+)(?: default .*?)?(?: min (-?\d+) max (-?\d+))?$/.exec(text);
  if (!m) fault(`a malformed option line "${text}"`);
  const name = m[1].toLowerCase();
  if (!OPTIONS.has(name)) fault(`an option the session does not know: "${text}"`);
  OPTIONS.set(name, { type: m[2], ...(m[3] !== undefined ? { min: Number(m[3]), max: Number(m[4]) } : {}) });
}

// Whether the engine takes "setoption name NAME value VALUE" in silence.
function allowedOption(text) {
  const m = /^\s*setoption\s+name\s+(.+?)(?:\s+value\s+(.*?))?\s*$/.exec(text);
  if (!m) return false;
  const option = OPTIONS.get(m[1].split(/\s+/).join(' ').toLowerCase());
  const value = m[2] ?? '';
  if (!option) return false;
  if (option.type === 'check') return /^(true|false)$/i.test(value);
  if (option.type === 'spin') return /^[+-]?\d+$/.test(value) && Number(value) >= option.min && Number(value) <= option.max;
  return true;
}

let waitsForStop = false;
let pending = null; // the bestmove line still to come

function bestmove() {
  if (noPosition) {
    expectLine('info string no position', 'a go without a position');
    return { legal: false };
  }
  while (INFO.test(answered[next] ?? '')) ++next;
  const legal = game.moves().length > 0;
  if (!legal) expectInfoString(`no word of the mate or stalemate in ${game.fen()}`);
  const book = /^info string book move (\S+)$/.exec(answered[next] ?? '');
  if (legal && book) ++next;
  return { legal, book: book?.[1] };
}

function expectBestmove(state) {
  const line = answered[next] ?? '(nothing)';
  const match = /^bestmove (\S+)$/.exec(line);
  if (!match) fault(`expected a bestmove in ${game.fen()}, got "${line}"`);
  ++next;
  if (!state.legal) {
    if (match[1] !== '0000') fault(`bestmove ${match[1]} without a legal move or a position in ${game.fen()}`);
    return;
  }
  if (state.book && state.book !== match[1]) fault(`the book's move ${state.book}, then bestmove ${match[1]}`);
  if (!play(game, match[1])) fault(`illegal bestmove ${match[1]} in ${game.fen()}`);
}

for (const line of sent) {
  const words = line.trim().split(/\s+/).filter(Boolean);
  const command = words[0];
  if (waitsForStop) {
    if (command === 'isready') expectLine('readyok', 'the answer to isready');
    if (command === 'stop' || command === 'ponderhit') {
      waitsForStop = false;
      expectBestmove(pending);
    }
    if (command === 'quit') break;
    continue;
  }
  if (command === 'uci') {
    expectLine('id name VornkelEngine', 'the name');
    if (!/^id author .+/.test(answered[next] ?? '')) fault('no author line');
    ++next;
    for (; /^option name /.test(answered[next] ?? ''); ++next) declareOption(answered[next]);
    expectLine('uciok', 'the end of the handshake');
  } else if (command === 'setoption') {
    if (!allowedOption(line)) expectInfoString(`the option line "${line}" was not refused`);
  } else if (command === 'isready') {
    expectLine('readyok', 'the answer to isready');
  } else if (command === 'position') {
    setPosition(words);
  } else if (command === 'go') {
    pending = bestmove();
    if (words.includes('infinite') || words.includes('ponder')) waitsForStop = true;
    else expectBestmove(pending);
  } else if (command === 'quit') {
    break;
  }
}
if (next < answered.length) fault('the engine said more than it was asked');
console.log(`session right: ${game.history().length} moves after the last position`);
