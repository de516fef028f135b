#!/usr/bin/env node
// The judge of game endings (scripts/lib/game-ending.mjs) on a table of
// endings as front ends write them, through both of its callers: the command
// line that scripts/match runs for each game, and `games.mjs check` on a
// saved PGN, as the front-end tests run it. Both must name the same side at
// fault and the same ending.
//
//   node game-ending-cases.mjs
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { caseTally } from '../referee/lib/cases.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const JUDGE = resolve(HERE, '../../scripts/lib/game-ending.mjs');
const GAMES = join(HERE, 'games.mjs');

// The engine's colour, the result, xboard's comment before it, and the
// verdict: its first word and the name of the ending.
const CASES = [
  ['white', '1-0', 'Black resigns', 'good: '],
  ['black', '1/2-1/2', 'Draw by repetition', 'good: '],
  ['white', '0-1', 'Black mates', 'good: '],
  ['white', '1/2-1/2', 'Xboard adjudication: 50-move rule', 'good: '],
  ['white', '0-1', 'White makes an illegal move', 'ours: illegal move by VornkelEngine'],
  ['black', '0-1', 'Black makes an illegal move', 'theirs: illegal move by the opponent'],
  ['white', '0-1', 'False draw claim by White', 'ours: false claim by VornkelEngine'],
  ['black', '0-1', 'Black wins on time', 'theirs: time forfeit by the opponent'],
  ['black', '1-0', 'White wins on time', 'ours: time forfeit by VornkelEngine'],
  ['white', '0-1', 'xboard exit: second chess program exited unexpectedly', 'ours: crash of VornkelEngine'],
  ['white', '*', 'VornkelEngine died', 'ours: crash of VornkelEngine'],
  ['white', '*', 'the other program exited', 'unclear: crash'],
  ['black', '*', 'Game aborted', 'unclear: crash'],
  ['white', '*', 'unfinished', 'unclear: unfinished game'],
  ['white', '1-0', 'a comment nobody knows', 'unclear: unknown ending'],
];

const folder = mkdtempSync(join(tmpdir(), 'game-ending-'));
const tally = caseTally();
for (const [index, [side, result, comment, expected]] of CASES.entries()) {
  const name = `${side} ${result} {${comment}}`;
  const match = spawnSync(
    'node',
    [JUDGE, `--result=${result}`, `--engine-side=${side}`, `--ending={${comment}} ${result}`],
    { encoding: 'utf8' },
  );
  // The same game as a front end saves it: one move each, then the result.
  const [white, black] = side === 'white' ? ['VornkelEngine', 'Opponent'] : ['Opponent', 'VornkelEngine'];
  const pgn = join(folder, `${index}.pgn`);
  writeFileSync(pgn, `[White "${white}"]\n[Black "${black}"]\n[Result "${result}"]\n\n1. e4 e5 {${comment}} ${result}\n`);
  const front = spawnSync('node', [GAMES, 'check', '--pgn', pgn, '--engine', 'VornkelEngine'], { encoding: 'utf8' });
  const frontVerdict = front.stdout.replace(/^game 1: /, '').trim();
  const wantedStatus = expected.startsWith('good') ? 0 : expected.startsWith('ours') ? 1 : 3;
  let problem = null;
  if (!match.stdout.startsWith(expected)) problem = `scripts/match's verdict is not "${expected}..."`;
  else if (!frontVerdict.startsWith(expected)) problem = `games.mjs's verdict is not "${expected}..."`;
  else if (front.status !== wantedStatus) problem = `games.mjs exited ${front.status}, not ${wantedStatus}`;
  tally.record(name, problem, `${match.stdout}${match.stderr}${front.stdout}${front.stderr}`);
}
rmSync(folder, { recursive: true, force: true });
tally.finish();
