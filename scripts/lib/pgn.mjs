// Reads a PGN file's games as scripts/match and the front-end tests keep
// them: for the replays of tests/frontend/games.mjs and scripts/lead-games.mjs.

// The games of a PGN text: tags and the moves as SAN, without comments,
// variations, numbers, glyphs and the result; the comment before the result
// is kept as the game's ending.
export function readPgn(text) {
  const games = [];
  let game = null;
  let body = '';
  const finish = () => {
    if (!game) return;
    game.ending = lastComment(body);
    game.sans = movetext(body);
    games.push(game);
    game = null;
    body = '';
  };
  for (const line of text.split(/\r?\n/)) {
    const tag = line.match(/^\[(\w+)\s+"(.*)"\]\s*$/);
    if (tag) {
      if (game && body.trim()) finish();
      game ??= { tags: {} };
      game.tags[tag[1]] = tag[2];
    } else if (game) {
      body += `${line}\n`;
    }
  }
  finish();
  return games;
}

function lastComment(body) {
  const comments = [...body.matchAll(/\{([^}]*)\}/g)].map((m) => m[1].trim());
  return comments.length ? comments[comments.length - 1] : '';
}

function movetext(body) {
  let text = body.replace(/\{[^}]*\}/g, ' ').replace(/;[^\n]*/g, ' ');
  while (/\([^()]*\)/.test(text)) text = text.replace(/\([^()]*\)/g, ' ');
  return text
    .split(/\s+/)
    .map((token) => token.replace(/^\d+\.+/, ''))
    .filter((token) => token && !/^\$\d+$/.test(token) && !/^(1-0|0-1|1\/2-1\/2|\*)$/.test(token));
}
