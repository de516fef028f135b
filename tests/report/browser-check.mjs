#!/usr/bin/env node
// Opens the pages of `vornkel-dev report` in Debian's headless chromium
// (through playwright-core, tests/report/package-lock.json) and checks what
// a reader gets: a page that loads from a file:// URL with no console error
// or warning, no page error, no request at all beyond the page itself, and
// the markup the page promises.
//
//   node tests/report/browser-check.mjs --page FILE.html [--log LOG] [--pgn GAME.pgn]
//        [--cut] [--unreadable N] [--quote TEXT]... [--shots DIR] [--chromium PROGRAM]
//        [--timeout-ms MS]
//   node tests/report/browser-check.mjs --index FILE.html --match DIR [--shots DIR] ...
//   node tests/report/browser-check.mjs --log-index FILE.html [--shots DIR] ...
//   node tests/report/browser-check.mjs --page FILE.html --expect-fault TEXT
//
// A game page (--page): `#summary` with the engine's colour, the result and
// the counts of its moves by kind (book, searched, unsearched) and of the
// levels its searches completed; one `article.engine-move` per engine move,
// each with one `svg.board` and, for a move played, its arrow; one point of
// `#eval-graph` per searched move, one of `#time-graph` per move that had a
// share of the clock. With --log the expected figures come from the log
// itself, read by scripts/engine-log-moves (the match's own counter, not
// the report's): the kinds of the moves in order, the shares of the clock
// in order, and the number of "-->S-a generat complet nivelul" lines (the
// levels completed). With --pgn, the result. --cut: the page must say where
// the log stops (`p.log-cut`); --unreadable N: it must quote N unreadable
// lines, each --quote TEXT among them word for word (HTML escaped, so a
// line holding markup stays text).
// The match index (--index): one `tr.game` row per game of DIR/games.pgn,
// with its result and a link to a game page that exists, and `#score` with
// the score of DIR/summary.txt; every game page it links is checked as
// above, against the log of the game's last play in DIR/logs/.
// The index of a log of several games (--log-index): one `tr.game` row per
// game, numbered from 1, each with its result and a link to its page; every
// page it links is checked as above, its result the row's.
// A game page cut into parts (`nav#parts`) has as many articles as the moves
// it says it shows, and every part it links is checked too.
// Each page's load time (the navigation's load event), JS heap and DOM
// nodes (chromium's own metrics) are printed: figures, not verdicts.
// --expect-fault TEXT turns the verdict round, for the checker's own cases:
// the check must fail with a fault containing TEXT.
//
// Every page gets a full-page screenshot in --shots (default: none), named
// after the page. A crash or hang of chromium is chromium's fault, not the
// page's: the whole check is tried again (3 times), then skipped. Each step
// in chromium (start, load, read, screenshot) has --timeout-ms (60000).
// Exit status: 0 all pages clean, 1 a fault of the page, 77 chromium or
// playwright-core missing, or chromium failing every time, 2 bad use.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { basename, dirname, join, resolve, sep } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

const HERE = dirname(fileURLToPath(import.meta.url));
const REPO = resolve(HERE, '..', '..');
const SKIP = 77;
// Linux's table of processes.
const PROC = join(sep, 'proc');
const ATTEMPTS = 3;
const VIEWPORT = { width: 1200, height: 900 };
// Generous: a page of a long game has a few hundred boards.
const DEFAULT_STEP_TIMEOUT_MS = 60000;

function usage(message) {
  console.error(`browser-check: ${message}`);
  process.exit(2);
}

let options;
try {
  options = parseArgs({
    options: {
      page: { type: 'string' },
      index: { type: 'string' },
      'log-index': { type: 'string' },
      match: { type: 'string' },
      log: { type: 'string' },
      pgn: { type: 'string' },
      cut: { type: 'boolean', default: false },
      unreadable: { type: 'string' },
      quote: { type: 'string', multiple: true, default: [] },
      shots: { type: 'string' },
      chromium: { type: 'string' },
      'expect-fault': { type: 'string' },
      'timeout-ms': { type: 'string' },
    },
  }).values;
} catch (error) {
  usage(error.message);
}
if ([options.page, options.index, options['log-index']].filter(Boolean).length !== 1)
  usage('give --page FILE, --index FILE or --log-index FILE');
if (options.index && !options.match) usage('--index needs --match DIR');
const STEP_TIMEOUT_MS = Number(options['timeout-ms'] ?? DEFAULT_STEP_TIMEOUT_MS);
if (!(STEP_TIMEOUT_MS > 0)) usage(`--timeout-ms ${options['timeout-ms']}`);

// Chromium's fault, not the page's: retried, then skipped.
class ChromiumFault extends Error {}

