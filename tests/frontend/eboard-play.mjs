#!/usr/bin/env node
// Plays the human's side of one game in a running eboard against the engine
// of its engine bookmark, as a person would: it starts the game from the
// menu (Peer > Engine Bookmarks > 1.) with the keyboard, clicks each move on
// the board, reads what eboard sent and what the engine answered from the
// logs of the wrapper in the engine's place, and at the end takes a
// screenshot and types "quit" into eboard's command line (which eboard
// passes to the engine), so that the engine's own exit status is seen.
//
//   node eboard-play.mjs --folder DIR --engine-colour white|black
//        --eboard-pid PID [--seed N] [--moves 30] [--reply-seconds 120]
//
// DIR holds the wrapper's in.log (eboard to the engine), out.log (the
// engine to eboard) and engine.status (written when the engine ends); the
// screenshot goes to DIR/end.png. The human's moves are random legal moves
// from the seed (a mate in one when there is one, captures half the time,
// promotions to a queen, eboard's default piece). The game ends on mate,
// stalemate or a draw by the rules, or when both sides have made --moves
// moves.
//
// Prints one verdict line and exits with its status:
//   good: ...    0  the game was played to its end or its limit and the
//                   engine ended with status 0 after quit;
//   ours: ...    1  the engine's fault: an illegal move, no move within
//                   --reply-seconds, an end of its own, a status other than 0;
//   theirs: ...  3  eboard's: it ended, did not start the game, did not send
//                   a clicked move, or its board is not where it should be.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';

import { loadChess, mulberry32 } from '../referee/lib/common.mjs';
import { findMove, notationOf } from '../referee/cecp.mjs';

const { Chess } = await loadChess();

const { values: options } = parseArgs({
  options: {
    folder: { type: 'string' },
    'engine-colour': { type: 'string' },
    'eboard-pid': { type: 'string' },
    seed: { type: 'string', default: '1' },
    moves: { type: 'string', default: '30' },
    'reply-seconds': { type: 'string', default: '120' },
  },
});
const folder = options.folder;
const engineColour = options['engine-colour'];
if (!folder || !['white', 'black'].includes(engineColour) || !options['eboard-pid']) {
  console.error(
    'usage: node eboard-play.mjs --folder DIR --engine-colour white|black --eboard-pid PID [--seed N] [--moves N]',
  );
  process.exit(2);
}
const eboardPid = Number(options['eboard-pid']);
const moveLimit = Number(options.moves);
const replyMs = Number(options['reply-seconds']) * 1000;
// eboard passes a clicked move on at once; ten seconds is plenty.
const FRONT_END_MS = 10000;
const humanColour = engineColour === 'white' ? 'b' : 'w';
const random = mulberry32(Number(options.seed));

const IN_LOG = join(folder, 'in.log');
const OUT_LOG = join(folder, 'out.log');
const STATUS = join(folder, 'engine.status');
// The plain square colours of the eboard.conf that the test writes.
const LIGHT_SQUARE = [0xe7, 0xcf, 0x93];
const DARK_SQUARE = [0x9e, 0x86, 0x61];

// --- verdicts ----------------------------------------------------------------

const game = new Chess();
const sans = [];

function finish(status, verdict) {
  let windows = '';
  if (status !== 0) {
    snapshot();
    windows = `; windows on the screen: ${visibleWindows().join(', ') || 'none'}`;
  }
  writeFileSync(join(folder, 'moves.txt'), `${sans.join(' ')}\n`);
  console.log(`${verdict} (after ${sans.length} plies: ${sans.join(' ')})${windows}`);
  process.exit(status);
}
const ours = (why) => finish(1, `ours: ${why}`);
const theirs = (why) => finish(3, `theirs: ${why}`);

// The screen as it is now, in DIR/end.png (once).
let snapshotTaken = false;
function snapshot() {
  if (snapshotTaken) return;
  snapshotTaken = true;
  try {
    execFileSync('import', ['-window', 'root', join(folder, 'end.png')]);
  } catch {
    // no screen to show
  }
}

