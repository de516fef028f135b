#!/usr/bin/env node
// Checks one UCI session of the engine against chess.js: what the front end
// sent and what the engine answered.
//
//   node uci-transcript.mjs --input FILE --output FILE
//
// The session is replayed from the front end's lines: "uci" wants "id
// name", "id author" and "uciok"; "isready" wants "readyok"; "position"
// sets the position from the start or a FEN and its moves, and a move that
// chess.js refuses must have been answered with an "info string" (the
// position stays before it, the moves after it are dropped); each "go" wants
// "info depth ..." lines, then "bestmove MOVE" with a move legal in the
// position (or "bestmove 0000" after an "info string" when there is none),
// which is then played. Under "go infinite" or "go ponder" the bestmove
// comes only after "stop" or "ponderhit", "readyok" meanwhile. Nothing else
// may be said.
//
// Exit status: 0 the session is right, 1 it is not, 2 the check could not
// be made.
import { readFileSync } from 'node:fs';

import { loadChess } from './lib/common.mjs';
import { sessionLines, sessionOptions } from './lib/session.mjs';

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

function play(board, text) {
  const move = COORDINATES.exec(text);
  if (!move) return false;
  try {
    board.move({ from: move[1], to: move[2], ...(move[3] ? { promotion: move[3] } : {}) });
  } catch {
    return false;
  }
  return true;
}

function setPosition(words) {
  let at = 1;
  let fen;
  if (words[at] === 'startpos') {
    ++at;
  } else if (words[at] === 'fen') {
    const fields = [];
    for (++at; at < words.length && words[at] !== 'moves'; ++at) fields.push(words[at]);
    fen = fields.join(' ');
  } else {
    return;
  }
  const board = new Chess();
  if (fen !== undefined) {
    try {
      board.load(fen);
    } catch {
      if (!/^info string /.test(answered[next] ?? '')) fault(`the position ${fen} was not refused`);
      ++next;
    }
  }
  if (words[at] === 'moves') {
    for (const move of words.slice(at + 1)) {
      if (play(board, move.toLowerCase())) continue;
      if (!/^info string /.test(answered[next] ?? ''))
        fault(`the illegal move ${move} in ${board.fen()} was not refused`);
      ++next;
      break;
    }
  }
  game = board;
}

let waitsForStop = false;
let pending = null; // the bestmove line still to come

function bestmove() {
  while (INFO.test(answered[next] ?? '')) ++next;
  const legal = game.moves().length > 0;
  if (!legal) {
    if (!/^info string /.test(answered[next] ?? '')) fault(`no word of the mate or stalemate in ${game.fen()}`);
    ++next;
  }
  return { legal };
}

function expectBestmove(state) {
  const line = answered[next] ?? '(nothing)';
  const match = /^bestmove (\S+)$/.exec(line);
  if (!match) fault(`expected a bestmove in ${game.fen()}, got "${line}"`);
  ++next;
  if (!state.legal) {
    if (match[1] !== '0000') fault(`bestmove ${match[1]} without a legal move in ${game.fen()}`);
    return;
  }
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
    expectLine('uciok', 'the end of the handshake');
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
