#!/usr/bin/env node
// The report's own rules against chess.js (tests/referee/node_modules, an
// independent move referee): on each debug log given, `vornkel-dev report`
// writes its pages, and chess.js, fed the positions the log itself shows,
// must agree with what the pages say of them:
//   - each book candidate in SAN ("E2-E4" on the book's position line ->
//     chess.js's SAN of that move; one chess.js cannot play stays as logged);
//   - each move the engine searched mates exactly when chess.js finds the
//     board drawn after it ("S-a ales nodul ... adica SAN:") checkmate, and
//     only then does the page write it with '#';
//   - each search without a move ("Am primit sah mat." / "Am primit draw")
//     is told a mate or a stalemate as chess.js finds the position before it
//     (the last the log showed: the book's line or the reply's board).
//
//   node tests/report/chessjs-check.mjs --tool VORNKEL_DEV --out DIR LOG...
//
// Prints what it compared per log. Exit status: 0 all agree, 1 a
// disagreement (or a page that cannot be paired with its log), 2 bad use or
// chess.js missing (scripts/install-test-deps).
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { basename, dirname, join, resolve } from 'node:path';
import { parseArgs } from 'node:util';

import { loadChess } from '../referee/lib/common.mjs';

const { Chess } = await loadChess();

let parsed;
try {
  parsed = parseArgs({ options: { tool: { type: 'string' }, out: { type: 'string' } }, allowPositionals: true });
} catch (error) {
  console.error(`chessjs-check: ${error.message}`);
  process.exit(2);
}
const { values: options, positionals: logs } = parsed;
if (!options.tool || !options.out || logs.length === 0) {
  console.error('chessjs-check: give --tool VORNKEL_DEV --out DIR and the logs');
  process.exit(2);
}

// ---------------------------------------------------------------------------
// What the log shows, read here on its own terms (not by the report).

const FEN_LINE = /([pnbrqkPNBRQK1-8]+(?:\/[pnbrqkPNBRQK1-8]+){7}) ([wb]) (\S+) (\S+)\s*$/;

// A row of the engine's board: a piece letter or a blank between two
// blanks for each square; its trailing blanks may be missing.
function isBoardRow(row) {
  return row.length <= 24 && [...row].every((c, i) => (i % 3 === 1 ? /[ PNBRQKpnbrqk]/.test(c) : c === ' '));
}

// A board the engine draws: eight rows of three characters a square, the
// 8th rank first; as a FEN's placement.
function placementOfRows(rows) {
  return rows
    .map((row) => {
      let text = '';
      let empty = 0;
      for (let file = 0; file < 8; ++file) {
        const piece = row[file * 3 + 1] ?? ' ';
        if (piece === ' ') ++empty;
        else {
          if (empty) text += empty;
          empty = 0;
          text += piece;
        }
      }
      return text + (empty ? empty : '');
    })
    .join('/');
}

// The castling a placement allows at most: the king and the rook at home.
function castlingOf(placement) {
  const board = new Chess();
  board.clear();
  board.load(`${placement} w - - 0 1`, { skipValidation: true });
  const at = (square) => board.get(square);
  const is = (square, type, color) => at(square)?.type === type && at(square)?.color === color;
  let rights = '';
  if (is('e1', 'k', 'w') && is('h1', 'r', 'w')) rights += 'K';
  if (is('e1', 'k', 'w') && is('a1', 'r', 'w')) rights += 'Q';
  if (is('e8', 'k', 'b') && is('h8', 'r', 'b')) rights += 'k';
  if (is('e8', 'k', 'b') && is('a8', 'r', 'b')) rights += 'q';
  return rights || '-';
}

function squareName(index) {
  return 'abcdefgh'[index % 8] + String(Math.floor(index / 8) + 1);
}