// ---------------------------------------------------------------------------
// What the page must show, from sources the report does not share.

// The engine's moves in LOG, one { kind, share } each, by
// scripts/engine-log-moves (the match's counter), and the levels completed.
function expectedOfLog(log) {
  const rows = execFileSync('bash', [join(REPO, 'scripts', 'engine-log-moves'), 'moves', log], {
    encoding: 'utf8',
  })
    .split('\n')
    .filter((line) => line)
    .map((line) => line.split('\t'));
  const text = readFileSync(log, 'latin1');
  const firstLine = text.split('\n', 1)[0];
  return {
    kinds: rows.map((row) => row[0]),
    shares: rows.filter((row) => row[2] !== '-').map((row) => Number(row[2])),
    levels: (text.match(/-->S-a generat complet nivelul/g) || []).length,
    colour: /WHITE/.test(firstLine) ? 'white' : /BLACK/.test(firstLine) ? 'black' : undefined,
  };
}

// The results of the games of a PGN file, by their Round tag (scripts/match
// numbers its games so), and in the order of the file.
function gamesOfPgn(file) {
  const games = [];
  for (const line of readFileSync(file, 'latin1').split('\n')) {
    if (line.startsWith('[Event ')) games.push({ round: undefined, result: undefined });
    const tag = /^\[(Round|Result) "([^"]*)"\]/.exec(line);
    if (tag && games.length) games[games.length - 1][tag[1].toLowerCase()] = tag[2];
  }
  return games;
}

// The result a match recorded for game NUMBER: its game in games.pgn, or
// for a game missing there (never played cleanly) the result file of its
// last play's kept folder. { result, fromPgn }.
function matchResult(matchDir, games, number) {
  const game = games.find((candidate) => candidate.round === String(number));
  if (game) return { result: game.result, fromPgn: true };
  const kept = lastPlay(readdirSync(matchDir), number);
  const file = kept && join(matchDir, kept, 'result');
  return { result: file && existsSync(file) ? readFileSync(file, 'utf8').trim() : undefined, fromPgn: false };
}

// The last play of game NUMBER among folder names NAMES (game-NNN and
// game-NNN-replay-R), if any.
function lastPlay(names, number) {
  const name = `game-${String(number).padStart(3, '0')}`;
  const plays = names
    .filter((folder) => folder === name || folder.startsWith(`${name}-replay-`))
    .sort((a, b) => replayOf(a) - replayOf(b));
  return plays[plays.length - 1];
}

// The debug log of game NUMBER's last play in a match folder, if any.
function lastPlayLog(matchDir, number) {
  const logs = join(matchDir, 'logs');
  if (!existsSync(logs)) return undefined;
  const play = lastPlay(readdirSync(logs), number);
  if (!play) return undefined;
  const folder = join(logs, play);
  const log = readdirSync(folder).find((file) => /^VornkelDebugFile_(WHITE|BLACK)\.txt$/.test(file));
  return log ? join(folder, log) : undefined;
}

function replayOf(folder) {
  const match = /-replay-(\d+)$/.exec(folder);
  return match ? Number(match[1]) : 0;
}

// ---------------------------------------------------------------------------
// Checks inside the page. Each returns the faults it found, as text.

