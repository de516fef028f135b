#!/usr/bin/env bash
# tests/uci/uci-games.mjs must tell the engine's faults from the others':
# a stand-in (uci-stand-in.sh) in the engine's place plays e2e4, then on its
# second go sends an illegal move, "bestmove 0000" with moves on the board,
# two bestmoves, crashes, falls silent, answers after its clock ran out or
# stops answering isready: ours, status 1, with the fault named. The real
# engine against a stand-in in stockfish's place (it plays e2e4 for black):
# theirs, the game tried three times, then skipped (77).
#
#   node_uci_faults.sh ENGINE_PROGRAM WORK_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/lib/harness.sh
. "$here/../lib/harness.sh"
engine=$1
work=$(fresh_folder "$2")
need_program node

# A program that runs the stand-in in mode $1.
stand_in() {
  local program="$work/stand-in-${1//:/-}"
  printf '#!/usr/bin/env bash\nexec %q %q StandIn\n' "$here/uci-stand-in.sh" "$1" >"$program"
  chmod +x "$program"
  echo "$program"
}

# The cases: who stands in, its mode, the status and the words of the verdict.
CASES=(
  "engine|illegal|1|bestmove a1a8 is not legal"
  "engine|null|1|bestmove 0000 where chess.js has"
  "engine|two-moves|1|2 bestmove lines"
  "engine|crash|1|the engine ended (status 3"
  "engine|silent|1|the engine gave no answer within 12 s"
  "engine|late:4|1|the engine lost on time"
  "engine|no-readyok|1|gave no answer within 10 s while game 1 ply 5: position"
  "stockfish|illegal|77|stockfish's bestmove e2e4 is not legal"
)

failures=0
for case in "${CASES[@]}"; do
  IFS='|' read -r who mode expected words <<<"$case"
  name="$who-${mode//:/-}"
  arguments=(--cases none --games 1 --clock 2000 --out "$work/$name")
  if [ "$who" = engine ]; then
    arguments+=(--engine "$(stand_in "$mode")" --name StandIn --opponents random)
  else
    arguments+=(--engine "$engine" --opponents stockfish --stockfish "$(stand_in "$mode")")
  fi
  status=0
  timeout 300 node "$here/uci-games.mjs" "${arguments[@]}" >"$work/$name.log" 2>&1 || status=$?
  verdict=$(grep -m 1 -E '^(FAIL|SKIPPED)|theirs:' "$work/$name.log" || true)
  echo "$who $mode: status $status; $verdict"
  if [ "$status" != "$expected" ] || ! grep -qF -- "$words" "$work/$name.log"; then
    echo "FAIL: $who $mode: expected status $expected and \"$words\" (see $work/$name.log)"
    failures=$((failures + 1))
  fi
done
if ((failures)); then
  echo "$failures of ${#CASES[@]} cases failed"
  exit 1
fi
echo "all ${#CASES[@]} cases gave the right side and status"