// The log's candidate lists with their positions, the boards after the
// engine's searched moves, and the positions before its searches without a move.
function readLog(file) {
  const lines = readFileSync(file, 'latin1').split('\n').map((line) => line.replace(/\r$/, ''));
  const found = { candidates: [], chosen: [], noMoves: [] };
  let side = 'w';
  let lastPosition; // a FEN: the book's line, or the board after a reply
  for (let i = 0; i < lines.length; ++i) {
    const line = lines[i].replace(/^Time Xboard: \d+/, '');
    const fen = FEN_LINE.exec(line);
    // the engine writes KQkq on a position set up without those pieces
    const castling = fen && [...fen[3]].filter((right) => castlingOf(fen[1]).includes(right)).join('');
    if (fen) lastPosition = `${fen[1]} ${fen[2]} ${castling || '-'} ${fen[4]} 0 1`;
    const heading = /^Engine (WHITE|BLACK):/.exec(line);
    if (heading) side = heading[1] === 'WHITE' ? 'w' : 'b';
    const playing = /^VornkelEngine is playing (WHITE|BLACK)/.exec(line);
    if (playing) side = playing[1] === 'WHITE' ? 'w' : 'b';
    const list = /^List:(.*\S)\s*$/.exec(line);
    if (list && lastPosition) found.candidates.push({ line: i + 1, logged: list[1].trim(), fen: lastPosition });
    const reply = /Tabla curenta dupa mutarea adversarului:/.test(line);
    const chosen = /^S-a ales nodul \d+ varianta \d+\((-?\d+) -> (-?\d+)\) adica (\S+):$/.exec(line);
    if (reply || chosen) {
      const rows = lines.slice(i + 1, i + 9);
      if (rows.length < 8 || !rows.every(isBoardRow)) continue;
      const placement = placementOfRows(rows);
      if (reply) lastPosition = `${placement} ${side} ${castlingOf(placement)} - 0 1`;
      if (chosen) {
        const [from, to] = [Number(chosen[1]), Number(chosen[2])];
        const other = side === 'w' ? 'b' : 'w';
        const rankRow = rows[7 - Math.floor(to / 8)];
        const pieceThere = rankRow[(to % 8) * 3 + 1];
        const doublePush = from >= 0 && Math.abs(to - from) === 16 && pieceThere.toLowerCase() === 'p';
        const enPassant = doublePush ? squareName((from + to) / 2) : '-';
        found.chosen.push({ line: i + 1, san: chosen[3], fen: `${placement} ${other} - ${enPassant} 0 1` });
      }
    }
    if (line === 'Am primit sah mat.' || line === 'Am primit draw. Nu putem muta.')
      found.noMoves.push({ line: i + 1, mated: line === 'Am primit sah mat.', fen: lastPosition });
  }
  return found;
}

// ---------------------------------------------------------------------------
// What the pages say.

