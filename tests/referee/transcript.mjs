#!/usr/bin/env node
// Checks one XBoard session of the engine, as the protocol tests ran it,
// against chess.js: what the front end sent and what the engine answered.
//
//   node transcript.mjs --input FILE --output FILE
//
// The session is replayed from the front end's lines with the protocol's
// own meaning (force, go, undo, remove, setboard, new, white, black, ping,
// post, result). A session of version 2 starts with "protover 2" and gets
// the features; after "xboard", any other line starts one of version 1,
// without them. At every point where the engine is to move, its next line
// must be a legal move (or, with no legal move, its resignation or its
// stalemate claim): in SAN after the features, unless the front end
// rejected san, else in coordinates (e2e4, e7e8q, castling e1g1). A front
// end's move comes after "usermove" or bare, in either notation. Every move
// that chess.js refuses must have been answered "Illegal move: TEXT", every
// refused position "tellusererror Illegal position" and "Error (illegal
// position): ...", every ping its pong, every line that is no command the
// engine knows "Error (unknown command): LINE"; thinking lines may come only
// while post is on, before a move; and nothing else may be said.
//
// Exit status: 0 the session is right, 1 it is not (what is wrong on
// standard output), 2 the check could not be made.
import { readFileSync } from 'node:fs';

import { loadChess } from './lib/common.mjs';
import { overOnTurn, playable, sessionLines, sessionOptions, sixFields } from './lib/session.mjs';

const { Chess } = await loadChess();

const options = sessionOptions('transcript.mjs');

const sent = sessionLines(readFileSync(options.input, 'latin1'));
const answered = sessionLines(readFileSync(options.output, 'latin1'));
let next = 0; // the engine's next line

function fault(message) {
  console.log(`${message}\nthe engine's lines from there:\n${answered.slice(next, next + 8).join('\n')}`);
  process.exit(1);
}

// In analysis the engine sends thinking lines whenever the position has
// changed, before whatever it says next.
let analysing = false;
function skipAnalysisLines() {
  while (analysing && THINKING_LINE.test(answered[next] ?? '')) ++next;
}

function expectLine(text, why) {
  skipAnalysisLines();
  if (answered[next] !== text) fault(`expected "${text}" (${why}), got "${answered[next] ?? '(nothing)'}"`);
  ++next;
}

const THINKING = /^\d+ -?\d+ \d+ \d+ \S+$/;
const THINKING_LINE = THINKING;

// --- the game as the protocol means it ---------------------------------------

const game = new Chess();
let history = []; // the FEN before each move since "new" or "setboard"
let force = false;
let over = false;
let post = false;

function flipSide() {
  const fields = game.fen().split(' ');
  fields[1] = fields[1] === 'w' ? 'b' : 'w';
  fields[3] = '-';
  game.load(fields.join(' '));
}

function setSide(colour) {
  if (game.turn() !== colour) flipSide();
}

// chess.js takes SAN without "=" in promotions and with the check signs
// left out; the engine reads neither, so those are not moves here.
const COORDINATES = /^([a-h][1-8])([a-h][1-8])([qrbnQRBN]?)$/;

function tryMove(text) {
  const coordinates = COORDINATES.exec(text);
  const before = game.fen();
  try {
    if (coordinates) {
      const [, from, to, promotion] = coordinates;
      const move = { from, to };
      if (promotion) move.promotion = promotion.toLowerCase();
      // A pawn's step onto the last rank without a letter is a queen's.
      else if (/^[a-h][18]$/.test(to) && game.get(from)?.type === 'p') move.promotion = 'q';
      game.move(move);
    } else {
      game.move(text.replace(/^0-0(-0)?/, (castle) => castle.replaceAll('0', 'O')), {
        strict: !/[a-h][18][QRBN]/.test(text) || text.includes('='),
      });
    }
  } catch {
    return false;
  }
  history.push(before);
  return true;
}

