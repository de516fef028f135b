#!/usr/bin/env bash
# The exit-status recorder of the match runner and the front-end tests
# (scripts/run-recorded) under a storm of INTs, as xboard sends one before
# every move: a program that exits 0 must be recorded as 0, never as the 130
# of an interrupted wait, and so must every other ending. Each case runs many
# times, the INTs fired at the recorder in a tight loop from when the program
# has started until a little after it has ended, so that they come before,
# while and after it exits; a recorder that has not ended a while after the
# program did is hung.
#
#   recorder_race.sh RECORDER [RUNS-PER-CASE]
set -euo pipefail
recorder=$1
runs=${2:-50}
export LC_ALL=C
# A recorder still running this long after the storm stopped is hung.
HANG_SECONDS=${HANG_SECONDS:-10}
# The storm goes on this long after the program has ended, and at most this
# long after it started (the programs here live up to 15 ms), in
# microseconds.
STORM_TAIL_MICROSECONDS=3000
STORM_MAX_MICROSECONDS=200000
MAX_FAILURES=20

work=$(mktemp -d)
echo ping >"$work/ping"
group=""
cleanup() {
  [ -z "$group" ] || kill -KILL -- "-$group" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The cases: name, the status expected, the signal fired once amid the INTs
# (or -), the output expected (or -), the arguments of
# recorder_race_program.pl (LIFETIME stands for a few milliseconds, at
# random). Its standard input is a file holding "ping".
CASES=(
  "exits 0|0|-|-|exit 0 LIFETIME"
  "exits 3|3|-|-|exit 3 LIFETIME"
  "killed by USR1|138|-|-|signal USR1 LIFETIME"
  "ends on the TERM passed on|7|TERM|-|on TERM 7"
  "ends on the INT passed on|6|-|-|on INT 6"
  "reads its input and writes its output|4|-|echo: ping|echo 4 LIFETIME"
)
program=$(cd "$(dirname "$0")" && pwd)/recorder_race_program.pl

# Fires INT at process $1 while the program $2 runs and a little longer, and
# the signal $3 (unless -) after a random number of them. Builtins only, for
# a tight loop.
storm() {
  local target=$1 program=$2 extra=$3 count=0 extra_at=$((RANDOM % 200))
  local deadline=$((${EPOCHREALTIME/./} + STORM_MAX_MICROSECONDS))
  while kill -0 "$program" 2>/dev/null && ((${EPOCHREALTIME/./} < deadline)); do
    kill -INT "$target" 2>/dev/null || return 0
    if ((count++ == extra_at)) && [ "$extra" != - ]; then kill -s "$extra" "$target" 2>/dev/null || true; fi
  done
  deadline=$((${EPOCHREALTIME/./} + STORM_TAIL_MICROSECONDS))
  while ((${EPOCHREALTIME/./} < deadline)); do
    kill -INT "$target" 2>/dev/null || return 0
  done
}

# True once process $1 has ended, within $2 seconds.
ended_within() {
  local deadline=$((${EPOCHREALTIME/./} + $2 * 1000000))
  while kill -0 "$1" 2>/dev/null; do
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.002
  done
}

# True once process group $1 has nothing but zombies left, within $2 seconds
# (an orphan's zombie waits for whoever adopts it).
group_ended_within() {
  local deadline=$((${EPOCHREALTIME/./} + $2 * 1000000))
  kill -0 -- "-$1" 2>/dev/null || return 0
  while ps -o stat= -g "$1" | grep -qv '^Z'; do
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.01
  done
}

# One run of a case: the status expected ($1), the extra signal ($2), the
# output expected ($3), the program's arguments ($4). Prints what went wrong,
# if anything.
run_once() {
  local expected=$1 extra=$2 output=$3 status_file=$work/status ready=$work/ready
  local lifetime
  printf -v lifetime '0.%03d' $((RANDOM % 16))
  rm -f "$status_file" "$ready" "$work/out"
  # In a session of its own (all it starts is ended with it), with INT as a
  # front end leaves it, not ignored as for a program started in the
  # background of this script.
  local -a arguments
  read -r -a arguments <<<"${4//LIFETIME/$lifetime}"
  # The input is a file: a pipe's writer would die of SIGPIPE when the
  # program ends unread, and with pipefail that would be the job's status.
  READY=$ready setsid env --default-signal=INT \
    "$recorder" "$status_file" perl "$program" "${arguments[@]}" <"$work/ping" >"$work/out" \
    2>"$work/err" &
  group=$!
  local deadline=$((${EPOCHREALTIME/./} + HANG_SECONDS * 1000000)) started=""
  until { read -r started <"$ready"; } 2>/dev/null; do
    if ! kill -0 "$group" 2>/dev/null || ((${EPOCHREALTIME/./} >= deadline)); then break; fi
  done
  [ -z "$started" ] || storm "$group" "$started" "$extra"
  if ! ended_within "$group" "$HANG_SECONDS"; then
    echo "hung: still running ${HANG_SECONDS}s after the storm:"
    ps -o pid=,stat=,args= -g "$group" || true
    kill -KILL -- "-$group" 2>/dev/null || true
    wait "$group" 2>/dev/null || true
    group=""
    return
  fi
  local exit_status=0
  wait "$group" || exit_status=$?
  local recorded="" when=""
  { read -r recorded when <"$status_file"; } 2>/dev/null || true
  if [ "$recorded" != "$expected" ]; then
    echo "recorded status '${recorded:-nothing}', expected $expected"
  elif ((exit_status != expected)); then
    echo "exit status $exit_status, expected $expected"
  elif [[ ! $when =~ ^[0-9]+\.[0-9]+$ ]]; then
    echo "no time after the status: '$when'"
  elif [ "$output" != - ] && [ "$(cat "$work/out")" != "$output" ]; then
    echo "the program's output was '$(cat "$work/out")', expected '$output'"
  fi
  if group_ended_within "$group" 2; then
    group=""
  else
    echo "left processes running:"
    ps -o pid=,args= -g "$group" || true
    kill -KILL -- "-$group" 2>/dev/null || true
    group=""
  fi
}

failures=0
for entry in "${CASES[@]}"; do
  IFS='|' read -r name expected extra output arguments <<<"$entry"
  wrong=0
  for ((run = 1; run <= runs; run++)); do
    run_once "$expected" "$extra" "$output" "$arguments" >"$work/problem"
    problem=$(cat "$work/problem")
    [ -n "$problem" ] || continue
    wrong=$((wrong + 1))
    failures=$((failures + 1))
    echo "FAIL: $name, run $run: $problem"
    sed 's/^/  stderr: /' "$work/err" | head -n 5
    case $problem in hung*) break ;; esac
    ((failures < MAX_FAILURES)) || break
  done
  echo "$name: $((run > runs ? runs : run)) runs, $wrong wrong ($SECONDS s)"
  ((failures < MAX_FAILURES)) || break
  case ${problem:-} in hung*) break ;; esac
done
if ((failures)); then
  echo "FAIL: $failures runs of the recorder went wrong"
  exit 1
fi
echo "every run recorded the program's own status"
