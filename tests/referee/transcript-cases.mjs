#!/usr/bin/env node
// The CECP referee (transcript.mjs, cecp.mjs) on tables of made-up
// sessions, right and wrong, by the rules for any engine and by this
// engine's own: each must get its verdict, and a wrong one must be refused
// for its own reason.
//
//   node transcript-cases.mjs
//
// Exit status: 0 every case got its verdict, 1 some did not.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { OWN_FEATURES } from './cecp.mjs';
import { caseTally } from './lib/cases.mjs';

const REFEREE = join(dirname(fileURLToPath(import.meta.url)), 'transcript.mjs');

// sent: the front end's lines; answered: the engine's; right: the verdict;
// reason: a piece of the referee's words on a wrong session; flags: more
// options. By the rules for any engine (--engine any):
const ANY_ENGINE_CASES = [
  {
    name: 'version 1 as gnome-chess plays it, the engine black',
    sent: ['xboard', 'random', 'force', 'e2e4', 'go', 'force', 'd2d4', 'go'],
    answered: ['move e7e5', 'move e5d4'],
    right: true,
  },
  {
    name: 'version 1, the engine white, castling as the king\'s move',
    sent: ['xboard', 'random', 'go', 'force', 'b8c6', 'go', 'force', 'g8f6', 'go', 'force', 'e7e6', 'go'],
    answered: ['move e2e4', 'move g1f3', 'move f1c4', 'move e1g1'],
    right: true,
  },
  {
    name: 'castling as the king taking its rook',
    sent: ['xboard', 'random', 'go', 'force', 'b8c6', 'go', 'force', 'g8f6', 'go', 'force', 'e7e6', 'go'],
    answered: ['move e2e4', 'move g1f3', 'move f1c4', 'move e1h1'],
    right: false,
    reason: 'illegal engine move e1h1',
  },
  {
    name: 'an illegal engine move',
    sent: ['xboard', 'random', 'go'],
    answered: ['move e2e5'],
    right: false,
    reason: 'illegal engine move e2e5',
  },
  {
    name: 'SAN where version 1 asks for coordinates',
    sent: ['xboard', 'random', 'go'],
    answered: ['move e4'],
    right: false,
    reason: 'not in coordinates',
  },
  {
    name: 'version 2: SAN, and after "rejected san" coordinates',
    sent: ['xboard', 'protover 2', 'new', 'usermove e4', 'rejected san', 'usermove d2d4'],
    answered: ['feature myname="X" san=1', 'feature done=1', 'move e5', 'move e5d4'],
    right: true,
  },
  {
    name: 'coordinates in a version-2 session that reads SAN',
    sent: ['xboard', 'protover 2', 'new', 'usermove e4'],
    answered: ['feature san=1', 'feature done=1', 'move e7e5'],
    right: false,
    reason: 'not in san',
  },
  {
    name: 'version 2 with an engine that did not ask for SAN: coordinates',
    sent: ['xboard', 'protover 2', 'new', 'e2e4'],
    answered: ['feature myname="Other" done=0', 'feature done=1', 'move e7e5'],
    right: true,
  },
  {
    name: 'protover without "feature done=1"',
    sent: ['xboard', 'protover 2', 'new', 'usermove e4'],
    answered: ['feature myname="X"', 'move e5'],
    right: false,
    reason: 'without "feature done=1"',
  },
  {
    name: 'a promotion with its piece, bare SAN from the front end',
    sent: ['xboard', 'random', 'force', 'new', 'setboard 8/4P1k1/8/8/8/8/6K1/8 w - - 0 1', 'go', 'force', 'Kh6', 'go'],
    answered: ['move e7e8q', 'move e8e6'],
    right: true,
  },
  {
    name: 'a promotion without its piece',
    sent: ['xboard', 'random', 'setboard 8/4P1k1/8/8/8/8/6K1/8 w - - 0 1', 'go'],
    answered: ['move e7e8'],
    right: false,
    reason: 'illegal engine move e7e8',
  },
  {
    name: 'an illegal front-end move answered',
    sent: ['xboard', 'random', 'force', 'e2e5', 'e2e4', 'go'],
    answered: ['Illegal move: e2e5', 'move e7e5'],
    right: true,
  },
  {
    name: 'an illegal front-end move taken',
    sent: ['xboard', 'random', 'e2e5'],
    answered: ['move e7e5'],
    right: false,
    reason: 'expected "Illegal move: e2e5"',
  },
  {
    name: 'a move while in force mode',
    sent: ['xboard', 'random', 'force', 'e2e4'],
    answered: ['move e7e5'],
    right: false,
    reason: 'said more than it was asked',
  },
  {
    name: 'silence where it was to move',
    sent: ['xboard', 'random', 'go'],
    answered: [],
    right: false,
    reason: 'said nothing',
  },
  {
    name: 'a session cut while the engine thought',
    sent: ['xboard', 'random', 'go', 'force', 'e7e5', 'go'],
    answered: ['move e2e4'],
    right: true,
    flags: ['--cut'],
  },
  {
    name: 'an answer to a command it knows and ignores',
    sent: ['xboard', 'random', 'go'],
    answered: ['Error (unknown command): random', 'move e2e4'],
    right: false,
    reason: 'was to move as WHITE',
  },
  {
    name: 'an unknown command answered, ping answered',
    sent: ['xboard', 'random', 'frobnicate 3', 'ping 7', 'go'],
    answered: ['Error (unknown command): frobnicate 3', 'pong 7', 'move d2d4'],
    right: true,
  },
  {
    name: 'a wrong pong',
    sent: ['xboard', 'ping 7'],
    answered: ['pong 8'],
    right: false,
    reason: 'expected "pong 7"',
  },
  {
    name: 'a true claim of mate after its move',
    sent: ['xboard', 'random', 'force', 'f2f3', 'go', 'force', 'g2g4', 'go'],
    answered: ['move e7e5', 'move d8h4', '0-1 {Black mates}'],
    right: true,
  },
  {
    name: 'a false claim of mate',
    sent: ['xboard', 'random', 'force', 'f2f3', 'go'],
    answered: ['move e7e5', '0-1 {Black mates}'],
    right: false,
    reason: 'claimed 0-1',
  },
  {
    name: 'resigning where it is not mate',
    sent: ['xboard', 'random', 'go'],
    answered: ['0-1 {WHITE resigns}'],
    right: false,
    reason: 'not mate',
  },
  {
    name: 'thinking lines only after post',
    sent: ['xboard', 'random', 'post', 'go', 'force', 'e7e5', 'nopost', 'go'],
    answered: ['4 20 1 355 e2e4 e7e5', 'move e2e4', '4 20 1 355 g1f3', 'move g1f3'],
    right: false,
    reason: 'said "4 20 1 355 g1f3"',
  },
  {
    name: 'eboard: features unanswered, bare coordinates in, SAN out',
    sent: ['xboard', 'protover 2', 'nopost', 'hard', 'new', 'e2e4', 'g1f3'],
    answered: ['feature myname="X" san=1 usermove=1', 'feature done=1', 'move e5', 'move Nc6'],
    right: true,
  },
  {
    name: 'a mate in SAN marked "+", as a check',
    sent: ['xboard', 'protover 2', 'nopost', 'hard', 'new', 'f2f3', 'g2g4'],
    answered: ['feature san=1', 'feature done=1', 'move e5', 'move Qh4+'],
    right: true,
  },
  {
    name: 'a check in SAN marked "#"',
    sent: ['xboard', 'protover 2', 'new', 'e2e4', 'f1c4', 'c4f7'],
    answered: ['feature san=1', 'feature done=1', 'move e5', 'move d6', 'move Kxf7#'],
    right: false,
    reason: 'illegal engine move Kxf7#',
  },
  {
    name: 'chatter passed over when asked to',
    sent: ['xboard', 'random', 'go'],
    answered: ['tellics say hello', '# thinking', 'move e2e4'],
    right: true,
    flags: ['--ignore', '^(#|tellics )'],
  },
  {
    name: 'a version-1 session where version 2 is asked for',
    sent: ['xboard', 'random', 'go'],
    answered: ['move e2e4'],
    right: false,
    reason: 'protocol version 1, not 2',
    flags: ['--protocol', '2'],
  },
  {
    name: 'coordinates where SAN is asked for',
    sent: ['xboard', 'random', 'go'],
    answered: ['move e2e4'],
    right: false,
    reason: 'not in san',
    flags: ['--notation', 'san'],
  },
  {
    name: 'a bare promotion from the front end, no move for another engine',
    sent: ['xboard', 'random', 'force', 'setboard 8/4P1k1/8/8/8/8/6K1/8 w - - 0 1', 'e7e8', 'go'],
    answered: ['move g7f6'],
    right: false,
    reason: 'expected "Illegal move: e7e8"',
  },
];

