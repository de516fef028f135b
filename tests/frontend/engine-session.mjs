#!/usr/bin/env node
// Plays one scripted XBoard session against the engine, as a front end
// would, and checks every move it makes with chess.js.
//
//   node engine-session.mjs --dir DIR [--searched N] [--seed S] -- COMMAND...
//
// COMMAND (for instance `wine VornkelEngine.exe`) is started with DIR as its
// working directory; DIR must hold the engine's data files. The session:
//   1. "xboard", "protover 2"; the features must name the engine and ask for
//      SAN and usermove, then "feature done=1";
//   2. what xboard sends for a new game with the engine as white: "new",
//      "random", "level 40 5 0", "post", "hard", "time", "otim", "go";
//   3. each engine move must be a SAN move that is legal in the game so far;
//      the reply is a seeded random legal move of black (never en passant or
//      a promotion), sent after fresh "time" and "otim" lines so that the
//      engine has a clock to search with;
//   4. the debug log (VornkelDebugFile_WHITE.txt) tells the book's moves from
//      searched ones ("Mutarea este X"): the first move must come from the
//      book, and the session goes on until N moves have been searched, each
//      search having completed its first level (the log's "-->S-a generat
//      complet nivelul 4" line);
//   5. "quit", and the engine must end with status 0.
// Every wait is bounded; on a fault the session prints what happened and
// exits with status 1.
import { spawn } from 'node:child_process';
import { readFileSync, existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';

// The referee's chess.js and its seeded generator (a failing session can be replayed).
import { loadChess, mulberry32 } from '../referee/lib/common.mjs';


const separator = process.argv.indexOf('--');
if (separator < 0 || separator === process.argv.length - 1) usage();
const command = process.argv.slice(separator + 1);
// A program named by a path is found from here, not from DIR.
if (command[0].includes('/')) command[0] = resolve(command[0]);
const { values: options } = parseArgs({
  args: process.argv.slice(2, separator),
  options: {
    dir: { type: 'string' },
    searched: { type: 'string', default: '2' },
    seed: { type: 'string', default: '1' },
    'start-timeout': { type: 'string', default: '180' },
    'move-timeout': { type: 'string', default: '60' },
    'max-moves': { type: 'string', default: '40' },
  },
});
if (!options.dir) usage();
const dir = resolve(options.dir);
const searchedWanted = Number(options.searched);
const startTimeout = Number(options['start-timeout']) * 1000;
const moveTimeout = Number(options['move-timeout']) * 1000;
const maxMoves = Number(options['max-moves']);
const LOG = join(dir, 'VornkelDebugFile_WHITE.txt');
// Two minutes on the clock and 40 moves to go: about 3 seconds a move, of
// which the engine searches all but one (under a second it plays unsearched).
const CLOCK = 12000;

function usage() {
  console.error('usage: node engine-session.mjs --dir DIR [--searched N] [--seed S] -- COMMAND...');
  process.exit(2);
}



const { Chess } = await loadChess();
const random = mulberry32(Number(options.seed));
const transcript = [];

function fail(message) {
  console.error(`FAIL: ${message}`);
  console.error('session so far (> to the engine, < from it):');
  for (const line of transcript.slice(-60)) console.error(`  ${line}`);
  if (existsSync(LOG)) {
    const log = readFileSync(LOG, 'latin1').split(/\r?\n/);
    console.error(`last lines of ${LOG}:`);
    for (const line of log.slice(-25)) console.error(`  ${line}`);
  }
  if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
  process.exit(1);
}

const child = spawn(command[0], command.slice(1), { cwd: dir, stdio: ['pipe', 'pipe', 'pipe'] });
let exited = null;
const exitWaiters = [];
child.on('error', (error) => fail(`cannot start ${command.join(' ')}: ${error.message}`));
child.on('exit', (code, signal) => {
  exited = { code, signal };
  for (const wake of exitWaiters.splice(0)) wake();
  for (const wake of lineWaiters.splice(0)) wake();
});
child.stdin.on('error', () => {}); // a dead engine shows up through 'exit'
let stderr = '';
child.stderr.setEncoding('latin1');
child.stderr.on('data', (chunk) => {
  stderr += chunk;
});

// Lines from the engine, "\r\n" (Windows) or "\n".
const lines = [];
const lineWaiters = [];
let partial = '';
child.stdout.setEncoding('latin1');
child.stdout.on('data', (chunk) => {
  partial += chunk;
  let end;
  while ((end = partial.indexOf('\n')) >= 0) {
    const line = partial.slice(0, end).replace(/\r$/, '');
    partial = partial.slice(end + 1);
    transcript.push(`< ${line}`);
    lines.push(line);
  }
  for (const wake of lineWaiters.splice(0)) wake();
});

function send(...texts) {
  for (const text of texts) {
    transcript.push(`> ${text}`);
    child.stdin.write(`${text}\n`);
  }
}

// The next line from the engine that `accept` takes (others are skipped).
async function expectLine(accept, what, timeout) {
  const deadline = Date.now() + timeout;
  for (;;) {
    while (lines.length) {
      const line = lines.shift();
      if (accept(line)) return line;
    }
    if (exited) fail(`the engine ended (status ${exited.code}, signal ${exited.signal}) while ${what}; stderr: ${stderr}`);
    const left = deadline - Date.now();
    if (left <= 0) fail(`no answer within ${timeout / 1000} s while ${what}`);
    await new Promise((wake) => {
      const timer = setTimeout(wake, left);
      lineWaiters.push(() => {
        clearTimeout(timer);
        wake();
      });
    });
  }
}

function searchedMovesInLog() {
  if (!existsSync(LOG)) return [];
  const log = readFileSync(LOG, 'latin1');
  return [...log.matchAll(/^Mutarea este (\S+) \r?$/gm)].map((match) => match[1]);
}

const SAN = /^(O-O(-O)?|[KQRBN][a-h]?[1-8]?x?[a-h][1-8]|([a-h]x)?[a-h][1-8](=[QRBN])?)[+#]?$/;

// --- 1. handshake
const started = Date.now();
send('xboard', 'protover 2');
const features = [];
await expectLine(
  (line) => {
    if (line.startsWith('feature ')) features.push(line);
    return line === 'feature done=1';
  },
  'waiting for "feature done=1"',
  startTimeout,
);
const announced = features.join(' ');
for (const feature of ['myname="VornkelEngine"', 'san=1', 'usermove=1'])
  if (!announced.includes(feature)) fail(`the features do not announce ${feature}: ${announced}`);
send('accepted myname', 'accepted san', 'accepted usermove', 'accepted done');
const handshakeSeconds = (Date.now() - started) / 1000;

// --- 2. a new game, the engine white
send('new', 'random', 'level 40 5 0', 'post', 'hard', `time ${CLOCK}`, `otim ${CLOCK}`, 'go');

// --- 3, 4. moves
const game = new Chess();
const played = []; // { san, searched }
let searched = [];
while (searched.length < searchedWanted) {
  if (played.length >= maxMoves)
    fail(`${maxMoves} engine moves and only ${searched.length} of them searched`);
  const line = await expectLine((text) => text.startsWith('move '), `waiting for engine move ${played.length + 1}`, moveTimeout);
  const san = line.slice('move '.length).trim();
  if (!SAN.test(san)) fail(`"${line}" does not carry a move in SAN`);
  try {
    game.move(san);
  } catch {
    fail(`the engine's move ${san} is illegal after ${game.history().join(' ') || 'the start'} (${game.fen()})`);
  }
  const searchedNow = searchedMovesInLog();
  const wasSearched = searchedNow.length > searched.length;
  if (wasSearched && searchedNow[searchedNow.length - 1] !== san)
    fail(`the log's searched move ${searchedNow[searchedNow.length - 1]} is not the move sent, ${san}`);
  searched = searchedNow;
  played.push({ san, searched: wasSearched });
  if (played.length === 1 && wasSearched) fail(`the first move ${san} was searched, not taken from the book`);
  if (game.isGameOver()) fail(`the game ended (${game.fen()}) before ${searchedWanted} searched moves`);
  if (searched.length >= searchedWanted) break;

  const replies = game.moves({ verbose: true }).filter((move) => !move.flags.includes('e') && !move.promotion);
  if (replies.length === 0) fail(`black has no plain reply in ${game.fen()}`);
  const reply = replies[Math.floor(random() * replies.length)];
  game.move(reply.san);
  send(`time ${CLOCK}`, `otim ${CLOCK}`, `usermove ${reply.san}`);
}

const completedLevels = existsSync(LOG)
  ? [...readFileSync(LOG, 'latin1').matchAll(/^-->S-a generat complet nivelul 4 /gm)].length
  : 0;
if (completedLevels < searched.length)
  fail(`${searched.length} moves searched, but only ${completedLevels} searches completed level 4`);

// --- 5. quit
send('quit');
if (!exited)
  await new Promise((wake) => {
    const timer = setTimeout(wake, 30000);
    exitWaiters.push(() => {
      clearTimeout(timer);
      wake();
    });
  });
if (!exited) fail('the engine did not end within 30 s of "quit"');
if (exited.code !== 0) fail(`the engine ended with status ${exited.code} (signal ${exited.signal}) after "quit"`);

const moves = played.map(({ san, searched: s }, i) => `${i + 1}. ${san}${s ? ' (searched)' : ' (book)'}`);
console.log(`handshake answered after ${handshakeSeconds.toFixed(1)} s`);
console.log(`engine moves: ${moves.join(', ')}`);
console.log(`session passed in ${((Date.now() - started) / 1000).toFixed(1)} s, status 0 after quit`);