// --- the processes and the logs ---------------------------------------------------

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Whether process PID runs (a zombie, state Z in /proc, has ended).
function running(pid) {
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'latin1'));
  } catch {
    return false;
  }
}
const eboardRunning = () => running(eboardPid);

// The engine's process, as the wrapper wrote its number.
function engineRunning() {
  const file = join(folder, 'engine.pid');
  return existsSync(file) && running(Number(readFileSync(file, 'latin1')));
}

// The engine's statuses when eboard ended it: its input closed (0), SIGTERM
// (143) or SIGKILL (137), as the wrapper's wait gives them.
const ENDED_BY_EBOARD = ['0', '143', '137'];

function engineStatus() {
  return existsSync(STATUS) ? readFileSync(STATUS, 'latin1').trim() : null;
}

function linesOf(file) {
  if (!existsSync(file)) return [];
  const lines = readFileSync(file, 'latin1').split('\n');
  lines.pop(); // an unended last line is not there yet
  return lines.map((line) => line.replace(/\r$/, ''));
}

// Waits until `found()` gives something other than undefined and returns it;
// after `ms` (or when a process ended) gives the verdict.
async function waitFor(found, ms, onTimeout) {
  const end = Date.now() + ms;
  for (;;) {
    const value = found();
    if (value !== undefined) return value;
    // eboard first: when it ends, the engine's input ends, and so may the
    // engine.
    if (!eboardRunning()) theirs('eboard ended during the game');
    const status = engineStatus();
    if (status !== null) ours(`the engine ended by itself with status ${status} during the game`);
    if (Date.now() > end) onTimeout();
    await sleep(50);
  }
}

// --- eboard's window -----------------------------------------------------------------

function xdotool(...args) {
  // Without a window manager xdotool warns about the input focus: harmless.
  execFileSync('xdotool', args, { stdio: ['ignore', 'pipe', 'ignore'] });
}

function visibleWindows() {
  try {
    const ids = execFileSync('xdotool', ['search', '--onlyvisible', '--name', '.'], {
      encoding: 'latin1',
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    return ids
      .split('\n')
      .filter(Boolean)
      .map((id) => {
        const options = { encoding: 'latin1', stdio: ['ignore', 'pipe', 'ignore'] };
        return execFileSync('xdotool', ['getwindowname', id], options).trim();
      });
  } catch {
    return []; // no window (xdotool search exits 1)
  }
}

// The whole screen as { width, height, pixel(x, y) -> [r, g, b] }.
function screenshot() {
  const ppm = execFileSync('import', ['-window', 'root', '-depth', '8', 'ppm:-'], { maxBuffer: 64 << 20 });
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 64).toString('latin1'));
  if (!header) throw new Error('import gave no binary PPM');
  const width = Number(header[1]);
  const height = Number(header[2]);
  const start = header[0].length;
  return {
    width,
    height,
    pixel: (x, y) => {
      const at = start + 3 * (y * width + x);
      return [ppm[at], ppm[at + 1], ppm[at + 2]];
    },
  };
}

// The board from a screenshot: the box of its light squares (a8 and h1 are
// light, so the box is the whole board), and which side is at the bottom,
// from where the white pieces (the near-white pixels) are at the start.
function findBoard() {
  const shot = screenshot();
  let left = Infinity;
  let top = Infinity;
  let right = -1;
  let bottom = -1;
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const [r, g, b] = shot.pixel(x, y);
      if (r !== LIGHT_SQUARE[0] || g !== LIGHT_SQUARE[1] || b !== LIGHT_SQUARE[2]) continue;
      left = Math.min(left, x);
      right = Math.max(right, x);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
    }
  }
  const width = right - left + 1;
  const height = bottom - top + 1;
  if (right < 0 || width < 160 || Math.abs(width - height) > 8) {
    theirs(`eboard's board is not on the screen as a square of plain squares (found ${width}x${height})`);
  }
  const whiteIn = (fromRow, toRow) => {
    let count = 0;
    for (let y = Math.floor(top + (fromRow * height) / 8); y < top + (toRow * height) / 8; ++y) {
      for (let x = left; x <= right; ++x) if (shot.pixel(x, y).every((c) => c >= 245)) ++count;
    }
    return count;
  };
  const whiteAtBottom = whiteIn(6, 8) > 2 * whiteIn(0, 2);
  return { left, top, square: width / 8, whiteAtBottom };
}