const OWN_OPENING = ['xboard', 'protover 2', 'new'];

// By this engine's own rules (the default, as the protocol tests run it).
const OWN_ENGINE_CASES = [
  {
    name: 'its features, SAN both ways, a ping, an unknown command answered',
    sent: [...OWN_OPENING, 'usermove e4', 'frobnicate 3', 'ping 1', 'usermove Nf3'],
    answered: [...OWN_FEATURES, 'move e5', 'Error (unknown command): frobnicate 3', 'pong 1', 'move Nc6'],
    right: true,
  },
  {
    name: 'features other than its own',
    sent: ['xboard', 'protover 2'],
    answered: ['feature myname="X" san=1', 'feature done=1'],
    right: false,
    reason: 'feature line 1',
  },
  {
    name: 'an unknown command passed over',
    sent: [...OWN_OPENING, 'frobnicate 3', 'ping 1'],
    answered: [...OWN_FEATURES, 'pong 1'],
    right: false,
    reason: 'expected "Error (unknown command): frobnicate 3"',
  },
  {
    name: 'a bare promotion from the front end read as a queen\'s',
    sent: ['xboard', 'random', 'force', 'setboard 8/4P1k1/8/8/8/8/6K1/8 w - - 0 1', 'e7e8', 'go'],
    answered: ['move g7f6'],
    right: true,
  },
  {
    name: 'its mate claimed word for word',
    sent: [...OWN_OPENING, 'usermove f3', 'usermove g4'],
    answered: [...OWN_FEATURES, 'move e5', 'move Qh4#', '0-1 {Black mates}'],
    right: true,
  },
  {
    name: 'its mate not claimed',
    sent: [...OWN_OPENING, 'usermove f3', 'usermove g4'],
    answered: [...OWN_FEATURES, 'move e5', 'move Qh4#'],
    right: false,
    reason: 'expected "0-1 {Black mates}"',
  },
  {
    name: 'a refused position without its error line',
    sent: [...OWN_OPENING, 'setboard 8/8/8/8/8/8/8/8 w - - 0 1', 'ping 1'],
    answered: [...OWN_FEATURES, 'pong 1'],
    right: false,
    reason: 'expected "Error (illegal position): setboard',
  },
  {
    name: 'a refused position with a dialog',
    sent: [...OWN_OPENING, 'setboard 8/8/8/8/8/8/8/8 w - - 0 1'],
    answered: [...OWN_FEATURES, 'tellusererror Illegal position', 'Error (illegal position): setboard 8/8/8/8/8/8/8/8 w - - 0 1'],
    right: false,
    reason: 'expected "Error (illegal position): setboard',
  },
  {
    name: 'its mate said again when asked to move on the finished board',
    sent: [...OWN_OPENING, 'usermove f3', 'usermove g4', 'force', 'go', 'ping 1'],
    answered: [...OWN_FEATURES, 'move e5', 'move Qh4#', '0-1 {Black mates}', '0-1 {Black mates}', 'pong 1'],
    right: true,
  },
  {
    name: 'its resignation said again when asked to move once more',
    sent: ['xboard', 'random', 'force', 'f2f3', 'e7e5', 'g2g4', 'd8h4', 'go', 'go'],
    answered: ['0-1 {WHITE resigns}', '0-1 {WHITE resigns}'],
    right: true,
  },
  {
    name: 'silence when asked to move on the finished board',
    sent: [...OWN_OPENING, 'usermove f3', 'usermove g4', 'go', 'ping 1'],
    answered: [...OWN_FEATURES, 'move e5', 'move Qh4#', '0-1 {Black mates}', 'pong 1'],
    right: false,
    reason: 'expected the game\'s end again',
  },
  {
    name: 'a false end said on the finished board',
    sent: [...OWN_OPENING, 'usermove f3', 'usermove g4', 'go'],
    answered: [...OWN_FEATURES, 'move e5', 'move Qh4#', '0-1 {Black mates}', '1/2-1/2 {Stalemate}'],
    right: false,
    reason: 'expected the game\'s end again',
  },
  {
    name: 'nothing to say on a go after a result with moves left',
    sent: [...OWN_OPENING, 'usermove e4', 'result 1-0', 'go', 'ping 1'],
    answered: [...OWN_FEATURES, 'move e5', 'pong 1'],
    right: true,
  },
  {
    name: 'a legal hint, book moves and their blank line',
    sent: [...OWN_OPENING, 'hint', 'bk'],
    answered: [...OWN_FEATURES, 'Hint: e4', '  e4', '  d4', ''],
    right: true,
  },
  {
    name: 'an illegal hint',
    sent: [...OWN_OPENING, 'hint'],
    answered: [...OWN_FEATURES, 'Hint: e5'],
    right: false,
    reason: 'the hint e5 is not legal',
  },
  {
    name: 'book moves without their blank line',
    sent: [...OWN_OPENING, 'bk'],
    answered: [...OWN_FEATURES, '  e4', '  d4'],
    right: false,
    reason: 'the blank line after the book moves',
  },
  {
    name: 'analysis: thinking lines, its progress on ".", no move after a move',
    sent: [...OWN_OPENING, 'post', 'analyze', 'usermove e4', '.', 'exit'],
    answered: [...OWN_FEATURES, '1 20 0 10 e4', '1 -20 0 10 e5', 'stat01: 1 10 1 20 20'],
    right: true,
  },
  {
    name: 'analysis: "." unanswered',
    sent: [...OWN_OPENING, 'post', 'analyze', '.', 'exit'],
    answered: [...OWN_FEATURES, '1 20 0 10 e4'],
    right: false,
    reason: 'the progress of the analysis',
  },
];