// Whether the word has the form of a move (not whether it is legal).
function looksLikeMove(word) {
  if (COORDINATES.exec(word)) return true;
  const bare = word.replace(/[+#!?]+$/, '');
  return (
    /^(O-O(-O)?|0-0(-0)?)$/.test(bare) ||
    /^[NBRQK]([a-h]|[1-8]|[a-h][1-8])?x?[a-h][1-8]$/.test(bare) ||
    /^([a-h]x)?[a-h][1-8](=[QRBNqrbn]|[QRBN])?$/.test(bare)
  );
}

function takeBack(plies) {
  if (history.length < plies) return;
  const fen = history[history.length - plies];
  history = history.slice(0, history.length - plies);
  game.load(fen);
}

function engineTurn() {
  while (post && THINKING.test(answered[next] ?? '')) ++next;
  const line = answered[next];
  if (line === undefined) fault('the engine was to move and said nothing');
  ++next;
  const colour = game.turn() === 'w' ? 'WHITE' : 'BLACK';
  const wrongEnding = overOnTurn(game, line);
  if (wrongEnding !== null) {
    if (wrongEnding) fault(wrongEnding);
    over = true;
    return;
  }
  const move = /^move (\S+)$/.exec(line);
  if (!move) fault(`the engine was to move as ${colour} in ${game.fen()} and said "${line}"`);
  const inCoordinates = COORDINATES.test(move[1]);
  if (inCoordinates !== coordinatesOut())
    fault(`the engine moved ${move[1]}, but the front end reads ${coordinatesOut() ? 'coordinates' : 'SAN'}`);
  if (!tryMove(move[1])) fault(`illegal engine move ${move[1]} in ${game.fen()}`);
  // A move that ends the game is followed by the result.
  if (game.isCheckmate()) {
    expectLine(game.turn() === 'b' ? '1-0 {White mates}' : '0-1 {Black mates}', 'the mate claimed');
    over = true;
  } else if (game.isStalemate()) {
    expectLine('1/2-1/2 {Stalemate}', 'the stalemate claimed');
    over = true;
  }
}

function expectMatching(pattern, why) {
  skipAnalysisLines();
  const line = answered[next];
  if (!pattern.test(line ?? '')) fault(`expected ${why}, got "${line ?? '(nothing)'}"`);
  ++next;
  return line;
}

// A legal move for the side on move, tried on a copy.
function isLegalHere(move) {
  const before = game.fen();
  const legal = tryMove(move);
  if (legal) {
    game.load(before);
    history.pop();
  }
  return legal;
}

// "Hint: MOVE", legal for the side on move (none without a legal move).
function expectLegalHint() {
  if (game.moves().length === 0) return;
  const move = expectMatching(/^Hint: \S+$/, 'a hint').slice('Hint: '.length);
  if (!isLegalHere(move)) fault(`the hint ${move} is not legal in ${game.fen()}`);
}

// The book's moves, "  MOVE" each and legal, or its word that it has none,
// then a blank line.
function expectBookLines() {
  skipAnalysisLines();
  if (answered[next] === ' no book move for this position') ++next;
  while (/^  \S+$/.test(answered[next] ?? '')) {
    const move = answered[next].trim();
    if (!isLegalHere(move)) fault(`the book move ${move} is not legal in ${game.fen()}`);
    ++next;
  }
  expectLine('', 'the blank line after the book moves');
}

function frontEndMove(move) {
  if (!tryMove(move)) expectLine(`Illegal move: ${move}`, `${move} in ${game.fen()}`);
  else if (!force && !over && !analysing) engineTurn();
}

function secondWord(line) {
  return line.trim().split(/\s+/)[1] ?? '';
}

// --- the protocol's version and what the front end accepted ------------------

let versionTwo = false;
let sanRejected = false;

function coordinatesOut() {
  return !versionTwo || sanRejected;
}

function protoverVersion(line) {
  const match = /^protover\s+(-?\d+)/.exec(line);
  return match ? Number(match[1]) : null;
}

function expectFeatures() {
  versionTwo = true;
  expectLine('feature myname="VornkelEngine" san=1 usermove=1', 'first feature line');
  expectLine('feature reuse=0 ping=1 setboard=1 analyze=1', 'second feature line');
  expectLine('feature done=1', 'last feature line');
}

// Commands the engine knows and leaves without an answer, by first word.
const IGNORED = new Set(['xboard', 'random', 'hard', 'easy', 'computer', 'name', 'rating', 'draw',
  'ics', 'memory', 'cores', 'egtpath', 'option', '?', 'variant', 'level', 'st', 'sd',
  'accepted', 'rejected', 'protover']);
const WHOLE_LINES = new Set(['new', 'force', 'go', 'white', 'black', 'quit', 'undo', 'remove',
  'post', 'nopost', 'computer']);

// Lines before "xboard" are dropped; a "protover" line there (or right after
// it) starts version 2, any other line after it version 1.
let i = 0;
while (i < sent.length && sent[i] !== 'xboard' && protoverVersion(sent[i]) === null) ++i;
if (i < sent.length && sent[i] === 'xboard') ++i;
if (i === sent.length) {
  if (answered.length) fault('the engine spoke before the session began');
  process.exit(0);
}
if (protoverVersion(sent[i]) !== null) {
  if (protoverVersion(sent[i]) >= 2) expectFeatures();
  ++i;
}

for (; i < sent.length; ++i) {
  const line = sent[i];
  const word = line.split(/\s/)[0];
  if (line.startsWith('u') && line.includes('usermove')) {
    const move = secondWord(line);
    if (!move) continue;
    frontEndMove(move);
  } else if (line === 'quit') {
    break;
  } else if (line === 'force') {
    force = true;
  } else if (line === 'white' || line === 'black') {
    setSide(line[0]);
  } else if (line === 'new') {
    game.reset();
    history = [];
    force = over = false;
  } else if (line === 'go') {
    if (over) continue;
    force = false;
    engineTurn();
  } else if (line === 'undo') {
    takeBack(1);
  } else if (line === 'remove') {
    takeBack(2);
  } else if (line === 'analyze') {
    analysing = true;
  } else if (line === 'exit') {
    skipAnalysisLines();
    analysing = false;
  } else if (line === '.') {
    if (analysing) expectMatching(/^stat01: \d+ \d+ \d+ \d+ \d+$/, 'the progress of the analysis');
  } else if (line === 'hint') {
    if (!analysing) expectLegalHint();
  } else if (line === 'bk') {
    expectBookLines();
  } else if (line === 'post' || line === 'nopost') {
    post = line === 'post';
  } else if (word === 'setboard') {
    const fen = line.slice('setboard'.length).trim();
    if (!playable(fen)) {
      expectLine('tellusererror Illegal position', `refused ${fen}`);
      expectLine(`Error (illegal position): ${line}`, `refused ${fen}`);
    } else {
      game.load(sixFields(fen));
      history = [];
    }
  } else if (word === 'ping') {
    const argument = line.slice(4).trim();
    expectLine(argument ? `pong ${argument}` : 'pong', 'the answer to a ping');
  } else if (word === 'result') {
    over = true;
  } else if (word === 'protover') {
    if (protoverVersion(line) >= 2) expectFeatures();
  } else if (word === 'accepted' || word === 'rejected') {
    if (secondWord(line) === 'san') sanRejected = word === 'rejected';
  } else if (WHOLE_LINES.has(line) || IGNORED.has(word) || /time|otim/.test(line)) {
    // known, and nothing to answer
  } else if (looksLikeMove(word) && line === word) {
    frontEndMove(word);
  } else if (looksLikeMove(word) && /^\s/.test(line.slice(word.length))) {
    frontEndMove(word);
  } else if (line.trim() !== '') {
    expectLine(`Error (unknown command): ${line}`, 'a line that is no command');
  }
}
skipAnalysisLines();
if (next < answered.length) fault('the engine said more than it was asked');
console.log(`session right: ${history.length} moves since the last new game`);
