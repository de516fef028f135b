#!/usr/bin/env node
// The engine's board against chess.js, move by move.
//
// Plays seeded random legal games with chess.js, from the start position and
// from positions rich in castling, en passant, promotions, pins and
// disambiguation, and at every position checks the developer tool:
//   (a) `moves` lists the referee's legal moves, each once, except en-passant
//       captures (the engine's move generation makes none), a promotion
//       counted once (the engine's pawn reaching the last rank stays a pawn);
//   (b) every SAN the engine writes names exactly that move by standard SAN
//       reading, chess.js accepts it as that move, its capture mark is right,
//       and its check sign follows the engine's rules (see expectedSign);
//   (c) `apply` of each of the referee's legal moves in the referee's SAN
//       (en passant, castling, all four promotions, check signs, every
//       disambiguation) gives the referee's placement, side and castling.
// The engine keeps no en-passant square and no side to move, so its position
// at each ply is reached by `apply` from the game's start FEN with all the
// moves so far; that position must match the referee's as well.
//
//   node differential.mjs [--tool build/vornkel-dev] [--games N] [--seed S]
//
// Prints a summary; on a mismatch prints the position, the moves and what
// differed, and exits with status 1.
import {
  START_FEN,
  countOption,
  describeMove,
  fenFields,
  loadChess,
  moveKey,
  movesNamedBy,
  mulberry32,
  parseSan,
  readOptions,
} from './lib/common.mjs';
import { EngineTool } from './lib/engine.mjs';

const { Chess } = await loadChess();

// Positions where the random games start besides the start position. Each
// is legal, and its first position alone already offers the moves named.
const FIXTURES = [
  // castling both ways for both sides, pins, a pawn that can promote
  'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1',
  // rooks that take each other on their corners; castling across attacked squares
  'r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1',
  'r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1',
  'r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1',
  // castling that gives check: O-O-O+ for white, O-O+ for black
  '3k4/8/8/8/8/8/8/R3K2R w KQ - 0 1',
  'r3k2r/8/8/8/8/8/8/5K2 b kq - 0 1',
  // en passant for white (exf6), for black (exd3), and one that would
  // uncover the king (dxc6)
  'rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3',
  'rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3',
  '8/8/8/K1pP3r/8/8/8/7k w - c6 0 1',
  // promotions by push and by capture, for both sides
  'n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1',
  'n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - - 0 1',
  // a promotion that gives check, one that uncovers check, one onto a castling rook
  '3k4/1P6/8/8/8/8/8/4K3 w - - 0 1',
  '8/RP2k3/8/8/8/8/8/4K3 w - - 0 1',
  'r3k2r/1P6/8/8/8/8/8/4K3 w kq - 0 1',
  // three queens on one square: Qh4e1 names file and rank
  '8/8/1k6/8/4Q2Q/8/K7/7Q w - - 0 1',
  // three knights each: Nb1d2, Nfd2, N3d2 and the same for black
  '1n3n2/4k3/1n6/8/8/1N6/4K3/1N3N2 w - - 0 1',
  '1n3n2/4k3/1n6/8/8/1N6/4K3/1N3N2 b - - 0 1',
  // a pinned knight: standard SAN writes Ne7, the engine Nge7
  'r1bqkbnr/ppp2ppp/2n5/1B1pP3/4P3/8/PPPP2PP/RNBQK1NR b KQkq - 2 4',
  // mate in one: Ra8#
  '6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1',
];

// The forms that a run playing every fixture must have applied at least once.
const REQUIRED_FORMS = [
  'en passant',
  'O-O',
  'O-O-O',
  'castling with check',
  '=Q',
  '=R',
  '=B',
  '=N',
  'capture with promotion',
  'promotion with check',
  'file disambiguation',
  'rank disambiguation',
  'file-and-rank disambiguation',
  'check',
  'mate',
  'corner rook taken',
];

const options = readOptions({
  games: { type: 'string' },
  seed: { type: 'string' },
  plies: { type: 'string' },
});
if (options.help) {
  console.log('node differential.mjs [--tool PATH] [--games N] [--seed S] [--plies MAX]');
  process.exit(0);
}
const GAMES = countOption(options, 'games', 60, 1);
const SEED = countOption(options, 'seed', 1);
const MAX_PLIES = countOption(options, 'plies', 120, 1);
const MAX_FIXTURE_PLIES = Math.min(MAX_PLIES, 60);
const MAX_REPORTED = 20;

const engine = new EngineTool(options.tool);
const failures = [];
const stats = { games: 0, positions: 0, engineMoves: 0, applied: 0, respelled: 0 };
const forms = new Map(REQUIRED_FORMS.map((f) => [f, 0]));
const fixturesPlayed = new Set();

