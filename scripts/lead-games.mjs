#!/usr/bin/env node
// How VornkelEngine converts won games in scripts/match's folders: the
// games in which it held a material lead for a while, and how each ended.
//
//   node scripts/lead-games.mjs [--lead PAWNS] [--plies N] [--engine NAME] MATCH_FOLDER...
//
//   --lead    the lead in pawns, counted from the position (pawn 1, knight
//             and bishop 3, rook 5, queen 9): default 5
//   --plies   how many plies in a row the lead must last: default 10
//   --engine  how VornkelEngine's name begins in the White and Black tags
//             (default Vornkel)
//
// Every game of MATCH_FOLDER/games.pgn is replayed with chess.js (from its
// FEN tag or the initial position); the material is counted after each ply.
// For each folder it prints the score lines of its summary.txt, then one line
// for each game with such a lead: its round, the engine's colour, the longest
// run of the lead (plies, from which move), the largest lead and the lead in
// the final position, the result for the engine and how the game ended (won;
// drawn by stalemate, repetition, the fifty-move rule, insufficient
// material, the move limit or agreement; lost), with the ending's words from
// the PGN. Totals follow, per
// folder and for all folders together. A game that does not replay is
// named and left out of the counts.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';

import { readPgn } from './lib/pgn.mjs';
import { loadChess } from '../tests/referee/lib/common.mjs';

const { Chess } = await loadChess();

const { values: options, positionals: folders } = parseArgs({
  allowPositionals: true,
  options: {
    lead: { type: 'string', default: '5' },
    plies: { type: 'string', default: '10' },
    engine: { type: 'string', default: 'Vornkel' },
  },
});
const leadPawns = Number(options.lead);
const leadPlies = Number(options.plies);
if (!folders.length || !(leadPawns > 0) || !(leadPlies > 0)) {
  console.error('usage: node scripts/lead-games.mjs [--lead PAWNS] [--plies N] [--engine NAME] MATCH_FOLDER...');
  process.exit(2);
}

const VALUES = { p: 1, n: 3, b: 3, r: 5, q: 9, k: 0 };

// White's material less Black's.
function materialBalance(chess) {
  let balance = 0;
  for (const row of chess.board()) {
    for (const square of row) {
      if (square) balance += (square.color === 'w' ? 1 : -1) * VALUES[square.type];
    }
  }
  return balance;
}

// The engine's lead after each ply of the game, and the final position.
function replay(game, engineSide) {
  const chess = new Chess(game.tags.FEN);
  const sign = engineSide === 'w' ? 1 : -1;
  const leads = [];
  for (const san of game.sans) {
    chess.move(san);
    leads.push(sign * materialBalance(chess));
  }
  return { chess, leads };
}

// The longest run of plies with a lead of leadPawns or more: its length,
// first ply (0-based) and its largest lead.
function longestLead(leads) {
  let best = { plies: 0, start: -1, largest: 0 };
  let start = -1;
  for (let ply = 0; ply <= leads.length; ++ply) {
    if (ply < leads.length && leads[ply] >= leadPawns) {
      if (start < 0) start = ply;
      continue;
    }
    if (start >= 0 && ply - start > best.plies) {
      best = { plies: ply - start, start, largest: Math.max(...leads.slice(start, ply)) };
    }
    start = -1;
  }
  return best;
}

// The kind of draw, from the ending's words (as xboard and the engines write
// them), else from the final position.
const DRAW_KINDS = [
  [/stalemate/i, (chess) => chess.isStalemate(), 'stalemate'],
  [/repetition|perpetual/i, (chess) => chess.isThreefoldRepetition(), 'repetition'],
  [/fifty|50-move|50 move/i, (chess) => chess.isDrawByFiftyMoves(), 'fifty moves'],
  [/insufficient|trivial|bare king/i, (chess) => chess.isInsufficientMaterial(), 'insufficient material'],
  // xboard's -adjudicateDrawMoves, scripts/match's --max-moves.
  [/long game|move limit/i, () => false, 'move limit'],
];

function drawKind(ending, chess) {
  const named = DRAW_KINDS.find(([words]) => words.test(ending));
  if (named) return named[2];
  const seen = DRAW_KINDS.find(([, test]) => test(chess));
  return seen ? seen[2] : 'agreement or other';
}

// The game's move number of its ply `ply` (0-based), from the FEN's move
// number and side to move.
function moveNumber(fen, ply) {
  const [, side = 'w', , , , number = '1'] = (fen ?? '').split(' ');
  return Number(number) + Math.floor((ply + (side === 'b' ? 1 : 0)) / 2);
}

function outcome(result, engineSide, ending, chess) {
  if (result === '1/2-1/2') return `drawn: ${drawKind(ending, chess)}`;
  if (result !== '1-0' && result !== '0-1') return 'unfinished';
  return (result === '1-0') === (engineSide === 'w') ? 'won' : 'lost';
}

function scoreLines(folder) {
  const summary = join(folder, 'summary.txt');
  if (!existsSync(summary)) return ['(no summary.txt)'];
  return readFileSync(summary, 'utf8').split('\n').slice(0, 3);
}

// The lead games of one folder, as printed lines and their outcomes.
function leadGames(folder) {
  const engineIs = (name) => (name ?? '').startsWith(options.engine);
  const found = [];
  for (const game of readPgn(readFileSync(join(folder, 'games.pgn'), 'latin1'))) {
    const round = game.tags.Round;
    const engineSide = engineIs(game.tags.White) ? 'w' : engineIs(game.tags.Black) ? 'b' : null;
    if (!engineSide) continue;
    let replayed;
    try {
      replayed = replay(game, engineSide);
    } catch (error) {
      console.log(`  game ${round}: does not replay (${error.message}); left out`);
      continue;
    }
    const run = longestLead(replayed.leads);
    if (run.plies < leadPlies) continue;
    const end = outcome(game.tags.Result, engineSide, game.ending, replayed.chess);
    const fromMove = moveNumber(game.tags.FEN, run.start);
    found.push(end);
    console.log(
      `  game ${round} (engine ${engineSide === 'w' ? 'white' : 'black'}): lead of ${leadPawns}+ for ` +
        `${run.plies} plies from move ${fromMove} (largest ${run.largest}), ` +
        `${game.sans.length} plies in all, ${replayed.leads.at(-1)} at the end; ${game.tags.Result} ${end} {${game.ending}}`,
    );
  }
  return found;
}

function tally(outcomes) {
  const counts = {};
  for (const end of outcomes) counts[end] = (counts[end] ?? 0) + 1;
  const won = counts.won ?? 0;
  const lost = counts.lost ?? 0;
  const drawn = outcomes.filter((end) => end.startsWith('drawn')).length;
  const kinds = Object.entries(counts)
    .filter(([end]) => end.startsWith('drawn'))
    .map(([end, n]) => `${n} ${end.slice('drawn: '.length)}`);
  const other = outcomes.length - won - lost - drawn;
  return (
    `${won} won, ${drawn} drawn${kinds.length ? ` (${kinds.join(', ')})` : ''}, ${lost} lost` +
    `${other ? `, ${other} unfinished` : ''} of ${outcomes.length}`
  );
}

const all = [];
for (const folder of folders) {
  console.log(`${folder}:`);
  for (const line of scoreLines(folder)) console.log(`  ${line}`);
  const found = leadGames(folder);
  console.log(`  lead of ${leadPawns}+ pawns for ${leadPlies}+ plies: ${tally(found)}`);
  all.push(...found);
}
if (folders.length > 1) console.log(`all folders: lead of ${leadPawns}+ pawns for ${leadPlies}+ plies: ${tally(all)}`);
