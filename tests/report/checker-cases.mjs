#!/usr/bin/env node
// The browser checker's own cases: a hand-made page that keeps the report's
// markup (checker/good-page.html) must pass, and each fault of the table
// below, made in a copy of it, must be found; so must a hand-made match
// index and each fault made in it; a chromium that dies at once
// or never answers must be reported as chromium's (77), not as the page's,
// and leave no process behind.
//
//   node tests/report/checker-cases.mjs --out DIR [--chromium PROGRAM] [--log LOG]
//
// LOG: a real debug log of another game, which the page must be found not
// to show. Exit status: 0 every case as it should be, 1 a case not, 77
// chromium failing (theirs) or missing.
import { spawnSync } from 'node:child_process';
import { chmodSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const HERE = dirname(fileURLToPath(import.meta.url));
const SKIP = 77;
const { values: options } = parseArgs({
  options: { out: { type: 'string' }, chromium: { type: 'string' }, log: { type: 'string' } },
});
if (!options.out) {
  console.error('checker-cases: give --out DIR');
  process.exit(2);
}
const good = readFileSync(join(HERE, 'checker', 'good-page.html'), 'utf8');

// Replaces the COUNT-th (1 on) match of FROM in TEXT by TO; throws when
// there is none, so that a case that changes nothing cannot pass.
function replace(text, from, to, count = 1) {
  let at = -1;
  for (let i = 0; i < count; ++i) {
    at = text.indexOf(from, at + 1);
    if (at < 0) throw new Error(`the good page has no ${count}. ${from}`);
  }
  return text.slice(0, at) + to + text.slice(at + from.length);
}
const intoBody = (html) => (page) => replace(page, '<body>', `<body>${html}`);

// name, the fault made, the words of the fault the checker must report,
// and the checker's extra arguments.
const CASES = [
  ['console error', intoBody('<script>console.error("boom")</script>'), 'console error: boom'],
  ['console warning', intoBody('<script>console.warn("careful")</script>'), 'console warning: careful'],
  ['page error', intoBody('<script>notDefinedAnywhere()</script>'), 'page error'],
  ['a script at all', intoBody('<script>let quiet = 1;</script>'), 'holds a script'],
  ['an image from a file', intoBody('<img src="missing.png" alt="">'), 'the page asks for'],
  ['a style sheet from a file', (page) => replace(page, '</head>', '<link rel="stylesheet" href="page.css"></head>'), 'the page loads'],
  ['a link out of the folder', intoBody('<a href="https://example.invalid/">out</a>'), 'a link leaves'],
  ['wider than the window', intoBody('<div style="width:3000px">wide</div>'), 'wider'],
  ['no summary', (page) => replace(page, 'id="summary"', 'id="summery"'), 'no section#summary'],
  ['a colour neither white nor black', (page) => replace(page, 'data-engine-colour="white"', 'data-engine-colour="red"'), 'data-engine-colour is "red"'],
  ['a result not in PGN', (page) => replace(page, 'data-result="*"', 'data-result="1:0"'), 'data-result is "1:0"'],
  ['a count in the summary the articles do not have', (page) => replace(page, 'data-searched="2"', 'data-searched="3"'), '2 searched articles, #summary says 3'],
  ['a figure missing from the summary text', (page) => replace(page, '2 searched', 'two searched'), 'does not give its searched figure 2'],
  ['an article without a board', (page) => replace(page, 'class="board"', 'class="bord"', 2), '0 svg.board, not one'],
  ['a board without an arrow', (page) => replace(page, 'class="arrow"', 'class="arow"', 3), 'no arrow on the board'],
  ['a tiny board', (page) => replace(page, 'width="240" height="240"', 'width="60" height="60"'), 'too small to read'],
  ['plies not every other', (page) => replace(page, 'data-ply="5" data-san', 'data-ply="7" data-san'), 'not two later'],
  ['an unknown kind', (page) => replace(page, 'data-kind="book"', 'data-kind="opening"'), 'data-kind "opening"'],
  ['no move before the last move', (page) => replace(page, 'data-kind="book"', 'data-kind="nomove"'), 'nomove'],
  ['a searched move missing from the graph', (page) => replace(page, '<circle class="point" data-ply="5" data-score="-8"', '<circle data-ply="5" data-score="-8"'), '#eval-graph has 1 points'],
  ['a move without a score that does not say so', (page) => replace(page, '<circle class="point" data-ply="5" data-score="-8"', '<circle class="point no-score" data-ply="5" data-score=""'), 'its move does not say so'],
  ['a point without a score that gives one', (page) => replace(page, '<circle class="point" data-ply="5" data-score="-8"', '<circle class="point no-score" data-ply="5" data-score="-8"'), 'a point without a score that gives one'],
  ['a score drawn upside down', (page) => replace(replace(page, 'cx="200" cy="85"', 'cx="200" cy="115"'), 'cx="400" cy="108"', 'cx="400" cy="80"'), 'drawn below'],
  ['a point outside its graph', (page) => replace(page, 'cx="400" cy="38"', 'cx="900" cy="38"'), 'outside the graph'],
  ['points out of order', (page) => replace(page, 'cx="400" cy="108"', 'cx="100" cy="108"'), 'not right of'],
  ['a time that is no number', (page) => replace(page, 'data-used="12"', 'data-used="12ms"'), 'data-used "12ms"'],
  ['a time used too small to see', (page) => replace(page, 'y="180" width="8" height="20"', 'y="199.5" width="8" height="0.5"'), 'not seen'],
  ['a longer time used drawn shorter', (page) => replace(page, 'y="170" width="8" height="30"', 'y="190" width="8" height="10"'), 'drawn shorter than'],
  ['a larger share drawn lower', (page) => replace(page, 'cx="400" cy="38"', 'cx="400" cy="60"'), 'data-share 510 (ply 5) drawn below'],
  ['a part of a game without the moves it names', intoBody('<nav id="parts" data-first="0" data-end="5"></nav>'), 'nav#parts says moves 1 to 5, the page has 3'],
  ['no eval graph', (page) => replace(page, 'id="eval-graph"', 'id="evalgraph"'), 'no svg#eval-graph'],
  ['a cut log not said', (page) => page, 'the log is cut, and no p.log-cut says so', ['--cut']],
  ['a cut said of a whole log', intoBody('<p class="log-cut">The log stops at ply 9.</p>'), 'p.log-cut on a whole log'],
  ['unreadable lines not quoted', (page) => page, 'no section#unreadable', ['--unreadable', '1']],
  [
    'an unreadable line unescaped',
    intoBody('<section id="unreadable" data-count="1"><pre><b>bold?</b></pre></section>'),
    'does not quote "<b>bold?</b>"',
    ['--unreadable', '1', '--quote', '<b>bold?</b>'],
  ],
];

mkdirSync(options.out, { recursive: true });
const chromiumArgs = options.chromium ? ['--chromium', options.chromium] : [];

// The pages are small: 20 s is plenty for any step in chromium. PAGE is a
// game page, or [index, match folder].
function check(page, extra) {
  const target = Array.isArray(page) ? ['--index', page[0], '--match', page[1]] : ['--page', page];
  const run = spawnSync(
    process.execPath,
    [join(HERE, 'browser-check.mjs'), ...target, '--timeout-ms', '20000', ...chromiumArgs, ...extra],
    { encoding: 'utf8', timeout: 10 * 60 * 1000 },
  );
  return { status: run.status, output: `${run.stdout}${run.stderr}`.trim() };
}

// Whether process PID still runs (an ended one not yet reaped, a zombie,
// does not).
function isRunning(pid) {
  try {
    const stat = readFileSync(join(sep, 'proc', String(pid), 'stat'), 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
  } catch {
    return false;
  }
}

const results = [];
// Once chromium has failed a case in every attempt, the rest would only
// wait on it again: they are skipped.
let chromiumFailing = false;
function expect(name, make) {
  if (chromiumFailing) {
    results.push('theirs');
    console.log(`skip ${name} (chromium failing)`);
    return;
  }
  const [run, wanted] = make();
  if (run.status === SKIP) chromiumFailing = true;
  const outcome = run.status === SKIP ? 'theirs' : run.status === wanted ? 'ok' : 'wrong';
  results.push(outcome);
  console.log(`${outcome === 'ok' ? 'ok  ' : outcome === 'theirs' ? 'skip' : 'FAIL'} ${name}`);
  if (outcome !== 'ok') console.log(`     ${run.output.replace(/\n/g, '\n     ')}`);
}

const goodFile = join(options.out, 'good-page.html');
writeFileSync(goodFile, good);
expect('the good page passes', () => [check(goodFile, ['--shots', options.out]), 0]);
CASES.forEach(([name, make, fault, extra = []], index) => {
  const file = join(options.out, `case-${String(index + 1).padStart(2, '0')}.html`);
  writeFileSync(file, make(good));
  expect(`${name} is found`, () => [check(file, ['--expect-fault', fault, ...extra]), 0]);
});
if (options.log)
  expect("a page that is not the log's game is found", () => [
    check(goodFile, ['--log', options.log, '--expect-fault', "the kinds of the engine's moves are book searched searched"]),
    0,
  ]);

// A match of three games as scripts/match leaves it (game 3 never played
// cleanly: not in games.pgn, its result in its last play's folder), with a
// hand-made index and game pages; then the faults of INDEX_CASES in it.
const MATCH_GAMES = [
  { round: 1, result: '1/2-1/2', pgn: true },
  { round: 2, result: '1/2-1/2', pgn: true },
  { round: 3, result: '0-1', pgn: false },
];
function indexRow({ round, result }) {
  const name = `game-${String(round).padStart(3, '0')}.html`;
  return `<tr class="game" data-game="${round}"><td>${round}</td><td>1. e4</td><td>White: VornkelEngine</td><td>${result}</td><td>agreed</td><td>nobody's</td><td><a href="${name}">${name}</a></td></tr>`;
}
const goodIndex = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Match</title></head><body><h1>Match</h1>
<section id="score" data-score="0-2-0" data-elo="0" data-margin="350"><p>0 won, 2 drawn, 0 lost: Elo difference 0 +/- 350.</p></section>
<table id="games"><tr><th>Game</th><th>Opening</th><th>Colours</th><th>Result</th><th>End</th><th>Fault</th><th>Page</th></tr>
${MATCH_GAMES.map(indexRow).join('\n')}
</table></body></html>
`;
function writeMatch(folder, { index = goodIndex, pages = {} } = {}) {
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(join(folder, 'report'), { recursive: true });
  mkdirSync(join(folder, 'game-003-replay-1'), { recursive: true });
  writeFileSync(join(folder, 'game-003-replay-1', 'result'), '0-1\n');
  writeFileSync(
    join(folder, 'games.pgn'),
    MATCH_GAMES.filter((game) => game.pgn)
      .map((game) => `[Event "Computer Chess Game"]\n[Round "${game.round}"]\n[Result "${game.result}"]\n\n1. e4 ${game.result}\n`)
      .join('\n'),
  );
  writeFileSync(
    join(folder, 'summary.txt'),
    'VornkelEngine vs stand-in at 40/20s: 3 games\nW/D/L (VornkelEngine): 0/2/0 of 2 scored\n' +
      'score 50.0%: Elo difference 0 +/- 350 (95%: -350 to +350)\n',
  );
  writeFileSync(join(folder, 'report', 'index.html'), index);
  for (const { round, result } of MATCH_GAMES) {
    const name = `game-${String(round).padStart(3, '0')}.html`;
    const page = replace(good, 'data-result="*"', `data-result="${result}"`);
    writeFileSync(join(folder, 'report', name), (pages[name] || ((text) => text))(page));
  }
  return [join(folder, 'report', 'index.html'), folder];
}
const INDEX_CASES = [
  ['a game missing from the index', { index: replace(goodIndex, indexRow(MATCH_GAMES[2]), '') }, 'table#games has 2 rows, the match played 3 games'],
  ['a link to no page', { index: replace(goodIndex, '<a href="game-003.html">', '<a href="game-03.html">') }, 'the link game-03.html leads nowhere'],
  ['a result not the PGN\'s', { index: replace(goodIndex, '<td>1/2-1/2</td>', '<td>draw</td>', 2) }, 'row 2: the result 1/2-1/2 is not in the row'],
  ['a result not the one the match kept', { index: replace(goodIndex, '<td>0-1</td>', '<td>1-0</td>') }, 'row 3: the result 0-1 is not in the row'],
  ['games numbered wrong', { index: replace(goodIndex, 'data-game="3"', 'data-game="4"') }, 'row 3: data-game="4"'],
  ['a score not the summary\'s', { index: replace(goodIndex, 'data-score="0-2-0"', 'data-score="0-1-0"') }, 'summary.txt says 0-2-0'],
  ['an Elo difference not the summary\'s', { index: replace(goodIndex, 'data-elo="0"', 'data-elo="35"') }, '#score data-elo="35"'],
  ['no margin', { index: replace(goodIndex, ' data-margin="350"', '') }, '#score has no data-margin'],
  ['no score', { index: replace(goodIndex, 'id="score"', 'id="scores"') }, 'no section#score'],
  ['a linked page with a console error', { pages: { 'game-002.html': intoBody('<script>console.error("in game 2")</script>') } }, 'game-002.html: console error: in game 2'],
  ['a linked page with another result than the PGN', { pages: { 'game-001.html': (page) => replace(page, 'data-result="1/2-1/2"', 'data-result="1-0"') } }, "the game's result is 1/2-1/2"],
];
expect('the good match index passes', () => [check(writeMatch(join(options.out, 'match-good')), []), 0]);
INDEX_CASES.forEach(([name, faults, fault], index) => {
  const match = writeMatch(join(options.out, `match-case-${String(index + 1).padStart(2, '0')}`), faults);
  expect(`${name} is found`, () => [check(match, ['--expect-fault', fault]), 0]);
});

// Chromium stand-ins: one that dies at once, one that never answers. Each
// must be retried and then skipped (77), and gone afterwards.
for (const [name, body] of [
  ['a chromium that dies at once', 'exit 9'],
  ['a chromium that never answers', 'exec sleep 600'],
]) {
  const folder = join(options.out, name.replace(/\W+/g, '-'));
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const program = join(folder, 'chromium');
  const pids = join(folder, 'pids');
  writeFileSync(program, `#!/usr/bin/env bash\necho $$ >> "${pids}"\n${body}\n`);
  chmodSync(program, 0o755);
  const run = spawnSync(
    process.execPath,
    [join(HERE, 'browser-check.mjs'), '--page', goodFile, '--chromium', program, '--timeout-ms', '3000'],
    { encoding: 'utf8', timeout: 5 * 60 * 1000 },
  );
  const started = readFileSync(pids, 'utf8').split('\n').filter(Boolean).map(Number);
  const alive = started.filter(isRunning);
  const skipped = run.status === SKIP && started.length === 3 && run.stderr.includes('theirs');
  const ok = skipped && alive.length === 0;
  results.push(ok ? 'ok' : 'wrong');
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name} is theirs, tried ${started.length} times, skipped (${run.status}), ${alive.length} left running`);
  if (!ok) console.log(`     ${`${run.stdout}${run.stderr}`.trim().replace(/\n/g, '\n     ')}`);
  for (const pid of alive) process.kill(pid, 'SIGKILL');
}

const wrong = results.filter((outcome) => outcome === 'wrong').length;
const theirs = results.filter((outcome) => outcome === 'theirs').length;
console.log(`${results.length - wrong - theirs} passed, ${wrong} failed, ${theirs} skipped`);
process.exit(wrong ? 1 : theirs ? SKIP : 0);
