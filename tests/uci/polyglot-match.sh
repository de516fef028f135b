#!/usr/bin/env bash
# A match in Debian's xboard without its window, VornkelEngine speaking UCI
# to Debian's polyglot (scripts/match --engine-uci), polyglot speaking the
# XBoard protocol to xboard, against an XBoard engine from Debian. Each game
# is refereed as scripts/match does (xboard's legality test, the side at
# fault for every bad ending, polyglot's crashes and hangs theirs and
# replayed), then every move of every saved game is replayed with chess.js.
#
#   tests/uci/polyglot-match.sh ENGINE_DIR OUT GAMES [TC [OPPONENT]]
#
# TC is scripts/match's --tc (default 40/20s: every share under a second).
# OPPONENT is fairymax (default; phalanx plays instead when fairymax gives no
# clean game), phalanx, or any command scripts/match takes. The games and
# the summary are in OUT/match-NAME/. UCI_MATCH_WORKERS games are played at
# once (default 4).
# Exit status: 0 every game legal and clean; 1 a fault of VornkelEngine; 77
# (skipped) a program is missing, or the opponents and polyglot spoilt games
# in every replay (theirs, not ours).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
engine_dir=${1:?usage: polyglot-match.sh ENGINE_DIR OUT GAMES [TC [OPPONENT]]}
out=${2:?output folder}
games=${3:?number of games}
tc=${4:-40/20s}
chosen=${5:-}
# shellcheck source=tests/lib/harness.sh
. "$repo/tests/lib/harness.sh"

for program in xboard polyglot Xvfb node setsid fairymax phalanx; do need_program "$program"; done
[ -x "$engine_dir/VornkelEngine" ] || {
  echo "SKIPPED: no VornkelEngine in $engine_dir"
  exit "$SKIP"
}
if [ ! -d "$repo/tests/referee/node_modules/chess.js" ]; then
  echo "SKIPPED: chess.js is missing (scripts/install-test-deps installs the referee)"
  exit "$SKIP"
fi

out=$(fresh_folder "$out")

# The opponents to try in turn, each "NAME|COMMAND".
opponents=()
case $chosen in
  "") opponents=("fairymax|$(fairymax_filter "$out/filter")" "phalanx|phalanx -l-") ;;
  fairymax) opponents=("fairymax|$(fairymax_filter)") ;;
  phalanx) opponents=("phalanx|phalanx -l-") ;;
  *) opponents=("$(basename "${chosen%% *}")|$chosen") ;;
esac

# Four games at a time at most (UCI_MATCH_WORKERS, when set): each runs
# xboard, polyglot and two engines.
workers=${UCI_MATCH_WORKERS:-4}
((games >= workers)) || workers=$games
for entry in "${opponents[@]}"; do
  name=${entry%%|*} command=${entry#*|}
  folder=$out/match-$name
  code=0
  "$repo/scripts/match" --engine-uci --opponent "$command" --games "$games" --workers "$workers" \
    --tc "$tc" --max-moves 100 --replays 2 --engine-dir "$engine_dir" --out "$folder" || code=$?
  case $code in
    0) ;;
    3)
      echo "no clean game against $name in some game's replays (theirs): trying the next opponent"
      continue ;;
    *)
      echo "FAIL: VornkelEngine (UCI through polyglot) spoilt a game against $name (status $code):" >&2
      sed -n '/^bad endings by VornkelEngine/,/^games spoilt/p' "$folder/summary.txt" >&2 || true
      exit 1 ;;
  esac
  # The engine's name in the saved games is the one it gave polyglot.
  verdicts=$folder/chess-js.txt
  code=0
  node "$repo/tests/frontend/games.mjs" check --pgn "$folder/games.pgn" --engine VornkelEngine \
    >"$verdicts" 2>&1 || code=$?
  saved=$(grep -c '^\[Event ' "$folder/games.pgn" || true)
  case $code in
    0)
      if ((saved != games)); then
        echo "xboard saved $saved of $games games against $name (theirs): trying the next opponent"
        continue
      fi
      echo "UCI through polyglot: $games games against $name at $tc, all legal (chess.js) and clean"
      grep -E '^(W/D/L|score|bad endings|games spoilt)' "$folder/summary.txt"
      exit 0 ;;
    1)
      echo "FAIL: chess.js finds a fault of VornkelEngine in the games against $name:" >&2
      grep '^ours' "$verdicts" >&2 || cat "$verdicts" >&2
      exit 1 ;;
    *)
      echo "chess.js finds faults of theirs in the games against $name: trying the next opponent"
      grep '^theirs' "$verdicts" || cat "$verdicts" ;;
  esac
done
echo "SKIPPED: no opponent gave $games clean games through polyglot (theirs, not the engine's)"
exit "$SKIP"