const CASES = [
  ...ANY_ENGINE_CASES.map((testCase) => ({ ...testCase, flags: ['--engine', 'any', ...(testCase.flags ?? [])] })),
  ...OWN_ENGINE_CASES.map((testCase) => ({ ...testCase, name: `own rules: ${testCase.name}` })),
];

const folder = mkdtempSync(join(tmpdir(), 'transcript-cases-'));
const tally = caseTally();
for (const [index, { name, sent, answered, right, reason, flags = [] }] of CASES.entries()) {
  const input = join(folder, `${index}.sent`);
  const output = join(folder, `${index}.answered`);
  writeFileSync(input, sent.map((line) => `${line}\n`).join(''));
  writeFileSync(output, answered.map((line) => `${line}\n`).join(''));
  const run = spawnSync('node', [REFEREE, '--input', input, '--output', output, ...flags], { encoding: 'utf8' });
  const said = `${run.stdout}${run.stderr}`;
  let verdict = null;
  if (run.status !== (right ? 0 : 1)) verdict = `exit status ${run.status}, not ${right ? 0 : 1}`;
  else if (reason && !said.toLowerCase().includes(reason.toLowerCase())) verdict = `refused, but not for "${reason}"`;
  tally.record(name, verdict, said);
}
rmSync(folder, { recursive: true, force: true });
tally.finish();
