#!/usr/bin/env bash
# scripts/match's time controls reach the engines as xboard sends them: each
# form of --tc and --st is played for a move or two by phalanx in the
# engine's place, and xboard's debug file (kept in logs/ for every game)
# must show the "level" or "st" line and the first "time" line the engine
# got; the match's first line names the stall guard that follows from the
# control. Malformed controls, unknown arguments and UCI options for the
# opponent that are malformed or come without --uci end the match with
# status 2 before it starts; --help prints the usage with status 0.
#
#   match_time_controls.sh MATCH_SCRIPT WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/lib/harness.sh
. "$(cd "$(dirname "$0")/../lib" && pwd)/harness.sh"

match=$1
work=$(fresh_folder "$2")

phalanx=$(command -v phalanx) || {
  echo "FAIL: phalanx is missing (scripts/install-test-deps installs it)" >&2
  exit 1
}
stand_in=$(stand_in_engine "$work/stand-in-engine" "$phalanx" -l-)

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

# The cases: the options, the control line and the first time line sent to
# the engine (xboard's "second"), and the stall guard the match announces.
CASES=(
  "--st 1|st 1|time 100|no move for 61s is a stall"
  "--st 2|st 2|time 200|no move for 62s is a stall"
  "--tc 40/20s|level 40 0:20 0|time 2000|no move for 80s is a stall"
  "--tc 40/1:30|level 40 1:30 0|time 9000|no move for 150s is a stall"
  "--tc 1+1|level 0 1 1|time 6000|no move for 120s plus 1000ms for each move of a side is a stall"
  "--tc 0:30+0.5|level 0 0:30 0.5|time 3000|no move for 90s plus 500ms for each move of a side is a stall"
  "--tc 1|level 0 1 0|time 6000|no move for 120s is a stall"
  "--tc 0/20s|level 0 0:20 0|time 2000|no move for 80s is a stall"
)
number=0
for entry in "${CASES[@]}"; do
  IFS='|' read -r options control first_time stall <<<"$entry"
  number=$((number + 1))
  out="$work/case-$number"
  code=0
  # shellcheck disable=SC2086 # the words are the options
  "$match" --opponent "phalanx -l-" --engine-dir "$stand_in" --games 1 --workers 1 --max-moves 2 --replays 1 \
    $options --out "$out" >"$out.log" 2>&1 || code=$?
  # Their failure in every play is no fault of the runner's.
  if [ "$code" = 3 ]; then
    echo "SKIPPED: $options: phalanx spoilt every play (see $out.log)"
    continue
  fi
  [ "$code" = 0 ] || fail "$options: status $code (see $out.log)"
  debug=$(cat "$out/game-001/last" 2>/dev/null || echo "$out/game-001")
  debug="$out/logs/$(basename "$debug")/xboard.debug"
  if [ ! -f "$debug" ]; then
    fail "$options: xboard's debug file was not kept in $out/logs/"
    continue
  fi
  sent_control=$(grep -m 1 -E '^[0-9]+ >second *: (level|st) ' "$debug" | sed 's/^[0-9]* >second *: //')
  sent_time=$(grep -m 1 -E '^[0-9]+ >second *: time ' "$debug" | sed 's/^[0-9]* >second *: //')
  [ "$sent_control" = "$control" ] || fail "$options: xboard sent \"$sent_control\", \"$control\" expected"
  [ "$sent_time" = "$first_time" ] || fail "$options: xboard's first time line \"$sent_time\", \"$first_time\" expected"
  grep -q "; $stall\$" "$out.log" || fail "$options: not announced \"$stall\": $(head -n 1 "$out.log")"
  echo "$options: $sent_control, $sent_time; $stall"
done

BAD=("--st 1.5" "--st 0" "--st 1 --tc 1" "--tc 40/0" "--tc 0/0" "--tc 1+x" "--tc 40/20x" "--tc 1+1+1"
  "--tc 40/2+1" "--no-such-option" "--uci --uci-option UCI_Elo" "--uci --uci-option =1350"
  "--uci-option UCI_Elo=1350")
for options in "${BAD[@]}"; do
  code=0
  # shellcheck disable=SC2086 # the words are the options
  "$match" --opponent "phalanx -l-" --engine-dir "$stand_in" $options --out "$work/bad" \
    >"$work/bad.log" 2>&1 || code=$?
  [ "$code" = 2 ] || fail "$options: status $code, 2 expected (see $work/bad.log)"
done

# Asked for, the usage goes to standard output and the status is 0.
code=0
"$match" --help >"$work/help.out" 2>"$work/help.err" || code=$?
[ "$code" = 0 ] || fail "--help: status $code, 0 expected"
grep -q '^  scripts/match --opponent COMMAND' "$work/help.out" ||
  fail "--help printed no usage on standard output (see $work/help.out)"
[ ! -s "$work/help.err" ] || fail "--help wrote to standard error: $(head -n 1 "$work/help.err")"
exit "$status"
