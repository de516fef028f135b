#!/usr/bin/env node
// Judges an engine's analysis as a front end ran it, from the front end's own
// record of the session: xboard's debug file (the engine in the first slot)
// or scid's engine log; or the hints that pychess took from it.
//
//   node analysis-check.mjs (--xboard-debug FILE | --scid-log FILE)
//        [--min-positions N] [--ocr FILE --ocr-style xboard|scid]
//   node analysis-check.mjs --pychess-hints FILE [--engine-output FILE]
//
// A session is replayed on the CECP referee's board (tests/referee/cecp.mjs,
// chess.js): "new", "setboard" (a position the engine would refuse leaves
// the board as it was), moves (bare or after "usermove", SAN or
// coordinates), "undo" and "remove" set the board;
// "analyze" starts analysis, "exit" ends it. Every position the engine was
// asked to analyse is a candidate for the thinking lines ("DEPTH SCORE TIME
// NODES PV") that follow. An engine reads its input when it can, so a line
// may still be about an earlier candidate; but lines never go back to a
// position older than the one the line before was about, and the first move
// of every line's PV must be legal in the position it is about. The engine
// must never send "move" while it analyses, nor analyse a position set up
// after "exit" (before the next "analyze"). The last position analysed must
// have got lines, and at least N positions in all (--min-positions,
// default 1).
//
// --ocr FILE is the text that OCR read from the front end's window at the
// end: xboard's engine-output window (a row "DEPTH SCORE NODES TIME PV") or
// scid's analysis pane ("Depth: D", "Score: S" and the PV). It must show one
// of the lines the engine sent about the last position.
//
// --pychess-hints FILE reads what pychess-hint.py wrote: pychess must have
// read "feature analyze=1", and every position must have got hints, each
// about the position pychess had on its board, the first move of its PV
// legal there; the last (which pychess keeps) one that pychess's hint panel
// shows; where a move mates, a mating move.
//
// --engine-output FILE is the engine's own side of that session (what it
// sent pychess). A fault found in pychess's hints is the engine's only when
// that transcript shows it too: when the engine offered analysis there, and
// sent a thinking line whose first move is legal in the position (a mating
// one where a move mates), the miss is pychess's (exit status 3).
//
// Prints what it saw; exit status 0 the analysis is right, 1 it is not (the
// fault on the first line), 2 the check could not be made, 3 the OCR text
// is unreadable (it shows neither the window's headings nor a number), or
// pychess missed what the engine's transcript shows it sent.
import { readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

import { CecpBoard, looksLikeMove, readMove } from '../referee/cecp.mjs';
import { loadChess } from '../referee/lib/common.mjs';

const { Chess } = await loadChess();

let options;
try {
  options = parseArgs({
    options: {
      'xboard-debug': { type: 'string' },
      'scid-log': { type: 'string' },
      'pychess-hints': { type: 'string' },
      'engine-output': { type: 'string' },
      'min-positions': { type: 'string', default: '1' },
      ocr: { type: 'string' },
      'ocr-style': { type: 'string' },
    },
  }).values;
} catch (error) {
  console.error(error.message);
  process.exit(2);
}
const records = ['xboard-debug', 'scid-log', 'pychess-hints'].filter((name) => options[name]);
if (records.length !== 1 || (options.ocr && !options['ocr-style'])) {
  console.error('usage: node analysis-check.mjs (--xboard-debug FILE | --scid-log FILE) ' +
    '[--min-positions N] [--ocr FILE --ocr-style xboard|scid]\n' +
    '       node analysis-check.mjs --pychess-hints FILE [--engine-output FILE]');
  process.exit(2);
}
const minPositions = Number(options['min-positions']);

function fault(message) {
  console.log(message);
  process.exit(1);
}

// --- the session as the front end recorded it --------------------------------

// [{ sent: true|false, text }] in the order of the record.
// xboard writes each of its writes to the engine after a "TIME >first : "
// prefix: a line written in pieces ("usermove " then the move) reads
// "TIME >first : usermove TIME >first : e4", and the lines after the first
// of a write of several ("xboard\nprotover 2") have no prefix.
function readXboardDebug(file) {
  const events = [];
  let writing = false; // the line before was a write to the engine
  for (const line of readFileSync(file, 'latin1').split('\n')) {
    const match = /^\d+ ([<>])first ?: ?(.*?)\r?$/.exec(line);
    if (match) {
      const sent = match[1] === '>';
      const text = sent ? match[2].replace(/\d+ >first ?: ?/g, '') : match[2];
      events.push({ sent, text });
      writing = sent;
    } else if (writing && line.trim() !== '' && !/^\d+ [<>]/.test(line)) {
      events.push({ sent: true, text: line.replace(/\r$/, '') });
    } else {
      writing = false;
    }
  }
  return events;
}

function readScidLog(file) {
  const events = [];
  for (const line of readFileSync(file, 'latin1').split('\n')) {
    const match = /^(Scid|Engine) *: ?(.*?)\r?$/.exec(line);
    if (match) events.push({ sent: match[1] === 'Scid', text: match[2] });
  }
  return events;
}

let events = [];
if (options['xboard-debug']) events = readXboardDebug(options['xboard-debug']);
if (options['scid-log']) events = readScidLog(options['scid-log']);
if (!options['pychess-hints'] && !events.some((event) => event.sent)) {
  console.log('the record holds no line sent to the engine');
  process.exit(2);
}

// --- the board as the front end set it ---------------------------------------

// Plays a move in SAN or coordinates on `game`, read as leniently as a front
// end or an engine's PV writes it; false when it is no legal move there.
function play(game, text) {
  const move = readMove(game, text, { permissive: true });
  if (move) game.move(move);
  return move !== null;
}

// A thinking line: "DEPTH SCORE TIME NODES PV".
const THINKING = /^\s*(\d+)[.+-]?\s+(-?\d+)\s+(\d+)\s+(\d+)\s+(.*\S)\s*$/;
// The first move of a PV, past move numbers ("3." "3...").
function firstMove(pv) {
  return pv.split(/\s+/).find((word) => !/^\d+\.+$/.test(word)) ?? '';
}

function legalIn(fen, move) {
  return play(new Chess(fen), move);
}

// --- pychess's hints ----------------------------------------------------------

function mates(fen, move) {
  const game = new Chess(fen);
  return play(game, move) && game.isCheckmate();
}

// The engine's own transcript, when given: whether it shows the engine
// offering analysis, and whether it shows an answer to the position `fen`.
const engineOutput = options['engine-output'] ? readFileSync(options['engine-output'], 'latin1').split('\n') : null;
const offeredAnalysis = () => engineOutput.some((line) => /^feature .*\banalyze=1\b/.test(line));
function transcriptAnswers(fen) {
  const mateHere = new Chess(fen).moves().some((move) => mates(fen, move));
  return engineOutput.some((line) => {
    const thinking = THINKING.exec(line);
    if (!thinking) return false;
    const move = firstMove(thinking[5]);
    return legalIn(fen, move) && (!mateHere || mates(fen, move));
  });
}

// A fault in pychess's hints about the position `fen` (null: about the
// features): the engine's when its own transcript shows it too, else
// pychess's.
function hintFault(message, fen) {
  if (engineOutput && (fen === null ? offeredAnalysis() : transcriptAnswers(fen))) {
    console.log(`theirs: ${message}, while the engine's transcript shows its answer`);
    process.exit(3);
  }
  fault(message);
}

function checkHints(file) {
  const [features, ...positions] = readFileSync(file, 'utf8').trim().split('\n').map((line) => JSON.parse(line));
  if (features.error) hintFault(`pychess: ${features.error}`, null);
  if (features.analyze !== 1) hintFault(`pychess read feature analyze=${features.analyze}: it offers no hints`, null);
  if (!positions.length) {
    console.log('pychess analysed no position');
    process.exit(2);
  }
  for (const { label, fen, hints } of positions) {
    if (!hints.length) hintFault(`no hint for ${label}, ${fen}`, fen);
    for (const hint of hints) {
      if (hint.fen !== fen) hintFault(`a hint for ${label} came while pychess's board was ${hint.fen}`, fen);
      const move = hint.pv[0] ?? '';
      if (!legalIn(fen, move)) hintFault(`hint ${move} (${hint.pv.join(' ')}) for ${label} is no legal move in ${fen}`, fen);
    }
    // pychess keeps the deepest, the last the engine sent; its hint panel
    // shows it unless pychess finds the PV illegal.
    const shown = hints[hints.length - 1];
    if (shown.shown === null) hintFault(`pychess's hint panel drops the hint ${shown.pv.join(' ')} for ${label}`, fen);
    const mate = new Chess(fen).moves().find((move) => mates(fen, move));
    if (mate && !mates(fen, shown.pv[0])) hintFault(`the hint for ${label} is ${shown.pv[0]}, not the mate ${mate}`, fen);
    console.log(`  ${label}: ${hints.length} hints, the last ${shown.pv.join(' ')} ` +
      `(score ${shown.score}, depth ${shown.depth}; the hint panel: ${shown.shown})`);
  }
  console.log(`hints right: every one of ${positions.length} positions got a legal hint`);
}

if (options['pychess-hints']) {
  checkHints(options['pychess-hints']);
  process.exit(0);
}

const board = new CecpBoard();
let analysing = false;

// Positions the engine was asked to analyse, in order; each remembers the
// lines that were about it.
const candidates = [];
let oldest = 0; // lines before this candidate are past
// FENs the front end set up outside analysis: before the first "analyze",
// or after "exit" and before the next.
let outside = [board.fen()];
let analyzeSent = false;

function positionChanged() {
  if (analysing) candidates.push({ fen: board.fen(), lines: [] });
  else outside.push(board.fen());
}

function frontEndLine(text) {
  const line = text.trim();
  const [word, ...rest] = line.split(/\s+/);
  if (word === 'new') {
    board.reset();
    positionChanged();
  } else if (word === 'setboard') {
    if (board.setboard(rest.join(' '))) positionChanged();
  } else if (word === 'undo' || word === 'remove') {
    if (board.takeBack(word === 'undo' ? 1 : 2)) positionChanged();
  } else if (word === 'analyze') {
    analysing = analyzeSent = true;
    outside = [];
    candidates.push({ fen: board.fen(), lines: [] });
  } else if (word === 'exit') {
    analysing = false;
  } else if ((word === 'usermove' && rest.length === 1) || (rest.length === 0 && looksLikeMove(word))) {
    // A move refused by the engine as by chess.js leaves the board.
    const move = readMove(board.game, word === 'usermove' ? rest[0] : word, { permissive: true });
    if (!move) return;
    board.play(move);
    positionChanged();
  }
}

// --- what the engine said -----------------------------------------------------

let lineCount = 0;

function engineLine(text) {
  if (/^move\s/.test(text.trim())) {
    // A front end that was not offered analysis may ask for moves instead
    // (scid then sends "go").
    if (!analyzeSent) fault(`the front end never sent "analyze"; the engine played "${text}" instead`);
    fault(`the engine moved while it analysed: "${text}" in ${board.fen()}`);
  }
  const thinking = THINKING.exec(text);
  if (!thinking) return;
  const [, depth, score, time, nodes, pv] = thinking;
  const move = firstMove(pv);
  ++lineCount;
  for (let index = oldest; index < candidates.length; ++index) {
    if (legalIn(candidates[index].fen, move)) {
      candidates[index].lines.push({ depth: Number(depth), score: Number(score), time: Number(time),
        nodes: Number(nodes), pv, move });
      oldest = index;
      return;
    }
  }
  const after = outside.find((fen) => legalIn(fen, move));
  if (after && !analyzeSent) fault(`the engine sent a thinking line before "analyze": "${text}" is about ${after}`);
  if (after) fault(`the engine analysed after "exit": "${text}" is about ${after}`);
  const about = candidates.slice(oldest).map((candidate) => candidate.fen).join(' | ');
  fault(`thinking line "${text}": ${move} is legal in none of the positions it can be about: ${about || '(none)'}`);
}

for (const event of events) {
  if (event.sent) frontEndLine(event.text);
  else engineLine(event.text);
}

if (!candidates.length) fault('the front end never sent "analyze"');
// A position that came and went between two of the engine's reads may have
// no line; the one the board ended on must.
const last = candidates[candidates.length - 1];
if (!last.lines.length) fault(`no thinking line about the last position analysed, ${last.fen}`);
const answered = candidates.filter((candidate) => candidate.lines.length);
if (answered.length < minPositions) {
  fault(`lines about ${answered.length} positions, fewer than ${minPositions}`);
}
for (const candidate of answered) {
  const best = candidate.lines[candidate.lines.length - 1];
  console.log(`  ${candidate.fen}: ${candidate.lines.length} lines, the last "${best.depth} ${best.score} ` +
    `${best.time} ${best.nodes} ${best.pv}"`);
}
console.log(`analysis right: ${lineCount} thinking lines about ${answered.length} of ` +
  `${candidates.length} positions analysed, never a move`);

// --- what the window showed --------------------------------------------------

// The score as xboard's engine-output window shows it (mover's viewpoint).
function xboardScore(score) {
  if (Math.abs(score) >= 100000) return null; // shown as a mate distance
  const text = (Math.abs(score) / 100).toFixed(2);
  return score === 0 ? text : `${score < 0 ? '-' : '+'}${text}`;
}

function digitsOf(text) {
  return text.replace(/[^0-9]/g, '');
}

function checkXboardWindow(text) {
  const rows = text.split('\n').map((row) => row.trim()).filter(Boolean);
  if (!/dep|score|nodes/i.test(text)) return 'unreadable';
  // OCR reads the columns of a row in order; the PV's letters it reads less
  // well than the numbers.
  for (const row of rows) {
    const words = row.split(/\s+/);
    for (const line of last.lines) {
      const score = xboardScore(line.score);
      if (words[0] !== String(line.depth)) continue;
      if (score !== null && words[1] !== score) continue;
      if (line.nodes < 1000000 && !words.slice(1, 4).some((word) => digitsOf(word) === String(line.nodes))) continue;
      return `the window shows "${row}" for the line "${line.depth} ${line.score} ${line.time} ${line.nodes} ${line.pv}"`;
    }
  }
  return null;
}

function checkScidWindow(text) {
  const depth = /Depth:\s*(\d+)/.exec(text);
  if (!depth) return /Nodes|Score|Time/.test(text) ? null : 'unreadable';
  const shown = Number(depth[1]);
  // scid shows the score in pawns for White, the engine's for the side to
  // move; a mate's score it shows as a number of pawns too.
  const score = /Score:\s*([+-]?\d+\.\d\d)/.exec(text);
  const forWhite = (line) => (last.fen.split(' ')[1] === 'b' ? -line.score : line.score) / 100;
  const line = last.lines.find((candidate) => candidate.depth === shown &&
    (!score || Math.abs(Number(score[1]) - forWhite(candidate)) < 0.006));
  if (!line) return null;
  // The PV as scid shows it: SAN, whatever the engine sent.
  const san = new Chess(last.fen);
  play(san, line.move);
  const move = san.history()[0].replace(/[+#]$/, '');
  if (!text.includes(move) && !text.includes(line.move)) return null;
  return `the pane shows depth ${shown}${score ? `, score ${score[1]}` : ''} and ${move} for the line "${line.depth} ${line.score} ${line.time} ` +
    `${line.nodes} ${line.pv}"`;
}

if (options.ocr) {
  const text = readFileSync(options.ocr, 'utf8');
  const seen = options['ocr-style'] === 'scid' ? checkScidWindow(text) : checkXboardWindow(text);
  if (seen === 'unreadable') {
    console.log('the OCR text shows none of the window\'s headings');
    process.exit(3);
  }
  if (!seen) {
    console.log(`the window shows none of the engine's lines about the last position:\n${text}`);
    process.exit(1);
  }
  console.log(seen);
}
