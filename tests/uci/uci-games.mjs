#!/usr/bin/env node
// Plays whole games against the engine through node-uci, a UCI client from
// npm that this project did not write, and referees every answer with
// chess.js (the referee's, tests/referee/).
//
//   node tests/uci/uci-games.mjs --engine PROGRAM [--out DIR] [--games N]
//        [--seed S] [--max-plies N] [--opponents random,stockfish]
//        [--stockfish PROGRAM] [--cases all|none] [--name NAME]
//        [--clock BASE[+INC][/MOVES]] [--start-timeout SECONDS] [--attempts N]
//
// PROGRAM is started by node-uci with no argument (a wrapper script for
// anything else, e.g. `wine VornkelEngine.exe`), in DIR/engine, its working
// folder; it finds its data files beside itself. One engine process plays
// the cases and then every game, "ucinewgame" between them, as front ends
// that keep their engine do.
//
// The client sends "uci" (the engine must name itself NAME, default
// VornkelEngine, and offer its five options, a stand-in none), sets Hash 16
// and Threads 1 as python-chess's bots do, "isready" after every command,
// "ucinewgame", "position startpos|fen ... moves ...", and "go" with the
// clocks (wtime btime winc binc, movestogo in games with periods), and now
// and then movetime, depth, or infinite followed by "stop" (with "isready"
// during the search). The other side's moves are seeded random legal moves
// (en passant and every promotion included) or Debian's stockfish at depth
// 1 to 3, through node-uci too. Every game goes to its end or to N plies
// (default 80). The games' clocks come from a table (60 s + 1 s, 10 s +
// 0.1 s, 20 s per 20 moves, 5 s), or --clock gives one for all, in ms
// (2000+20: 2 s and 20 ms a move; 20000/20: 20 s per 20 moves). Each bestmove must be legal in the position sent,
// "bestmove 0000" only where chess.js sees mate or stalemate (and then
// with an "info string" saying which), within the engine's clock; every
// "info" line must be "info string ..." or carry depth, score, nodes, time
// and a legal pv move; "isready" must always get "readyok". The cases: a
// game from "position fen", illegal moves in a "moves" list (an "info
// string", and the position stays at the last legal move), a shorter list
// (a takeback), mate and stalemate, and each kind of "go".
//
// Whose fault: the engine's (ours) is an illegal or missing bestmove, a
// missing readyok, a crash, a lost clock; stockfish's crash, silence or
// illegal move, or node-uci missing a line the engine did send, is theirs:
// the game is played again (up to --attempts times, default 3), with a
// fresh engine process when the client's state is in doubt.
// Exit status: 0 all clean, 1 a fault of ours, 77 a program missing or a
// game spoilt by them in every attempt (and nothing of ours), 2 bad use.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { createRequire } from 'node:module';

import { REPO, START_FEN, loadChess, mulberry32 } from '../referee/lib/common.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const SKIP = 77;

function usage(message) {
  if (message) console.error(message);
  console.error(
    'usage: node tests/uci/uci-games.mjs --engine PROGRAM [--out DIR] [--games N] [--seed S]\n' +
      '       [--max-plies N] [--opponents random,stockfish] [--stockfish PROGRAM]\n' +
      '       [--cases all|none] [--name NAME] [--clock BASE[+INC][/MOVES]]\n' +
      '       [--start-timeout SECONDS] [--attempts N]',
  );
  process.exit(2);
}

let options;
try {
  ({ values: options } = parseArgs({
    options: {
      engine: { type: 'string' },
      out: { type: 'string' },
      games: { type: 'string', default: '8' },
      seed: { type: 'string', default: '1' },
      'max-plies': { type: 'string', default: '80' },
      opponents: { type: 'string', default: 'random,stockfish' },
      stockfish: { type: 'string', default: '/usr/games/stockfish' },
      cases: { type: 'string', default: 'all' },
      name: { type: 'string', default: 'VornkelEngine' },
      'start-timeout': { type: 'string', default: '30' },
      attempts: { type: 'string', default: '3' },
      clock: { type: 'string' },
    },
  }));
} catch (error) {
  usage(error.message);
}
if (!options.engine) usage('--engine PROGRAM is needed');
const wholeNumber = (name, min) => {
  const value = Number(options[name]);
  if (!Number.isInteger(value) || value < min) usage(`--${name} must be a whole number >= ${min}`);
  return value;
};
const GAMES = wholeNumber('games', 0);
const SEED = wholeNumber('seed', 0);
const MAX_PLIES = wholeNumber('max-plies', 1);
const ATTEMPTS = wholeNumber('attempts', 1);
const START_TIMEOUT = wholeNumber('start-timeout', 1) * 1000;
const OPPONENTS = options.opponents.split(',').filter(Boolean);
for (const kind of OPPONENTS)
  if (kind !== 'random' && kind !== 'stockfish') usage(`unknown opponent ${kind}`);
if (!['all', 'none'].includes(options.cases)) usage('--cases is all or none');
let CLOCK = null;
if (options.clock !== undefined) {
  const m = /^(\d+)(?:\+(\d+))?(?:\/(\d+))?$/.exec(options.clock);
  if (!m || Number(m[1]) === 0) usage('--clock is BASE[+INC][/MOVES] in ms, e.g. 2000+20 or 20000/20');
  CLOCK = { base: Number(m[1]), inc: Number(m[2] ?? 0), period: Number(m[3] ?? 0) };
}
const ENGINE = resolve(options.engine);
if (!existsSync(ENGINE)) {
  console.log(`SKIPPED: no engine program ${ENGINE}`);
  process.exit(SKIP);
}
if (GAMES > 0 && OPPONENTS.includes('stockfish') && !existsSync(options.stockfish)) {
  console.log(`SKIPPED: ${options.stockfish} is missing (scripts/install-test-deps installs stockfish)`);
  process.exit(SKIP);
}

