#!/usr/bin/env node
// The transcript referee (cecp-transcript.mjs) on sessions made up for it,
// each with the verdict it must give: right ones of both protocol versions
// and notations, and one fault of each kind it is there to catch.
//
//   node cecp-transcript-cases.mjs
//
// Exit status 0 when every case got its verdict, 1 otherwise.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const REFEREE = join(dirname(fileURLToPath(import.meta.url)), 'cecp-transcript.mjs');
const RIGHT = 0;
const OURS = 1;
const THEIRS = 3;

const FEATURES = [
  'feature myname="VornkelEngine" san=1 usermove=1',
  'feature reuse=0 ping=1 setboard=1 analyze=0',
  'feature done=1',
];
// eboard's start of a game with the engine as black, features unanswered.
const EBOARD = ['xboard', 'protover 2', 'nopost', 'hard', 'new'];
// A version-1 start, the engine as white after "go".
const V1_WHITE = ['xboard', 'new', 'go'];

const cases = [
  ['eboard: bare coordinates in, SAN out', RIGHT, [...EBOARD, 'e2e4', 'g1f3'], [...FEATURES, 'move e5', 'move Nc6']],
  ['eboard: coordinates out after the SAN features', OURS, [...EBOARD, 'e2e4'], [...FEATURES, 'move e7e5']],
  ['version 1: coordinates both ways', RIGHT, [...V1_WHITE, 'e7e5'], ['move e2e4', 'move g1f3']],
  ['version 1: no features', OURS, [...V1_WHITE], [...FEATURES, 'move e2e4']],
  ['version 1: a SAN move out', OURS, [...V1_WHITE], ['move e4']],
  ['version 1: SAN in', RIGHT, ['xboard', 'new', 'e4', 'Nf3'], ['move e7e5', 'move b8c6']],
  ['rejected san: coordinates out', RIGHT, [...EBOARD, 'rejected san', 'e2e4'], [...FEATURES, 'move e7e5']],
  ['rejected san: SAN out', OURS, [...EBOARD, 'rejected san', 'e2e4'], [...FEATURES, 'move e5']],
  ['usermove in coordinates', RIGHT, [...EBOARD, 'usermove e2e4'], [...FEATURES, 'move e5']],
  ['an illegal engine move', OURS, [...V1_WHITE], ['move e2e5']],
  ['an engine move of the wrong side', OURS, [...V1_WHITE, 'e7e5'], ['move e2e4', 'move e5e4']],
  ['silent when to move', OURS, [...V1_WHITE, 'e7e5'], ['move e2e4']],
  ['castling both ways as the king\'s move', RIGHT,
    ['xboard', 'new', 'e2e4', 'g1f3', 'f1c4', 'e1g1'],
    ['move e7e5', 'move g8f6', 'move f8c5', 'move e8g8']],
  ['castling as the king taking its rook', OURS,
    ['xboard', 'new', 'e2e4', 'g1f3', 'f1c4'],
    ['move e7e5', 'move g8f6', 'move f8c5', 'move e8h8']],
  ['a promotion with its piece', RIGHT, ['xboard', 'setboard 8/P6k/8/8/8/8/8/K7 w - - 0 1', 'go'], ['move a7a8q']],
  ['a promotion without its piece', OURS, ['xboard', 'setboard 8/P6k/8/8/8/8/8/K7 w - - 0 1', 'go'], ['move a7a8']],
  ['a promotion in SAN', RIGHT,
    ['xboard', 'protover 2', 'setboard 8/P6k/8/8/8/8/8/K7 w - - 0 1', 'go'], [...FEATURES, 'move a8=Q']],
  ['the front end\'s illegal move refused', THEIRS,
    [...EBOARD, 'e2e5', 'e2e4'], [...FEATURES, 'Illegal move: e2e5', 'move e5']],
  ['the front end\'s illegal move played', OURS, [...EBOARD, 'e2e5'], [...FEATURES, 'move e5']],
  ['resigning when mated', RIGHT,
    [...V1_WHITE, 'e7e5', 'd8h4'], ['move f2f3', 'move g2g4', '0-1 {WHITE resigns}']],
  ['silent when mated', RIGHT, [...V1_WHITE, 'e7e5', 'd8h4'], ['move f2f3', 'move g2g4']],
  ['resigning in a playable position', OURS, [...V1_WHITE, 'e7e5'], ['move f2f3', '0-1 {WHITE resigns}']],
  ['a false mate claim', OURS, [...V1_WHITE, 'e7e5'], ['move e2e4', '1-0 {White mates}']],
  ['a mate marked "+"', RIGHT, [...EBOARD, 'f2f3', 'g2g4'], [...FEATURES, 'move e5', 'move Qh4+']],
  ['a check marked "#"', OURS, [...EBOARD, 'e2e4', 'f1c4', 'c4f7'], [...FEATURES, 'move e5', 'move d6', 'move Kxf7#']],
  ['a capture without its x', OURS, [...EBOARD, 'e2e4', 'd2d4'], [...FEATURES, 'move d5', 'move de4']],
  ['ping answered', RIGHT, [...EBOARD, 'ping 7'], [...FEATURES, 'pong 7']],
  ['ping unanswered', OURS, [...EBOARD, 'ping 7', 'e2e4'], [...FEATURES, 'move e5']],
  ['an unknown command refused', RIGHT,
    [...EBOARD, 'frobnicate 3'], [...FEATURES, 'Error (unknown command): frobnicate 3']],
  ['a known command refused', OURS, [...EBOARD, 'st 20'], [...FEATURES, 'Error (unknown command): st 20']],
  ['thinking while post is on', RIGHT, [...EBOARD, 'post', 'e2e4'], [...FEATURES, '4 12 3 1500 e5 Nf3', 'move e5']],
  ['thinking after nopost', OURS, [...EBOARD, 'e2e4'], [...FEATURES, '4 12 3 1500 e5 Nf3', 'move e5']],
  ['a word after its move', OURS, [...EBOARD, 'e2e4'], [...FEATURES, 'move e5', 'hello']],
  ['force: no move owed', RIGHT, [...EBOARD, 'force', 'e2e4', 'e7e5', 'go'], [...FEATURES, 'move Nf3']],
  ['another engine\'s chatter with --chatty', RIGHT,
    ['xboard', 'protover 2', 'new', 'e2e4', 'g1f3'],
    ['tellics say Fairy', 'feature myname="Other" done=0', 'feature done=1', '# thinking', 'move e7e5',
      '# done', 'move b8c6'],
    ['--chatty']],
  ['another engine\'s chatter without it', OURS,
    ['xboard', 'protover 2', 'new', 'e2e4'],
    ['feature myname="Other" done=1', '# thinking', 'move e7e5']],
  ['another engine silent after protover 2', OURS, ['xboard', 'protover 2', 'new', 'e2e4'], [], ['--chatty']],
  ['another engine\'s true mate claim', RIGHT,
    ['xboard', 'protover 2', 'new', 'f2f3', 'g2g4'],
    ['feature done=1', 'move e7e5', 'move d8h4', '0-1 {Black mates}'], ['--chatty']],
  ['another engine\'s false mate claim', OURS,
    ['xboard', 'protover 2', 'new', 'e2e4'], ['feature done=1', 'move e7e5', '0-1 {Black mates}'], ['--chatty']],
];

const folder = mkdtempSync(join(tmpdir(), 'cecp-cases-'));
let failed = 0;
try {
  for (const [name, wanted, sent, answered, extra = []] of cases) {
    const input = join(folder, 'in.log');
    const output = join(folder, 'out.log');
    writeFileSync(input, sent.map((line) => `${line}\n`).join(''));
    writeFileSync(output, answered.map((line) => `${line}\n`).join(''));
    const run = spawnSync(process.execPath, [REFEREE, '--input', input, '--output', output, ...extra], {
      encoding: 'utf8',
      timeout: 30000, // a referee that hangs has failed
    });
    if (run.status === wanted) continue;
    ++failed;
    console.log(`FAIL ${name}: verdict ${run.status}, wanted ${wanted}\n${run.stdout}${run.stderr}`);
  }
} finally {
  rmSync(folder, { recursive: true, force: true });
}
console.log(`${cases.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