const strip = (san) => san.replace('=', '').replace(/[+#]$/, '');
const isCastle = (m) => m.flags.includes('k') || m.flags.includes('q');
const engineFen = (fen) => {
  const { placement, side, castling } = fenFields(fen);
  return `${placement} ${side} ${castling} - 0 1`;
};

// The check sign the engine writes: none for castling (it never marks
// castling), "+" for check and for mate alike, and for a promotion the
// check of the queen it becomes (the engine promotes to a queen only).
function expectedSign(ref, m) {
  if (isCastle(m)) return '';
  if (!m.promotion) return /[+#]$/.test(m.san) ? '+' : '';
  ref.move({ from: m.from, to: m.to, promotion: 'q' });
  const check = ref.inCheck();
  ref.undo();
  return check ? '+' : '';
}

function classify(m) {
  const tags = [];
  const san = parseSan(m.san);
  if (m.flags.includes('e')) tags.push('en passant');
  if (m.flags.includes('k')) tags.push('O-O');
  if (m.flags.includes('q')) tags.push('O-O-O');
  if (isCastle(m) && /[+#]$/.test(m.san)) tags.push('castling with check');
  if (m.promotion) {
    tags.push('=' + m.promotion.toUpperCase());
    if (m.captured) tags.push('capture with promotion');
    if (/[+#]$/.test(m.san)) tags.push('promotion with check');
  }
  if (san && san.piece !== 'p' && san.file && san.rank) tags.push('file-and-rank disambiguation');
  else if (san && san.piece !== 'p' && san.file) tags.push('file disambiguation');
  else if (san && san.piece !== 'p' && san.rank) tags.push('rank disambiguation');
  if (m.san.endsWith('+')) tags.push('check');
  if (m.san.endsWith('#')) tags.push('mate');
  if (m.captured === 'r' && ['a1', 'h1', 'a8', 'h8'].includes(m.to)) tags.push('corner rook taken');
  return tags;
}

function fail(game, position, what) {
  failures.push({ game, start: position.start, fen: position.fen, moves: position.history, what });
}

// Plays one game with the referee alone; returns its positions, each with
// the referee's FEN, the moves that led there and the legal moves there.
function playGame(startFen, maxPlies, random) {
  const ref = new Chess(startFen);
  const history = [];
  const positions = [];
  for (let ply = 0; ply <= maxPlies; ply++) {
    const moves = ref.moves({ verbose: true });
    positions.push({ start: startFen, fen: ref.fen(), history: history.slice(), moves });
    if (ply === maxPlies || moves.length === 0 || ref.isInsufficientMaterial()) break;
    // Castling, en passant and promotions are rare in random play; favour them.
    const weights = moves.map((m) => (/[kqep]/.test(m.flags) ? 12 : m.captured ? 3 : 1));
    let pick = random() * weights.reduce((a, b) => a + b, 0);
    let index = 0;
    while (pick >= weights[index] && index < moves.length - 1) pick -= weights[index++];
    ref.move(moves[index].san);
    history.push(moves[index].san);
  }
  return positions;
}

function compareFen(got, want) {
  const g = fenFields(got);
  const w = fenFields(want);
  const diffs = [];
  if (g.placement !== w.placement) diffs.push(`placement ${g.placement} (referee ${w.placement})`);
  if (g.side !== w.side) diffs.push(`side ${g.side} (referee ${w.side})`);
  if (g.castling !== w.castling) diffs.push(`castling ${g.castling} (referee ${w.castling})`);
  return diffs;
}

function oneLine(answer) {
  if (answer.length !== 1 || answer[0].startsWith('error')) return null;
  return answer[0];
}

function checkEngineMoves(game, position, ref, answer) {
  const problem = (what) => fail(game, position, what);
  if (answer.some((line) => line.startsWith('error'))) {
    problem(`moves answered ${answer.join(' | ')}`);
    return;
  }
  const wanted = new Map();
  for (const m of position.moves) if (!m.flags.includes('e')) wanted.set(moveKey(m), m);
  const seen = new Map();
  for (const text of answer) {
    stats.engineMoves++;
    const san = parseSan(text);
    if (!san) {
      problem(`the engine wrote '${text}', which is no SAN`);
      continue;
    }
    const named = movesNamedBy(san, position.moves);
    if (named.length !== 1) {
      problem(
        named.length === 0
          ? `the engine lists '${text}', which names no legal move`
          : `the engine writes '${text}', which names ${named.map(describeMove).join(' and ')}`,
      );
      continue;
    }
    const m = named[0];
    const key = moveKey(m);
    if (m.flags.includes('e')) problem(`the engine lists en passant ${describeMove(m)}`);
    if (m.promotion && m.promotion !== 'q')
      problem(`the engine writes '${text}': its promotions are written =Q`);
    if (seen.has(key))
      problem(`the engine lists ${describeMove(m)} twice ('${seen.get(key)}', '${text}')`);
    seen.set(key, text);
    if (san.capture !== Boolean(m.captured) && !isCastle(m))
      problem(
        `'${text}' ${san.capture ? 'marks a capture that is none' : 'lacks the capture mark'}` +
          ` (referee ${m.san})`,
      );
    const sign = expectedSign(ref, m);
    if (san.sign !== sign)
      problem(`'${text}' has check sign '${san.sign}', expected '${sign}' (referee ${m.san})`);
    // Spelled as the referee spells it, chess.js reads it as that move by
    // construction. Spelled otherwise (a pinned piece still counts among the
    // candidates for disambiguation), chess.js must still read it so.
    if (strip(text) !== strip(m.san)) {
      stats.respelled++;
      let read = null;
      try {
        read = ref.move(text);
        ref.undo();
      } catch {
        read = null;
      }
      if (!read || read.from !== m.from || read.to !== m.to || read.promotion !== m.promotion)
        problem(
          `chess.js does not read '${text}' as ${describeMove(m)}` +
            (read ? ` but as ${describeMove(read)}` : ''),
        );
    }
  }
  const missing = [...wanted.keys()].filter((k) => !seen.has(k));
  if (missing.length)
    problem(`the engine lacks ${missing.map((k) => describeMove(wanted.get(k))).join(', ')}`);
}

async function runGame(game) {
  const fixture = game % 2 === 1 ? ((game - 1) / 2) % FIXTURES.length : -1;
  const startFen = fixture < 0 ? START_FEN : FIXTURES[fixture];
  if (fixture >= 0) fixturesPlayed.add(fixture);
  const seed = (Math.imul(SEED, 0x9e3779b1) + Math.imul(game + 1, 0x85ebca77)) >>> 0;
  const maxPlies = fixture < 0 ? MAX_PLIES : MAX_FIXTURE_PLIES;
  const positions = playGame(startFen, maxPlies, mulberry32(seed));

  // One round trip: the positions reached by `apply` from the start, then
  // per position `moves` and one `apply` per referee move.
  const commands = positions.map((p) => ['apply', startFen, ...p.history]);
  for (const p of positions) {
    const fen = engineFen(p.fen);
    commands.push(['moves', fen]);
    for (const m of p.moves) commands.push(['apply', fen, m.san]);
  }
  const answers = await engine.run(commands);
  stats.games++;

  let at = positions.length;
  for (let i = 0; i < positions.length; i++) {
    const position = positions[i];
    stats.positions++;
    const ref = new Chess(position.fen);

    const reached = oneLine(answers[i]);
    const diffs = reached
      ? compareFen(reached, position.fen)
      : [`answer ${answers[i].join(' | ')}`];
    if (diffs.length) {
      fail(game, position, `apply from the start FEN with the moves so far: ${diffs.join('; ')}`);
      return; // the game's later positions would differ for the same reason
    }

    checkEngineMoves(game, position, ref, answers[at++]);

    for (const m of position.moves) {
      stats.applied++;
      for (const tag of classify(m)) forms.set(tag, (forms.get(tag) ?? 0) + 1);
      const answer = answers[at++];
      const got = oneLine(answer);
      const moveDiffs = got ? compareFen(got, m.after) : [`answer ${answer.join(' | ')}`];
      if (moveDiffs.length) fail(game, position, `apply ${m.san}: ${moveDiffs.join('; ')}`);
    }
  }
}

const started = Date.now();
try {
  for (let game = 0; game < GAMES; game++) await runGame(game);
} catch (error) {
  console.error(`referee differential: ${error.message}`);
  process.exit(1);
}
const closed = await engine.close();
if (closed.code !== 0)
  failures.push({
    game: '-',
    fen: '-',
    moves: [],
    what: `vornkel-dev batch exited with ${closed.code ?? closed.signal}: ${engine.stderr}`,
  });

const seconds = ((Date.now() - started) / 1000).toFixed(1);
console.log(
  `referee differential: ${stats.games} games (seed ${SEED}), ${stats.positions} positions, ` +
    `${stats.engineMoves} engine moves compared ` +
    `(${stats.respelled} spelled otherwise than standard SAN), ` +
    `${stats.applied} referee moves applied, ${seconds} s`,
);
console.log('forms applied: ' + [...forms].map(([f, n]) => `${f} ${n}`).join(', '));
if (fixturesPlayed.size === FIXTURES.length)
  for (const [form, count] of forms)
    if (REQUIRED_FORMS.includes(form) && count === 0)
      failures.push({ game: '-', fen: '-', moves: [], what: `no '${form}' move was applied` });

for (const f of failures.slice(0, MAX_REPORTED)) {
  console.log(`\nMISMATCH in game ${f.game}: ${f.what}`);
  if (f.start) console.log(`  game start: ${f.start}`);
  if (f.moves.length) console.log(`  moves from there: ${f.moves.join(' ')}`);
  console.log(`  position: ${f.fen}`);
}
if (failures.length > MAX_REPORTED)
  console.log(`\n... and ${failures.length - MAX_REPORTED} more mismatches`);
console.log(failures.length ? `\nFAILED: ${failures.length} mismatches` : 'all checks agree');
process.exit(failures.length ? 1 : 0);
