#!/usr/bin/env bash
# Two engines at once in one folder, as pychess runs its player and its
# analysers: the first holds VornkelDebugFile_WHITE.txt for as long as it
# runs, the second writes VornkelDebugFile_WHITE-2.txt, and each log is
# whole: its own start, its own moves, no line of the other's.
#   two_engines_one_folder.sh ENGINE_FOLDER SCRATCH
set -euo pipefail
engine_folder=$(cd "$1" && pwd)
work=$(rm -rf "$2" && mkdir -p "$2" && cd "$2" && pwd)
engine="$engine_folder/VornkelEngine"
first_pid=
# No engine outlives the test.
trap '[ -z "$first_pid" ] || kill "$first_pid" 2>/dev/null || true' EXIT

# The first engine plays its move and then waits, its log open.
coproc FIRST { cd "$work" && XDG_STATE_HOME="$work/state" exec "$engine"; }
first_pid=$FIRST_PID
printf 'xboard\nprotover 2\nnew\nforce\nsetboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\ngo\n' >&"${FIRST[1]}"
first_move=
while IFS= read -r -t 60 line <&"${FIRST[0]}"; do
  case $line in "move "*) first_move=${line#move }; break ;; esac
done
[ -n "$first_move" ] || { echo "FAIL: the first engine sent no move"; exit 1; }

# The second engine plays a game of its own to the end meanwhile.
second_out=$(cd "$work" && printf 'xboard\nprotover 2\nnew\nforce\nsetboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\ngo\nquit\n' |
  XDG_STATE_HOME="$work/state" timeout 60 "$engine")
second_move=$(sed -n 's/^move //p' <<<"$second_out")
[ -n "$second_move" ] || { echo "FAIL: the second engine sent no move: $second_out"; exit 1; }

printf 'quit\n' >&"${FIRST[1]}"
wait "$first_pid" || { echo "FAIL: the first engine ended with status $?"; exit 1; }
first_pid=

fail=0
check() { # LOG MOVE OTHER_MOVE: the log's start, its move, not the other's position
  local log="$work/$1"
  [ -f "$log" ] || { echo "FAIL: no $1"; ls "$work"; fail=1; return; }
  [ "$(head -n 1 "$log")" = "VornkelEngine is playing WHITE" ] || { echo "FAIL: $1 starts otherwise"; fail=1; }
  [ "$(grep -c '^VornkelEngine is playing' "$log")" = 1 ] || { echo "FAIL: $1 holds two starts"; fail=1; }
  grep -q "^Mutarea este $2 $" "$log" || { echo "FAIL: $1 lacks its move $2"; fail=1; }
  grep -qF "$3" "$log" && { echo "FAIL: $1 holds the other engine's position"; fail=1; }
  return 0
}
check VornkelDebugFile_WHITE.txt "$first_move" "r3k2r/p1ppqpb1"
check VornkelDebugFile_WHITE-2.txt "$second_move" "6k1/5ppp"
[ ! -e "$work/state" ] || { echo "FAIL: a log went to the state folder"; fail=1; }
[ "$fail" = 0 ] && echo "two engines, two whole logs: $first_move and $second_move"
rm -rf "$work"
exit "$fail"