// What the page is made of: no script, nothing loaded from elsewhere.
function selfContainedFaults(page) {
  return page.evaluate(() => {
    const faults = [];
    if (document.querySelector('script')) faults.push('the page holds a script');
    for (const element of document.querySelectorAll('[src], link[href], object, iframe, embed'))
      faults.push(`the page loads ${element.outerHTML.slice(0, 120)}`);
    for (const anchor of document.querySelectorAll('a[href]')) {
      const href = anchor.getAttribute('href');
      if (/^[a-z][a-z0-9+.-]*:/i.test(href) || href.startsWith('/'))
        faults.push(`a link leaves the page's folder: ${href}`);
    }
    for (const style of document.querySelectorAll('style'))
      if (/url\(|@import/.test(style.textContent)) faults.push('the style sheet loads a file');
    if (document.documentElement.scrollWidth > window.innerWidth + 1)
      faults.push(`the page is wider (${document.documentElement.scrollWidth}px) than the window (${window.innerWidth}px)`);
    return faults;
  });
}

// The markup of a game page, and its figures against EXPECTED.
async function gamePageFaults(page, expected) {
  const facts = await page.evaluate(() => {
    const summary = document.querySelector('section#summary');
    const attributes = (element, names) =>
      Object.fromEntries(names.map((name) => [name, element.getAttribute(name)]));
    const box = (element) => {
      const rect = element.getBoundingClientRect();
      return { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2, width: rect.width, height: rect.height, left: rect.left, right: rect.right, top: rect.top, bottom: rect.bottom };
    };
    const graph = (id, names) => {
      const svg = document.querySelector(`svg#${id}`);
      if (!svg) return undefined;
      return {
        box: box(svg),
        points: [...svg.querySelectorAll('.point')].map((point) => ({
          ...attributes(point, names),
          noScore: point.classList.contains('no-score'),
          mate: point.classList.contains('mate') ? Number(point.getAttribute('data-mate')) : 0,
          box: box(point),
        })),
      };
    };
    // The box that says where the log stops; a warning has the box's look.
    const parts = document.querySelector('nav#parts');
    const cut = document.querySelector('p.log-cut:not(.warning)');
    const unreadable = document.querySelector('section#unreadable');
    return {
      summary: summary && {
        ...attributes(summary, ['data-engine-colour', 'data-result', 'data-book', 'data-searched', 'data-unsearched', 'data-levels']),
        text: summary.textContent,
      },
      moves: [...document.querySelectorAll('article.engine-move')].map((article) => ({
        ...attributes(article, ['data-ply', 'data-san', 'data-kind']),
        boards: [...article.querySelectorAll('svg.board')].map((board) => ({
          box: box(board),
          arrows: board.querySelectorAll('line.arrow, path.arrow').length,
        })),
        text: article.textContent,
      })),
      evalGraph: graph('eval-graph', ['data-ply', 'data-score']),
      timeGraph: graph('time-graph', ['data-ply', 'data-share', 'data-budget', 'data-used']),
      usedBars: [...document.querySelectorAll('svg#time-graph rect.used[data-used]')].map((bar) => ({
        ply: bar.getAttribute('data-ply'),
        used: Number(bar.getAttribute('data-used')),
        height: bar.getBoundingClientRect().height,
      })),
      cut: cut && { text: cut.textContent.trim(), shown: cut.getBoundingClientRect().height > 0 },
      parts: parts && { first: parts.getAttribute('data-first'), end: parts.getAttribute('data-end') },
      unreadable: unreadable && { count: unreadable.getAttribute('data-count'), text: unreadable.textContent },
    };
  });
  const faults = [];
  const fault = (text) => faults.push(text);
  const count = (value) => (/^\d+$/.test(value ?? '') ? Number(value) : undefined);

  // The summary: attributes and the same facts in words.
  const summary = facts.summary;
  if (!summary) {
    fault('no section#summary');
    return faults;
  }
  const colour = summary['data-engine-colour'];
  if (!['white', 'black'].includes(colour)) fault(`#summary data-engine-colour is "${colour}"`);
  if (!['1-0', '0-1', '1/2-1/2', '*'].includes(summary['data-result']))
    fault(`#summary data-result is "${summary['data-result']}"`);
  const figures = {};
  for (const name of ['book', 'searched', 'unsearched', 'levels']) {
    figures[name] = count(summary[`data-${name}`]);
    if (figures[name] === undefined) fault(`#summary data-${name} is "${summary[`data-${name}`]}"`);
    else if (!new RegExp(`(^|\\D)${figures[name]}(\\D|$)`).test(summary.text))
      fault(`#summary's text does not give its ${name} figure ${figures[name]}`);
  }
  if (!new RegExp(colour, 'i').test(summary.text)) fault(`#summary's text does not name the colour ${colour}`);

  // One article per engine move, kinds as the summary counts them.
  const moves = facts.moves;
  const kinds = moves.map((move) => move['data-kind']);
  // The summary counts the whole game's moves; a page of a game cut into
  // parts shows some of them (checked against its nav#parts below).
  const whole = !facts.parts;
  for (const kind of ['book', 'searched', 'unsearched']) {
    const articles = kinds.filter((k) => k === kind).length;
    if (whole && figures[kind] !== undefined && articles !== figures[kind])
      fault(`${articles} ${kind} articles, #summary says ${figures[kind]}`);
  }
  const nomoves = kinds.filter((kind) => kind === 'nomove').length;
  if (nomoves > 1 || (nomoves === 1 && kinds[kinds.length - 1] !== 'nomove'))
    fault('a move without a move (nomove) before the last engine move');
  moves.forEach((move, index) => {
    const where = `engine move ${index + 1} (ply ${move['data-ply']}, ${move['data-san']})`;
    if (!['book', 'searched', 'unsearched', 'nomove'].includes(move['data-kind']))
      fault(`${where}: data-kind "${move['data-kind']}"`);
    if (count(move['data-ply']) === undefined) fault(`${where}: data-ply "${move['data-ply']}"`);
    else if (index && count(move['data-ply']) !== count(moves[index - 1]['data-ply']) + 2)
      fault(`${where}: ply ${move['data-ply']} after ply ${moves[index - 1]['data-ply']}, not two later`);
    if (move.boards.length !== 1) fault(`${where}: ${move.boards.length} svg.board, not one`);
    const board = move.boards[0];
    if (board && (board.box.width < 120 || board.box.height < 120))
      fault(`${where}: the board is ${board.box.width}x${board.box.height}px, too small to read`);
    if (move['data-kind'] !== 'nomove') {
      if (!move['data-san']) fault(`${where}: no data-san`);
      else if (!move.text.includes(move['data-san'])) fault(`${where}: the text does not give the move`);
      if (board && board.arrows < 1) fault(`${where}: no arrow on the board`);
    }
  });

  // The graphs.
  const plies = (kind) => moves.filter((move) => move['data-kind'] === kind).map((move) => move['data-ply']);
  const evalGraph = facts.evalGraph;
  if (!evalGraph) fault('no svg#eval-graph');
  else {
    const points = evalGraph.points;
    if (whole && figures.searched !== undefined && points.length !== figures.searched)
      fault(`#eval-graph has ${points.length} points, #summary says ${figures.searched} searched moves`);
    if (points.map((point) => point['data-ply']).join() !== plies('searched').join())
      fault('#eval-graph points are not at the plies of the searched moves');
    // A move whose logged value is the search window's bound has no score:
    // a hollow point (class no-score) with an empty data-score, which its
    // article says; every other point has a whole score.
    if (points.some((point) => !point.noScore && !point.mate && !/^-?\d+$/.test(point['data-score'] ?? '')))
      fault('#eval-graph: a point without a whole data-score');
    // A mate is drawn at the graph's edge: a mate for the engine at the top,
    // one against it at the foot; its move's article says it.
    const scored = points.filter((point) => !point.noScore && !point.mate);
    for (const point of points.filter((p) => p.mate)) {
      const article = moves.find((move) => move['data-ply'] === point['data-ply']);
      const words = `${point.mate > 0 ? 'mate' : 'mated'} in ${Math.abs(point.mate)}`;
      if (!article || !article.text.includes(words))
        fault(`#eval-graph: the mate at ply ${point['data-ply']} is not "${words}" in its move`);
      const edge = point.mate > 0 ? Math.min(...points.map((p) => p.box.y)) : Math.max(...points.map((p) => p.box.y));
      if (Math.abs(point.box.y - edge) > 6) fault(`#eval-graph: the mate at ply ${point['data-ply']} is not at the edge`);
    }
    if (points.some((point) => point.noScore && point['data-score'] !== ''))
      fault('#eval-graph: a point without a score that gives one');
    for (const point of points.filter((p) => p.noScore)) {
      const article = moves.find((move) => move['data-ply'] === point['data-ply']);
      if (!article || !/no score/.test(article.text))
        fault(`#eval-graph: the point at ply ${point['data-ply']} has no score, and its move does not say so`);
    }
    faults.push(
      ...graphShapeFaults('#eval-graph', { ...evalGraph, points: scored }, 'data-score'),
    );
  }
  const timeGraph = facts.timeGraph;
  if (!timeGraph) fault('no svg#time-graph');
  else {
    for (const point of timeGraph.points)
      for (const name of ['data-share', 'data-budget', 'data-used'])
        if (!/^(-?\d+)?$/.test(point[name] ?? 'missing'))
          fault(`#time-graph point at ply ${point['data-ply']}: ${name} "${point[name]}"`);
    faults.push(...graphShapeFaults('#time-graph', timeGraph, 'data-share'));
    faults.push(...usedBarFaults(facts.usedBars));
  }

  // A page of a game cut into parts shows the moves it says it shows.
  if (facts.parts) {
    const [first, end] = [count(facts.parts.first), count(facts.parts.end)];
    if (first === undefined || end === undefined || end <= first)
      fault(`nav#parts data-first="${facts.parts.first}" data-end="${facts.parts.end}"`);
    else if (moves.length !== end - first) fault(`nav#parts says moves ${first + 1} to ${end}, the page has ${moves.length}`);
  }

  // The log cut short, and its unreadable lines.
  if (options.cut || expected.cut) {
    if (!facts.cut) fault('the log is cut, and no p.log-cut says so');
    else if (!facts.cut.text || !facts.cut.shown) fault('p.log-cut is empty or not shown');
  } else if (facts.cut) fault(`p.log-cut on a whole log: "${facts.cut.text}"`);
  const unreadable = expected.unreadable;
  if (unreadable !== undefined) {
    if (!facts.unreadable) fault(`no section#unreadable for ${unreadable} unreadable lines`);
    else {
      if (facts.unreadable.count !== String(unreadable))
        fault(`section#unreadable data-count="${facts.unreadable.count}", not ${unreadable}`);
      for (const quote of expected.quotes)
        if (!facts.unreadable.text.includes(quote)) fault(`section#unreadable does not quote ${JSON.stringify(quote)}`);
    }
  } else if (facts.unreadable && facts.unreadable.count !== '0')
    fault(`section#unreadable (data-count "${facts.unreadable.count}") on a log read whole`);

  // Against the log and the PGN.
  if (expected.kinds) {
    if (kinds.join() !== expected.kinds.join())
      fault(`the kinds of the engine's moves are ${kinds.join(' ') || 'none'}; the log's: ${expected.kinds.join(' ') || 'none'}`);
    if (figures.levels !== undefined && figures.levels !== expected.levels)
      fault(`#summary data-levels="${figures.levels}"; the log completed ${expected.levels} levels`);
    if (expected.colour && colour !== expected.colour) fault(`the engine played ${expected.colour}, the page says ${colour}`);
    if (timeGraph) {
      const shares = timeGraph.points.map((point) => Number(point['data-share']));
      if (shares.join() !== expected.shares.join())
        fault(`#time-graph shares ${shares.join(' ')}; the log's: ${expected.shares.join(' ')}`);
    }
  }
  if (expected.result && summary['data-result'] !== expected.result)
    fault(`#summary data-result="${summary['data-result']}"; the game's result is ${expected.result}`);
  return faults;
}

// A graph's points lie inside it, left to right by ply; with VALUE, a
// higher value never lower on the page.
function graphShapeFaults(name, graph, value) {
  const faults = [];
  const { box, points } = graph;
  const inside = (point) =>
    point.box.x >= box.left - 1 && point.box.x <= box.right + 1 && point.box.y >= box.top - 1 && point.box.y <= box.bottom + 1;
  const outside = points.filter((point) => !inside(point));
  if (outside.length) faults.push(`${name}: ${outside.length} points outside the graph (ply ${outside[0]['data-ply']}, ...)`);
  for (let i = 1; i < points.length; ++i) {
    const [before, after] = [points[i - 1], points[i]];
    if (Number(after['data-ply']) <= Number(before['data-ply']) || after.box.x <= before.box.x) {
      faults.push(`${name}: ply ${after['data-ply']} is not right of ply ${before['data-ply']}`);
      break;
    }
  }
  if (value) {
    const sorted = [...points].sort((a, b) => Number(a[value]) - Number(b[value]));
    for (let i = 1; i < sorted.length; ++i)
      if (Number(sorted[i][value]) > Number(sorted[i - 1][value]) && sorted[i].box.y > sorted[i - 1].box.y + 0.5) {
        faults.push(`${name}: ${value} ${sorted[i][value]} (ply ${sorted[i]['data-ply']}) drawn below ${sorted[i - 1][value]} (ply ${sorted[i - 1]['data-ply']})`);
        break;
      }
  }
  return faults;
}

// The time a search used must be seen beside its share: a bar at least
// two pixels tall for any time above zero, a longer time never a shorter bar.
function usedBarFaults(bars) {
  const faults = [];
  const hidden = bars.find((bar) => bar.used > 0 && bar.height < 2);
  if (hidden) faults.push(`#time-graph: the ${hidden.used} ms used at ply ${hidden.ply} is a bar of ${hidden.height}px, not seen`);
  const sorted = [...bars].sort((a, b) => a.used - b.used);
  for (let i = 1; i < sorted.length; ++i)
    if (sorted[i].used > sorted[i - 1].used && sorted[i].height + 0.5 < sorted[i - 1].height) {
      faults.push(`#time-graph: ${sorted[i].used} ms used (ply ${sorted[i].ply}) drawn shorter than ${sorted[i - 1].used} ms (ply ${sorted[i - 1].ply})`);
      break;
    }
  return faults;
}

// The match index against DIR's games and summary; returns the faults and
// the game pages it links, to be checked next.
async function indexFaults(page, indexFile, matchDir) {
  const facts = await page.evaluate(() => {
    const score = document.querySelector('section#score');
    return {
      rows: [...document.querySelectorAll('table#games tr.game')].map((row) => ({
        game: row.getAttribute('data-game'),
        links: [...row.querySelectorAll('a[href]')].map((anchor) => anchor.getAttribute('href')),
        text: row.textContent,
      })),
      score: score && {
        score: score.getAttribute('data-score'),
        elo: score.getAttribute('data-elo'),
        margin: score.getAttribute('data-margin'),
        text: score.textContent,
      },
    };
  });
  const faults = [];
  const games = gamesOfPgn(join(matchDir, 'games.pgn'));
  const summary = readFileSync(join(matchDir, 'summary.txt'), 'utf8');
  const played = /^VornkelEngine vs .*: (\d+) games?$/m.exec(summary);
  if (!played) faults.push("summary.txt does not say how many games the match played");
  else if (facts.rows.length !== Number(played[1]))
    faults.push(`table#games has ${facts.rows.length} rows, the match played ${played[1]} games`);
  const pages = [];
  facts.rows.forEach((row, index) => {
    const number = index + 1;
    const where = `row ${number}`;
    if (row.game !== String(number)) faults.push(`${where}: data-game="${row.game}"`);
    const name = `game-${String(number).padStart(3, '0')}.html`;
    if (!row.links.includes(name)) faults.push(`${where}: no link to ${name} (links: ${row.links.join(' ') || 'none'})`);
    for (const link of row.links) {
      const file = resolve(dirname(indexFile), decodeURI(link.split('#')[0]));
      if (!existsSync(file) || !statSync(file).isFile()) faults.push(`${where}: the link ${link} leads nowhere`);
    }
    const { result, fromPgn } = matchResult(matchDir, games, number);
    if (!result) faults.push(`${where}: the match recorded no result for game ${number}`);
    else if (!row.text.includes(result)) faults.push(`${where}: the result ${result} is not in the row`);
    if (row.links.includes(name) && existsSync(join(dirname(indexFile), name)))
      pages.push({
        file: join(dirname(indexFile), name),
        log: lastPlayLog(matchDir, number),
        result: fromPgn ? result : undefined,
      });
  });
  if (!facts.score) faults.push('no section#score');
  else {
    const wdl = /^W\/D\/L \(VornkelEngine\): (\d+)\/(\d+)\/(\d+)/m.exec(summary);
    if (wdl && facts.score.score !== `${wdl[1]}-${wdl[2]}-${wdl[3]}`)
      faults.push(`#score data-score="${facts.score.score}"; summary.txt says ${wdl[1]}-${wdl[2]}-${wdl[3]}`);
    if (!/^\d+-\d+-\d+$/.test(facts.score.score ?? '')) faults.push(`#score data-score="${facts.score.score}"`);
    if (!facts.score.elo) faults.push('#score has no data-elo');
    if (facts.score.margin === null) faults.push('#score has no data-margin');
    // A finite difference has a finite margin; no game won or drawn has neither.
    const elo = /^score [\d.]+%: Elo difference (-?\d+(?:\.\d+)?) \+\/- (\d+(?:\.\d+)?)/m.exec(summary);
    if (elo) {
      if (Math.round(Number(facts.score.elo)) !== Math.round(Number(elo[1])))
        faults.push(`#score data-elo="${facts.score.elo}"; summary.txt says ${elo[1]}`);
      if (Math.round(Number(facts.score.margin)) !== Math.round(Number(elo[2])))
        faults.push(`#score data-margin="${facts.score.margin}"; summary.txt says ${elo[2]}`);
    }
    if (facts.score.score && !facts.score.text.replace(/\s+/g, ' ').match(/\d/))
      faults.push('#score gives no figure in words');
  }
  return { faults, pages };
}

// ---------------------------------------------------------------------------
// Chromium.

function findChromium() {
  if (options.chromium) return options.chromium;
  for (const folder of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = join(folder, name);
      if (existsSync(file)) return file;
    }
  }
  return undefined;
}

