#!/usr/bin/env bash
# scripts/match must tell whose fault a bad game is. A stand-in written
# below misbehaves on its first move (an illegal move, a crash, silence, or
# no answer to xboard's ping): as the opponent, the game is the opponent's
# fault and is replayed, and the match ends with status 3 when no replay
# was clean, or 0 when one was; as VornkelEngine (a stand-in engine
# folder), the game is ours, not replayed, and the status is 1. Every case
# must also leave no process running and keep the logs of its games.
#
#   match_bad_endings.sh MATCH_SCRIPT ENGINE_FOLDER WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/lib/harness.sh
. "$(cd "$(dirname "$0")/../lib" && pwd)/harness.sh"

match=$1
engine_folder=$2
work=$(fresh_folder "$3")
stand_in="$work/stand-in"
cat >"$stand_in" <<'STAND_IN'
#!/usr/bin/env bash
# An XBoard engine that misbehaves when it is first asked to move: MODE is
# illegal, crash, silent or no-pong. In the mode once-crash it crashes the
# first time (it leaves the file MARK) and plays as phalanx after that.
mode=$1 mark=${2:-}
if [ "$mode" = once-crash ] && [ -e "$mark" ]; then exec /usr/games/phalanx -l-; fi
misbehave() {
  case $mode in
    illegal) echo "move a8a1" ;;
    crash) exit 3 ;;
    once-crash) touch "$mark"; exit 3 ;;
    silent) ;;
  esac
}
ping=0
[ "$mode" = no-pong ] && ping=1
while read -r line; do
  case $line in
    protover*) echo "feature myname=\"StandIn\" ping=$ping sigint=0 sigterm=0 done=1" ;;
    ping*) [ "$mode" = no-pong ] || echo "pong ${line#ping }" ;;
    go | [a-h][1-8][a-h][1-8]*) misbehave ;;
    quit) exit 0 ;;
  esac
done
STAND_IN
chmod +x "$stand_in"

# The cases: who misbehaves, how, the verdict the summary must give the
# first game, the exit status, the plays of game 1 (first play and
# replays) whose folders must be kept, and those whose logs must be kept in
# logs/ (all of them).
CASES=(
  "opponent illegal|illegal move by the opponent|3|game-001 game-001-replay-1|game-001 game-001-replay-1"
  "opponent crash|crash of the opponent|3|game-001 game-001-replay-1|game-001 game-001-replay-1"
  "opponent silent|time forfeit by the opponent|3|game-001 game-001-replay-1|game-001 game-001-replay-1"
  "opponent no-pong|silence of the opponent|3|game-001 game-001-replay-1|game-001 game-001-replay-1"
  "opponent once-crash|crash of the opponent|0|game-001|game-001 game-001-replay-1"
  "engine illegal|illegal move by VornkelEngine|1|game-001|game-001"
  "engine crash|crash of VornkelEngine|1|game-001|game-001"
  "engine silent|time forfeit by VornkelEngine|1|game-001|game-001"
)

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}
for entry in "${CASES[@]}"; do
  IFS='|' read -r case expected expected_code kept logged <<<"$entry"
  read -r who mode <<<"$case"
  name="$who-$mode"
  out="$work/$name"
  arguments=(--games 1 --tc 40/5s --replays 1 --stall-seconds 15 --out "$out")
  if [ "$who" = opponent ]; then
    arguments+=(--opponent "$stand_in $mode $work/$name.mark" --engine-dir "$engine_folder")
  else
    engine=$(stand_in_engine "$work/stand-in-engine-$mode" "$stand_in" "$mode")
    arguments+=(--opponent "phalanx -l-" --engine-dir "$engine")
  fi
  code=0
  "$match" "${arguments[@]}" >"$work/$name.log" 2>&1 || code=$?
  summary="$out/summary.txt"
  if [ "$code" != "$expected_code" ]; then
    fail "$name: exit status $code, $expected_code expected (see $work/$name.log)"
  elif ! grep -q "^  game 1 .*: $expected" "$summary"; then
    fail "$name: not reported as $expected:"
    cat "$summary" >&2
  else
    echo "$name: $(grep -m 1 "^  game 1 .*: $expected" "$summary") (status $code)"
  fi
  for play in $kept; do
    [ -f "$out/$play/xboard.debug" ] || fail "$name: $play/xboard.debug was not kept"
  done
  plays=$(cd "$out" && ls -d game-001* | tr '\n' ' ')
  [ "$plays" = "$kept " ] || fail "$name: plays of game 1 are $plays, not $kept"
  if [ "$who" = opponent ] && [[ $mode =~ ^(illegal|crash|silent)$ ]] &&
    ! ls "$out/game-001/engine/"VornkelDebugFile_*.txt >/dev/null 2>&1; then
    fail "$name: the engine's debug log was not kept"
  fi
  # The logs of every play stay, also of a clean replay whose folder went;
  # the engine's own debug log wherever the real engine played.
  for play in $logged; do
    [ -f "$out/logs/$play/xboard.debug" ] || fail "$name: logs/$play/xboard.debug was not kept"
    if [ "$who" = opponent ] && [[ $mode =~ ^(illegal|crash|silent|once-crash)$ ]] &&
      ! ls "$out/logs/$play/"VornkelDebugFile_*.txt >/dev/null 2>&1; then
      fail "$name: logs/$play has no debug log of the engine"
    fi
  done
  left=$(processes_in "$out")
  [ -z "$left" ] || fail "$name: processes left running: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
done
exit "$status"
