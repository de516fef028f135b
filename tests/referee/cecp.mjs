// The CECP (XBoard protocol) referee: chess.js replays what a front end sent
// with the protocol's meaning and checks every line the engine answered. It
// judges this engine's sessions (the protocol tests, the front-end tests) and
// other engines' (the front-end tests tried with another engine), and its
// board and move readers serve the analysis check and the front-end drivers.
//
// The session: lines before "xboard" are dropped; "protover N" right after it
// (or in place of it) makes it a session of version N, whose engine answers
// with its features; any other line starts one of version 1, without them.
// The engine's moves are in SAN when it said "feature san=1" in a version-2
// session and the front end did not reject san, else in coordinates (e2e4,
// e7e8q, castling as the king's move e1g1). A front end's move comes after
// "usermove" or bare, in either notation. At every point where the engine is
// to move, its next line must be a legal move (or, with no legal move, its
// resignation or its stalemate claim); every move chess.js refuses must have
// been answered "Illegal move: TEXT", every refused position "Error (illegal
// position): ...", every ping its pong;
// thinking lines may come only while post is on, before a move, or in
// analysis; and nothing else may be said.
//
// Two sets of rules, by `engine`:
//   - 'vornkel', this engine's own: its exact features; a front end's move
//     read as it reads one (a pawn's step onto the last rank without a letter
//     is a queen's, "e8Q" a promotion); its answers to "hint", "bk" and "."
//     judged; every line that is no command it knows answered "Error
//     (unknown command): LINE"; a move that mates or stalemates followed by
//     its claim, word for word, and a "go" on the finished board answered
//     by a true claim again;
//   - 'any', another engine's: any features that end in "feature done=1";
//     moves in strict SAN or coordinates with their promotion piece; a
//     command it may not know answered or passed over in silence; after any
//     move, a result claim if it is true.
import { loadChess, movesNamedBy, parseSan } from './lib/common.mjs';
import { overOnTurn, playable, sixFields } from './lib/session.mjs';

const { Chess } = await loadChess();

// --- moves --------------------------------------------------------------------

export const COORDINATES = /^([a-h][1-8])([a-h][1-8])([qrbnQRBN]?)$/;

const withLetterO = (text) => text.replace(/^0-0(-0)?/, (castle) => castle.replaceAll('0', 'O'));

// "coordinates", "san" or null, by the form of the text alone.
export function notationOf(text) {
  if (COORDINATES.test(text)) return 'coordinates';
  if (parseSan(withLetterO(text))) return 'san';
  return null;
}