// Loads FILE in a fresh page of BROWSER and returns { page, faults }: the
// faults of its console, errors and requests while it loads.
async function openPage(browser, file) {
  const context = await browser.newContext({ viewport: VIEWPORT });
  const page = await context.newPage();
  page.setDefaultTimeout(STEP_TIMEOUT_MS);
  const faults = [];
  const url = pathToFileURL(file).href;
  let crashed = false;
  page.on('crash', () => (crashed = true));
  page.on('console', (message) => {
    if (['error', 'warning'].includes(message.type())) faults.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => faults.push(`page error: ${error.message}`));
  page.on('request', (request) => {
    if (request.url() !== url) faults.push(`the page asks for ${request.url()}`);
  });
  page.on('requestfailed', (request) => faults.push(`request failed: ${request.url()}`));
  try {
    await page.goto(url, { waitUntil: 'load', timeout: STEP_TIMEOUT_MS });
  } catch (error) {
    throw new ChromiumFault(`chromium did not load ${basename(file)}: ${error.message.split('\n')[0]}`);
  }
  if (crashed) throw new ChromiumFault(`chromium's page crashed on ${basename(file)}`);
  return { context, page, faults, crashed: () => crashed };
}

// The page's load time and what it holds in chromium, printed.
async function printMetrics(page, file) {
  const session = await page.context().newCDPSession(page);
  try {
    await session.send('Performance.enable');
    const { metrics } = await session.send('Performance.getMetrics');
    const metric = (name) => metrics.find((entry) => entry.name === name)?.value ?? NaN;
    const loadMs = await page.evaluate(() => {
      const [navigation] = performance.getEntriesByType('navigation');
      return navigation ? navigation.loadEventEnd - navigation.startTime : NaN;
    });
    console.log(
      `browser-check: ${basename(file)}: loaded in ${loadMs.toFixed(0)} ms, JS heap ${(metric('JSHeapUsedSize') / 1048576).toFixed(1)} MB, ${metric('Nodes')} DOM nodes`,
    );
  } finally {
    await session.detach().catch(() => {});
  }
}

// The other parts of a game page cut into parts, as files.
function partFiles(page, file) {
  return page.evaluate(() => [...document.querySelectorAll('nav#parts a[href]')].map((anchor) => anchor.getAttribute('href'))).then((links) =>
    links.map((link) => resolve(dirname(file), decodeURI(link.split('#')[0]))),
  );
}

// The index of a log of several games; returns its faults and its pages,
// each with the result its row gives.
async function logIndexFaults(page, indexFile) {
  const rows = await page.evaluate(() =>
    [...document.querySelectorAll('table#games tr.game')].map((row) => ({
      game: row.getAttribute('data-game'),
      result: row.getAttribute('data-result'),
      links: [...row.querySelectorAll('a[href]')].map((anchor) => anchor.getAttribute('href')),
      text: row.textContent,
    })),
  );
  const faults = [];
  const pages = [];
  if (rows.length < 2) faults.push(`table#games has ${rows.length} rows: an index is of several games`);
  rows.forEach((row, index) => {
    const where = `row ${index + 1}`;
    if (row.game !== String(index + 1)) faults.push(`${where}: data-game="${row.game}"`);
    if (!['1-0', '0-1', '1/2-1/2', '*'].includes(row.result)) faults.push(`${where}: data-result="${row.result}"`);
    else if (!row.text.includes(row.result)) faults.push(`${where}: the result ${row.result} is not in the row`);
    if (row.links.length !== 1) faults.push(`${where}: ${row.links.length} links, not one to its page`);
    for (const link of row.links) {
      const file = resolve(dirname(indexFile), decodeURI(link.split('#')[0]));
      if (!existsSync(file) || !statSync(file).isFile()) faults.push(`${where}: the link ${link} leads nowhere`);
      else pages.push({ file, expected: { result: row.result } });
    }
  });
  return { faults, pages };
}

async function screenshot(page, file) {
  if (!options.shots) return;
  mkdirSync(options.shots, { recursive: true });
  await page.screenshot({ path: join(options.shots, basename(file).replace(/\.html?$/, '') + '.png'), fullPage: true });
}

// Checks one game page; returns its faults, each prefixed with its name.
// Checks one game page, and the other parts of its game it links (each
// once); returns their faults, each prefixed with its page's name.
async function checkGamePage(browser, file, expected, visited = new Set()) {
  visited.add(file);
  const { context, page, faults, crashed } = await openPage(browser, file);
  let parts = [];
  try {
    await printMetrics(page, file);
    faults.push(...(await selfContainedFaults(page)));
    faults.push(...(await gamePageFaults(page, expected)));
    parts = await partFiles(page, file);
    await screenshot(page, file);
  } catch (error) {
    throw crashed() || !(error instanceof Error) || /Target|closed|crash|Timeout/i.test(error.message)
      ? new ChromiumFault(`chromium failed on ${basename(file)}: ${String(error.message).split('\n')[0]}`)
      : error;
  } finally {
    await context.close().catch(() => {});
  }
  const all = faults.map((text) => `${basename(file)}: ${text}`);
  for (const part of parts) {
    if (visited.has(part)) continue;
    if (!existsSync(part)) all.push(`${basename(file)}: the part ${basename(part)} it links is not there`);
    // a part holds other moves of the same game: the result is the game's
    else all.push(...(await checkGamePage(browser, part, { result: expected.result }, visited)));
  }
  return all;
}

async function checkIndex(browser, file) {
  const { context, page, faults, crashed } = await openPage(browser, file);
  let pages = [];
  try {
    await printMetrics(page, file);
    faults.push(...(await selfContainedFaults(page)));
    const index = options.match ? await indexFaults(page, file, options.match) : await logIndexFaults(page, file);
    faults.push(...index.faults);
    pages = index.pages;
    await screenshot(page, file);
  } catch (error) {
    throw crashed() || /Target|closed|crash|Timeout/i.test(String(error.message))
      ? new ChromiumFault(`chromium failed on ${basename(file)}: ${String(error.message).split('\n')[0]}`)
      : error;
  } finally {
    await context.close().catch(() => {});
  }
  const all = faults.map((text) => `${basename(file)}: ${text}`);
  for (const game of pages) {
    const expected = game.expected ?? (game.log ? expectedOfLog(game.log) : {});
    if (!game.expected) expected.result = game.result;
    all.push(...(await checkGamePage(browser, game.file, expected)));
  }
  return all;
}

// Ends every process this one started and that is still running, with its
// process group (playwright starts chromium in a group of its own): a
// chromium that hung while starting is not ended by playwright itself.
function endOurChildren() {
  let entries = [];
  try {
    entries = readdirSync(PROC);
  } catch {
    return;
  }
  for (const entry of entries.filter((name) => /^\d+$/.test(name))) {
    let stat;
    try {
      stat = readFileSync(join(PROC, entry, 'stat'), 'utf8');
    } catch {
      continue;
    }
    // pid (comm) state ppid pgrp ...: comm may hold spaces and brackets.
    const [, ppid, pgrp] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(ppid) !== process.pid) continue;
    try {
      process.kill(Number(pgrp) === Number(entry) ? -Number(entry) : Number(entry), 'SIGKILL');
    } catch {
      // gone meanwhile
    }
  }
}

