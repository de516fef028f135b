#!/usr/bin/env bash
# scripts/engine-log-moves on pieces of the engine's own debug logs (in
# tests/protocol/engine-logs/, cut from games it played in xboard): which
# moves came from the book, which were searched and to which level, which
# were played without a search, the share of the clock and what was left,
# and the thinking times read from xboard's debug file of the same game.
#
#   match_log_moves.sh LOG_MOVES_SCRIPT FIXTURE_FOLDER
set -euo pipefail

log_moves=$1
fixtures=$2

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints $2 copies of line $1, one per line.
repeat() {
  local i
  for ((i = 0; i < $2; ++i)); do echo "$1"; done
}

# The game's xboard file with its last move of the engine left out: the
# times cannot be paired with the log's moves then.
grep -v 'move Ne2$' "$fixtures/game-white.xboard.debug" >"$work/one-move-short.debug"

# The cases: a name, the log, xboard's debug file (or none), and the lines
# expected (KIND LEVEL SHARE LEFT THOUGHT, tabs shown as spaces).
game_moves() {
  local thought
  for thought in 1 3 3 2 3 5 4 2; do echo "book 0 - - $thought"; done
  local share=(620 640 660 680 710 730 760)
  local times=(12 2 3 2 12 2 3)
  for i in "${!share[@]}"; do echo "unsearched 0 ${share[$i]} - ${times[$i]}"; done
  echo "nomove 0 790 - -"
}
game_moves_untimed() { game_moves | awk '{ $5 = "-"; print }'; }
CASES=(
  "book moves, a castling on the line of the wait|book-moves.txt||$(repeat 'book 0 - - -' 8)"
  "the book has no move, two moves without a search|unsearched.txt||unsearched 0 620 - -
unsearched 0 640 - -"
  "level 4 and 5 completed|level-5.txt||searched 5 3850 2792 -"
  "level 4 completed, level 5 timed out|level-4-then-timeout.txt||searched 4 1050 20 -"
  "the log ends during the search|search-cut-off.txt||nomove 4 1110 103 -"
  "mated: the search finds no move|mated.txt||nomove 0 790 - -"
  "a whole game with xboard's times|game-white.txt|game-white.xboard.debug|$(game_moves)"
  "xboard's file one move short: no times|game-white.txt|$work/one-move-short.debug|$(game_moves_untimed)"
)

for entry in "${CASES[@]}"; do
  name=${entry%%|*}
  rest=${entry#*|}
  log=${rest%%|*}
  rest=${rest#*|}
  debug=${rest%%|*}
  expected=${rest#*|}
  arguments=("$fixtures/$log")
  if [ -n "$debug" ]; then
    [[ $debug == /* ]] || debug="$fixtures/$debug"
    arguments+=("$debug")
  fi
  got=$("$log_moves" moves "${arguments[@]}" | tr '\t' ' ') || fail "$name: exit status $?"
  if [ "$got" = "$expected" ]; then
    echo "ok: $name"
  else
    fail "$name: got
$got
expected
$expected"
  fi
done

# The summary of moves tables, with a game's number before each move.
SUMMARIES=(
  "mixed kinds, one move over its share|1 searched 5 3000 200 2900
1 searched 4 1000 -5 1200
2 unsearched 0 600 - 10
2 book 0 - - 3
2 nomove 0 790 - -|book 1, searched 2 (to level 4: 1, to level 5: 1), unsearched 1, searches without a move 1; searched: share 2000 ms, left at the deepest level 98 ms, thought 2050 ms (longest 2900 ms, 1 over the share); unsearched: share 600 ms, thought 10 ms (longest 10 ms, 0 over the share)"
  "no times known|searched 5 - - -|book 0, searched 1 (to level 5: 1), unsearched 0; searched: share -, left at the deepest level -"
  "nothing||book 0, searched 0, unsearched 0"
)
for entry in "${SUMMARIES[@]}"; do
  name=${entry%%|*}
  rest=${entry#*|}
  table=${rest%|*}
  expected=${rest##*|}
  got=$({ [ -z "$table" ] || printf '%s\n' "$table"; } | tr ' ' '\t' | "$log_moves" summary)
  if [ "$got" = "$expected" ]; then
    echo "ok: summary, $name"
  else
    fail "summary, $name: got
$got
expected
$expected"
  fi
done

# The whole game, as scripts/match sums it up.
got=$("$log_moves" moves "$fixtures/game-white.txt" "$fixtures/game-white.xboard.debug" | "$log_moves" summary)
expected="book 8, searched 0, unsearched 7, searches without a move 1; unsearched: share 686 ms, thought 5 ms (longest 12 ms, 0 over the share)"
[ "$got" = "$expected" ] || fail "summary of the game: got $got, expected $expected"

# Bad arguments.
for arguments in "" "moves" "moves $work/no-such-log" "summary extra"; do
  code=0
  # shellcheck disable=SC2086 # the words are the arguments
  "$log_moves" $arguments >/dev/null 2>&1 </dev/null || code=$?
  [ "$code" = 2 ] || fail "engine-log-moves $arguments: exit status $code, 2 expected"
done

if ((status == 0)); then echo "all cases passed"; fi
exit "$status"
