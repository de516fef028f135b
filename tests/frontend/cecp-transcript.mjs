#!/usr/bin/env node
// Referees one engine session as a front end ran it, from the two halves a
// logging wrapper kept: what the front end sent (INPUT) and what the engine
// answered (OUTPUT). Unlike tests/referee/transcript.mjs it takes sessions
// of either protocol version and moves in either notation:
//   - after "xboard", a first line that is not "protover N" starts a
//     version-1 session (that line is a command like any other); in it, in
//     a version-2 session whose engine did not say "feature san=1" and in
//     one after "rejected san", the engine must move in coordinates
//     ("move e2e4", "move e7e8q", castling as the king's move "move e1g1"),
//     else in SAN ("move Nf3");
//   - the front end's moves may come bare or after "usermove", in
//     coordinates or in SAN; an illegal one must be answered
//     "Illegal move: TEXT";
//   - the engine may speak only where the protocol lets it: its move (or,
//     with no legal move, its resignation or stalemate claim) where it is to
//     move, a true result claim right after a move that ends the game, its
//     features after "protover", "pong N" after "ping N", thinking lines
//     while post is on, and "Error (unknown command): TEXT" after a command
//     that it does not know; the commands it knows and ignores get silence.
//
//   node cecp-transcript.mjs --input FILE --output FILE [--ignore REGEX] [--cut]
//
// --ignore drops the engine's lines that match REGEX before judging (for
// trying the harness with another engine, whose chatter is its own). --cut:
// the session was ended from outside, so the engine's last turn may have no
// answer yet. Prints what the front end sent (each command and how often)
// and the game as it stands. Exit status: 0 the session is right, 1 it is
// not (what is wrong on standard output), 2 the check could not be made.
import { readFileSync } from 'node:fs';

import { loadChess, START_FEN } from '../referee/lib/common.mjs';
import { overOnTurn, playable, sessionLines, sessionOptions, sixFields } from '../referee/lib/session.mjs';

const { Chess } = await loadChess();

const options = sessionOptions(
  'cecp-transcript.mjs',
  { ignore: { type: 'string' }, cut: { type: 'boolean', default: false } },
  '[--ignore REGEX] [--cut]',
);

const sent = sessionLines(readFileSync(options.input, 'latin1'), { unended: true });
let answered = sessionLines(readFileSync(options.output, 'latin1'), { unended: true });
if (options.ignore) {
  const ignored = new RegExp(options.ignore);
  answered = answered.filter((line) => !ignored.test(line));
}
let next = 0; // the engine's next line
let at = 0; // the front end's line being judged

function fault(message) {
  const context = sent.slice(Math.max(0, at - 4), at + 1).map((line) => `  > ${line}`);
  const from = answered.slice(next, next + 6).map((line) => `  < ${line}`);
  console.log(`${message}\nthe front end's lines up to there:\n${context.join('\n')}`);
  console.log(`the engine's lines from there:\n${from.join('\n') || '  (none)'}`);
  process.exit(1);
}

const peek = () => answered[next];

function expectLine(text, why) {
  if (peek() !== text) fault(`expected "${text}" (${why}), got "${peek() ?? '(nothing)'}"`);
  ++next;
}

// --- the game as the protocol means it ---------------------------------------

const game = new Chess();
let history = []; // the FEN before each move since "new" or "setboard"
let force = false;
let over = false;
let post = false;
let version = 1;
let coordinates = true;
const counts = { front: 0, engine: 0 };