// Whether the word has the form of a move (not whether it is legal).
export function looksLikeMove(word) {
  if (COORDINATES.test(word)) return true;
  const bare = word.replace(/[+#!?]+$/, '');
  return (
    /^(O-O(-O)?|0-0(-0)?)$/.test(bare) ||
    /^[NBRQK]([a-h]|[1-8]|[a-h][1-8])?x?[a-h][1-8]$/.test(bare) ||
    /^([a-h]x)?[a-h][1-8](=?[QRBNqrbn])?$/.test(bare)
  );
}

// The one legal move of `game` (a chess.js game) that the text names, as
// programs write moves: coordinates with the promotion piece, or SAN with
// its capture mark and a true check sign ("+" on a check, a mate too, as
// some programs write it; "#" only on a mate). A chess.js verbose move, or
// null when it names none.
export function findMove(game, text) {
  const legal = game.moves({ verbose: true });
  const squares = /^([a-h][1-8])([a-h][1-8])([qrbn])?$/.exec(text);
  if (squares) {
    const [, from, to, promotion] = squares;
    const named = legal.filter((m) => m.from === from && m.to === to && (m.promotion ?? undefined) === promotion);
    return named.length === 1 ? named[0] : null;
  }
  const san = parseSan(withLetterO(text));
  if (!san) return null;
  const named = movesNamedBy(san, legal);
  if (named.length !== 1) return null;
  const move = named[0];
  const captures = move.flags.includes('c') || move.flags.includes('e');
  if (san.capture !== captures) return null;
  const sign = /[+#]$/.exec(move.san)?.[0] ?? '';
  if (san.sign === '+' && !sign) return null;
  if (san.sign === '#' && sign !== '#') return null;
  return move;
}

// The legal move that the text names as this engine reads a front end's
// move, or null: coordinates (a pawn's step onto the last rank without a
// letter is a queen's), or SAN as chess.js reads it, strictly unless it is a
// promotion without "=" (which the engine takes). `permissive` reads SAN as
// chess.js does at its most lenient (a front end's record, an engine's PV),
// past "!" and "?".
export function readMove(game, text, { permissive = false } = {}) {
  const coordinates = COORDINATES.exec(text);
  let move;
  if (coordinates) {
    const [, from, to, letter] = coordinates;
    move = { from, to };
    if (letter) move.promotion = letter.toLowerCase();
    else if (/^[a-h][18]$/.test(to) && game.get(from)?.type === 'p') move.promotion = 'q';
  } else if (permissive) {
    move = withLetterO(text).replace(/[!?]+$/, '');
  } else {
    move = withLetterO(text);
  }
  const strict = !coordinates && !permissive && (!/[a-h][18][QRBN]/.test(text) || text.includes('='));
  try {
    const played = game.move(move, { strict });
    game.undo();
    return played;
  } catch {
    return null;
  }
}

// --- the board as the protocol means it ----------------------------------------

// The game since "new" or "setboard", with the position before each move
// for "undo" and "remove".
export class CecpBoard {
  constructor() {
    this.game = new Chess();
    this.history = [];
  }

  fen() {
    return this.game.fen();
  }

  reset() {
    this.game.reset();
    this.history = [];
  }

  // Sets up the position when this engine would play from it; false (the
  // board as it was) when it would refuse it.
  setboard(fen) {
    if (!playable(fen)) return false;
    this.game.load(sixFields(fen));
    this.history = [];
    return true;
  }

  // Plays the chess.js move `move` (from readMove or findMove).
  play(move) {
    this.history.push(this.game.fen());
    this.game.move(move);
  }

  // Takes back `plies` moves; false when the game has fewer.
  takeBack(plies) {
    if (this.history.length < plies) return false;
    const fen = this.history[this.history.length - plies];
    this.history = this.history.slice(0, this.history.length - plies);
    this.game.load(fen);
    return true;
  }

  // "white" and "black": that side to move, without an en-passant square.
  setSide(colour) {
    if (this.game.turn() === colour) return;
    const fields = this.game.fen().split(' ');
    fields[1] = colour;
    fields[3] = '-';
    this.game.load(fields.join(' '));
  }

  // The result the position stands at by the rules alone (mate, stalemate,
  // no mating material, 50 moves, threefold), or null.
  standingResult() {
    if (this.game.isCheckmate()) return this.game.turn() === 'w' ? '0-1' : '1-0';
    if (this.game.isDraw() || this.game.isStalemate()) return '1/2-1/2';
    return null;
  }
}

const secondWord = (line) => line.trim().split(/\s+/)[1] ?? '';

// --- the two sets of rules ----------------------------------------------------

export const OWN_FEATURES = [
  'feature myname="VornkelEngine" san=1 usermove=1',
  'feature reuse=0 ping=1 setboard=1 analyze=1',
  'feature nps=0 memory=1',
  'feature option="OwnBook -check 1"',
  'feature option="Debug Log -check 1"',
  'feature option="Debug Log Folder -path "',
  'feature done=1',
];
// Commands this engine knows and leaves without an answer, by first word
// (and any line with "time" or "otim" in it, which it reads as a clock).
const OWN_SILENT = new Set(['xboard', 'random', 'hard', 'easy', 'computer', 'name', 'rating', 'draw', 'ics',
  'memory', 'cores', 'egtpath', 'option', 'nps', '?', 'variant', 'level', 'st', 'sd', 'accepted',
  'rejected', 'protover']);
// Commands this engine knows only as the whole line.
const OWN_WHOLE_LINES = new Set(['new', 'force', 'go', 'white', 'black', 'undo', 'remove', 'post',
  'nopost', 'analyze', 'exit', '.', 'hint', 'bk']);
const ANY_SILENT = new Set(
  ('xboard random hard easy computer name rating draw accepted rejected otim time level st sd ics memory ' +
    'cores egtpath option bk hint').split(' '),
);

const RULES = {
  vornkel: {
    own: true,
    keepsUnendedLines: false,
    thinking: /^\d+ -?\d+ \d+ \d+ \S+$/,
    // The word that names the command, or null when the line is no command
    // of that name (this engine reads some only as the whole line).
    commandName: (line, word) => (OWN_WHOLE_LINES.has(word) && line !== word ? null : word),
    silent: (line, word) => OWN_SILENT.has(word) || /time|otim/.test(line),
    // The move of a "usermove" line ('' for none), or null for another line.
    // (this engine reads any line that starts with "u" and holds "usermove"
    // as one).
    usermove: (line) => (line.startsWith('u') && line.includes('usermove') ? secondWord(line) : null),
    readFrontEndMove: (game, text) => readMove(game, text),
    readEngineMove: (game, text) => readMove(game, text),
  },
  any: {
    own: false,
    keepsUnendedLines: true,
    thinking: /^\d+ -?\d+ \d+ \d+( .*)?$/,
    commandName: (line, word) => word,
    silent: (line, word) => ANY_SILENT.has(word),
    usermove: (line) => {
      const [word, move] = line.trim().split(/\s+/);
      return word === 'usermove' ? move ?? '' : null;
    },
    readFrontEndMove: findMove,
    readEngineMove: findMove,
  },
};

export const ENGINE_RULES = Object.keys(RULES);

// --- the referee ----------------------------------------------------------------

class Fault extends Error {}

// The session's version from its opening: "protover N" right after "xboard"
// or in place of it.
function protoverVersion(line) {
  const match = /^protover\s+(-?\d+)/.exec(line ?? '');
  return match ? Number(match[1]) : null;
}

class Referee {
  constructor(sent, answered, options) {
    this.sent = sent;
    this.answered = answered;
    this.options = options;
    this.rules = RULES[options.engine];
    this.board = new CecpBoard();
    this.next = 0; // the engine's next line
    this.at = 0; // the front end's line being judged
    this.force = false;
    this.over = false;
    this.post = false;
    this.analysing = false;
    this.version = 1;
    this.sanOffered = false;
    this.sanRejected = false;
    this.counts = { front: 0, engine: 0 };
    this.unjudged = new Set();
  }

  fault(message) {
    const context = this.sent.slice(Math.max(0, this.at - 4), this.at + 1).map((line) => `  > ${line}`);
    const from = this.answered.slice(this.next, this.next + 8).map((line) => `  < ${line}`);
    throw new Fault(
      `${message}\nthe front end's lines up to there:\n${context.join('\n')}\n` +
        `the engine's lines from there:\n${from.join('\n') || '  (none)'}`,
    );
  }

  peek() {
    return this.answered[this.next];
  }

  // In analysis the engine sends thinking lines whenever the position has
  // changed, before whatever it says next.
  skipAnalysisLines() {
    while (this.analysing && this.rules.thinking.test(this.peek() ?? '')) ++this.next;
  }

  expectLine(text, why) {
    this.skipAnalysisLines();
    if (this.peek() !== text) this.fault(`expected "${text}" (${why}), got "${this.peek() ?? '(nothing)'}"`);
    ++this.next;
  }

  expectMatching(pattern, why) {
    this.skipAnalysisLines();
    const line = this.peek();
    if (!pattern.test(line ?? '')) this.fault(`expected ${why}, got "${line ?? '(nothing)'}"`);
    ++this.next;
    return line;
  }

  notationOut() {
    if (this.options.notation) return this.options.notation;
    return this.version >= 2 && this.sanOffered && !this.sanRejected ? 'san' : 'coordinates';
  }

  // --- the opening and the features ---

  readFeatures() {
    this.version = 2;
    if (this.rules.own) {
      OWN_FEATURES.forEach((line, index) => this.expectLine(line, `feature line ${index + 1}`));
      this.sanOffered = true;
      return;
    }
    let done = false;
    while (/^feature /.test(this.peek() ?? '') && !done) {
      if (/ san=1( |$)/.test(this.peek())) this.sanOffered = true;
      done = this.answered[this.next++] === 'feature done=1';
    }
    if (!done) this.fault('the engine answered "protover" without "feature done=1" after its features');
  }

  // Returns the index of the first line to obey as a command, or null when
  // the session never began.
  readOpening() {
    const { sent } = this;
    let i = 0;
    while (i < sent.length && sent[i] !== 'xboard' && protoverVersion(sent[i]) === null) ++i;
    if (i < sent.length && sent[i] === 'xboard') ++i;
    if (i === sent.length) return null;
    const version = protoverVersion(sent[i]);
    if (version !== null) {
      this.at = i;
      if (version >= 2) this.readFeatures();
      ++i;
    }
    const wanted = this.options.protocol;
    if (wanted && this.version !== wanted)
      this.fault(`the session is one of protocol version ${this.version}, not ${wanted}`);
    return i;
  }

  // --- moves ---

  engineTurn() {
    while (this.post && this.rules.thinking.test(this.peek() ?? '')) ++this.next;
    const line = this.peek();
    if (line === undefined) {
      if (this.options.cut && this.at === this.sent.length - 1) return;
      this.fault(`the engine was to move in ${this.board.fen()} and said nothing`);
    }
    ++this.next;
    const { game } = this.board;
    const wrongEnding = overOnTurn(game, line);
    if (wrongEnding !== null) {
      if (wrongEnding) this.fault(wrongEnding);
      this.over = true;
      return;
    }
    const colour = game.turn() === 'w' ? 'WHITE' : 'BLACK';
    const move = /^move (\S+)$/.exec(line);
    if (!move) this.fault(`the engine was to move as ${colour} in ${game.fen()} and said "${line}"`);
    const notation = this.notationOut();
    const form = notationOf(move[1]);
    if (form && form !== notation)
      this.fault(`engine move ${move[1]} is not in ${notation}, which this session asks for`);
    const played = this.rules.readEngineMove(game, move[1]);
    if (!played) this.fault(`illegal engine move ${move[1]} in ${game.fen()}`);
    this.board.play(played);
    ++this.counts.engine;
    this.afterMove();
  }

  // After a move that ends the game: this engine claims a mate or a
  // stalemate word for word; another engine may claim the result, truly.
  afterMove() {
    const { game } = this.board;
    if (this.rules.own) {
      const mate = game.turn() === 'b' ? '1-0 {White mates}' : '0-1 {Black mates}';
      if (game.isCheckmate()) this.expectLine(mate, 'the mate claimed');
      else if (game.isStalemate()) this.expectLine('1/2-1/2 {Stalemate}', 'the stalemate claimed');
      else return;
      this.over = true;
      return;
    }
    const claim = /^(1-0|0-1|1\/2-1\/2) \{[^}]*\}$/.exec(this.peek() ?? '');
    if (!claim) return;
    const result = this.board.standingResult();
    if (claim[1] !== result)
      this.fault(
        `the engine claimed ${claim[1]} in ${game.fen()}, where the game stands at ${result ?? 'no result'}`,
      );
    ++this.next;
    this.over = true;
  }

  // A move asked for after the game's end, on a board without a legal move:
  // this engine says again that the game is over, truly (its resignation or
  // claim, or the result its own move gave). With a move left (a "result"
  // line ended the game) it says nothing.
  expectGameEndAgain() {
    const { game } = this.board;
    if (game.moves().length > 0) return;
    this.skipAnalysisLines();
    const line = this.peek();
    const mate = game.turn() === 'b' ? '1-0 {White mates}' : '0-1 {Black mates}';
    if ((line === mate && game.isCheckmate()) || overOnTurn(game, line) === '') {
      ++this.next;
      return;
    }
    this.fault(`expected the game's end again in ${game.fen()}, got "${line ?? '(nothing)'}"`);
  }

  frontEndMove(text) {
    const played = this.rules.readFrontEndMove(this.board.game, text);
    if (!played) {
      this.expectLine(`Illegal move: ${text}`, `${text} is not legal in ${this.board.fen()}`);
      return;
    }
    this.board.play(played);
    ++this.counts.front;
    if (!this.rules.own) this.afterMove();
    if (!this.force && !this.over && !this.analysing) this.engineTurn();
  }

  // --- this engine's answers ---

  // "Hint: MOVE", legal for the side on move (none without a legal move).
  expectLegalHint() {
    const { game } = this.board;
    if (game.moves().length === 0) return;
    const move = this.expectMatching(/^Hint: \S+$/, 'a hint').slice('Hint: '.length);
    if (!readMove(game, move)) this.fault(`the hint ${move} is not legal in ${game.fen()}`);
  }

  // The book's moves, "  MOVE" each and legal, or its word that it has none,
  // then a blank line.
  expectBookLines() {
    this.skipAnalysisLines();
    const { game } = this.board;
    if (this.peek() === ' no book move for this position') ++this.next;
    while (/^  \S+$/.test(this.peek() ?? '')) {
      const move = this.peek().trim();
      if (!readMove(game, move)) this.fault(`the book move ${move} is not legal in ${game.fen()}`);
      ++this.next;
    }
    this.expectLine('', 'the blank line after the book moves');
  }

  // The answers to ".", "hint" and "bk" are this engine's to judge; another
  // engine's are passed over like any command this referee does not know.
  ownAnswer(line, judge) {
    if (this.rules.own) judge();
    else this.unknownCommand(line);
  }

  unknownCommand(line) {
    if (this.rules.own) {
      this.expectLine(`Error (unknown command): ${line}`, 'a line that is no command');
      return;
    }
    this.unjudged.add(line.split(/\s/)[0]);
    if (this.peek() === `Error (unknown command): ${line}`) ++this.next;
  }

  // --- the commands ---

  command(line) {
    const word = line.split(/\s/)[0];
    const usermove = this.rules.usermove(line);
    if (usermove !== null) {
      if (usermove !== '' || !this.rules.own) this.frontEndMove(usermove);
      return;
    }
    const handler = COMMANDS[this.rules.commandName(line, word)];
    if (handler) handler(this, line, word);
    else if (this.rules.silent(line, word)) return;
    else if (looksLikeMove(word)) this.frontEndMove(word);
    else if (line.trim() !== '') this.unknownCommand(line);
  }

  judge() {
    const first = this.readOpening();
    if (first === null) {
      if (this.answered.length) this.fault('the engine spoke before the session began');
      return 'the session never began, and the engine said nothing';
    }
    for (this.at = first; this.at < this.sent.length; ++this.at) {
      if (this.sent[this.at] === 'quit') break;
      this.command(this.sent[this.at]);
    }
    this.skipAnalysisLines();
    // Another engine's session may have been cut while it thought.
    while (!this.rules.own && this.post && this.rules.thinking.test(this.peek() ?? '')) ++this.next;
    if (this.next < this.answered.length) this.fault(`the engine said more than it was asked: "${this.peek()}"`);
    return this.summary();
  }

  summary() {
    const lines = [`front end sent: ${commandCounts(this.sent)}`];
    if (this.unjudged.size) lines.push(`commands this referee does not judge: ${[...this.unjudged].join(' ')}`);
    const notation = this.notationOut() === 'san' ? 'SAN' : 'coordinates';
    lines.push(
      `session right (protocol version ${this.version}, moves in ${notation}): ` +
        `${this.counts.front} front-end moves, ${this.counts.engine} engine moves, ` +
        `${this.board.history.length} moves since the last new game, ` +
        `game ${this.board.standingResult() ?? 'going on'}, position ${this.board.fen()}`,
    );
    return lines.join('\n');
  }
}

// The commands the referee follows, by the word that names them.
const COMMANDS = {
  force: (r) => {
    r.force = true;
  },
  white: (r) => r.board.setSide('w'),
  black: (r) => r.board.setSide('b'),
  new: (r) => {
    r.board.reset();
    r.force = r.over = false;
  },
  go: (r) => {
    if (r.over && r.rules.own) r.expectGameEndAgain();
    if (r.over) return;
    r.force = false;
    r.engineTurn();
  },
  undo: (r) => r.board.takeBack(1),
  remove: (r) => r.board.takeBack(2),
  analyze: (r) => {
    r.analysing = true;
  },
  exit: (r) => {
    r.skipAnalysisLines();
    r.analysing = false;
  },
  '.': (r, line) =>
    r.ownAnswer(line, () => {
      if (r.analysing) r.expectMatching(/^stat01: \d+ \d+ \d+ \d+ \d+$/, 'the progress of the analysis');
    }),
  hint: (r, line) =>
    r.ownAnswer(line, () => {
      if (!r.analysing) r.expectLegalHint();
    }),
  bk: (r, line) => r.ownAnswer(line, () => r.expectBookLines()),
  post: (r) => {
    r.post = true;
  },
  nopost: (r) => {
    r.post = false;
  },
  setboard: (r, line) => {
    const fen = line.trim().slice('setboard'.length).trim();
    if (r.board.setboard(fen)) return;
    r.expectLine(`Error (illegal position): ${line}`, `refused ${fen}`);
  },
  ping: (r, line) => {
    const argument = line.slice('ping'.length).trim();
    r.expectLine(argument ? `pong ${argument}` : 'pong', 'the answer to a ping');
  },
  result: (r) => {
    r.over = true;
  },
  protover: (r, line) => {
    if (protoverVersion(line) >= 2) r.readFeatures();
  },
  accepted: (r, line, word) => {
    if (secondWord(line) === 'san') r.sanRejected = word === 'rejected';
  },
};
COMMANDS.rejected = COMMANDS.accepted;

// What the front end sent: each command word and how often, the move lines
// counted apart (bare and after "usermove"), with the first of each.
function commandCounts(sent) {
  const tally = new Map();
  for (const line of sent) {
    const [word, second] = line.trim().split(/\s+/);
    let key = word;
    if (word === 'usermove') key = `usermove MOVE (first: usermove ${second})`;
    else if (looksLikeMove(word)) key = `bare MOVE (first: ${word})`;
    for (const [known] of tally) if (known.split(' (')[0] === key.split(' (')[0]) key = known;
    tally.set(key, (tally.get(key) ?? 0) + 1);
  }
  return [...tally].map(([key, count]) => `${key} x${count}`).join(', ');
}

// Judges a session: `sent`, the front end's lines, and `answered`, the
// engine's. Options: engine 'vornkel' or 'any' (the rules above); protocol
// 1 or 2, the version the session must be (else whatever it opens with);
// notation 'san' or 'coordinates', the one the engine must move in (else
// the one the session agreed); cut, the session was ended from outside, so
// the engine's last turn may have no answer yet. Returns { right, report }:
// what is wrong, or what the session held.
export function refereeSession(sent, answered, options = {}) {
  const referee = new Referee(sent, answered, { engine: 'vornkel', ...options });
  try {
    return { right: true, report: referee.judge() };
  } catch (error) {
    if (error instanceof Fault) return { right: false, report: error.message };
    throw error;
  }
}

// Whether the rules of `engine` keep a session's unended last line (a
// session cut from outside may end with one).
export const keepsUnendedLines = (engine) => RULES[engine].keepsUnendedLines;
