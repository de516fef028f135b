#!/usr/bin/env node
// The judge of the front ends' analysis sessions (analysis-check.mjs) on a
// table of made-up records, right and wrong, in each front end's own form:
// xboard's debug file, scid's engine log, pychess's hints, and the OCR text
// of their windows, pychess's with the engine's own transcript or without
// it. Each must get its verdict, and a wrong one must be
// refused for its own reason.
//
//   node analysis-check-cases.mjs
//
// Exit status: 0 every case got its verdict, 1 some did not.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { caseTally } from '../referee/lib/cases.mjs';

const CHECK = join(dirname(fileURLToPath(import.meta.url)), 'analysis-check.mjs');

// xboard's debug lines: "> LINE" was sent to the engine, "< LINE" came from
// it; anything else is copied as it is.
function xboardDebug(lines) {
  return lines.map((line, index) => {
    const time = 100 + 10 * index;
    if (line.startsWith('> ')) return `${time} >first : ${line.slice(2)}`;
    if (line.startsWith('< ')) return `${time} <first : ${line.slice(2)}`;
    return line;
  });
}

function scidLog(lines) {
  return ['Scid-Engine communication log file', 'Engine: Test', ''].concat(
    lines.map((line) => (line.startsWith('> ') ? `Scid  : ${line.slice(2)}` : `Engine: ${line.slice(2)}`)));
}

const AFTER_E4 = 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1';
const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const MATE_IN_ONE = '6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1';
const XBOARD_OPENING = ['> xboard', 'protover 2', '< feature analyze=1 done=1', '> new', '> force'];

