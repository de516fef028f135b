#!/usr/bin/env bash
# scripts/match must call a game bad when the opponent plays an illegal move,
# crashes or stops answering, and exit with status 1. The opponent here is a
# stand-in written below that plays black and does one of those on its first
# move; the engine plays white.
#
#   match_bad_endings.sh MATCH_SCRIPT ENGINE_FOLDER WORK_FOLDER
set -euo pipefail

match=$1
engine_folder=$2
work=$3

rm -rf "$work"
mkdir -p "$work"
stand_in="$work/stand-in"
cat >"$stand_in" <<'STAND_IN'
#!/usr/bin/env bash
# A black opponent that misbehaves on its first move: MODE is illegal,
# crash or silent.
mode=$1
while read -r line; do
  case $line in
    protover*) echo 'feature myname="StandIn" sigint=0 sigterm=0 done=1' ;;
    [a-h][1-8][a-h][1-8]*)
      case $mode in
        illegal) echo "move a8a1" ;;
        crash) exit 3 ;;
        silent) ;;
      esac ;;
    quit) exit 0 ;;
  esac
done
STAND_IN
chmod +x "$stand_in"

status=0
check() {
  local mode=$1 expected=$2 code=0
  "$match" --opponent "$stand_in $mode" --games 1 --tc 40/5s --engine-dir "$engine_folder" \
    --out "$work/$mode" >"$work/$mode.log" 2>&1 || code=$?
  if [ "$code" != 1 ]; then
    echo "FAIL: $mode: exit status $code, 1 expected (see $work/$mode.log)" >&2
    status=1
  elif ! grep -q "^bad endings: 1$" "$work/$mode/summary.txt" ||
    ! grep -q "^  game 1 .*: $expected" "$work/$mode/summary.txt"; then
    echo "FAIL: $mode: not reported as $expected:" >&2
    cat "$work/$mode/summary.txt" >&2
    status=1
  elif [ ! -f "$work/$mode/game-001/xboard.debug" ] ||
    ! ls "$work/$mode/game-001/engine/"VornkelDebugFile_*.txt >/dev/null 2>&1; then
    echo "FAIL: $mode: the game's folder and logs were not kept" >&2
    status=1
  else
    echo "$mode: $(grep '^  game 1' "$work/$mode/summary.txt")"
  fi
}
check illegal "illegal move by the opponent"
check crash "crash"
check silent "time forfeit by the opponent"
exit "$status"