const COORDINATE = /^([a-h][1-8])([a-h][1-8])([qrbn])?$/;
const SAN = /^(?:O-O(?:-O)?|[NBRQK]?[a-h]?[1-8]?x?[a-h][1-8](?:=?[NBRQ])?)[+#]?$/;
const THINKING = /^\d+ -?\d+ \d+ \d+( .*)?$/;

const isMoveText = (text) => COORDINATE.test(text) || SAN.test(text);

// The legal move that coordinates name: the same squares and the same
// promotion piece (none unless a pawn reaches the last rank).
function byCoordinates(text) {
  const [, from, to, promotion] = COORDINATE.exec(text);
  return game.moves({ verbose: true }).find((m) => m.from === from && m.to === to && m.promotion === promotion);
}

// The legal move that SAN names. chess.js also takes a promotion without
// "=" and a wrong check sign; neither is SAN, so neither is a move here. A
// mate marked "+" is let through: it is a check, and this engine (like
// other programs) writes every check so; a "#" must be a mate.
function bySan(text) {
  if (/[a-h][18][QRBN]/.test(text) && !text.includes('=')) return undefined;
  const bare = text.replace(/[+#]$/, '');
  const move = game.moves({ verbose: true }).find((m) => m.san.replace(/[+#]$/, '') === bare);
  const sign = /[+#]$/.exec(text)?.[0];
  const mateAsCheck = sign === '+' && move?.san.endsWith('#');
  if (move && sign && move.san !== text && !mateAsCheck) return undefined;
  return move;
}

// Plays `text` in `notation` ('coordinates', 'san' or 'either') when it is
// legal; returns whether it was.
function play(text, notation) {
  let move;
  if (notation !== 'san' && COORDINATE.test(text)) move = byCoordinates(text);
  if (!move && notation !== 'coordinates' && SAN.test(text)) move = bySan(text);
  if (!move) return false;
  history.push(game.fen());
  game.move(move);
  return true;
}

function takeBack(plies) {
  if (history.length < plies) return;
  const fen = history[history.length - plies];
  history = history.slice(0, history.length - plies);
  game.load(fen);
}

function setSide(colour) {
  if (game.turn() === colour) return;
  const fields = game.fen().split(' ');
  fields[1] = colour;
  fields[3] = '-';
  game.load(fields.join(' '));
}

// The result that the position now stands at, if the game is over by the
// rules alone (mate, stalemate, no mating material, 50 moves, threefold).
function standingResult() {
  if (game.isCheckmate()) return game.turn() === 'w' ? '0-1' : '1-0';
  if (game.isDraw() || game.isStalemate()) return '1/2-1/2';
  return null;
}

// After a move that ended the game, the engine may say so, truly.
function resultClaim() {
  const claim = /^(1-0|0-1|1\/2-1\/2) \{[^}]*\}$/.exec(peek() ?? '');
  if (!claim) return;
  const result = standingResult();
  if (claim[1] !== result) fault(`the engine claimed ${claim[1]} in ${game.fen()}, where the game stands at ${result ?? 'no result'}`);
  ++next;
  over = true;
}

function skipThinking() {
  while (post && THINKING.test(peek() ?? '')) ++next;
}

function engineTurn() {
  skipThinking();
  const line = peek();
  if (line === undefined) {
    if (options.cut && at === sent.length - 1) return;
    fault(`the engine was to move in ${game.fen()} and said nothing`);
  }
  ++next;
  const colour = game.turn() === 'w' ? 'WHITE' : 'BLACK';
  const wrongEnding = overOnTurn(game, line);
  if (wrongEnding !== null) {
    if (wrongEnding) fault(wrongEnding);
    over = true;
    return;
  }
  const move = /^move (\S+)$/.exec(line);
  if (!move) fault(`the engine was to move as ${colour} in ${game.fen()} and said "${line}"`);
  const notation = coordinates ? 'coordinates' : 'san';
  if (!play(move[1], notation)) {
    const other = play(move[1], coordinates ? 'san' : 'coordinates');
    fault(other ? `engine move ${move[1]} is not in ${notation}, which this session asks for` : `illegal engine move ${move[1]} in ${game.fen()}`);
  }
  ++counts.engine;
  resultClaim();
}

function frontEndMove(text) {
  if (!play(text, 'either')) {
    expectLine(`Illegal move: ${text}`, `${text} is not legal in ${game.fen()}`);
    return;
  }
  ++counts.front;
  resultClaim();
  if (!force && !over) engineTurn();
}

// Commands the engine knows and answers with silence.
const SILENT = new Set(
  ('random hard easy computer name rating draw accepted otim time level st sd ics memory cores ' +
    'egtpath option xboard bk hint').split(' '),
);
const unjudged = new Set();

function command(line) {
  const words = line.trim().split(/\s+/);
  const [word] = words;
  if (word === 'usermove') return frontEndMove(words[1] ?? '');
  if (isMoveText(word)) return frontEndMove(word);
  switch (word) {
    case 'force':
      force = true;
      return;
    case 'go':
      if (over) return;
      force = false;
      return engineTurn();
    case 'new':
      game.load(START_FEN);
      history = [];
      force = over = false;
      return;
    case 'white':
    case 'black':
      return setSide(word[0]);
    case 'undo':
      return takeBack(1);
    case 'remove':
      return takeBack(2);
    case 'post':
    case 'nopost':
      post = word === 'post';
      return;
    case 'result':
      over = true;
      return;
    case 'rejected':
      if (words[1] === 'san') coordinates = true;
      return;
    case 'ping':
      return expectLine(words[1] ? `pong ${words[1]}` : 'pong', 'the answer to a ping');
    case 'setboard': {
      const fen = line.trim().slice('setboard'.length).trim();
      if (!playable(fen)) {
        expectLine('tellusererror Illegal position', `refused ${fen}`);
        expectLine(`Error (illegal position): ${line}`, `refused ${fen}`);
      } else {
        game.load(sixFields(fen));
        history = [];
      }
      return;
    }
  }
  if (SILENT.has(word)) return;
  // Not a command this referee knows: the engine may know it or say so.
  unjudged.add(word);
  if (peek() === `Error (unknown command): ${line}`) ++next;
}

// The version: "protover N" right after "xboard" makes it N, with the
// engine's features (at least "feature done=1" last) as its answer.
// Returns the index of the first line to obey as a command.
function readVersion() {
  if (sent[0] !== 'xboard') return 0;
  const protover = /^protover (\d+)$/.exec(sent[1] ?? '');
  if (!protover) return 1;
  version = Number(protover[1]);
  let done = false;
  while (/^feature /.test(peek() ?? '') && !done) {
    if (/ san=1( |$)/.test(peek())) coordinates = false;
    done = answered[next++] === 'feature done=1';
  }
  if (!done) fault('the engine answered "protover" without "feature done=1" after its features');
  return 2;
}

// What the front end sent: each command word and how often, the move lines
// counted apart (bare and after "usermove"), with the first of each.
function commandCounts() {
  const tally = new Map();
  for (const line of sent) {
    const [word, second] = line.trim().split(/\s+/);
    let key = word;
    if (word === 'usermove') key = `usermove MOVE (first: usermove ${second})`;
    else if (isMoveText(word)) key = `bare MOVE (first: ${word})`;
    for (const [known] of tally) if (known.split(' (')[0] === key.split(' (')[0]) key = known;
    tally.set(key, (tally.get(key) ?? 0) + 1);
  }
  return [...tally].map(([key, count]) => `${key} x${count}`).join(', ');
}

at = readVersion();
for (; at < sent.length; ++at) {
  if (sent[at] === 'quit') break;
  command(sent[at]);
}
skipThinking();
if (next < answered.length) fault(`the engine said more than it was asked: "${peek()}"`);

console.log(`front end sent: ${commandCounts()}`);
if (unjudged.size) console.log(`commands this referee does not judge: ${[...unjudged].join(' ')}`);
const state = standingResult() ?? 'going on';
console.log(
  `session right (protocol version ${version}, moves in ${coordinates ? 'coordinates' : 'SAN'}): ` +
    `${counts.front} front-end moves, ${counts.engine} engine moves, game ${state}, position ${game.fen()}`,
);