let board;

// The screen point at fractions (fx, fy) of a square's width and height.
function pointOf(square, fx = 0.5, fy = 0.5) {
  const file = square.charCodeAt(0) - 97;
  const rank = Number(square[1]) - 1;
  const column = board.whiteAtBottom ? file : 7 - file;
  const row = board.whiteAtBottom ? 7 - rank : rank;
  return [
    Math.round(board.left + (column + fx) * board.square),
    Math.round(board.top + (row + fy) * board.square),
  ];
}

// Two clicks on one spot within GTK's double-click time (400 ms by
// default) make a double click, which eboard does not take as a click: a
// piece moved to a square and moved on from there the next turn would not
// be picked up. Clicks on the last clicked square wait that long.
const DOUBLE_CLICK_MS = 600;
let lastClick = { square: null, at: 0 };

async function clickSquare(square) {
  const wait = lastClick.at + DOUBLE_CLICK_MS - Date.now();
  if (square === lastClick.square && wait > 0) await sleep(wait);
  const [x, y] = pointOf(square);
  xdotool('mousemove', String(x), String(y), 'click', '1');
  lastClick = { square, at: Date.now() };
}

// Whether eboard shows the square empty: its inner part all of one of the
// two plain square colours (a piece covers the middle of its square).
function shownEmpty(shot, square) {
  const colours = new Set();
  for (let i = 1; i <= 5; ++i) {
    for (let j = 1; j <= 5; ++j) {
      const [x, y] = pointOf(square, 0.2 + 0.1 * i, 0.2 + 0.1 * j);
      colours.add(shot.pixel(x, y).join(','));
    }
  }
  return colours.size === 1 && (colours.has(LIGHT_SQUARE.join(',')) || colours.has(DARK_SQUARE.join(',')));
}

// Waits until eboard shows the engine's move (the square it left empty):
// clicks before that are not taken as the human's move.
async function waitUntilShown(move) {
  await waitFor(
    () => (shownEmpty(screenshot(), move.from) ? true : undefined),
    FRONT_END_MS,
    () => theirs(`eboard did not show the engine's move ${move.san} within ${FRONT_END_MS / 1000}s`),
  );
}

// --- the game ----------------------------------------------------------------------

let sentSeen = 0; // lines of in.log read so far
let answersSeen = 0; // lines of out.log read so far

// The human's move: a mate in one, else a capture half the time, else any;
// a promotion only to a queen.
function chooseMove() {
  const legal = game.moves({ verbose: true }).filter((m) => !m.promotion || m.promotion === 'q');
  const mate = legal.find((m) => m.san.endsWith('#'));
  if (mate) return mate;
  const captures = legal.filter((m) => m.captured);
  const pool = captures.length && random() < 0.5 ? captures : legal;
  return pool[Math.floor(random() * pool.length)];
}

async function humanMove() {
  const move = chooseMove();
  await clickSquare(move.from);
  await sleep(150);
  await clickSquare(move.to);
  const sentText = await waitFor(
    () => {
      const lines = linesOf(IN_LOG);
      for (; sentSeen < lines.length; ++sentSeen) {
        const word = lines[sentSeen].replace(/^usermove\s+/, '').trim();
        if (notationOf(word)) return lines[sentSeen++];
      }
      return undefined;
    },
    FRONT_END_MS,
    () => theirs(`eboard sent no move within ${FRONT_END_MS / 1000}s of the clicks for ${move.san}`),
  );
  const text = sentText.replace(/^usermove\s+/, '').trim();
  const named = findMove(game, text);
  if (!named || named.san !== move.san) theirs(`eboard sent "${sentText}" for the clicks of ${move.san}`);
  game.move(move);
  sans.push(move.san);
}

