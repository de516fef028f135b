#!/usr/bin/env node
// The engine's perft against a perft counted with chess.js under the
// engine's move rules, root move by root move.
//
// The engine's rules, as its move generation states them:
//   - no en-passant captures;
//   - a pawn reaching the last rank makes one move, and stays a pawn there:
//     it has no moves and attacks nothing, but blocks and can be taken;
//   - a side keeps the right to castle on a wing until its king or that
//     wing's rook moves; castling also needs the rook on its corner (a rook
//     taken there clears no flag in the search, but then it is gone).
// chess.js cannot hold a pawn on the last rank for the side to move, so such
// pawns are handed to it as knights of that side (the moving side's own
// piece kinds do not change which of its moves are legal) whose moves are
// dropped, and turned back into pawns in every child.
//
//   node perft.mjs [--tool build/vornkel-dev] [--only N]
import {
  START_FEN,
  countOption,
  describeMove,
  fenFields,
  loadChess,
  mapToPlacement,
  moveKey,
  movesNamedBy,
  parseSan,
  placementToMap,
  readOptions,
} from './lib/common.mjs';
import { EngineTool } from './lib/engine.mjs';

const { Chess } = await loadChess();

// name, FEN, depth, and for some the leaf count known beforehand.
const CASES = [
  { name: 'start position', fen: START_FEN, depth: 4, nodes: 197281 },
  {
    name: 'both sides castle either way, pins, promotion by capture',
    fen: 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1',
    depth: 3,
  },
  {
    name: 'castling past attacked squares, corner rooks under fire',
    fen: 'r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1',
    depth: 3,
  },
  {
    name: 'rooks taking rooks on the corners',
    fen: 'r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1',
    depth: 3,
  },
  {
    name: 'promotions at every ply, pawns left on the last rank',
    fen: 'n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1',
    depth: 3,
  },
  {
    name: 'promotion by capture, white may castle king side',
    fen: 'rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8',
    depth: 3,
  },
  {
    name: 'quiet middlegame, castled kings, pins on both sides',
    fen: 'r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10',
    depth: 3,
  },
  {
    name: 'en passant chances on both sides (none made)',
    fen: '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1',
    depth: 4,
  },
  {
    name: 'promotions, black castling, checks',
    fen: 'r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1',
    depth: 3,
  },
  {
    name: 'a pinned knight',
    fen: 'r1bqkbnr/ppp2ppp/2n5/1B1pP3/4P3/8/PPPP2PP/RNBQK1NR b KQkq - 2 4',
    depth: 3,
  },
  {
    name: 'white king and rooks leave and come back before castling',
    fen: '4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1',
    depth: 5,
  },
  {
    name: 'black king and rooks leave and come back before castling',
    fen: 'r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1',
    depth: 5,
  },
  {
    name: 'a promotion onto a castling rook',
    fen: 'r3k2r/1P6/8/8/8/8/8/4K3 w kq - 0 1',
    depth: 4,
  },
];

const options = readOptions({ only: { type: 'string' } });
if (options.help) {
  console.log('node perft.mjs [--tool PATH] [--only CASE_NUMBER]');
  process.exit(0);
}
const only = countOption(options, 'only', -1, 1);

const board = new Chess();
const CORNERS = { w: { K: 'h1', Q: 'a1' }, b: { k: 'h8', q: 'a8' } };

// A node: placement, side to move, and the rights the engine's flags hold.
function rootNode(fen) {
  const { placement, side, castling } = fenFields(fen);
  const rights = {};
  for (const wing of 'KQkq') rights[wing] = castling.includes(wing);
  return { placement, side, rights };
}

// The FEN chess.js gets for a node, and the squares whose moves are dropped.
function refereeFen(node) {
  const map = placementToMap(node.placement);
  const ownPawn = node.side === 'w' ? 'P' : 'p';
  const lastRank = node.side === 'w' ? '8' : '1';
  const stuck = [];
  for (const [square, letter] of map)
    if (letter === ownPawn && square[1] === lastRank) {
      stuck.push(square);
      map.set(square, node.side === 'w' ? 'N' : 'n');
    }
  let castling = '';
  for (const wing of 'KQkq') {
    const white = wing === 'K' || wing === 'Q';
    const king = white ? map.get('e1') === 'K' : map.get('e8') === 'k';
    const rook = map.get(CORNERS[white ? 'w' : 'b'][wing]) === (white ? 'R' : 'r');
    if (node.rights[wing] && king && rook) castling += wing;
  }
  return { fen: `${mapToPlacement(map)} ${node.side} ${castling || '-'} - 0 1`, stuck };
}

// chess.js's own perft works on its internal move list, and so does this
// one: the public listing writes each move's SAN, which looks for mate on
// the other side, and a side with a pawn left on the last rank is more than
// that can take. The version is pinned in package-lock.json.
const squareName = (sq) => 'abcdefgh'[sq & 7] + (8 - (sq >> 4));

