#!/usr/bin/env node
// scripts/lead-games.mjs on a made-up match folder: a table of games with
// and without a long enough lead for the engine, each with the line the
// script must print for it (or none), then the totals it must give.
//
//   node lead-games-cases.mjs
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { caseTally } from '../referee/lib/cases.mjs';

const SCRIPT = resolve(dirname(fileURLToPath(import.meta.url)), '../../scripts/lead-games.mjs');

// A white queen against a bare king; the same with colours swapped.
const WHITE_QUEEN = '7k/8/8/8/8/8/5Q2/K7 w - - 0 1';
const BLACK_QUEEN = 'k7/5q2/8/8/8/8/8/7K b - - 0 1';
// Eleven plies that end in stalemate (6. Qf7), and twelve that repeat the
// first position a third time.
const TO_STALEMATE = 'Qe2 Kg8 Qe3 Kh8 Qe4 Kg8 Qe5 Kh7 Qe6 Kh8 Qf7';
const REPEATING = 'Qe2 Kg8 Qf2 Kh8 Qe2 Kg8 Qf2 Kh8 Qe2 Kg8 Qf2 Kh8';
const mirrored = (sans) => sans.replace(/([a-h])([1-8])/g, (_, file, rank) => `${file}${9 - rank}`);

// Name, the engine's colour, the start, its moves, the result and the
// ending's words, and what the script must print for the game (null: the
// game is not listed).
const CASES = [
  ['stalemate named by xboard', 'white', WHITE_QUEEN, TO_STALEMATE, '1/2-1/2', 'Xboard adjudication: Stalemate',
    /lead of 5\+ for 11 plies from move 1 \(largest 9\).*drawn: stalemate/],
  ['repetition seen in the position', 'white', WHITE_QUEEN, REPEATING, '1/2-1/2', '',
    /for 12 plies.*, 9 at the end; 1\/2-1\/2 drawn: repetition/],
  ['fifty-move rule', 'white', WHITE_QUEEN, REPEATING, '1/2-1/2', 'Xboard adjudication: 50-move rule',
    /drawn: fifty moves/],
  ['move limit', 'white', WHITE_QUEEN, REPEATING, '1/2-1/2', 'Xboard adjudication: long game', /drawn: move limit/],
  ['won from a later move', 'white', WHITE_QUEEN.replace('0 1', '0 30'), TO_STALEMATE.replace(/ Qf7$/, ' Qe5'),
    '1-0', 'Black resigns', /from move 30 .* won/],
  ['the engine black, lost with its lead', 'black', BLACK_QUEEN, mirrored(REPEATING), '1-0', 'Black loses on time',
    /engine black\).*for 12 plies.* lost/],
  ['the lead is the opponent\'s', 'black', WHITE_QUEEN, REPEATING, '1/2-1/2', 'Draw by repetition', null],
  ['a lead two plies short', 'white', WHITE_QUEEN, REPEATING.split(' ').slice(0, 9).join(' '), '1-0', 'Black resigns',
    null],
];
const TOTALS = /lead of 5\+ pawns for 10\+ plies: 1 won, 4 drawn \(1 stalemate, 1 repetition, 1 fifty moves, 1 move limit\), 1 lost of 6/;

function pgnOf([, side, fen, sans, result, ending], index) {
  const [white, black] = side === 'white' ? ['VornkelEngine', 'Opponent'] : ['Opponent', 'VornkelEngine'];
  const comment = ending ? ` {${ending}}` : '';
  return `[Round "${index + 1}"]\n[White "${white}"]\n[Black "${black}"]\n[Result "${result}"]\n[FEN "${fen}"]\n\n` +
    `${sans}${comment} ${result}\n`;
}

const folder = mkdtempSync(join(tmpdir(), 'lead-games-'));
writeFileSync(join(folder, 'games.pgn'), CASES.map(pgnOf).join('\n'));
const run = spawnSync('node', [SCRIPT, folder], { encoding: 'utf8' });
rmSync(folder, { recursive: true, force: true });
const said = `${run.stdout}${run.stderr}`;
const lineOf = (round) => run.stdout.split('\n').find((line) => line.startsWith(`  game ${round} `));

const tally = caseTally();
for (const [index, [name, , , , , , expected]] of CASES.entries()) {
  const line = lineOf(index + 1);
  let problem = null;
  if (expected === null && line) problem = 'listed, though the engine held no lead of 5 for 10 plies';
  else if (expected && !line) problem = 'not listed';
  else if (expected && !expected.test(line)) problem = `its line does not match ${expected}`;
  tally.record(name, problem, said);
}
tally.record('totals', run.status === 0 && TOTALS.test(run.stdout) ? null : `no line matches ${TOTALS}`, said);
tally.finish();
