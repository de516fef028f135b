#!/usr/bin/env node
// Plays the human's side of one game in a running gnome-chess, with the
// mouse (xdotool clicks on its board), while its engine plays the other
// side. What the front end sent and what the engine answered are read
// from the logging wrapper's two files, move by move, into chess.js; the
// human's moves are seeded random legal ones (no promotions: those would
// need gnome-chess's piece chooser).
//
//   node gnomechess-drive.mjs --sent FILE --answered FILE --status FILE
//        --engine white|black --pid PID --shot FILE.png
//        [--plies N] [--seed S] [--engine-timeout S] [--frontend-timeout S]
//
// --status is the file in which the wrapper writes the engine's exit
// status; --pid is gnome-chess's process. The game is played until chess.js
// sees it over (mate, stalemate, dead position) or N plies (default 60)
// are played and the human is to move;
// then the screen is saved to FILE.png and gnome-chess's word on the game
// (its window title) is printed.
//
// Exit status: 0 the game was played out; 1 a fault of the engine (no move
// within the engine timeout once it was asked to move, an illegal move, a
// crash, an exit while the game went on); 3 a fault of gnome-chess (it
// ended, did not pass a move on, did not ask the engine to move, opened a
// dialog, or the board could not be found); 2 a bad call. The engine
// timeout is 30 s by default, as long as gnome-chess itself waits for a
// move before it gives the engine up ("The computer player is confused").
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

import { loadChess, mulberry32 } from '../referee/lib/common.mjs';

const { Chess } = await loadChess();

let options;
try {
  options = parseArgs({
    options: {
      sent: { type: 'string' },
      answered: { type: 'string' },
      status: { type: 'string' },
      engine: { type: 'string' },
      pid: { type: 'string' },
      shot: { type: 'string' },
      plies: { type: 'string', default: '60' },
      seed: { type: 'string', default: '1' },
      'engine-timeout': { type: 'string', default: '30' },
      'frontend-timeout': { type: 'string', default: '30' },
    },
  }).values;
} catch (error) {
  console.error(error.message);
  process.exit(2);
}
for (const name of ['sent', 'answered', 'status', 'engine', 'pid', 'shot']) {
  if (!options[name]) {
    console.error(`--${name} is missing`);
    process.exit(2);
  }
}
const engineColour = options.engine === 'white' ? 'w' : 'b';
const plyLimit = Number(options.plies);
const engineTimeout = Number(options['engine-timeout']) * 1000;
const frontendTimeout = Number(options['frontend-timeout']) * 1000;
const random = mulberry32(Number(options.seed));
const OURS = 1;
const THEIRS = 3;

const sleep = (ms) => new Promise((wake) => setTimeout(wake, ms));
const COLOUR = { w: 'White', b: 'Black' };

