#!/usr/bin/env node
// Referees one XBoard-protocol session (cecp.mjs says by which rules) from
// its two halves: what the front end sent (INPUT) and what the engine
// answered (OUTPUT), as the protocol tests ran it or a logging wrapper kept
// it between a front end and an engine.
//
//   node transcript.mjs --input FILE --output FILE [--engine vornkel|any]
//        [--protocol 1|2] [--notation san|coordinates] [--ignore REGEX] [--cut]
//
// --engine: this engine's own rules (the default) or those of any engine.
// --protocol: the version the session must be in; --notation: the one the
// engine must move in (else both as the session agreed). --ignore drops the
// engine's lines that match REGEX before judging (another engine's chatter
// is its own). --cut: the session was ended from outside, so the engine's
// last turn may have no answer yet.
//
// Prints what is wrong, or what the front end sent (each command and how
// often) and the game as it stands. Exit status: 0 the session is right, 1
// it is not, 2 the check could not be made.
import { readFileSync } from 'node:fs';

import { ENGINE_RULES, keepsUnendedLines, refereeSession } from './cecp.mjs';
import { sessionLines, sessionOptions } from './lib/session.mjs';

const options = sessionOptions(
  'transcript.mjs',
  {
    engine: { type: 'string', default: 'vornkel' },
    protocol: { type: 'string' },
    notation: { type: 'string' },
    ignore: { type: 'string' },
    cut: { type: 'boolean', default: false },
  },
  '[--engine vornkel|any] [--protocol 1|2] [--notation san|coordinates] [--ignore REGEX] [--cut]',
);

function refuse(message) {
  console.error(message);
  process.exit(2);
}
if (!ENGINE_RULES.includes(options.engine)) refuse(`--engine must be one of ${ENGINE_RULES.join(', ')}`);
if (options.protocol && !['1', '2'].includes(options.protocol)) refuse('--protocol must be 1 or 2');
if (options.notation && !['san', 'coordinates'].includes(options.notation))
  refuse('--notation must be san or coordinates');

const unended = keepsUnendedLines(options.engine);
const sent = sessionLines(readFileSync(options.input, 'latin1'), { unended });
let answered = sessionLines(readFileSync(options.output, 'latin1'), { unended });
if (options.ignore) {
  const ignored = new RegExp(options.ignore);
  answered = answered.filter((line) => !ignored.test(line));
}

const { right, report } = refereeSession(sent, answered, {
  engine: options.engine,
  protocol: options.protocol ? Number(options.protocol) : undefined,
  notation: options.notation,
  cut: options.cut,
});
console.log(report);
process.exit(right ? 0 : 1);
