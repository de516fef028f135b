# Shared by the tests that run Debian's xboard and other front ends without
# their windows: a virtual X server, a guarded run of one front end in a
# process group of its own, and the exit status of each engine. Sourced; the
# caller sets `work` (a scratch folder) and calls `frontend_cleanup` on exit.
# The process groups, the X server and the exit-status recorder are those of
# scripts/match (scripts/lib/processes.sh).
# shellcheck source=scripts/lib/processes.sh
. "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/lib/processes.sh"
# Without progress (a log that grows) for this long, a front end is ended.
SILENCE_SECONDS=${SILENCE_SECONDS:-120}
SKIP=77

# Exits with SKIP when a program is missing.
need_program() {
  command -v "$1" >/dev/null || {
    echo "SKIPPED: $1 is missing (scripts/install-test-deps installs it)"
    exit "$SKIP"
  }
}

frontend_groups=()

frontend_cleanup() {
  local group
  for group in "${frontend_groups[@]}"; do end_group "$group"; done
  stop_xvfb
}

# Starts a virtual X server (screen $1, default 800x600x24) for the test,
# or exits with SKIP when it cannot: not the engine's fault.
start_test_xvfb() {
  start_xvfb "$work" "$@" || {
    echo "SKIPPED: the virtual X server did not start:"
    cat "$work/xvfb.log"
    exit "$SKIP"
  }
}

# Runs "$@" in a process group of its own until the file $1 holds the text
# $2 (the front end's word that it is done), the program ends, or the files
# $3... (its logs, separated from the command by --) stop growing for
# SILENCE_SECONDS. Sets `stalled` to a reason when the guard ended it.
#   run_guarded DONE_FILE DONE_TEXT LOG... -- COMMAND...
run_guarded() {
  local done_file=$1 done_text=$2
  shift 2
  local -a logs=()
  while [ "$1" != -- ]; do logs+=("$1"); shift; done
  shift
  setsid "$@" </dev/null &
  local group=$!
  frontend_groups+=("$group")
  stalled=""
  local last_size=-1 last_growth=$SECONDS size log
  while true; do
    if grep -q -- "$done_text" "$done_file" 2>/dev/null; then break; fi
    running "$group" || break
    size=0
    for log in "${logs[@]}"; do size=$((size + $(stat -c %s "$log" 2>/dev/null || echo 0))); done
    if ((size != last_size)); then
      last_size=$size
      last_growth=$SECONDS
    elif ((SECONDS - last_growth > SILENCE_SECONDS)); then
      stalled="no progress for ${SILENCE_SECONDS}s"
      break
    fi
    sleep 1
  done
  sleep 1
  end_group "$group"
  wait "$group" 2>/dev/null || true
}

# The engine xboard waited on when it stalled, from its debug file $1: the
# slot ("first" or "second") of the last program that xboard wrote to
# without an answer, if the last line exchanged was one xboard sent.
stalled_on() {
  grep -E '^[0-9]+ [<>](first|second) ?:' "$1" 2>/dev/null | tail -n 1 |
    sed -n 's/^[0-9]* >\(first\|second\) \{0,1\}:.*/\1/p'
}

# Copies a failed attempt's folder $1 into the folder $2 (if one is given)
# as $2/$3, so that it outlives the test's scratch space.
keep_attempt() {
  local folder=$1 keep=$2 name=$3
  [ -n "$keep" ] || return 0
  mkdir -p "$keep"
  rm -rf "${keep:?}/$name"
  cp -r "$folder" "$keep/$name"
}

# Plays a game with each colour through run_colour COLOUR, which the caller
# defines: 0 a clean game, 1 the engine's fault, anything else the other
# side spoilt every attempt. Exits 1 at the engine's first fault; exits SKIP
# naming $1 ("gnome-chess", ...) when the other side spoilt a colour; else
# prints $2.
play_each_colour() {
  local theirs=$1 passed=$2 outcome=0 colour status
  for colour in white black; do
    status=0
    run_colour "$colour" || status=$?
    ((status != 1)) || exit 1
    ((status == 0)) || outcome=$SKIP
  done
  if ((outcome == SKIP)); then
    echo "SKIPPED: $theirs failed in all $attempts attempts (theirs, not the engine's)"
    exit "$SKIP"
  fi
  echo "$passed"
}

# Prints the first window that `xdotool search $3...` finds within $2
# seconds; fails at once when the front end's process $1 has ended.
wait_for_window() {
  local group=$1 seconds=$2 _ window
  shift 2
  for _ in $(seq $((seconds * 2))); do
    window=$(xdotool search "$@" 2>/dev/null | head -n 1) || true
    if [ -n "$window" ]; then
      echo "$window"
      return 0
    fi
    running "$group" || return 1
    sleep 0.5
  done
  return 1
}

# A picture of the virtual screen in the file $1 (replaced whole).
take_screenshot() {
  if import -window root "$1.new.png" 2>/dev/null; then
    mv "$1.new.png" "$1"
  else
    rm -f "$1.new.png"
  fi
}