// The engine-rule moves of a node on the loaded board (its FEN has no
// en-passant square, so chess.js makes no en-passant capture either).
function legalMoves(node) {
  const { fen, stuck } = refereeFen(node);
  board.load(fen, { skipValidation: true });
  return board['_moves']({ legal: true }).filter(
    (m) => !stuck.includes(squareName(m.from)) && (!m.promotion || m.promotion === 'q'),
  ).map((m) => ({ ...m, stuck }));
}

// The engine-rule moves of a node, each with the child node it leads to.
function children(node) {
  const moves = legalMoves(node);
  return moves.map((m) => {
    const from = squareName(m.from);
    const to = squareName(m.to);
    board['_makeMove'](m);
    const map = placementToMap(fenFields(board.fen()).placement);
    board['_undoMove']();
    const pawn = node.side === 'w' ? 'P' : 'p';
    if (m.promotion) map.set(to, pawn);
    for (const square of m.stuck) map.set(square, pawn);
    const rights = { ...node.rights };
    const wings = node.side === 'w' ? CORNERS.w : CORNERS.b;
    for (const [wing, corner] of Object.entries(wings))
      if (m.piece === 'k' || (m.piece === 'r' && from === corner)) rights[wing] = false;
    return {
      move: { from, to, piece: m.piece, promotion: m.promotion },
      node: { placement: mapToPlacement(map), side: node.side === 'w' ? 'b' : 'w', rights },
    };
  });
}

const leafCount = (node) => legalMoves(node).length;

function perft(node, depth) {
  if (depth === 0) return 1;
  if (depth === 1) return leafCount(node);
  let leaves = 0;
  for (const child of children(node)) leaves += perft(child.node, depth - 1);
  return leaves;
}

function parseEnginePerft(answer) {
  const roots = [];
  let nodes = null;
  for (const line of answer) {
    let m;
    if ((m = /^nodes (\d+)$/.exec(line))) nodes = Number(m[1]);
    else if ((m = /^(\S+): (\d+)$/.exec(line))) roots.push({ san: m[1], leaves: Number(m[2]) });
    else return { error: `unexpected line '${line}'` };
  }
  if (nodes === null) return { error: 'no "nodes" line' };
  return { roots, nodes };
}

function checkCase(c, answer) {
  const problems = [];
  const root = rootNode(c.fen);
  const started = Date.now();
  const referee = new Map();
  let total = 0;
  for (const child of children(root)) {
    const leaves = perft(child.node, c.depth - 1);
    referee.set(moveKey(child.move), { move: child.move, leaves });
    total += leaves;
  }
  const seconds = (Date.now() - started) / 1000;
  if (c.nodes !== undefined && total !== c.nodes)
    problems.push(`the referee counts ${total} leaves, not the known ${c.nodes}; its rules are off`);

  const engine = parseEnginePerft(answer);
  if (engine.error) {
    problems.push(`engine perft: ${engine.error}`);
    return { problems, total, seconds };
  }
  board.load(c.fen);
  const legal = board.moves({ verbose: true });
  const seen = new Set();
  let sum = 0;
  for (const { san, leaves } of engine.roots) {
    sum += leaves;
    const parsed = parseSan(san);
    const named = parsed ? movesNamedBy(parsed, legal) : [];
    if (named.length !== 1) {
      problems.push(`engine root move '${san}' names ${named.length} legal moves`);
      continue;
    }
    const key = moveKey(named[0]);
    const want = referee.get(key);
    seen.add(key);
    if (!want) problems.push(`engine root move '${san}' is not a move under the engine's rules`);
    else if (want.leaves !== leaves)
      problems.push(`after ${san}: engine ${leaves}, referee ${want.leaves}`);
  }
  for (const [key, { move }] of referee)
    if (!seen.has(key)) problems.push(`engine lacks root move ${describeMove(move)}`);
  if (sum !== engine.nodes)
    problems.push(`engine's root counts add up to ${sum}, its total says ${engine.nodes}`);
  if (engine.nodes !== total) problems.push(`nodes: engine ${engine.nodes}, referee ${total}`);
  return { problems, total, seconds, engineNodes: engine.nodes };
}

const cases = only > 0 ? [CASES[only - 1]].filter(Boolean) : CASES;
if (cases.length === 0) {
  console.error(`no case ${only}; there are ${CASES.length}`);
  process.exit(2);
}
const engine = new EngineTool(options.tool);
let answers;
try {
  answers = await engine.run(cases.map((c) => ['perft', c.fen, String(c.depth)]));
} catch (error) {
  console.error(`referee perft: ${error.message}`);
  process.exit(1);
}
await engine.close();

let failed = 0;
cases.forEach((c, i) => {
  const { problems, total, seconds } = checkCase(c, answers[i]);
  const status = problems.length ? 'FAIL' : 'ok  ';
  console.log(`${status} perft ${c.depth} = ${total} (${seconds.toFixed(1)} s): ${c.name}`);
  if (problems.length) {
    failed++;
    console.log(`     FEN ${c.fen}`);
    for (const p of problems.slice(0, 20)) console.log(`     ${p}`);
    if (problems.length > 20) console.log(`     ... and ${problems.length - 20} more`);
  }
});
console.log(`${cases.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
