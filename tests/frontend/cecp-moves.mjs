// Moves as XBoard-protocol front ends and engines write them, read against
// chess.js: coordinates ("e2e4", "e7e8q", castling as the king's move
// "e1g1") and SAN ("Nf3", "exd5", "e8=Q+", "O-O"). The eboard driver
// (eboard-play.mjs) reads with them what eboard sent for its clicks and what
// the engine answered, while the game goes on.
import { movesNamedBy, parseSan } from '../referee/lib/common.mjs';

const COORDINATES = /^([a-h][1-8])([a-h][1-8])([qrbn])?$/;

// "coordinates", "san" or null, by the form of the text alone.
export function notationOf(text) {
  if (COORDINATES.test(text)) return 'coordinates';
  if (parseSan(text.replace(/^0-0(-0)?/, (castle) => castle.replace(/0/g, 'O')))) return 'san';
  return null;
}

// The one legal move of `game` (a chess.js game) that the text names, as a
// chess.js verbose move, or null when it names none (an illegal move, a
// promotion without its piece, a capture mark on a quiet move or none on
// a capture, a check sign on a move that gives none, an ambiguous SAN).
export function findMove(game, text) {
  const legal = game.moves({ verbose: true });
  const squares = COORDINATES.exec(text);
  if (squares) {
    const [, from, to, promotion] = squares;
    const named = legal.filter(
      (m) => m.from === from && m.to === to && (m.promotion ?? undefined) === promotion,
    );
    return named.length === 1 ? named[0] : null;
  }
  const san = parseSan(text.replace(/^0-0(-0)?/, (castle) => castle.replace(/0/g, 'O')));
  if (!san) return null;
  const named = movesNamedBy(san, legal);
  if (named.length !== 1) return null;
  const move = named[0];
  const captures = move.flags.includes('c') || move.flags.includes('e');
  if (san.capture !== captures) return null;
  // A check sign, when there is one, must be true: "+" on a move that gives
  // check (a mate too, as some programs write it), "#" only on a mate
  // (chess.js's SAN ends in the move's own sign).
  const sign = /[+#]$/.exec(move.san)?.[0] ?? '';
  if (san.sign === '+' && !sign) return null;
  if (san.sign === '#' && sign !== '#') return null;
  return move;
}