// node-uci from tests/uci/package-lock.json, chess.js from the referee's.
let Engine;
try {
  ({ Engine } = createRequire(join(HERE, 'package.json'))('node-uci'));
} catch (error) {
  console.log(`SKIPPED: node-uci is missing (${error.code ?? error.message}); scripts/install-test-deps installs it`);
  process.exit(SKIP);
}
if (!existsSync(join(HERE, '..', 'referee', 'node_modules', 'chess.js'))) {
  console.log('SKIPPED: chess.js is missing; scripts/install-test-deps installs the referee');
  process.exit(SKIP);
}
const { Chess } = await loadChess();

const OUT = resolve(options.out ?? join(process.cwd(), 'uci-games'));
rmSync(OUT, { recursive: true, force: true });
mkdirSync(OUT, { recursive: true });

// A fault of the engine (ours) or of the others (theirs: stockfish, node-uci).
class Fault extends Error {
  constructor(side, message) {
    super(message);
    this.side = side;
  }
}
const ours = (message) => new Fault('ours', message);
const theirs = (message) => new Fault('theirs', message);
const sleep = (ms) => new Promise((wake) => setTimeout(wake, ms));

// ---------------------------------------------------------------------------
// A UCI program driven through node-uci, with a transcript of both
// directions kept beside the client (to tell, after a time-out, whether the
// program fell silent or the client missed what it said) and its exit
// watched.
class UciProgram {
  constructor(label, program, dir, side) {
    this.label = label;
    this.program = program;
    this.dir = dir;
    this.side = side; // who is at fault when it misbehaves
    this.lines = []; // { from: '<' | '>', text }
    this.waiters = [];
    this.exit = null;
    this.stderr = '';
    this.ended = new Promise((wake) => (this.wakeEnded = wake));
  }

  async start() {
    mkdirSync(this.dir, { recursive: true });
    // node-uci spawns without a working folder of its own: the program
    // gets this process's.
    const previous = process.cwd();
    process.chdir(this.dir);
    this.engine = new Engine(this.program);
    let initialised;
    try {
      initialised = this.engine.init();
    } finally {
      process.chdir(previous);
    }
    const proc = this.engine.proc;
    const write = this.engine.write.bind(this.engine);
    this.engine.write = (command) => {
      this.record('>', command);
      if (!this.exit) write(command);
    };
    // init() wrote "uci" before this wrapper was in place.
    this.record('>', 'uci');
    proc.stdin.on('error', () => {}); // a dead program shows through 'exit'
    proc.stderr.setEncoding('latin1');
    proc.stderr.on('data', (chunk) => (this.stderr += chunk));
    let partial = '';
    proc.stdout.on('data', (chunk) => {
      partial += chunk;
      let end;
      while ((end = partial.indexOf('\n')) >= 0) {
        this.record('<', partial.slice(0, end).replace(/\r$/, ''));
        partial = partial.slice(end + 1);
      }
    });
    proc.on('exit', (code, signal) => {
      this.exit = { code, signal };
      this.wakeEnded();
      this.wake();
    });
    proc.on('error', (error) => {
      this.exit = { code: null, signal: null, error: error.message };
      this.wakeEnded();
      this.wake();
    });
    await this.call('waiting for uciok', () => initialised, START_TIMEOUT, /^uciok$/);
  }

  record(from, text) {
    this.lines.push({ from, text });
    this.wake();
  }

  wake() {
    for (const waiter of this.waiters.splice(0)) waiter();
  }

  // The transcript's length: a mark from which to read what came after.
  mark() {
    return this.lines.length;
  }

  said(since, pattern) {
    return this.lines.slice(since).filter((l) => l.from === '<' && pattern.test(l.text));
  }

  exitText() {
    const { code, signal, error } = this.exit;
    const stderr = this.stderr.trim().split('\n').slice(-3).join(' | ');
    return `${this.label} ended (${error ?? `status ${code}, signal ${signal}`})${stderr ? `; stderr: ${stderr}` : ''}`;
  }

  // Awaits the client's promise `start()` for at most `timeout` ms. A time-out
  // while the program has said `awaited` since the call began is the
  // client's fault; otherwise the program's (this.side), as is its exit.
  async call(what, start, timeout, awaited) {
    const since = this.mark();
    let timer;
    const timedOut = new Promise((wake) => (timer = setTimeout(() => wake('timeout'), timeout)));
    const exited = this.ended.then(() => 'exit');
    let outcome;
    try {
      outcome = await Promise.race([
        Promise.resolve()
          .then(start)
          .then(
            (value) => ({ value }),
            (error) => ({ error }),
          ),
        timedOut,
        exited,
      ]);
    } finally {
      clearTimeout(timer);
    }
    if (outcome === 'exit' || (outcome.error && this.exit)) {
      if (!this.exit) await sleep(100);
      throw new Fault(this.side, `${this.exitText()} while ${what}`);
    }
    if (outcome === 'timeout') {
      if (awaited && this.said(since, awaited).length)
        throw theirs(`node-uci did not see the line it waited for while ${what}, though ${this.label} sent it`);
      throw new Fault(this.side, `${this.label} gave no answer within ${timeout / 1000} s while ${what}`);
    }
    if (outcome.error) throw theirs(`node-uci failed while ${what}: ${outcome.error.message}`);
    return outcome.value;
  }

