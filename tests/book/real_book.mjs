#!/usr/bin/env node
// The engine's real opening book against chess.js, an independent referee.
//
// Walks every line of the book (as `book dump --squares` reads it back) with
// chess.js and, at every position on the way, asks the engine's book through
// `book probe` in a folder holding the engine's three data files:
//   - every line's moves are legal for the referee;
//   - every offered candidate is legal for the referee, and the SAN the book
//     would return for it, applied by the engine's updateBoard (`apply`),
//     gives the referee's placement and castling rights;
//   - the chosen move is one of the candidates (none without any);
//   - a line's recommended move is offered at its position;
//   - the start position and each of white's twenty first moves get a move;
//   - each line of the source is 8 to 16 plies long.
//
//   node real_book.mjs --tool vornkel-dev --engine-dir DIR --source mainbook.txt
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';

import { START_FEN, fenFields, loadChess, readOptions } from '../referee/lib/common.mjs';
import { EngineTool } from '../referee/lib/engine.mjs';

const { Chess } = await loadChess();
const options = readOptions({ 'engine-dir': { type: 'string' }, source: { type: 'string' } });
if (!options['engine-dir'] || !options.source) {
  console.error('usage: node real_book.mjs --tool PATH --engine-dir DIR --source FILE');
  process.exit(2);
}
process.chdir(resolve(options['engine-dir']));

const problems = [];
const complain = (text) => {
  if (problems.length < 40) problems.push(text);
  else if (problems.length === 40) problems.push('...');
};

// --- the source's line lengths ----------------------------------------------
for (const [i, row] of readFileSync(options.source, 'utf8').split('\n').entries()) {
  const moves = row.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
  if (moves.length && (moves.length < 8 || moves.length > 16))
    complain(`source row ${i + 1}: ${moves.length} plies`);
}

const engine = new EngineTool(options.tool);
const [dump] = await engine.run([['book', 'dump', '--squares', 'mainbook.bin']]);
if (dump.some((line) => line.startsWith('error'))) {
  console.error(`book dump failed: ${dump.join('\n')}`);
  process.exit(1);
}

// --- walk the lines ------------------------------------------------------------
// position key (placement, side, castling, en passant) -> { fen, expected moves }
const positions = new Map();
const keyOf = (fen) => fen.split(' ').slice(0, 4).join(' ');
for (const [n, line] of dump.entries()) {
  const chess = new Chess();
  const seen = new Set();
  for (const word of line.split(' ')) {
    const recommended = !word.endsWith('?');
    const from = word.slice(0, 2), to = word.slice(2, 4);
    const fen = chess.fen();
    const key = keyOf(fen);
    if (!positions.has(key)) positions.set(key, { fen, expected: new Set() });
    // The book offers a line's move at the line's first match of a placement.
    const placementAndSide = key.split(' ').slice(0, 2).join(' ');
    if (recommended && !seen.has(placementAndSide)) positions.get(key).expected.add(from + to);
    seen.add(placementAndSide);
    try {
      chess.move({ from, to });
    } catch {
      complain(`line ${n + 1}: ${word} is not legal after ${chess.history().join(' ')}`);
      break;
    }
  }
}

// --- ask the book at every position --------------------------------------------
const entries = [...positions.values()];
const answers = await engine.run(entries.map((p) => ['book', 'probe', p.fen]));
const applies = [];
entries.forEach((position, i) => {
  const answer = answers[i];
  const chess = new Chess(position.fen);
  const legal = new Map(chess.moves({ verbose: true }).map((m) => [m.from + m.to, m]));
  const chosen = answer.at(-1);
  const offered = answer.slice(0, -1).map((row) => {
    const [cells, san] = row.split(' ');
    return { squares: cells.toLowerCase().replace('-', ''), san };
  });
  if (answer.some((row) => row.startsWith('error'))) complain(`${position.fen}: ${answer.join(' | ')}`);
  for (const { squares, san } of offered) {
    if (!legal.has(squares)) complain(`${position.fen}: offers ${squares}, not legal`);
    else if (san.startsWith('(')) complain(`${position.fen}: engine refuses ${squares}: ${san}`);
    else applies.push({ position, move: legal.get(squares), san });
  }
  for (const squares of position.expected)
    if (!offered.some((o) => o.squares === squares))
      complain(`${position.fen}: the book's line move ${squares} is not offered`);
  const choices = offered.map((o) => o.san);
  if (offered.length ? !choices.includes(chosen) : chosen !== 'none')
    complain(`${position.fen}: chose ${chosen} from ${choices.join(' ') || 'no candidate'}`);
});

// --- the SAN of every candidate plays back through updateBoard -------------------
const played = await engine.run(applies.map((a) => ['apply', a.position.fen, a.san]));
applies.forEach(({ position, move, san }, i) => {
  const chess = new Chess(position.fen);
  chess.move({ from: move.from, to: move.to });
  const want = fenFields(chess.fen());
  const got = fenFields(played[i].at(-1) ?? '');
  if (got.placement !== want.placement || got.castling !== want.castling)
    complain(`${position.fen}: ${san} gives ${played[i].join(' ')}, referee ${chess.fen()}`);
});

// --- black has a reply to every first move --------------------------------------
const starts = [START_FEN];
const start = new Chess();
for (const m of start.moves({ verbose: true })) {
  const chess = new Chess();
  chess.move(m);
  starts.push(chess.fen());
}
const firstAnswers = await engine.run(starts.map((fen) => ['book', 'probe', fen]));
starts.forEach((fen, i) => {
  if (firstAnswers[i].at(-1) === 'none') complain(`no book move for ${fen}`);
});
await engine.close();

console.log(
  `${dump.length} lines, ${positions.size} positions, ${applies.length} candidates checked, ` +
    `${starts.length - 1} first moves answered`,
);
if (problems.length) {
  console.log(problems.join('\n'));
  console.log(`0 passed, 1 failed`);
  process.exit(1);
}
