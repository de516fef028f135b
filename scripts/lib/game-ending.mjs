#!/usr/bin/env node
// How a game ended and whose fault that was, from what the front end saved:
// the result and its words for the ending (the comment before the result in
// a PGN, the text of xboard's "result" line, pychess's reason). The one
// judge of endings for scripts/match and the front-end tests
// (tests/frontend/games.mjs); each adds what it knows besides (crashes and
// silences it saw, moves replayed with chess.js).
//
//   node scripts/lib/game-ending.mjs --result RESULT --engine-side white|black --ending TEXT
//       prints the verdict as scripts/match writes it, one line:
//         good: TEXT                     the game ended normally
//         ours: WHAT: TEXT               VornkelEngine's fault
//         theirs: WHAT: TEXT             the opponent's
//         unclear: WHAT ...              nobody's for sure
//       WHAT is "illegal move by ...", "false claim by ...", "time forfeit
//       by ...", "crash of ...", "unfinished game", "no game saved" or
//       "unknown ending".
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';

// Endings that are somebody's fault, in the order they are looked for: the
// loser is the side at fault.
const BAD_ENDINGS = [
  { pattern: /illegal|invalid/i, what: 'illegal move', by: 'by' },
  { pattern: /false|claim/i, what: 'false claim', by: 'by' },
  { pattern: /on time|forfeit|flag/i, what: 'time forfeit', by: 'by' },
  { pattern: /crash|exit|disconnect|terminat|abort|died|lost contact/i, what: 'crash', by: 'of' },
];
// The words of a game that ended by the rules or by agreement.
const GOOD_ENDING = /mate|stalemate|repetition|fifty|50|material|resign|adjudicat|draw/i;
const FINISHED = ['1-0', '0-1', '1/2-1/2'];

// The verdict on a game: `fault` is good, ours, theirs or unclear, `what`
// names the bad ending ("" for a good one). `engineSide` is white or black;
// a crash without a loser is the engine's when its ending names the engine.
export function gameEnding({ result, ending = '', engineSide, engineName = 'VornkelEngine' }) {
  if (!result) return { fault: 'unclear', what: 'no game saved' };
  const bad = BAD_ENDINGS.find(({ pattern }) => pattern.test(ending));
  if (bad) {
    const loser = result === '1-0' ? 'black' : result === '0-1' ? 'white' : null;
    const engineLost = loser ? loser === engineSide : new RegExp(engineName, 'i').test(ending) || null;
    if (engineLost === null) return { fault: 'unclear', what: bad.what };
    const who = engineLost ? engineName : 'the opponent';
    return { fault: engineLost ? 'ours' : 'theirs', what: `${bad.what} ${bad.by} ${who}` };
  }
  if (!FINISHED.includes(result)) return { fault: 'unclear', what: 'unfinished game' };
  if (GOOD_ENDING.test(ending)) return { fault: 'good', what: '' };
  return { fault: 'unclear', what: 'unknown ending' };
}

// The verdict as one line, `detail` (what the caller saw of the game) after
// the ending's name.
export function verdictLine({ fault, what }, detail) {
  if (fault === 'good') return `good: ${detail}`;
  if (what === 'no game saved') return `${fault}: ${what}`;
  if (what === 'unfinished game') return `${fault}: ${what} (${detail})`;
  return `${fault}: ${what}: ${detail || 'none'}`;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { values } = parseArgs({
    options: {
      result: { type: 'string', default: '' },
      'engine-side': { type: 'string' },
      ending: { type: 'string', default: '' },
    },
  });
  if (!['white', 'black'].includes(values['engine-side'])) {
    console.error('usage: node game-ending.mjs --result RESULT --engine-side white|black --ending TEXT');
    process.exit(2);
  }
  const ending = { result: values.result, ending: values.ending, engineSide: values['engine-side'] };
  console.log(verdictLine(gameEnding(ending), values.ending));
}