  // Waits until the lines since `since` satisfy `done(lines)`.
  async waitFor(what, since, done, timeout) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const lines = this.lines.slice(since).filter((l) => l.from === '<').map((l) => l.text);
      if (done(lines)) return lines;
      if (this.exit) throw new Fault(this.side, `${this.exitText()} while ${what}`);
      const left = deadline - Date.now();
      if (left <= 0) throw new Fault(this.side, `${this.label} gave no answer within ${timeout / 1000} s while ${what}`);
      await new Promise((wake) => {
        const timer = setTimeout(wake, left);
        this.waiters.push(() => {
          clearTimeout(timer);
          wake();
        });
      });
    }
  }

  async quit() {
    if (this.exit) return this.exit;
    try {
      await this.call('waiting for it to end after quit', () => this.engine.quit(), 10000);
    } catch (error) {
      if (!this.exit) throw error;
    }
    if (!this.exit) await this.waitFor('ending after quit', 0, () => this.exit, 2000).catch(() => {});
    return this.exit;
  }

  kill() {
    if (this.engine?.proc && !this.exit) this.engine.proc.kill('SIGKILL');
  }

  transcript() {
    return this.lines.map((l) => `${l.from} ${l.text}`).join('\n') + '\n';
  }
}

// ---------------------------------------------------------------------------
// The referee: chess.js positions from what the client sends.

// Applies the coordinate moves `moves` to a game from `fen` (null: the
// start) as far as they are legal; returns the game and the moves applied.
function play(fen, moves) {
  const game = new Chess(fen ?? START_FEN);
  const applied = [];
  for (const text of moves) {
    const move = legalCoordinate(game, text);
    if (!move) break;
    game.move(move);
    applied.push(text);
  }
  return { game, applied };
}

// The chess.js move named by coordinate text (e2e4, e7e8q, e1g1), if legal.
function legalCoordinate(game, text) {
  const m = /^([a-h][1-8])([a-h][1-8])([qrbn]?)$/.exec(text);
  if (!m) return null;
  return (
    game
      .moves({ verbose: true })
      .find((move) => move.from === m[1] && move.to === m[2] && (move.promotion ?? '') === m[3]) ?? null
  );
}

const coordinate = (move) => move.from + move.to + (move.promotion ?? '');
const terminal = (game) => (game.isCheckmate() ? 'mate' : game.isStalemate() ? 'stalemate' : null);

// Figures for the report.
const figures = {
  goes: {}, // kind of go -> count
  infoLines: 0,
  levels: {},
  nullMoves: 0,
  thinkMs: [], // [thought, clock] for clock moves
  movetime: [], // [thought, movetime]
  refusals: 0,
};
const count = (table, key) => (table[key] = (table[key] ?? 0) + 1);

// Checks the engine's answer to one "go" sent in `game`, from the lines it
// said since then: the info lines, then the bestmove. Returns the bestmove.
function judgeAnswer(game, lines, what, clientBest, limits = {}) {
  const moves = game.moves({ verbose: true });
  const levels = [];
  for (const line of lines) {
    if (!line.startsWith('info')) continue;
    if (/^info string /.test(line)) continue;
    figures.infoLines++;
    const depth = /\bdepth (\d+)/.exec(line);
    const score = /\bscore (cp|mate) (-?\d+)/.exec(line);
    const pv = /\bpv ((?:\S+ ?)+)$/.exec(line);
    if (!depth || !score || !/\bnodes \d+/.test(line) || !/\btime \d+/.test(line) || !pv)
      throw ours(`${what}: an info line without depth, score, nodes, time and pv: "${line}"`);
    const first = pv[1].trim().split(/\s+/)[0];
    if (!moves.some((m) => coordinate(m) === first))
      throw ours(`${what}: the pv move ${first} of "${line}" is not legal in ${game.fen()}`);
    levels.push(Number(depth[1]));
    count(figures.levels, depth[1]);
  }
  if (limits.depth !== undefined && levels.some((level) => level > Math.max(limits.depth, 4)))
    throw ours(`${what}: levels ${levels.join(',')} searched after "go depth ${limits.depth}"`);
  const best = lines.filter((l) => l.startsWith('bestmove'));
  if (best.length !== 1) throw ours(`${what}: ${best.length} bestmove lines: ${best.join(' | ')}`);
  const m = /^bestmove (\S+)(?: ponder (\S+))?$/.exec(best[0]);
  if (!m) throw ours(`${what}: a malformed bestmove line "${best[0]}"`);
  if (clientBest !== undefined && clientBest !== m[1])
    throw theirs(`${what}: node-uci read the bestmove as ${clientBest}, the engine sent "${best[0]}"`);
  const end = terminal(game);
  if (m[1] === '0000') {
    if (!end) throw ours(`${what}: bestmove 0000 where chess.js has ${moves.length} legal moves (${game.fen()})`);
    const said = lines.filter((l) => l.startsWith('info string')).join(' | ');
    // "stalemate" for a stalemate, a mate word that is not "stalemate" for a mate.
    const right = new RegExp(end === 'stalemate' ? 'stalemate' : '(?<!stale)mate', 'i');
    if (!right.test(said)) throw ours(`${what}: bestmove 0000 in ${end} with no info string saying so (${said || 'none'})`);
    figures.nullMoves++;
    return { move: null, levels };
  }
  if (end) throw ours(`${what}: bestmove ${m[1]} in a ${end} position (${game.fen()})`);
  const move = legalCoordinate(game, m[1]);
  if (!move) throw ours(`${what}: bestmove ${m[1]} is not legal in ${game.fen()}`);
  return { move, levels };
}

