#!/usr/bin/env node
// Opening files for the front-end tests, made from a PGN of opening lines
// that this project did not write (pgn-extract's ECO file), and the referee
// of the games that a front end saved.
//
//   node games.mjs openings --eco FILE --count N --out FILE.pgn
//       N lines spread evenly over the file, each of at least four plies,
//       as a PGN that xboard loads with -lgf (one game per line);
//   node games.mjs positions --eco FILE --count N --out FILE.fen
//       the positions at the end of N such lines, one FEN a line, for
//       xboard's -lpf (xboard then sends them to the engine with setboard);
//   node games.mjs check --pgn FILE --engine NAME [--moves FILE]
//       replays every game of FILE with chess.js from its FEN tag (or the
//       start position) and prints one verdict a game:
//         good: ...            a legal game that ended normally;
//         ours: ...            an illegal move by the engine (its name in
//                              the White or Black tag starts with NAME), or
//                              a game it lost by an illegal move, a false
//                              claim, a time forfeit or a crash;
//         theirs: ...          the same by the opponent or the front end;
//         unclear: ...         nobody's for sure (an unfinished game, an
//                              ending of unknown words): tried again.
//       The endings are judged as scripts/match judges them
//       (scripts/lib/game-ending.mjs).
//       --moves FILE reads one game in long algebraic notation instead
//       (first line: "white NAME", "black NAME", then one move a line, and
//       a last line "end RESULT TEXT"), as pychess plays it.
//       Exit status: 0 all good, 1 a fault of ours, 3 faults of theirs or
//       nobody's only.
//   node games.mjs starts --pgn FILE --openings FILE.pgn | --positions FILE.fen
//       game N of the saved PGN starts with opening line N, or from
//       position N (placement, side, castling, en passant);
//   node games.mjs book --pgn FILE --debug XBOARD_DEBUG [--slot second]
//       the engine played moves of its own in every game, and in some
//       games moves of its side came from xboard's book first (moves it did
//       not send): it took over when the book ended.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

import { gameEnding, verdictLine } from '../../scripts/lib/game-ending.mjs';
import { readPgn } from '../../scripts/lib/pgn.mjs';
import { loadChess } from '../referee/lib/common.mjs';

const { Chess } = await loadChess();

const [command, ...rest] = process.argv.slice(2);
const { values: options } = parseArgs({
  args: rest,
  options: {
    eco: { type: 'string' },
    count: { type: 'string', default: '8' },
    out: { type: 'string' },
    pgn: { type: 'string' },
    moves: { type: 'string' },
    engine: { type: 'string', default: 'Vornkel' },
    openings: { type: 'string' },
    positions: { type: 'string' },
    debug: { type: 'string' },
    slot: { type: 'string', default: 'second' },
  },
});

function usage() {
  console.error('usage: node games.mjs openings|positions --eco FILE --count N --out FILE');
  console.error('       node games.mjs check --pgn FILE|--moves FILE --engine NAME');
  process.exit(2);
}

// ECO lines of at least four plies, N of them spread evenly over the file.
function pickLines(file, count) {
  const lines = readPgn(readFileSync(file, 'latin1')).filter((game) => game.sans.length >= 4);
  if (lines.length < count) throw new Error(`${file} has only ${lines.length} lines of four plies`);
  const step = lines.length / count;
  return Array.from({ length: count }, (_, i) => lines[Math.floor(i * step + step / 2)]);
}

function playLine(line) {
  const chess = new Chess();
  for (const san of line.sans) chess.move(san);
  return chess;
}

function writeOpenings() {
  const pgn = pickLines(options.eco, Number(options.count)).map((line, i) => {
    const chess = playLine(line);
    const name = [line.tags.ECO, line.tags.Opening, line.tags.Variation].filter(Boolean).join(' ');
    const tags = [
      ['Event', name],
      ['Site', '?'],
      ['Date', '????.??.??'],
      ['Round', String(i + 1)],
      ['White', '?'],
      ['Black', '?'],
      ['Result', '*'],
    ];
    const moves = chess.pgn({ maxWidth: 0 }).replace(/^\[.*\]\s*$/gm, '').replace(/\s*\*\s*$/, '').trim();
    return `${tags.map(([k, v]) => `[${k} "${v.replace(/"/g, "'")}"]`).join('\n')}\n\n${moves} *\n`;
  });
  writeFileSync(options.out, pgn.join('\n'));
}

function writePositions() {
  const fens = pickLines(options.eco, Number(options.count)).map((line) => playLine(line).fen());
  writeFileSync(options.out, `${fens.join('\n')}\n`);
}

// The verdict on one game: its players, its moves (SAN, or long algebraic
// for --moves), the result and the text that tells how it ended.
function judge({ white, black, fen, moves, result, ending }) {
  const engineIs = (name) => (name ?? '').startsWith(options.engine);
  const engineSide = engineIs(white) ? 'w' : engineIs(black) ? 'b' : null;
  if (!engineSide) return `theirs: neither player is ${options.engine} (${white} - ${black})`;
  const who = (side) => (side === engineSide ? 'ours' : 'theirs');
  const chess = new Chess(fen);
  for (const [ply, text] of moves.entries()) {
    const side = chess.turn();
    let move = null;
    try {
      move = chess.move(text.length >= 4 && /^[a-h][1-8][a-h][1-8]/.test(text)
        ? { from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] }
        : text);
    } catch {
      move = null;
    }
    if (!move) {
      return `${who(side)}: ply ${ply + 1}, ${text} by ${side === 'w' ? white : black} is illegal in ${chess.fen()}`;
    }
  }
  // How it ended, by the judge of endings that scripts/match uses too;
  // nobody's fault for sure is not the engine's, and the game is tried again.
  const summary = `${moves.length} plies, ${result}${ending ? ` {${ending}}` : ''}`;
  const verdict = gameEnding({
    result,
    ending,
    engineSide: engineSide === 'w' ? 'white' : 'black',
    engineName: options.engine,
  });
  return verdictLine(verdict, summary);
}