function x(...args) {
  return execFileSync('xdotool', args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
}

// --- what gnome-chess and the engine have said --------------------------------

function readLines(file) {
  if (!existsSync(file)) return [];
  const lines = readFileSync(file, 'latin1').split('\n');
  lines.pop(); // an unended last line is still being written
  return lines.map((line) => line.replace(/\r$/, ''));
}

const COORDINATE = /^(?:usermove )?([a-h][1-8][a-h][1-8][qrbn]?)$/;

// The front end's move lines and its "go"s, in order, and the engine's moves.
function transcript() {
  const sent = readLines(options.sent);
  const frontMoves = [];
  let gos = 0;
  for (const line of sent) {
    const move = COORDINATE.exec(line);
    if (move) frontMoves.push(move[1]);
    else if (line === 'go') ++gos;
  }
  const engineMoves = readLines(options.answered)
    .map((line) => /^move (\S+)$/.exec(line))
    .filter(Boolean)
    .map((m) => m[1]);
  return { frontMoves, gos, engineMoves };
}

// --- gnome-chess ----------------------------------------------------------------

function frontEndAlive() {
  try {
    process.kill(Number(options.pid), 0);
  } catch {
    return false;
  }
  try {
    const state = readFileSync(`/proc/${options.pid}/stat`, 'latin1').split(') ')[1] ?? '';
    return !state.startsWith('Z');
  } catch {
    return false;
  }
}

function engineStatus() {
  return existsSync(options.status) ? readFileSync(options.status, 'latin1').trim() : null;
}

// gnome-chess's visible windows (its own process's), largest first: the
// main one (its title says whose move it is) and any dialog above it.
function windows() {
  let shell;
  try {
    shell = x('search', '--all', '--onlyvisible', '--pid', options.pid, '--class', '', 'getwindowgeometry', '--shell', '%@');
  } catch {
    return [];
  }
  const found = [];
  for (const line of shell.split('\n')) {
    const [key, value] = line.split('=');
    if (key === 'WINDOW') found.push({ id: value, area: 0 });
    else if (key === 'WIDTH') found[found.length - 1].width = Number(value);
    else if (key === 'HEIGHT') found[found.length - 1].area = found[found.length - 1].width * Number(value);
  }
  return found.sort((a, b) => b.area - a.area);
}

function windowName(id) {
  try {
    return x('getwindowname', id);
  } catch {
    return '';
  }
}

let window = null; // the main window's id

function title() {
  return window ? windowName(window) || '(no title)' : '(no window)';
}

// The windows other than the main one, by their titles: dialogs.
const dialogs = () => windows().filter((w) => w.id !== window).map((w) => windowName(w.id) || '(untitled)');

function screenshot() {
  execFileSync('import', ['-window', 'root', options.shot], { stdio: 'ignore' });
}

// The board on the screen: the box around its light squares (a8 and h1 are
// light, so the box is the whole board), found on a screenshot. gnome-chess
// paints them in exactly this colour; the window's own greys are near it.
function findBoard() {
  screenshot();
  const box = execFileSync(
    'convert',
    [options.shot, '-fill', 'black', '+opaque', 'srgb(238,238,236)', '-format', '%@', 'info:'],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] },
  ).trim();
  const m = /^(\d+)x(\d+)\+(\d+)\+(\d+)$/.exec(box);
  if (!m) return null;
  const [width, height, left, top] = m.slice(1).map(Number);
  if (width < 80 || Math.abs(width - height) > 2) return null;
  return { left, top, square: width / 8 };
}

let board = null;

// The middle of a square on the screen, White at the bottom (board-side).
function squareCentre(square) {
  const file = square.charCodeAt(0) - 97;
  const rank = Number(square[1]);
  return [
    Math.round(board.left + (file + 0.5) * board.square),
    Math.round(board.top + (8 - rank + 0.5) * board.square),
  ];
}

async function click(square) {
  const [left, top] = squareCentre(square);
  x('mousemove', String(left), String(top));
  await sleep(100);
  x('click', '1');
  await sleep(150);
}

// --- the game -------------------------------------------------------------------

const game = new Chess();
let frontCount = 0; // front-end moves read so far
let engineCount = 0;

function finish(code, message) {
  try {
    screenshot();
  } catch {
    console.log('(no screenshot could be taken)');
  }
  console.log(`${code === 0 ? 'played' : code === OURS ? 'ours' : 'theirs'}: ${message}`);
  console.log(`gnome-chess's title: ${title()}; ${game.history().length} plies: ${game.history().join(' ')}`);
  process.exit(code);
}

// Waits until `ready()` returns something, checking on both programs.
// Returns the value, or null when `ms` passed.
async function waitFor(ready, ms) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = ready();
    if (value) return value;
    // The engine's end is its fault when it crashed (a signal other than
    // those that end a program from outside: KILL, PIPE, TERM), or when it
    // left a game that went on in a gnome-chess that was still there; an
    // engine that follows a dead gnome-chess (its input closed) is not.
    const status = engineStatus();
    const signal = Number(status) > 128 ? Number(status) - 128 : 0;
    if (signal && ![9, 13, 15].includes(signal)) finish(OURS, `the engine crashed (status ${status})`);
    if (!frontEndAlive()) finish(THEIRS, 'gnome-chess ended in the middle of the game');
    if (status !== null) {
      if (signal) finish(THEIRS, `gnome-chess ended the engine (status ${status}) while the game went on`);
      finish(OURS, `the engine ended with status ${status} while the game went on`);
    }
    const opened = window ? dialogs() : [];
    if (opened.length) finish(THEIRS, `gnome-chess opened a window of its own: ${opened.join(', ')}`);
    if (Date.now() > deadline) return null;
    await sleep(200);
  }
}