// ---------------------------------------------------------------------------
// The kinds of "go". Each sends its command through `engine` (a
// UciProgram), waits for the answer and returns the lines said since.

const GO_TIMEOUT_SLACK = 10000;

// go with the clocks, through node-uci's go().
async function goWithClocks(engine, clocks, what) {
  noteGo(engine, what, 'clocks', clocks);
  const since = engine.mark();
  const result = await engine.call(what, () => engine.engine.go(clocks), clockLimit(clocks, engine), /^bestmove /);
  return { lines: linesSince(engine, since), best: result.bestmove };
}

// go with the clocks and an "isready" right behind it, read while the engine
// searches: readyok must come, before or after the bestmove. Written and
// read through the client's process handle: node-uci's go() looks for the
// bestmove in the last line of each piece of output only, and would miss
// one with a readyok right behind it.
async function goWithClocksAndIsready(engine, clocks, what) {
  noteGo(engine, what, 'clocks', clocks);
  const since = engine.mark();
  engine.engine.write(goText(clocks));
  engine.engine.write('isready');
  const done = (lines) => lines.some((l) => l.startsWith('bestmove')) && lines.includes('readyok');
  await engine.waitFor(`${what} (isready during the search)`, since, done, clockLimit(clocks, engine));
  return { lines: linesSince(engine, since).filter((l) => l !== 'readyok') };
}

async function goMovetime(engine, movetime, what) {
  noteGo(engine, what, 'movetime', { wtime: movetime, btime: movetime });
  const since = engine.mark();
  const started = Date.now();
  const result = await engine.call(what, () => engine.engine.go({ movetime }), movetime + GO_TIMEOUT_SLACK, /^bestmove /);
  figures.movetime.push([Date.now() - started, movetime]);
  return { lines: linesSince(engine, since), best: result.bestmove };
}

async function goDepth(engine, depth, what) {
  noteGo(engine, what, 'depth');
  const since = engine.mark();
  const result = await engine.call(what, () => engine.engine.go({ depth }), 30000, /^bestmove /);
  return { lines: linesSince(engine, since), best: result.bestmove, limits: { depth } };
}

// go infinite: no bestmove before "stop"; an "isready" meanwhile is answered.
async function goInfinite(engine, pause, what) {
  noteGo(engine, what, 'infinite');
  const since = engine.mark();
  const emitter = engine.engine.goInfinite({});
  emitter.on('data', () => {}); // the client's info and bestmove events
  await sleep(pause);
  const early = () => engine.said(since, /^bestmove/);
  if (early().length) throw ours(`${what}: "${early()[0].text}" before stop under go infinite`);
  await engine.call(`${what}: isready under go infinite`, () => engine.engine.isready(), 10000, /^readyok$/);
  if (early().length) throw ours(`${what}: "${early()[0].text}" before stop under go infinite`);
  const result = await engine.call(`${what}: stop`, () => engine.engine.stop(), GO_TIMEOUT_SLACK, /^bestmove /);
  return { lines: linesSince(engine, since).filter((l) => l !== 'readyok'), best: result.bestmove };
}

// go ponder, then ponderhit: the bestmove comes whenever the engine likes.
async function goPonder(engine, clocks, what) {
  noteGo(engine, what, 'ponder');
  const since = engine.mark();
  const answer = engine.call(what, () => engine.engine.go({ ponder: true, ...clocks }), clockLimit(clocks, engine) + 1000, /^bestmove /);
  await sleep(200);
  engine.engine.write('ponderhit');
  const result = await answer;
  await engine.call(`${what}: isready after ponderhit`, () => engine.engine.isready(), 10000, /^readyok$/);
  return { lines: linesSince(engine, since).filter((l) => l !== 'readyok'), best: result.bestmove };
}

// Every go sent, in order, to be matched with the moves of the engine's
// debug log: { what, kind, clock (the engine's own, for clocks), terminal,
// onlyMove (a single legal move, which the engine may play unsearched) }.
const goes = [];
function noteGo(engine, what, kind, clocks) {
  const clock = clocks ? (engine.colour === 'b' ? clocks.btime : clocks.wtime) : null;
  goes.push({ what, kind, clock, terminal: engine.terminal, onlyMove: engine.onlyMove });
}

function linesSince(engine, since) {
  return engine.lines.slice(since).filter((l) => l.from === '<').map((l) => l.text);
}

function goText(clocks) {
  return ['go', ...Object.entries(clocks).map(([key, value]) => `${key} ${value}`)].join(' ');
}

// The engine's own clock, plus time for a slow start (Wine).
function clockLimit(clocks, engine) {
  const own = engine.colour === 'b' ? clocks.btime : clocks.wtime;
  return (own ?? 0) + GO_TIMEOUT_SLACK;
}

// ---------------------------------------------------------------------------
// The cases, played first, one engine process for all, "ucinewgame" before
// each. A case is a list of positions, each sent as "position ..." and
// answered with a go; what the engine must answer follows from chess.js:
// the bestmove legal where the list stops being legal, an "info string"
// right after a list with an illegal move, 0000 in mate or stalemate.