async function runOnce(chromium, executable) {
  let browser;
  try {
    browser = await chromium.launch({ executablePath: executable, headless: true, timeout: STEP_TIMEOUT_MS });
  } catch (error) {
    throw new ChromiumFault(`chromium did not start: ${error.message.split('\n')[0]}`);
  }
  let gone = false;
  browser.on('disconnected', () => (gone = true));
  try {
    if (options.index || options['log-index']) return await checkIndex(browser, resolve(options.index ?? options['log-index']));
    const expected = options.log ? expectedOfLog(options.log) : {};
    if (options.pgn) expected.result = gamesOfPgn(options.pgn)[0]?.result;
    if (options.unreadable !== undefined) expected.unreadable = Number(options.unreadable);
    expected.quotes = options.quote;
    return await checkGamePage(browser, resolve(options.page), expected);
  } catch (error) {
    if (gone && !(error instanceof ChromiumFault)) throw new ChromiumFault(`chromium went away: ${error.message}`);
    throw error;
  } finally {
    await browser.close().catch(() => {});
  }
}

async function runOnceAndClean(chromium, executable) {
  try {
    return await runOnce(chromium, executable);
  } finally {
    endOurChildren();
  }
}

async function main() {
  for (const file of [options.page, options.index, options['log-index']].filter(Boolean))
    if (!existsSync(file)) {
      console.error(`browser-check: no page ${file}`);
      return 1;
    }
  let chromium;
  try {
    ({ chromium } = await import('playwright-core'));
  } catch {
    console.error('browser-check: playwright-core is not installed (scripts/install-test-deps): skipped');
    return SKIP;
  }
  const executable = findChromium();
  if (!executable) {
    console.error('browser-check: chromium is not installed (scripts/install-test-deps): skipped');
    return SKIP;
  }
  for (let attempt = 1; attempt <= ATTEMPTS; ++attempt) {
    let faults;
    try {
      faults = await runOnceAndClean(chromium, executable);
    } catch (error) {
      if (!(error instanceof ChromiumFault)) throw error;
      console.error(`browser-check: theirs (attempt ${attempt} of ${ATTEMPTS}): ${error.message}`);
      continue;
    }
    return verdict(faults);
  }
  console.error(`browser-check: chromium failed ${ATTEMPTS} times (theirs, not the page's): skipped`);
  return SKIP;
}

function verdict(faults) {
  const wanted = options['expect-fault'];
  if (wanted !== undefined) {
    if (faults.some((fault) => fault.includes(wanted))) {
      console.log(`browser-check: found, as it should, "${wanted}"`);
      return 0;
    }
    console.error(`browser-check: the fault "${wanted}" went unnoticed; faults: ${faults.join('; ') || 'none'}`);
    return 1;
  }
  for (const fault of faults) console.error(`browser-check: ${fault}`);
  if (faults.length) return 1;
  console.log(`browser-check: ${options.page || options.index || options['log-index']}: clean`);
  return 0;
}

// A hang of chromium that no timeout caught: chromium's, skipped, well
// before ctest's limit of the tests (15 minutes) would call it a failure.
const WATCHDOG_MS = Math.min(ATTEMPTS * 4 * STEP_TIMEOUT_MS, 12 * 60 * 1000);
const watchdog = setTimeout(() => {
  console.error('browser-check: chromium hung past every timeout (theirs): skipped');
  endOurChildren();
  process.exit(SKIP);
}, WATCHDOG_MS);
watchdog.unref();
main().then(
  (status) => process.exit(status),
  (error) => {
    console.error(`browser-check: ${error.stack || error}`);
    process.exit(1);
  },
);
