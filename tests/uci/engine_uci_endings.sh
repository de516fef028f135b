#!/usr/bin/env bash
# scripts/match --engine-uci must tell VornkelEngine's faults from those of
# polyglot, its UCI adapter. One game each, VornkelEngine white against
# phalanx, with a stand-in misbehaving:
#   - a UCI stand-in in VornkelEngine's place plays e2e4, then on its
#     second go sends an illegal move, "bestmove 0000", crashes, falls
#     silent, or answers after its clock ran out (uci-stand-in.sh): ours, not replayed,
#     status 1;
#   - the real engine, with polyglot sent SIGSEGV or SIGSTOP after it
#     passed on the engine's third move: theirs, replayed, status 3 when no
#     replay was clean; a polyglot that crashes once only: the replay is
#     clean, status 0.
# No case may leave a process running.
#
#   engine_uci_endings.sh MATCH_SCRIPT ENGINE_FOLDER WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/lib/harness.sh
. "$(cd "$(dirname "$0")/../lib" && pwd)/harness.sh"

match=$1
engine_folder=$(cd "$2" && pwd)
for program in xboard polyglot phalanx Xvfb; do need_program "$program"; done
real_polyglot=$(command -v polyglot)
work=$(fresh_folder "$3")

# A UCI engine that plays e2e4 on its first go and misbehaves on the second.
stand_in="$(cd "$(dirname "$0")" && pwd)/uci-stand-in.sh"

# A folder with a "polyglot" that runs the real one and sends it signal
# $1 once it has passed on three of the engine's moves to xboard; with a
# mark file $2, only in the first game (it leaves the mark).
polyglot_stand_in() {
  local signal=$1 mark=${2:-} folder="$work/polyglot-$1${2:+-once}"
  mkdir -p "$folder"
  cat >"$folder/polyglot" <<FAKE
#!/usr/bin/env bash
log=\$(sed -n 's/^LogFile = //p' "\$1")
$(printf '%q' "$real_polyglot") "\$@" <&0 &
pid=\$!
mark=$(printf '%q' "$mark")
if [ -z "\$mark" ] || [ ! -e "\$mark" ]; then
  [ -z "\$mark" ] || touch "\$mark"
  (while sleep 0.2; do
    if [ "\$(grep -c 'Adapter->GUI: move ' "\$log" 2>/dev/null)" -ge 3 ]; then
      kill -$signal "\$pid"
      break
    fi
  done) &
fi
wait "\$pid"
FAKE
  chmod +x "$folder/polyglot"
  echo "$folder"
}

# The cases: name, the engine folder or polyglot stand-in, the verdict the
# summary must give game 1's first play, the exit status.
CASES=(
  "engine illegal|illegal move by VornkelEngine|1"
  "engine null|illegal move by VornkelEngine|1"
  "engine crash|crash of VornkelEngine|1"
  "engine silent|time forfeit by VornkelEngine|1"
  "engine late:14|time forfeit by VornkelEngine|1"
  "polyglot SEGV|crash of polyglot|3"
  "polyglot STOP|the time was lost in polyglot|3"
  "polyglot SEGV-once|crash of polyglot|0"
)

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
for case in "${CASES[@]}"; do
  IFS='|' read -r who verdict expected <<<"$case"
  read -r side mode <<<"$who"
  name=${who// /-}
  name=${name//:/-}
  out="$work/match-$name"
  engine=$engine_folder path=$PATH
  if [ "$side" = engine ]; then
    engine=$(stand_in_engine "$work/stand-in-engine-$mode" "$stand_in" "$mode")
  elif [ "$mode" = SEGV-once ]; then
    path="$(polyglot_stand_in SEGV "$work/$name.mark"):$PATH"
  else
    path="$(polyglot_stand_in "$mode"):$PATH"
  fi
  status=0
  PATH=$path "$match" --engine-uci --opponent "phalanx -l-" --games 1 --workers 1 --tc 40/10s \
    --max-moves 40 --replays 1 --stall-seconds 30 --engine-dir "$engine" --out "$out" \
    >"$work/$name.log" 2>&1 || status=$?
  first=$(sed -n 's/^game *1 (engine white): //p' "$work/$name.log" | head -n 1)
  echo "$who: status $status; game 1: $first"
  [ "$status" = "$expected" ] || fail "$who: status $status, not $expected (see $work/$name.log)"
  [[ $first == *"$verdict"* ]] || fail "$who: the verdict is not \"$verdict\""
  left=$(processes_in "$out")
  if [ -n "$left" ]; then
    fail "$who left processes running: $left"
    # shellcheck disable=SC2086
    kill -KILL $left 2>/dev/null || true
  fi
done
if ((failures)); then
  echo "$failures of ${#CASES[@]} cases failed"
  exit 1
fi
echo "all ${#CASES[@]} cases gave the right side and status"
