#!/usr/bin/env node
// The CECP referee by its rules for any engine, for the front-end tests that
// try their harness with another engine too (eboard-game.sh,
// gnomechess-game.sh): tests/referee/transcript.mjs --engine any, whose
// options it takes (--ignore REGEX, --cut, ...).
//
//   node cecp-transcript.mjs --input FILE --output FILE [--ignore REGEX] [--cut]
process.argv.splice(2, 0, '--engine', 'any');
await import('../referee/transcript.mjs');