// Positions: [start (startpos or a FEN), moves]. The illegal lists are made
// so that a position that skipped or accepted the bad move has the other
// side to move, which a legal bestmove then gives away.
const POSITION_CASES = [
  ['a game from a FEN, with castling rights and an en-passant square',
    [['r1bqkb1r/pp3ppp/2n1pn2/2ppP3/3P4/2PB1N2/PP3PPP/RNBQK2R w KQkq d6 0 7', 'e5d6 f8d6']]],
  ['en passant at once after the double step', [['startpos', 'e2e4 a7a6 e4e5 d7d5 e5d6']]],
  ['every promotion piece', [['8/1P4k1/8/8/8/8/p5K1/8 w - - 0 1', 'b7b8n a2a1r g2h3 a1a8 b8c6']],
    [['8/1P4k1/8/8/8/8/p5K1/8 w - - 0 1', 'b7b8b a2a1q']]],
  ['castling on both wings', [['r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1', 'e1g1 e8c8']]],
  // Illegal moves.
  ['a king moving two squares that is no castling', [['startpos', 'e2e4 e7e5 e1e3 g1f3']]],
  ['a move of the side not to move', [['startpos', 'e2e4 d2d4 e7e5']]],
  ['text that is no move', [['startpos', 'e2e4 zz9 e7e5']]],
  ['a pinned rook leaving its king in check', [['4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1', 'e2a2']]],
  ['castling through an attacked square', [['4k3/8/8/8/8/8/6b1/R3K2R w KQ - 0 1', 'e1g1']]],
  ['castling after the king has moved', [['r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1', 'e1f1 e8f8 f1e1 f8e8 e1g1']]],
  ['en passant a move too late', [['startpos', 'e2e4 a7a6 e4e5 d7d5 a2a3 a6a5 e5d6']]],
  ['promotion to a king', [['8/4P3/8/8/8/8/k7/4K3 w - - 0 1', 'e7e8k']]],
  ['a move after checkmate', [['startpos', 'f2f3 e7e5 g2g4 d8h4 e1f2']]],
  ['the list extended after a refusal', [['startpos', 'e2e4 e7e5 e1e3'], ['startpos', 'e2e4 e7e5 g1f3']]],
  // Lists that do not extend the engine's game: it starts anew.
  ['a takeback: a shorter list', [['startpos', 'e2e4 e7e5 g1f3'], ['startpos', 'e2e4 e7e5']]],
  ['another line from the start', [['startpos', 'e2e4 e7e5 g1f3'], ['startpos', 'd2d4']]],
  ['a FEN after a game from the start', [['startpos', 'e2e4'], ['8/8/4k3/8/2K5/8/3Q4/8 b - - 0 1', '']]],
  // No legal move.
  ['checkmate', [['7k/6Q1/6K1/8/8/8/8/8 b - - 0 1', '']]],
  ['stalemate', [['7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', '']]],
  ['stalemate reached by the moves', [['7k/8/6K1/8/8/8/8/5Q2 w - - 0 1', 'f1f7']]],
];

// The kinds of go, each in a position of a middle game that no book holds,
// so that every one is searched and its info lines are checked.
const MIDDLE_GAME = 'r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 11';
const GO_CASES = [
  ['go wtime btime winc binc', '', (e) => goWithClocks(e, { wtime: 60000, btime: 60000, winc: 1000, binc: 1000 }, 'go with clocks')],
  ['go with movestogo 1, the last move of a period', 'a2a3', (e) => goWithClocks(e, { wtime: 4000, btime: 4000, movestogo: 1 }, 'go movestogo 1')],
  ['go with a clock of 50 ms', 'h2h3 a7a6', (e) => goWithClocks(e, { wtime: 50, btime: 50 }, 'go wtime 50')],
  ['go movetime 300', 'f1e1', (e) => goMovetime(e, 300, 'go movetime 300')],
  ['go depth 1', 'f1e1 h7h6', (e) => goDepth(e, 1, 'go depth 1')],
  ['go depth 4', 'f1e1 h7h6 a2a3', (e) => goDepth(e, 4, 'go depth 4')],
  ['go infinite, isready, stop', 'h2h3', (e) => goInfinite(e, 500, 'go infinite')],
  ['go ponder, then ponderhit', 'a2a3 a7a6', (e) => goPonder(e, { wtime: 30000, btime: 30000 }, 'go ponder')],
  ['go with clocks and isready during the search', 'd1d2', (e) => goWithClocksAndIsready(e, { wtime: 30000, btime: 30000, winc: 500, binc: 500 }, 'go with clocks')],
];

function positionArguments(start, moves) {
  return [start === 'startpos' ? 'startpos' : start, moves];
}

// Sends one position; returns the referee's game there and whether the
// engine refused a move of the list with an info string.
async function sendPosition(engine, start, moves, what) {
  const since = engine.mark();
  await engine.call(`${what}: position`, () => engine.engine.position(...positionArguments(start, moves)), 10000, /^readyok$/);
  const { game, applied } = play(start === 'startpos' ? null : start, moves);
  engine.colour = game.turn();
  engine.terminal = terminal(game);
  engine.onlyMove = game.moves().length === 1;
  const refused = engine.said(since, /^info string /);
  if (applied.length < moves.length) {
    if (!refused.length)
      throw ours(`${what}: no info string for the illegal move ${moves[applied.length]} of the list`);
    figures.refusals++;
  }
  return { game, applied, refused };
}