function check() {
  let verdicts;
  if (options.moves) {
    const lines = (existsSync(options.moves) ? readFileSync(options.moves, 'utf8') : '').split(/\r?\n/).filter(Boolean);
    const field = (name) => lines.find((l) => l.startsWith(`${name} `))?.slice(name.length + 1);
    const end = (field('end') ?? '* no end').split(' ');
    verdicts = [
      judge({
        white: field('white'),
        black: field('black'),
        fen: field('fen') ?? undefined,
        moves: lines.filter((l) => l.startsWith('move ')).map((l) => l.slice(5)),
        result: end[0],
        ending: end.slice(1).join(' '),
      }),
    ];
  } else {
    // No file: the front end saved no game (it stopped or was ended).
    const games = existsSync(options.pgn) ? readPgn(readFileSync(options.pgn, 'latin1')) : [];
    if (!games.length) verdicts = ['theirs: no game saved'];
    else {
      verdicts = games.map((game) =>
        judge({
          white: game.tags.White,
          black: game.tags.Black,
          fen: game.tags.FEN,
          moves: game.sans,
          result: game.tags.Result,
          ending: game.ending,
        }),
      );
    }
  }
  verdicts.forEach((verdict, i) => console.log(`game ${i + 1}: ${verdict}`));
  if (verdicts.some((v) => v.startsWith('ours'))) process.exit(1);
  if (verdicts.some((v) => v.startsWith('theirs') || v.startsWith('unclear'))) process.exit(3);
}

// Exits with status 1 and a message when a saved game did not start as it
// was to.
function checkStarts() {
  const games = readPgn(readFileSync(options.pgn, 'latin1'));
  const wanted = options.openings
    ? readPgn(readFileSync(options.openings, 'latin1')).map((g) => g.sans)
    : readFileSync(options.positions, 'utf8').split(/\r?\n/).filter(Boolean);
  const fields = (fen) => (fen ?? '').split(' ').slice(0, 4).join(' ');
  let bad = 0;
  games.forEach((game, i) => {
    const want = wanted[i % wanted.length];
    const ok = options.openings
      ? want.every((san, ply) => game.sans[ply] === san)
      : fields(game.tags.FEN) === fields(want);
    if (!ok) {
      bad += 1;
      const got = options.openings ? game.sans.slice(0, want.length).join(' ') : game.tags.FEN;
      console.log(`game ${i + 1} did not start from ${options.openings ? want.join(' ') : want}: ${got}`);
    }
  });
  if (bad) process.exit(1);
  console.log(`${games.length} games, each from its ${options.openings ? 'opening line' : 'position'}`);
}

// The engine's own moves per game, from xboard's debug file: the lines it
// sent ("move X"), game by game (a game starts with "new" sent to it).
function checkBook() {
  const games = readPgn(readFileSync(options.pgn, 'latin1'));
  const own = [];
  let booked = 0;
  for (const line of readFileSync(options.debug, 'latin1').split(/\r?\n/)) {
    const m = line.match(/^\d+ ([<>])(first|second) ?: ?(.*)$/);
    if (!m || m[2] !== options.slot) continue;
    if (m[1] === '>' && m[3].trim() === 'new') own.push(0);
    else if (m[1] === '<' && /^move /.test(m[3]) && own.length) own[own.length - 1] += 1;
  }
  let bad = 0;
  games.forEach((game, i) => {
    const engineIsWhite = (game.tags.White ?? '').startsWith(options.engine);
    const startsWhite = !game.tags.FEN || game.tags.FEN.split(' ')[1] === 'w';
    const enginePlies = game.sans.filter((_, ply) => (ply % 2 === 0) === (startsWhite === engineIsWhite)).length;
    const played = own[i] ?? 0;
    const fromBook = enginePlies - played;
    const line = `game ${i + 1}: ${enginePlies} moves of the engine, ${fromBook} from xboard's book, ${played} its own`;
    console.log(line);
    // A game may leave the book at once (an ECO line that ends with the
    // opponent's move has no answer in it); the engine plays in every one.
    if (fromBook < 0 || played <= 0) bad += 1;
    booked += fromBook > 0 ? 1 : 0;
  });
  if (!booked) {
    console.log('no game had a move of the engine from the book');
    bad += 1;
  }
  if (own.length < games.length) {
    console.log(`the engine got "new" ${own.length} times for ${games.length} games`);
    bad += 1;
  }
  if (bad) {
    console.log('ours: the engine did not play from the book and then on its own in every game');
    process.exit(1);
  }
}

if (command === 'openings' && options.eco && options.out) writeOpenings();
else if (command === 'starts' && options.pgn && (options.openings || options.positions)) checkStarts();
else if (command === 'book' && options.pgn && options.debug) checkBook();
else if (command === 'positions' && options.eco && options.out) writePositions();
else if (command === 'check' && (options.pgn || options.moves)) check();
else usage();
