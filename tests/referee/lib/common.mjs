// Helpers shared by the referee scripts: loading chess.js, command-line
// options, a seeded generator, FEN fields and an independent SAN reader.
import { existsSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

export const HERE = dirname(dirname(fileURLToPath(import.meta.url)));
export const REPO = resolve(HERE, '..', '..');
export const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

// chess.js, installed from package-lock.json by scripts/install-test-deps.
export async function loadChess() {
  try {
    return await import('chess.js');
  } catch (error) {
    console.error(
      `cannot load chess.js (${error.code ?? error.message}); ` +
        'run scripts/install-test-deps to install the referee from tests/referee/package-lock.json',
    );
    process.exit(2);
  }
}

// Reads the options common to both scripts plus `extra` (parseArgs form).
// The tool is --tool, else $VORNKEL_DEV, else build/vornkel-dev of this
// checkout.
export function readOptions(extra = {}) {
  let parsed;
  try {
    parsed = parseArgs({
      options: { tool: { type: 'string' }, help: { type: 'boolean' }, ...extra },
      allowPositionals: false,
    });
  } catch (error) {
    console.error(error.message);
    process.exit(2);
  }
  const options = parsed.values;
  const fallback = resolve(REPO, 'build', 'vornkel-dev');
  options.tool = resolve(options.tool ?? process.env.VORNKEL_DEV ?? fallback);
  if (!options.help && !existsSync(options.tool)) {
    console.error(`no developer tool at ${options.tool}; build it or pass --tool PATH`);
    process.exit(2);
  }
  return options;
}

// A whole number option >= min, or the default.
export function countOption(options, name, fallback, min = 0) {
  if (options[name] === undefined) return fallback;
  const value = Number(options[name]);
  if (!Number.isInteger(value) || value < min) {
    console.error(`--${name} must be a whole number >= ${min}, not '${options[name]}'`);
    process.exit(2);
  }
  return value;
}

// mulberry32: a small 32-bit generator, plenty for picking moves.
export function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export function fenFields(fen) {
  const [placement, side, castling] = fen.trim().split(/\s+/);
  return { placement, side, castling };
}

// The placement as a map square name -> FEN letter, and back.
export function placementToMap(placement) {
  const map = new Map();
  placement.split('/').forEach((row, i) => {
    let file = 0;
    for (const c of row) {
      if (c >= '1' && c <= '8') file += Number(c);
      else map.set('abcdefgh'[file++] + (8 - i), c);
    }
  });
  return map;
}

export function mapToPlacement(map) {
  const rows = [];
  for (let rank = 8; rank >= 1; rank--) {
    let row = '';
    let empty = 0;
    for (const file of 'abcdefgh') {
      const letter = map.get(file + rank);
      if (!letter) {
        empty++;
        continue;
      }
      if (empty) row += empty;
      row += letter;
      empty = 0;
    }
    if (empty) row += empty;
    rows.push(row);
  }
  return rows.join('/');
}

// SAN as standard notation reads it: castling, or piece letter, optional
// origin file and rank, capture mark, destination, promotion, check sign.
const SAN = /^(?:(O-O-O|O-O)|([NBRQK])?([a-h])?([1-8])?(x)?([a-h][1-8])(?:=([NBRQ]))?)([+#])?$/;

export function parseSan(text) {
  const m = SAN.exec(text);
  if (!m) return null;
  return {
    castle: m[1] === 'O-O' ? 'k' : m[1] === 'O-O-O' ? 'q' : null,
    piece: m[2] ? m[2].toLowerCase() : m[1] ? 'k' : 'p',
    file: m[3] ?? null,
    rank: m[4] ?? null,
    capture: m[5] === 'x',
    to: m[6] ?? null,
    promotion: m[7] ? m[7].toLowerCase() : null,
    sign: m[8] ?? '',
  };
}

// The referee's moves (chess.js verbose moves) that a parsed SAN names:
// same piece, destination and promotion, origin on the named file and rank;
// a pawn without an origin file moves straight ahead. The capture mark and
// the check sign are left to the caller.
export function movesNamedBy(san, moves) {
  if (san.castle) return moves.filter((m) => m.flags.includes(san.castle));
  return moves.filter((m) => {
    if (m.flags.includes('k') || m.flags.includes('q')) return false;
    if (m.piece !== san.piece || m.to !== san.to) return false;
    if ((m.promotion ?? null) !== san.promotion) return false;
    const file = san.file ?? (san.piece === 'p' ? san.to[0] : null);
    if (file && m.from[0] !== file) return false;
    if (san.rank && m.from[1] !== san.rank) return false;
    return true;
  });
}

// Key of a move as the engine generates it: from-to, one per promotion.
export const moveKey = (m) => m.from + m.to;

export function describeMove(m) {
  const squares = `${m.from}-${m.to}${m.promotion ? '=' + m.promotion : ''}`;
  return m.san ? `${m.san} (${squares})` : squares;
}