async function playCases(engine, log) {
  for (const [name, ...lists] of POSITION_CASES) {
    for (const steps of lists) {
      await engine.call(`${name}: ucinewgame`, () => engine.engine.ucinewgame(), 10000, /^readyok$/);
      for (const [start, text] of steps) {
        const moves = text.split(' ').filter(Boolean);
        const { game, applied } = await sendPosition(engine, start, moves, name);
        const since = engine.mark();
        const clocks = { wtime: 20000, btime: 20000, winc: 200, binc: 200 };
        const { best } = await goWithClocks(engine, clocks, `${name}: go`);
        const answer = judgeAnswer(game, linesSince(engine, since), name, best);
        count(figures.goes, 'case');
        const stopped = applied.length < moves.length ? ` (stopped before ${moves[applied.length]})` : '';
        const sent = `${start === 'startpos' ? 'startpos' : 'fen'}${applied.length ? ` moves ${applied.join(' ')}` : ''}`;
        log(`case ${name}: ${sent}${stopped} -> ${answer.move ? coordinate(answer.move) : '0000'}`);
      }
    }
  }
  for (const [name, text, go] of GO_CASES) {
    await engine.call(`${name}: ucinewgame`, () => engine.engine.ucinewgame(), 10000, /^readyok$/);
    const moves = text.split(' ').filter(Boolean);
    const { game } = await sendPosition(engine, MIDDLE_GAME, moves, name);
    const answer = await go(engine);
    const judged = judgeAnswer(game, answer.lines, name, answer.best, answer.limits);
    count(figures.goes, 'case');
    log(`case ${name}: -> ${coordinate(judged.move)} (levels ${judged.levels.join(',') || 'none'})`);
  }
  // Idle "stop" and "ponderhit" are no commands to answer: the next isready is.
  engine.engine.write('stop');
  engine.engine.write('ponderhit');
  const since = engine.mark();
  await engine.call('isready after an idle stop and ponderhit', () => engine.engine.isready(), 10000, /^readyok$/);
  const extra = engine.said(since, /^bestmove/);
  if (extra.length) throw ours(`"${extra[0].text}" after a stop while no search ran`);
  log('case stop and ponderhit with no search: silent, then readyok');
}

// ---------------------------------------------------------------------------
// Games.

// Clocks, in ms: base, increment, moves per period (0: the whole game).
const CLOCKS = [
  { base: 60000, inc: 1000, period: 0 },
  { base: 10000, inc: 100, period: 0 },
  { base: 20000, inc: 0, period: 20 },
  { base: 5000, inc: 0, period: 0 },
];
// Starts: the start position, or a FEN from a game (middle game, endings
// with pawns to promote).
const STARTS = [
  null,
  null,
  'r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4',
  null,
  '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1',
  null,
  'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1',
  null,
];

// The variety of go within a game: mostly the clocks.
function pickGo(random) {
  const r = random();
  if (r < 0.08) return 'movetime';
  if (r < 0.16) return 'depth';
  if (r < 0.22) return 'infinite';
  if (r < 0.32) return 'clocks+isready';
  return 'clocks';
}

function gamePlan(number) {
  return {
    number,
    opponent: OPPONENTS[(number - 1) % OPPONENTS.length],
    engineColour: Math.floor((number - 1) / OPPONENTS.length) % 2 === 0 ? 'w' : 'b',
    clock: CLOCK ?? CLOCKS[(number - 1) % CLOCKS.length],
    start: STARTS[(number - 1) % STARTS.length],
    seed: SEED * 1000 + number,
  };
}

// Plays game `plan` with `engine`; returns its summary.
async function playGame(engine, plan, log) {
  const random = mulberry32(plan.seed);
  const game = new Chess(plan.start ?? START_FEN);
  const moves = [];
  const clock = { w: plan.clock.base, b: plan.clock.base };
  const movesMade = { w: 0, b: 0 };
  let stockfish = null;
  const what = () => `game ${plan.number} ply ${moves.length + 1}`;
  const start = plan.start ?? 'startpos';
  try {
    await engine.call(`game ${plan.number}: ucinewgame`, () => engine.engine.ucinewgame(), 10000, /^readyok$/);
    if (plan.opponent === 'stockfish') {
      stockfish = new UciProgram('stockfish', options.stockfish, join(OUT, 'stockfish'), 'theirs');
      await stockfish.start();
      await stockfish.call('stockfish: ucinewgame', () => stockfish.engine.ucinewgame(), 10000, /^readyok$/);
    }
    let ending = null;
    while (!ending) {
      const side = game.turn();
      if (side === plan.engineColour) {
        await sendPosition(engine, start, moves, what());
        const clocks = { wtime: Math.max(0, Math.round(clock.w)), btime: Math.max(0, Math.round(clock.b)) };
        if (plan.clock.inc) Object.assign(clocks, { winc: plan.clock.inc, binc: plan.clock.inc });
        if (plan.clock.period) clocks.movestogo = plan.clock.period - (movesMade[side] % plan.clock.period);
        const kind = pickGo(random);
        count(figures.goes, kind);
        const started = Date.now();
        let answer;
        if (kind === 'clocks') answer = await goWithClocks(engine, clocks, what());
        else if (kind === 'clocks+isready') answer = await goWithClocksAndIsready(engine, clocks, what());
        else if (kind === 'movetime') answer = await goMovetime(engine, 20 + Math.floor(random() * 400), what());
        else if (kind === 'depth') answer = await goDepth(engine, 1 + Math.floor(random() * 6), what());
        else answer = await goInfinite(engine, 100 + Math.floor(random() * 300), what());
        const thought = Date.now() - started;
        const judged = judgeAnswer(game, answer.lines, what(), answer.best, answer.limits);
        if (kind.startsWith('clocks')) {
          figures.thinkMs.push([thought, clock[side]]);
          if (thought > clock[side])
            throw ours(`${what()}: the engine lost on time: ${thought} ms with ${Math.round(clock[side])} ms on its clock`);
          clock[side] -= thought;
        }
        game.move(judged.move);
        moves.push(coordinate(judged.move));
      } else {
        const started = Date.now();
        const move = await opponentMove(plan, game, random, stockfish, start, moves);
        if (stockfish) clock[side] -= Date.now() - started;
        game.move(move);
        moves.push(coordinate(move));
      }
      movesMade[side]++;
      clock[side] += plan.clock.inc;
      if (plan.clock.period && movesMade[side] % plan.clock.period === 0) clock[side] += plan.clock.base;
      ending = terminal(game) ?? drawn(game) ?? (moves.length >= MAX_PLIES ? `${MAX_PLIES} plies` : null);
    }
    // In mate or stalemate the engine, asked for a move, must say so.
    if (terminal(game)) {
      await sendPosition(engine, start, moves, `game ${plan.number} at its end`);
      const answer = await goWithClocks(engine, { wtime: 10000, btime: 10000 }, `game ${plan.number} at its end`);
      judgeAnswer(game, answer.lines, `game ${plan.number} at its end`, answer.best);
      count(figures.goes, 'at the end');
    }
    const winner = game.isCheckmate() ? (game.turn() === plan.engineColour ? 'the opponent' : 'the engine') : null;
    return { plies: moves.length, ending: winner ? `mate by ${winner}` : ending, moves };
  } finally {
    if (stockfish) {
      await stockfish.quit().catch(() => stockfish.kill());
      writeFileSync(join(OUT, `game-${plan.number}-stockfish.txt`), stockfish.transcript());
    }
  }
}