async function engineMove() {
  const line = await waitFor(
    () => {
      const lines = linesOf(OUT_LOG);
      for (; answersSeen < lines.length; ++answersSeen) {
        const text = lines[answersSeen];
        if (/^move\s+\S+$/.test(text) || /^(1-0|0-1|1\/2-1\/2|resign)/.test(text)) return lines[answersSeen++];
      }
      return undefined;
    },
    replyMs,
    () => ours(`the engine made no move within ${replyMs / 1000}s as ${engineColour} in ${game.fen()}`),
  );
  const move = /^move\s+(\S+)$/.exec(line);
  if (!move) return line; // a result or a resignation: the game is over
  const named = findMove(game, move[1]);
  if (!named) ours(`the engine's move "${move[1]}" is not legal in ${game.fen()}`);
  game.move(named);
  sans.push(named.san);
  await waitUntilShown(named);
  return null;
}

// Peer > Engine Bookmarks > the first bookmark, by the menus' keys.
async function startGame() {
  await waitFor(
    () => (visibleWindows().includes('eboard') ? true : undefined),
    30000,
    () => theirs('eboard showed no window within 30s'),
  );
  await sleep(1000);
  for (const key of ['alt+p', 'o', 'Down', 'Return']) {
    xdotool('key', key);
    await sleep(300);
  }
  await waitFor(
    () => (linesOf(IN_LOG).includes('new') ? true : undefined),
    30000,
    () => theirs('the engine bookmark started no game within 30s'),
  );
  // eboard turns the board for a human playing black when the game starts.
  await sleep(1000);
  board = findBoard();
  if (board.whiteAtBottom !== (humanColour === 'w')) {
    const bottom = board.whiteAtBottom ? 'white' : 'black';
    theirs(`eboard shows ${bottom} at the bottom for a human playing ${engineColour === 'white' ? 'black' : 'white'}`);
  }
}

// Types a line into eboard's command line (it keeps the keyboard focus).
function typeCommand(text) {
  xdotool('type', '--delay', '20', text);
  xdotool('key', 'Return');
}

async function endGame(why) {
  await sleep(1500); // eboard shows the last move and any message of its own
  snapshot();
  const windows = visibleWindows().filter((name) => name !== 'eboard');
  const dialogs = windows.length ? `; eboard's other windows: ${windows.join(', ')}` : '';
  if (!engineRunning()) {
    // eboard ends the engine by itself when it sees the game's result: it
    // kills the engine's group (no status is left), ends the engine by a
    // signal, or closes its input, at which the engine ends with status 0.
    // Any other status is the engine's own ending: a crash.
    const status = engineStatus();
    if (status !== null && !ENDED_BY_EBOARD.includes(status))
      ours(`the engine ended by itself with status ${status} at the game's end`);
    const how = status === null ? '' : ` (status ${status})`;
    finish(0, `good: ${why}; eboard ended the engine at the game's end${how}${dialogs}`);
  }
  typeCommand('quit');
  await waitFor(
    () => (linesOf(IN_LOG).includes('quit') ? true : undefined),
    FRONT_END_MS,
    () => theirs('eboard did not pass the typed "quit" to the engine'),
  );
  const end = Date.now() + 10000;
  while (engineStatus() === null && Date.now() < end) await sleep(50);
  const status = engineStatus();
  if (status === null) ours('the engine did not end within 10s of quit');
  if (status !== '0') ours(`the engine ended with status ${status} after quit`);
  finish(0, `good: ${why}; the engine ended with status 0 after quit${dialogs}`);
}

function gameOverWhy() {
  if (game.isCheckmate()) return `${game.turn() === 'w' ? 'white' : 'black'} checkmated`;
  if (game.isStalemate()) return 'stalemate';
  if (game.isInsufficientMaterial()) return 'a draw: bare kings';
  if (game.isThreefoldRepetition()) return 'a draw by repetition';
  if (game.isDrawByFiftyMoves()) return 'a draw by the 50-move rule';
  return null;
}

await startGame();
for (;;) {
  const over = gameOverWhy();
  if (over) await endGame(over);
  if (game.turn() === humanColour) {
    if (game.history().length >= 2 * moveLimit) await endGame(`${moveLimit} moves each, the limit`);
    await humanMove();
  } else {
    const ending = await engineMove();
    if (ending) await endGame(`the engine said "${ending}"`);
  }
}
