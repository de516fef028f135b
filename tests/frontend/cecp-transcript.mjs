#!/usr/bin/env node
// Referees one XBoard-protocol session between a front end and an engine
// from the two sides' logs: every line the front end sent (INPUT) and every
// line the engine answered (OUTPUT), as a logging wrapper in the engine's
// place wrote them.
//
//   node cecp-transcript.mjs --input FILE --output FILE [--chatty] [--moves]
//
// It reads both protocol versions: after "xboard", "protover N" starts a
// version-2 session (the engine's "feature" lines come first, up to
// done=1); any other line starts a version-1 session (no features) and is
// obeyed as a command. Moves may come from the front end bare or after
// "usermove", in coordinates (e2e4, e7e8q, castling as the king's move
// e1g1) or in SAN. The engine's moves are "move X": in SAN when it said
// feature san=1 in a version-2 session and the front end did not answer
// "rejected san", in coordinates otherwise.
//
// The session is replayed with chess.js and the commands' own meaning (new,
// force, go, playother, white, black, undo, remove, setboard, ping, post,
// nopost, result, accepted, rejected, quit). Checked:
//   - every move of the engine is legal where it was made, in the notation
//     the session asks for; every claim or resignation is true (a win only
//     on mate, a draw on stalemate, repetition, the 50-move rule or bare
//     kings; a resignation only when mated, as this engine resigns);
//   - every move the front end sent is legal there; an illegal one must be
//     answered "Illegal move: TEXT";
//   - the engine answers when it is to move (a session may end with the
//     engine to move only when the game is over by the rules), every ping
//     with its pong, an unknown command with "Error (unknown command): TEXT"
//     or not at all, a known one with nothing, and says nothing else:
//     thinking lines only while post is on, before a move.
// --chatty is for another engine than ours (a Debian engine in its place):
// its comment and tell lines, feature lines, errors and draw offers are let
// through wherever they come, and illegal moves need only be refused.
// --moves prints the game's moves in SAN.
//
// Exit status: 0 the session is right; 1 the engine said something wrong or
// nothing when it had to (on standard output); 3 the engine was right but
// the front end sent an illegal move; 2 the check could not be made.
import { readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

import { loadChess } from '../referee/lib/common.mjs';
import { findMove, notationOf } from './cecp-moves.mjs';

const { Chess, validateFen } = await loadChess();

let options;
try {
  options = parseArgs({
    options: {
      input: { type: 'string' },
      output: { type: 'string' },
      chatty: { type: 'boolean', default: false },
      moves: { type: 'boolean', default: false },
    },
  }).values;
} catch (error) {
  console.error(error.message);
  process.exit(2);
}
if (!options.input || !options.output) {
  console.error('usage: node cecp-transcript.mjs --input FILE --output FILE [--chatty] [--moves]');
  process.exit(2);
}

// Whole lines only, without their line ends; "\r\n" reads as "\n".
function wholeLines(text) {
  const lines = text.split('\n').map((line) => line.replace(/\r$/, ''));
  lines.pop(); // after the last line end (an unended last line is no command)
  return lines;
}

const sent = wholeLines(readFileSync(options.input, 'latin1'));
const answered = wholeLines(readFileSync(options.output, 'latin1'));
let next = 0; // the engine's next line

function fault(message) {
  console.log(`${message}\nthe engine's lines from there:\n${answered.slice(next, next + 8).join('\n')}`);
  process.exit(1);
}

// --- what the engine may say -------------------------------------------------

const THINKING = /^\s*\d+\s+-?\d+\s+\d+\s+\d+(\s.*)?$/;
const RESULT = /^(1-0|0-1|1\/2-1\/2)\s*\{(.*)\}\s*$/;
// Lines another engine says by the way: comments, tells, its own errors,
// draw offers, features after the first ones.
const CHATTER =
  /^(#|tellics|telluser|tellusererror|tellopponent|tellothers|tellall|askuser|feature |Error|offer draw)/;

let post = false;

// Passes over what may come before the engine's next real line.
function skipAsides() {
  for (;;) {
    const line = answered[next];
    if (line === undefined) return;
    if (post && THINKING.test(line)) ++next;
    else if (options.chatty && (CHATTER.test(line) || THINKING.test(line) || line.trim() === '')) ++next;
    else return;
  }
}

// Consumes the engine's next line when it is `text` (after asides).
function answeredWith(text) {
  skipAsides();
  if (answered[next] !== text) return false;
  ++next;
  return true;
}

function expectLine(text, why) {
  if (!answeredWith(text)) fault(`expected "${text}" (${why}), got "${answered[next] ?? '(nothing)'}"`);
}

// --- the game as the protocol means it ---------------------------------------

const game = new Chess();
let history = []; // the FEN before each move since "new" or "setboard"
let force = false;
let over = false; // a result was sent or claimed
let frontMoves = 0;
let engineMoves = 0;
const sans = [];
const illegalFromFrontEnd = [];

function flipSide() {
  const fields = game.fen().split(' ');
  fields[1] = fields[1] === 'w' ? 'b' : 'w';
  fields[3] = '-';
  game.load(fields.join(' '));
}

function play(move) {
  history.push(game.fen());
  game.move(move);
  sans.push(move.san);
}

function takeBack(plies) {
  if (history.length < plies) return;
  const fen = history[history.length - plies];
  history = history.slice(0, history.length - plies);
  sans.splice(sans.length - plies);
  game.load(fen);
}

// A FEN of two to six fields with the missing ones filled in.
function sixFields(fen) {
  const fields = fen.split(/\s+/);
  const defaults = ['', '', '-', '-', '0', '1'];
  while (fields.length < 6) fields.push(defaults[fields.length]);
  return fields.join(' ');
}

const colourName = () => (game.turn() === 'w' ? 'WHITE' : 'BLACK');

// Whether the result line (its score and its comment) is true where it is
// said, the engine being the side to move when `atTurn`.
function trueClaim(score, comment, atTurn) {
  const mated = game.isCheckmate();
  if (/resign/i.test(comment)) {
    // Only the engine's own side resigns, and this engine only when mated.
    if (!atTurn) return false;
    const loses = game.turn() === 'w' ? '0-1' : '1-0';
    return score === loses && (options.chatty || mated);
  }
  if (score === '1/2-1/2') return game.isStalemate() || game.isDraw();
  return mated && score === (game.turn() === 'w' ? '0-1' : '1-0');
}

// A result line that the engine may add after its move or instead of one.
function takeClaim(atTurn) {
  skipAsides();
  const claim = RESULT.exec(answered[next] ?? '');
  if (!claim) return false;
  if (!trueClaim(claim[1], claim[2], atTurn)) fault(`a false claim "${answered[next]}" in ${game.fen()}`);
  ++next;
  over = true;
  return true;
}

let moveNotation = 'coordinates'; // set for version 2 by the features

// The engine is to move: a move (in the session's notation), a claim or a
// resignation. A game over by the rules may also get no answer at all.
function engineTurn() {
  if (takeClaim(true)) return;
  skipAsides();
  const line = answered[next];
  const finished = game.moves().length === 0;
  if (line === undefined) {
    if (finished || game.isDraw()) return;
    fault(`the engine was to move as ${colourName()} in ${game.fen()} and said nothing`);
  }
  const move = /^move\s+(\S+)$/.exec(line);
  if (!move) {
    if (finished) return; // nothing owed; what it said is judged later
    fault(`the engine was to move as ${colourName()} in ${game.fen()} and said "${line}"`);
  }
  ++next;
  const text = move[1];
  const notation = notationOf(text);
  if (!options.chatty && notation !== moveNotation) {
    fault(`the engine's move "${text}" is not in ${moveNotation}, which this session asks for`);
  }
  const legal = findMove(game, text);
  if (!legal) fault(`illegal engine move ${text} as ${colourName()} in ${game.fen()}`);
  play(legal);
  ++engineMoves;
  // A result may follow the move that ends the game (a later line is the
  // answer to what comes next).
  if (game.isGameOver()) takeClaim(false);
}

function frontEndMove(text) {
  const move = findMove(game, text);
  if (!move) {
    const answer = `Illegal move: ${text}`;
    if (options.chatty) {
      skipAsides();
      if (!/^Illegal move/.test(answered[next] ?? '')) fault(`the engine did not refuse ${text}`);
      ++next;
    } else {
      expectLine(answer, `${text} is not legal in ${game.fen()}`);
    }
    illegalFromFrontEnd.push(`${text} in ${game.fen()}`);
    return;
  }
  play(move);
  ++frontMoves;
  if (!force && !over) engineTurn();
}

// --- the features --------------------------------------------------------------

// The key=value pairs of feature lines (values quoted or bare).
function featuresOf(line) {
  const pairs = {};
  for (const [, key, quoted, bare] of line.matchAll(/(\w+)=(?:"([^"]*)"|(\S+))/g)) {
    pairs[key] = quoted ?? bare;
  }
  return pairs;
}

function readFeatures() {
  const features = {};
  for (;;) {
    if (options.chatty) while (next < answered.length && /^(#|tell|\s*$)/.test(answered[next])) ++next;
    const line = answered[next];
    if (line === undefined || !line.startsWith('feature ')) {
      fault(`the engine's features ended without done=1, at "${line ?? '(nothing)'}"`);
    }
    ++next;
    Object.assign(features, featuresOf(line));
    if (features.done === '1') return features;
  }
}

// --- the session ---------------------------------------------------------------

// Commands that the engine takes without a word.
const SILENT = new Set([
  ...'xboard hard easy random computer name rating draw time otim level st sd'.split(' '),
  ...'ics memory cores egtpath option ? . exit accepted'.split(' '),
]);

if (sent[0] !== 'xboard') {
  console.error('not an XBoard session: the first line sent is not "xboard"');
  process.exit(2);
}
let version = 1;
let i = 1;
const protover = /^protover\s+(\d+)$/.exec(sent[1] ?? '');
let rejectedSan = false;
let saidSan = false;
if (protover) {
  version = Number(protover[1]);
  i = 2;
  if (version >= 2) saidSan = readFeatures().san === '1';
}
if (version < 2 && !options.chatty && /^feature /.test(answered[0] ?? '')) {
  next = 0;
  fault('the engine sent features in a version-1 session');
}
const updateNotation = () => {
  moveNotation = version >= 2 && saidSan && !rejectedSan ? 'san' : 'coordinates';
};
updateNotation();

for (; i < sent.length; ++i) {
  const line = sent[i].trim();
  const [word = '', argument = ''] = line.split(/\s+/);
  if (word === 'usermove') {
    if (argument) frontEndMove(argument);
  } else if (notationOf(word) && line === word) {
    frontEndMove(word);
  } else if (word === 'quit') {
    break;
  } else if (word === 'new') {
    game.reset();
    history = [];
    sans.length = 0;
    force = over = false;
  } else if (word === 'force') {
    force = true;
  } else if (word === 'go') {
    force = false;
    if (!over) engineTurn();
  } else if (word === 'playother') {
    force = false;
  } else if (word === 'white' || word === 'black') {
    if (game.turn() !== word[0]) flipSide();
  } else if (word === 'undo') {
    takeBack(1);
  } else if (word === 'remove') {
    takeBack(2);
  } else if (word === 'post' || word === 'nopost') {
    post = word === 'post';
  } else if (word === 'setboard') {
    const fen = sixFields(line.slice('setboard'.length).trim());
    if (validateFen(fen).ok) {
      game.load(fen);
      history = [];
      sans.length = 0;
    } else if (options.chatty) {
      skipAsides();
    } else {
      expectLine('tellusererror Illegal position', `refused ${fen}`);
      expectLine(`Error (illegal position): ${line}`, `refused ${fen}`);
    }
  } else if (word === 'ping') {
    expectLine(argument ? `pong ${argument}` : 'pong', 'the answer to a ping');
  } else if (word === 'result') {
    over = true;
  } else if (word === 'rejected') {
    if (argument === 'san') rejectedSan = true;
    updateNotation();
  } else if (word === 'protover' || SILENT.has(word)) {
    // nothing to say
  } else if (word === 'edit' || word === 'analyze') {
    console.error(`cannot referee "${word}" (not used by the front ends tested here)`);
    process.exit(2);
  } else {
    // An unknown command: refused in the protocol's words, or passed over.
    answeredWith(`Error (unknown command): ${line}`);
  }
}
skipAsides();
if (next < answered.length) fault('the engine said more than it was asked');
if (options.moves) console.log(`moves: ${sans.join(' ')}`);
const ending = game.isCheckmate()
  ? `${colourName()} checkmated`
  : game.isStalemate()
    ? 'stalemate'
    : game.isDraw()
      ? 'a draw by the rules'
      : 'game going on';
console.log(
  `session right: protocol version ${version}, the engine's moves in ${moveNotation}; ` +
    `${frontMoves} moves from the front end, ${engineMoves} from the engine; ${ending}`,
);
if (illegalFromFrontEnd.length) {
  console.log(`the front end sent illegal moves (refused by the engine): ${illegalFromFrontEnd.join('; ')}`);
  process.exit(3);
}