function drawn(game) {
  if (game.isInsufficientMaterial()) return 'insufficient material';
  if (game.isThreefoldRepetition()) return 'threefold repetition';
  if (game.isDraw()) return 'fifty moves';
  return null;
}

async function opponentMove(plan, game, random, stockfish, start, moves) {
  const legal = game.moves({ verbose: true });
  if (!stockfish) return legal[Math.floor(random() * legal.length)];
  const depth = 1 + Math.floor(random() * 3);
  await stockfish.call('stockfish: position', () => stockfish.engine.position(...positionArguments(start, moves)), 10000, /^readyok$/);
  const result = await stockfish.call(`stockfish: go depth ${depth}`, () => stockfish.engine.go({ depth }), 30000, /^bestmove /);
  const move = legalCoordinate(game, result.bestmove ?? '');
  if (!move) throw theirs(`stockfish's bestmove ${result.bestmove} is not legal in ${game.fen()}`);
  return move;
}

// ---------------------------------------------------------------------------
// The run.

const report = [];
const log = (line) => {
  report.push(line);
  console.log(line);
};
let engine = null;
let sessions = 0;
async function freshEngine() {
  if (engine) {
    await engine.quit().catch(() => {});
    engine.kill();
    writeFileSync(join(OUT, `engine-session-${sessions}.txt`), engine.transcript());
  }
  sessions++;
  engine = new UciProgram('the engine', ENGINE, join(OUT, 'engine'), 'ours');
  await engine.start();
  const { name, author } = engine.engine.id;
  if (name !== options.name) throw ours(`the engine names itself "${name}", not ${options.name}`);
  if (!author) throw ours('the engine sent no "id author"');
  const offered = [...engine.engine.options.keys()].join(', ');
  const expected = name === 'VornkelEngine' ? ENGINE_OPTIONS : '';
  if (offered !== expected) throw ours(`the engine offers the options "${offered}", not "${expected}"`);
  await engine.call('isready after uciok', () => engine.engine.isready(), 10000, /^readyok$/);
  if (expected) await configure(engine);
  if (sessions === 1) log(`handshake: id name ${name}, id author ${author}, options ${offered || 'none'}, uciok; readyok`);
}

// VornkelEngine's options, as node-uci lists them.
const ENGINE_OPTIONS = 'Hash, Threads, OwnBook, Debug Log, Debug Log Folder';

// What python-chess's bots configure by default: set in silence.
async function configure(engine) {
  for (const [option, value] of [['Hash', 16], ['Threads', 1]]) {
    const since = engine.mark();
    await engine.call(`setoption ${option}`, () => engine.engine.setoption(option, value), 10000, /^readyok$/);
    const said = linesSince(engine, since).filter((l) => l !== 'readyok');
    if (said.length) throw ours(`setoption name ${option} value ${value} answered: ${said.join(' | ')}`);
  }
}

function failWith(fault) {
  const transcript = engine ? engine.transcript() : '';
  writeFileSync(join(OUT, `engine-session-${sessions}.txt`), transcript);
  const tail = transcript.trimEnd().split('\n').slice(-40);
  console.log(`FAIL (${fault.side === 'ours' ? 'the engine' : 'theirs'}): ${fault.message}`);
  console.log(`last lines with the engine (> to it, < from it; all in ${OUT}):`);
  for (const line of tail) console.log(`  ${line}`);
}

// Runs `work` until it passes clean or has been spoilt by the others
// `ATTEMPTS` times, with a fresh engine after each spoilt attempt; a fault
// of ours goes up. Returns whether it passed.
async function withAttempts(label, work) {
  for (let attempt = 1; ; attempt++) {
    try {
      await work();
      return true;
    } catch (error) {
      if (!(error instanceof Fault) || error.side === 'ours') throw error;
      log(`${label} attempt ${attempt}: theirs: ${error.message}`);
      // The client may have lost track of the engine: a fresh one.
      await freshEngine();
      if (attempt >= ATTEMPTS) return false;
    }
  }
}

const describe = (plan) =>
  `engine ${plan.engineColour === 'w' ? 'white' : 'black'}, ${plan.opponent}, ` +
  `${plan.clock.base / 1000}s${plan.clock.inc ? `+${plan.clock.inc / 1000}s` : ''}` +
  `${plan.clock.period ? ` per ${plan.clock.period} moves` : ''}${plan.start ? ', from a FEN' : ''}`;

