#!/usr/bin/env node
// Writes the report of one fixture of tests/report/fixtures/ with
// `vornkel-dev report` and checks its pages in chromium (browser-check.mjs):
// a real game's debug log (NAME.txt, with xboard's PGN NAME.pgn where there
// is one) against the log, or a real match (the folder NAME) as
// scripts/match left it, its index against the match's games and summary
// and each game page against its log.
//
//   node tests/report/report-fixture.mjs --tool VORNKEL_DEV --fixture NAME --out DIR
//        [--chromium PROGRAM]
//   node tests/report/report-fixture.mjs --tool VORNKEL_DEV --match-dir DIR --out DIR ...
//
// A log of several games (uci-three-games, xboard-new-setboard) is reported
// to DIR/NAME/index.html and its index and game pages checked; long-game
// is a game of 450 moves built from mated.txt, whose three linked pages are
// checked from its first.
//
// --match-dir: a match folder kept elsewhere in the repo, checked as the
// match fixtures are.
//
// A game's page goes to DIR/NAME.html, its screenshot to DIR/NAME.png; a
// match is copied to DIR/NAME/ first (the report writes into the match's
// folder), its screenshots go to DIR/NAME-shots/. Exit status: 0 clean, 1 a
// fault of the report or its pages, 77 chromium's failure (theirs) or
// chromium missing, 2 bad use.
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const HERE = dirname(fileURLToPath(import.meta.url));
const FIXTURES = join(HERE, 'fixtures');

// What each fixture's page must show beyond what its log and PGN give (see
// fixtures/README.md for the games).
const CASES = {
  'book-level5-timeout': {},
  mated: {},
  'stalemate-claim': {},
  setboard: {},
  // The log stops inside a line: that piece of a line is unreadable too.
  'cut-mid-search': { cut: true, unreadable: 1, quotes: ['S-a ales po'] },
  'garbage-lines': {
    unreadable: 5,
    quotes: [
      '<img src="missing.png" onerror="alert(1)">',
      '</pre></section><b id="garbage-injected">bold?</b>',
      `& &amp; &lt; "quoted" 'apostrophe'`,
      'Time left many. Time per move some.',
    ],
  },
};

// Logs of several games: an index and a page per game.
const SPLIT = ['uci-three-games', 'xboard-new-setboard'];
// A game longer than a page: one real search turn of mated.txt (its 10th,
// its boards left out, so that no position tells a new game) played 450
// times, as tests/report/report_test.sh builds it; three linked pages.
const LONG_GAME = 'long-game';

function writeLongGame(file) {
  const turns = readFileSync(join(FIXTURES, 'mated.txt'), 'latin1').split('\n');
  let turn = 0;
  const lines = turns.filter((line) => {
    if (line.startsWith('Obtinem mutarea adversarului')) ++turn;
    return turn === 10 && !/^( [PNBRQKpnbrqk ] ){1,8} *$|^ *$|^Tabla curenta/.test(line);
  });
  // the turn starts with the wait's line: one more ends the last search
  const game = ['VornkelEngine is playing BLACK', ...Array(450).fill(lines.join('\n')), lines[0], ''];
  writeFileSync(file, game.join('\n'), 'latin1');
}

const { values: options } = parseArgs({
  options: {
    tool: { type: 'string' },
    fixture: { type: 'string' },
    'match-dir': { type: 'string' },
    out: { type: 'string' },
    chromium: { type: 'string' },
  },
});
const expected = CASES[options.fixture];
if (options['match-dir']) options.fixture ??= basename(resolve(options['match-dir']));
const matchFixture = options['match-dir'] ? resolve(options['match-dir']) : join(FIXTURES, options.fixture ?? '');
const isMatch = !!options.fixture && existsSync(matchFixture) && statSync(matchFixture).isDirectory();
const isSplit = SPLIT.includes(options.fixture) || options.fixture === LONG_GAME;
if (!options.tool || !options.out || !(expected || isMatch || isSplit)) {
  console.error(
    `report-fixture: give --tool, --out and --fixture, a match folder or one of ${[...Object.keys(CASES), ...SPLIT, LONG_GAME].join(' ')}`,
  );
  process.exit(2);
}
mkdirSync(options.out, { recursive: true });
const chromiumArgs = options.chromium ? ['--chromium', options.chromium] : [];

// Runs vornkel-dev with ARGS; it must write PAGE and print its path.
function report(args, page) {
  rmSync(page, { force: true });
  const run = spawnSync(options.tool, args, { encoding: 'utf8', timeout: 300000 });
  if (run.status !== 0 || !existsSync(page)) {
    console.error(`report-fixture: vornkel-dev ${args.join(' ')} exited ${run.status ?? run.signal}`);
    console.error(`${run.stdout}${run.stderr}`);
    process.exit(1);
  }
  if (resolve(run.stdout.trim()) !== page) {
    console.error(`report-fixture: vornkel-dev printed "${run.stdout.trim()}", not the page it wrote, ${page}`);
    process.exit(1);
  }
}

function browserCheck(args) {
  const check = spawnSync(process.execPath, [join(HERE, 'browser-check.mjs'), ...args, ...chromiumArgs], {
    stdio: 'inherit',
  });
  process.exit(check.status ?? 1);
}

if (isMatch) {
  const match = resolve(options.out, options.fixture);
  rmSync(match, { recursive: true, force: true });
  cpSync(matchFixture, match, { recursive: true });
  const index = join(match, 'report', 'index.html');
  report(['report', '--match', match], index);
  browserCheck(['--index', index, '--match', match, '--shots', resolve(options.out, `${options.fixture}-shots`)]);
}

if (isSplit) {
  const folder = resolve(options.out, options.fixture);
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const long = options.fixture === LONG_GAME;
  const source = long ? join(folder, 'VornkelDebugFile_BLACK.txt') : join(FIXTURES, `${options.fixture}.txt`);
  if (long) writeLongGame(source);
  const first = join(folder, 'index.html');
  report(['report', source, '-o', first], first);
  browserCheck([long ? '--page' : '--log-index', first, '--shots', join(folder, 'shots')]);
}

const log = join(FIXTURES, `${options.fixture}.txt`);
const pgn = join(FIXTURES, `${options.fixture}.pgn`);
const page = resolve(options.out, `${options.fixture}.html`);
report(['report', log, ...(existsSync(pgn) ? ['--pgn', pgn] : []), '-o', page], page);

const checkArgs = ['--page', page, '--log', log, '--shots', options.out];
if (existsSync(pgn)) checkArgs.push('--pgn', pgn);
if (expected.cut) checkArgs.push('--cut');
if (expected.unreadable !== undefined) checkArgs.push('--unreadable', String(expected.unreadable));
for (const quote of expected.quotes || []) checkArgs.push('--quote', quote);
browserCheck(checkArgs);