function apply(text, who) {
  const [, from, to, promotion] = /^([a-h][1-8])([a-h][1-8])([qrbn])?$/.exec(text) ?? [];
  const move = game.moves({ verbose: true }).find((m) => m.from === from && m.to === to && m.promotion === promotion);
  if (!move) finish(who === 'engine' ? OURS : THEIRS, `${who} move ${text} is not legal in ${game.fen()}`);
  game.move(move);
}

async function engineTurn() {
  // gnome-chess asks for a move with "go" after each move it passes on.
  const asked = await waitFor(() => transcript().gos > engineCount, frontendTimeout);
  if (!asked) finish(THEIRS, `gnome-chess did not send "go" within ${frontendTimeout / 1000} s in ${game.fen()}`);
  const moved = await waitFor(() => {
    const { engineMoves } = transcript();
    return engineMoves.length > engineCount ? engineMoves[engineCount] : null;
  }, engineTimeout);
  if (!moved) finish(OURS, `the engine did not move within ${engineTimeout / 1000} s of "go" in ${game.fen()}`);
  ++engineCount;
  apply(moved, 'engine');
}

async function humanTurn() {
  // gnome-chess's title says when the human may move: "White to Move", or
  // "White is in Check" (while the engine thinks: "Black is Thinking…").
  const colour = COLOUR[game.turn()];
  const ready = await waitFor(() => [`${colour} to Move`, `${colour} is in Check`].includes(title()), frontendTimeout);
  if (!ready) finish(THEIRS, `gnome-chess's title stayed "${title()}", not "${colour} to Move"`);
  await sleep(300); // the engine's piece is still sliding into place
  board = findBoard() ?? board; // gnome-chess may have moved it (a message bar above it)
  const moves = game.moves({ verbose: true }).filter((m) => !m.promotion);
  if (!moves.length) finish(0, 'the human side has only promotions left, which this driver does not play');
  const move = moves[Math.floor(random() * moves.length)];
  const text = move.from + move.to;
  await click(move.from);
  await click(move.to);
  const passed = await waitFor(() => {
    const { frontMoves } = transcript();
    return frontMoves.length > frontCount ? frontMoves[frontCount] : null;
  }, frontendTimeout);
  if (!passed) finish(THEIRS, `gnome-chess did not pass on the clicked ${text} within ${frontendTimeout / 1000} s`);
  if (passed !== text) finish(THEIRS, `clicked ${text}, gnome-chess sent ${passed}`);
  ++frontCount;
  apply(passed, 'front-end');
}

const over = () => game.isCheckmate() || game.isStalemate() || game.isInsufficientMaterial();

// Its first window is the main one; the game starts when it opens.
const started = await waitFor(() => windows()[0]?.id, frontendTimeout);
if (!started) finish(THEIRS, `no gnome-chess window within ${frontendTimeout / 1000} s`);
window = started;
for (let attempt = 0; attempt < 20 && !board; ++attempt) {
  board = findBoard();
  if (!board) await sleep(250);
}
if (!board) finish(THEIRS, 'the board was not found on the screen');

// At the limit the game stops on the human's turn, so that no move the
// engine was asked for is cut off.
const limitReached = () => game.history().length >= plyLimit && game.turn() !== engineColour;
while (!over() && !limitReached()) {
  if (game.turn() === engineColour) await engineTurn();
  else await humanTurn();
}
let end = 'the ply limit';
if (over()) {
  end = game.isCheckmate() ? `mate, ${COLOUR[game.turn()]} mated` : game.isStalemate() ? 'stalemate' : 'a dead position';
  // gnome-chess's own word on the end, in its title.
  await waitFor(() => !/ (to Move|is in Check|is Thinking…)$/.test(title()), 5000);
}
await sleep(700); // the last move's piece comes to rest before the screenshot
finish(0, `${end} after ${game.history().length} plies`);