let status = 0;
const spoilt = [];
const played = [];
try {
  await freshEngine();
  if (options.cases === 'all' && !(await withAttempts('cases', () => playCases(engine, log)))) spoilt.push('the cases');
  for (let number = 1; number <= GAMES; number++) {
    const plan = gamePlan(number);
    const clean = await withAttempts(`game ${number}`, async () => {
      const result = await playGame(engine, plan, log);
      played.push(result);
      log(`game ${number} (${describe(plan)}): ${result.plies} plies, ${result.ending}`);
      writeFileSync(join(OUT, `game-${number}.txt`), `${plan.start ?? 'startpos'}\n${result.moves.join(' ')}\n${result.ending}\n`);
    });
    if (!clean) spoilt.push(`game ${number}`);
  }
  const exit = await engine.quit();
  if (!exit || exit.code !== 0)
    throw ours(`the engine did not end with status 0 after quit (${exit ? `status ${exit.code}, signal ${exit.signal}` : 'still running'})`);
  writeFileSync(join(OUT, `engine-session-${sessions}.txt`), engine.transcript());
} catch (error) {
  if (!(error instanceof Fault)) error = theirs(`the client failed: ${error.stack ?? error}`);
  failWith(error);
  status = error.side === 'ours' ? 1 : SKIP;
  engine?.kill();
}

// The engine's debug log tells how it chose each move (scripts/engine-log-moves):
// from the book, searched, unsearched (no level completed) or none. A go
// without a time limit (depth, infinite, ponder) must never be unsearched,
// nor one with time to spare on any machine, the sanitized build's too: a
// minute on the clock (a share of two seconds) or a movetime of two
// seconds. Shorter ones are counted, and a single legal move is exempt.
const chosen = {};
const shortUnsearched = [];
function checkSearches() {
  const logs = existsSync(join(OUT, 'engine'))
    ? readdirSync(join(OUT, 'engine')).filter((name) => /^VornkelDebugFile_.*\.txt$/.test(name))
    : [];
  if (sessions !== 1 || logs.length !== 1) {
    log(`how the moves were chosen: not read (${logs.length} debug logs, ${sessions} engine processes)`);
    return;
  }
  const kinds = execFileSync('bash', [join(REPO, 'scripts', 'engine-log-moves'), 'moves', join(OUT, 'engine', logs[0])], {
    encoding: 'utf8',
  })
    .split('\n')
    .filter(Boolean)
    .map((line) => line.split('\t')[0]);
  for (const kind of kinds) count(chosen, kind);
  if (kinds.length !== goes.length) {
    log(`how the moves were chosen: the debug log has ${kinds.length} moves for ${goes.length} goes; not matched`);
    return;
  }
  const plenty = { clocks: 60000, movetime: 2000 };
  goes.forEach((go, i) => {
    if (kinds[i] !== 'unsearched' || go.terminal || go.onlyMove) return;
    const time = go.clock !== null ? ` with ${go.clock} ms` : '';
    if (go.clock === null || go.clock >= plenty[go.kind])
      throw ours(`${go.what}: the move was played unsearched (the debug log) after a go ${go.kind}${time}`);
    shortUnsearched.push(`${go.kind}${time}`);
  });
}
if (status === 0) {
  try {
    checkSearches();
  } catch (error) {
    if (!(error instanceof Fault)) throw error;
    console.log(`FAIL (the engine): ${error.message}`);
    status = 1;
  }
}

if (status === 0 && spoilt.length) status = SKIP;
const plies = played.map((g) => g.plies);
const endings = {};
for (const g of played) count(endings, g.ending);
const over = figures.thinkMs.filter(([t, c]) => t > c / 2).length;
const maxThought = Math.max(0, ...figures.thinkMs.map(([t]) => t));
log(
  `${played.length} games, ${plies.reduce((a, b) => a + b, 0)} plies (${plies.length ? `${Math.min(...plies)} to ${Math.max(...plies)}` : 'none'}); ` +
    `endings: ${Object.entries(endings).map(([k, v]) => `${v} ${k}`).join(', ') || 'none'}`,
);
log(
  `go: ${Object.entries(figures.goes).map(([k, v]) => `${v} ${k}`).join(', ')}; info lines ${figures.infoLines}, ` +
    `levels ${Object.entries(figures.levels).map(([k, v]) => `${k}:${v}`).join(' ')}; bestmove 0000 ${figures.nullMoves}; ` +
    `refused lists ${figures.refusals}; clock moves ${figures.thinkMs.length}, longest ${maxThought} ms, ${over} over half the clock; ` +
    `movetime mean ${figures.movetime.length ? Math.round(figures.movetime.reduce((a, [t]) => a + t, 0) / figures.movetime.length) : '-'} ms ` +
    `for a mean ${figures.movetime.length ? Math.round(figures.movetime.reduce((a, [, m]) => a + m, 0) / figures.movetime.length) : '-'} ms asked; ` +
    `moves (debug log) ${Object.entries(chosen).map(([k, v]) => `${v} ${k}`).join(', ') || 'not read'}; engine processes ${sessions}`,
);
if (shortUnsearched.length) log(`unsearched after a short go: ${shortUnsearched.join(', ')}`);
if (spoilt.length) log(`SKIPPED: ${spoilt.join(', ')} spoilt by the others in all ${ATTEMPTS} attempts`);
writeFileSync(join(OUT, 'summary.txt'), report.join('\n') + '\n');
process.exit(status);