// format: xboard, scid or hints; lines: the record; ocr: the window's text;
// right: the verdict; reason: a piece of the judge's words on a wrong one.
const CASES = [
  {
    name: 'xboard: analyse, a move in pieces, an undo, each answered',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> analyze', '< 4 12 1 300 e4', '< 5 10 2 900 d4',
      '120 >first : usermove 120 >first : e4', '< 4 -5 1 400 e5', '> undo', '< 4 12 1 300 Nf3'],
    flags: ['--min-positions', '3'],
    right: true,
  },
  {
    name: 'xboard: the second line of one write ("xboard\\nprotover 2") carries no prefix',
    format: 'xboard',
    lines: ['> xboard', 'protover 2', '> new', '> force', '> e2e4', '> analyze', '< 4 12 1 300 e5'],
    right: true,
  },
  {
    name: 'xboard: a line still about the position before the move',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> analyze', '> usermove e4', '< 4 12 1 300 Nf3', '< 4 -3 1 300 c5'],
    flags: ['--min-positions', '2'],
    right: true,
  },
  {
    name: 'xboard: a line that goes back to an older position',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> analyze', '> usermove e4', '< 4 -3 1 300 c5', '< 4 12 1 300 Nf3'],
    right: false,
    reason: 'Nf3 is legal in none',
  },
  {
    name: 'xboard: a move for the wrong side',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> usermove e4', '> analyze', '< 4 12 1 300 d4'],
    right: false,
    reason: 'd4 is legal in none',
  },
  {
    name: 'xboard: the engine moves while it analyses',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> analyze', '< 4 12 1 300 e4', '< move e4'],
    right: false,
    reason: 'moved while it analysed',
  },
  {
    name: 'xboard: analysis of a position set up after exit',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> analyze', '< 4 12 1 300 e4', '> exit', '> usermove e4', '< 4 -3 1 300 c5'],
    right: false,
    reason: 'analysed after "exit"',
  },
  {
    name: 'xboard: no line about the last position',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> analyze', '< 4 12 1 300 e4', '> usermove e4'],
    right: false,
    reason: 'no thinking line about the last position',
  },
  {
    name: 'xboard: too few positions answered',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> analyze', '< 4 12 1 300 e4'],
    flags: ['--min-positions', '2'],
    right: false,
    reason: 'fewer than 2',
  },
  {
    name: 'xboard: never analyze',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> usermove e4'],
    right: false,
    reason: 'never sent "analyze"',
  },
  {
    name: 'xboard: thinking lines before analyze',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> usermove e4', '< 4 12 1 300 e5', '> analyze', '< 4 12 1 300 e5'],
    right: false,
    reason: 'before "analyze"',
  },
  {
    name: 'xboard: a refused setboard leaves the board as it was',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> setboard 8/8/8/8/8/8/8/8 w - - 0 1', '> analyze', '< 4 12 1 300 e4'],
    right: true,
  },
  {
    name: 'xboard: the window shows the last line (depth, score, nodes)',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> analyze', '< 4 12 1 300 e4', '< 5 -41 2 98259 d4'],
    ocr: 'dep score nodes time (not shown: tbhits knps seldep)\n5 -0.41 98259 0:00.02 d4\n4 +0.12 300 0:00.01 e4\n',
    style: 'xboard',
    right: true,
  },
  {
    name: 'xboard: the window shows another score',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> analyze', '< 5 -41 2 98259 d4'],
    ocr: 'dep score nodes time\n5 +0.41 98259 0:00.02 d4\n',
    style: 'xboard',
    right: false,
    reason: 'shows none of the engine\'s lines',
  },
  {
    name: 'xboard: OCR read nothing',
    format: 'xboard',
    lines: [...XBOARD_OPENING, '> analyze', '< 5 -41 2 98259 d4'],
    ocr: '~~ ,, ..\n',
    style: 'xboard',
    exit: 3,
  },
  {
    name: 'scid: setboard and analyze for each position',
    format: 'scid',
    lines: ['> xboard', '> protover 2', '< feature setboard=1 analyze=1', `> setboard ${START}`, '> analyze',
      '< 4 249 1 3077 e3', '< 5 -123 3 45634 g3', '> exit', '> force', `> setboard ${AFTER_E4}`, '> analyze',
      '< 5 294 0 48823 g6'],
    ocr: 'Depth: 5 Nodes: 48K (3586 kn/s)\nScore: -2.94 Time: 0.00 seconds\ng6\n',
    style: 'scid',
    flags: ['--min-positions', '2'],
    right: true,
  },
  {
    name: 'scid without analysis offered: "go" and a move',
    format: 'scid',
    lines: ['> xboard', '> protover 2', '< feature analyze=0', '> force', '> post', '> go', '< move e4'],
    right: false,
    reason: 'never sent "analyze"; the engine played "move e4"',
  },
  {
    name: 'scid: the pane shows the score for the wrong side',
    format: 'scid',
    lines: [`> setboard ${AFTER_E4}`, '> analyze', '< 5 294 0 48823 g6'],
    ocr: 'Depth: 5 Nodes: 48K\nScore: +2.94 Time: 0.00 seconds\ng6\n',
    style: 'scid',
    right: false,
    reason: 'shows none of the engine\'s lines',
  },
  {
    name: 'scid: a line about the position before setboard',
    format: 'scid',
    lines: [`> setboard ${START}`, '> analyze', `> setboard ${AFTER_E4}`, '< 5 10 0 100 d4', '< 5 20 0 100 d5'],
    right: true,
  },
  {
    name: 'hints: every position hinted, the mate found',
    format: 'hints',
    lines: [{ analyze: 1 },
      { label: 'the start', fen: START, hints: [{ fen: START, pv: ['e4'], score: 20, depth: '5', shown: '+0.20/5 e4' }] },
      { label: 'mate', fen: MATE_IN_ONE,
        hints: [{ fen: MATE_IN_ONE, pv: ['Rd8+'], score: 100001, depth: '5', shown: 'Mate Rd8#' }] }],
    right: true,
  },
  {
    name: 'hints: the mate missed',
    format: 'hints',
    lines: [{ analyze: 1 },
      { label: 'mate', fen: MATE_IN_ONE, hints: [{ fen: MATE_IN_ONE, pv: ['h3'], score: 5, depth: '5', shown: '+0.05/5 h3' }] }],
    right: false,
    reason: 'not the mate Rd8#',
  },
  {
    name: 'hints: no analysis offered',
    format: 'hints',
    lines: [{ analyze: 0 }],
    right: false,
    reason: 'feature analyze=0',
  },
  {
    name: 'hints: a position without a hint',
    format: 'hints',
    lines: [{ analyze: 1 }, { label: 'the start', fen: START, hints: [] }],
    right: false,
    reason: 'no hint for the start',
  },
  {
    name: 'hints: an illegal hint',
    format: 'hints',
    lines: [{ analyze: 1 },
      { label: 'after e4', fen: AFTER_E4, hints: [{ fen: AFTER_E4, pv: ['e4'], score: 0, depth: '5', shown: null }] }],
    right: false,
    reason: 'no legal move',
  },
  {
    name: 'hints: a hint that the hint panel drops',
    format: 'hints',
    lines: [{ analyze: 1 },
      { label: 'the start', fen: START, hints: [{ fen: START, pv: ['e4', 'e4'], score: 0, depth: '5', shown: null }] }],
    right: false,
    reason: 'hint panel drops',
  },
  {
    name: 'hints: the mate missed by pychess, sent by the engine',
    format: 'hints',
    lines: [{ analyze: 1 },
      { label: 'mate', fen: MATE_IN_ONE, hints: [{ fen: MATE_IN_ONE, pv: ['h3'], score: 5, depth: '5', shown: '+0.05/5 h3' }] }],
    engineOutput: ['feature analyze=1 done=1', '4 5 0 300 h3', '5 100001 0 900 Rd8'],
    exit: 3,
    reason: 'theirs: the hint for mate is h3, not the mate Rd8#',
  },
  {
    name: 'hints: the mate missed by the engine too',
    format: 'hints',
    lines: [{ analyze: 1 },
      { label: 'mate', fen: MATE_IN_ONE, hints: [{ fen: MATE_IN_ONE, pv: ['h3'], score: 5, depth: '5', shown: '+0.05/5 h3' }] }],
    engineOutput: ['feature analyze=1 done=1', '4 5 0 300 h3'],
    right: false,
    reason: 'not the mate Rd8#',
  },
  {
    name: 'hints: a position pychess got no hint for, answered by the engine',
    format: 'hints',
    lines: [{ analyze: 1 }, { label: 'the start', fen: START, hints: [] }],
    engineOutput: ['feature analyze=1 done=1', '4 20 0 300 e4'],
    exit: 3,
    reason: 'theirs: no hint for the start',
  },
  {
    name: 'hints: a position without a hint, unanswered in the transcript',
    format: 'hints',
    lines: [{ analyze: 1 }, { label: 'the start', fen: START, hints: [] }],
    engineOutput: ['feature analyze=1 done=1', '4 -20 0 300 e5'],
    right: false,
    reason: 'no hint for the start',
  },
  {
    name: 'hints: no analysis read by pychess, offered by the engine',
    format: 'hints',
    lines: [{ analyze: 0 }],
    engineOutput: ['feature myname="X" analyze=1', 'feature done=1'],
    exit: 3,
    reason: 'theirs: pychess read feature analyze=0',
  },
];