function attributeOf(tag, name) {
  const match = new RegExp(`\\s${name}="([^"]*)"`).exec(tag);
  return match ? match[1].replace(/&#39;/g, "'").replace(/&quot;/g, '"').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&') : undefined;
}

// The report's pages of a log, the game pages in the order of the log's
// moves: the one page, or each game's parts after the index.
function pagesOf(folder) {
  const files = readdirSync(folder).filter((file) => file.endsWith('.html'));
  if (files.length === 1) return files.map((file) => join(folder, file));
  const order = (file) => {
    const game = /-game-(\d+)/.exec(file), part = /-part-(\d+)/.exec(file);
    return [game ? Number(game[1]) : 0, part ? Number(part[1]) : 1];
  };
  return files
    .filter((file) => file !== 'index.html')
    .sort((a, b) => order(a)[0] - order(b)[0] || order(a)[1] - order(b)[1])
    .map((file) => join(folder, file));
}

// The engine's moves of the pages in order: kind, SAN, the text of the
// article and its book candidates.
function articlesOf(pages) {
  const articles = [];
  for (const page of pages) {
    const html = readFileSync(page, 'utf8');
    for (const piece of html.split('<article class="engine-move"').slice(1)) {
      const tag = piece.slice(0, piece.indexOf('>'));
      const body = piece.slice(0, piece.indexOf('</article>'));
      const candidates = /<span class="candidates"[^>]*>/.exec(body);
      articles.push({
        page: basename(page),
        kind: attributeOf(tag, 'data-kind'),
        san: attributeOf(tag, 'data-san') ?? '',
        text: body.replace(/<[^>]*>/g, ' '),
        candidates: candidates && { sans: attributeOf(candidates[0], 'data-sans'), logged: attributeOf(candidates[0], 'data-logged') },
      });
    }
  }
  return articles;
}

// ---------------------------------------------------------------------------
// chess.js's word on each.

function sanByChessJs(fen, coordinates) {
  const move = /^([a-h][1-8])-([a-h][1-8])$/i.exec(coordinates);
  if (!move) return coordinates;
  const board = new Chess(fen, { skipValidation: true });
  try {
    return board.move({ from: move[1].toLowerCase(), to: move[2].toLowerCase(), promotion: 'q' }).san;
  } catch {
    return coordinates; // not playable there: the report keeps the log's word
  }
}

// 'checkmate', 'stalemate' or 'on'; undefined when chess.js fails on the
// position (its fault, not the report's: told, and the position left out).
function standing(fen) {
  try {
    const board = new Chess(fen, { skipValidation: true });
    return board.isCheckmate() ? 'checkmate' : board.isStalemate() ? 'stalemate' : 'on';
  } catch (error) {
    console.error(`chessjs-check: chess.js failed on ${fen} (theirs, left out): ${error.message}`);
    return undefined;
  }
}

const bare = (san) => san.replace(/[+#!?]+$/, '');

function checkLog(log, faults) {
  // a match's logs share their names: the play's folder tells them apart
  const name = /^VornkelDebugFile_/.test(basename(log)) ? `${basename(dirname(log))}-${basename(log, '.txt')}` : basename(log, '.txt');
  const folder = resolve(options.out, name);
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const run = spawnSync(options.tool, ['report', log, '-o', join(folder, 'index.html')], { encoding: 'utf8', timeout: 300000 });
  if (run.status !== 0) {
    faults.push(`${name}: vornkel-dev report exited ${run.status ?? run.signal}: ${run.stderr.trim()}`);
    return;
  }
  const found = readLog(log);
  const articles = articlesOf(pagesOf(folder));
  const fault = (text) => faults.push(`${name}: ${text}`);

  // The book's candidates, list by list.
  const lists = articles.filter((article) => article.candidates);
  let candidates = 0;
  let at = 0;
  for (const list of lists) {
    while (at < found.candidates.length && found.candidates[at].logged !== list.candidates.logged) ++at;
    if (at === found.candidates.length) {
      fault(`the candidates "${list.candidates.logged}" on ${list.page} are no List line of the log`);
      break;
    }
    const { fen, line } = found.candidates[at++];
    const expected = list.candidates.logged.split(/\s+/).map((move) => sanByChessJs(fen, move)).join(' ');
    candidates += expected.split(' ').length;
    if (list.candidates.sans !== expected)
      fault(`log line ${line}: the book's "${list.candidates.logged}" on ${fen}: the page says "${list.candidates.sans}", chess.js "${expected}"`);
  }

  // Each searched move's mate, and each search without a move.
  const played = articles.filter((article) => article.kind === 'searched' || article.kind === 'unsearched');
  let mates = 0;
  at = 0;
  for (const chosen of found.chosen) {
    while (at < played.length && bare(played[at].san) !== bare(chosen.san)) ++at;
    if (at === played.length) {
      fault(`log line ${chosen.line}: the move ${chosen.san} is on no page`);
      break;
    }
    const article = played[at++];
    const verdict = standing(chosen.fen);
    if (verdict === undefined) continue;
    const mate = verdict === 'checkmate';
    mates += mate ? 1 : 0;
    if (mate !== article.san.endsWith('#'))
      fault(`log line ${chosen.line}: ${article.san} on ${article.page}; chess.js finds ${chosen.fen} ${mate ? '' : 'not '}checkmate`);
  }
  const noMoves = articles.filter((article) => article.kind === 'nomove' && /checkmated|stalemate/.test(article.text));
  if (noMoves.length !== found.noMoves.length)
    fault(`${noMoves.length} searches without a move on the pages, the log has ${found.noMoves.length}`);
  found.noMoves.forEach((noMove, index) => {
    const article = noMoves[index];
    if (!article || !noMove.fen) return;
    const words = article.text.includes('checkmated') ? 'checkmate' : 'stalemate';
    const verdict = standing(noMove.fen);
    if (verdict !== undefined && words !== verdict) fault(`log line ${noMove.line}: the page says ${words}; chess.js finds ${noMove.fen} ${verdict}`);
  });
  console.log(
    `chessjs-check: ${name}: ${candidates} book candidates in ${lists.length} lists, ${found.chosen.length} searched moves (${mates} mating), ${found.noMoves.length} searches without a move: compared`,
  );
}

const faults = [];
for (const log of logs) checkLog(resolve(log), faults);
for (const fault of faults) console.error(`chessjs-check: ${fault}`);
process.exit(faults.length ? 1 : 0);