const folder = mkdtempSync(join(tmpdir(), 'analysis-cases-'));
const tally = caseTally();
for (const [index, testCase] of CASES.entries()) {
  const { name, format, lines, ocr, style, engineOutput, flags = [], right, reason } = testCase;
  const record = join(folder, `${index}.${format}`);
  const args = [CHECK, ...flags];
  if (format === 'xboard') {
    writeFileSync(record, `${xboardDebug(lines).join('\n')}\n`);
    args.push('--xboard-debug', record);
  } else if (format === 'scid') {
    writeFileSync(record, `${scidLog(lines).join('\n')}\n`);
    args.push('--scid-log', record);
  } else {
    writeFileSync(record, `${lines.map((line) => JSON.stringify(line)).join('\n')}\n`);
    args.push('--pychess-hints', record);
  }
  if (engineOutput !== undefined) {
    const transcript = join(folder, `${index}.out`);
    writeFileSync(transcript, `${engineOutput.join('\n')}\n`);
    args.push('--engine-output', transcript);
  }
  if (ocr !== undefined) {
    const text = join(folder, `${index}.txt`);
    writeFileSync(text, ocr);
    args.push('--ocr', text, '--ocr-style', style);
  }
  const run = spawnSync('node', args, { encoding: 'utf8' });
  const said = `${run.stdout}${run.stderr}`;
  const expected = testCase.exit ?? (right ? 0 : 1);
  let verdict = null;
  if (run.status !== expected) verdict = `exit status ${run.status}, not ${expected}`;
  else if (reason && !said.includes(reason)) verdict = `refused, but not for "${reason}"`;
  tally.record(name, verdict, said);
}
rmSync(folder, { recursive: true, force: true });
tally.finish();
