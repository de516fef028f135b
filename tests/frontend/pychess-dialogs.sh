#!/usr/bin/env bash
# The engine as Debian's pychess's hint engine over the ten positions of a
# game without an error dialog (pychess-dialogs.py drives pychess's modules,
# its windows drawn on a virtual X server). pychess shows every
# "tellusererror" line of an engine as a message dialog, and clears its
# analyzers between positions with an empty-board setboard, which the
# engine refuses.
#
# After the last position, while pychess's windows are still up, the screen
# is searched (xdotool) for pychess's windows (its analyzer has no main
# window: each one shown is a dialog) and a screenshot is taken
# (final.png); pychess's own record lists the message dialogs it had open
# after each position. A wrapper keeps the engine's whole session
# (engine.in, engine.out). A dialog is the engine's fault when its
# transcript has a "tellusererror" line; a dialog without one is pychess's
# own (theirs, retried). The engine must also have sent thinking lines and
# no move.
#
#   pychess-dialogs.sh ENGINE_DIR [KEEP_DIR]
#
# ENGINE_COMMAND, when set, is started in the engine's place (another
# engine that analyses, or one that says tellusererror, to try the harness).
#
# Exit status: 0 ten positions analysed without a dialog; 1 a fault of the
# engine (a tellusererror line, a dialog it caused, no thinking line, a
# move, a crash); 77 (skipped) when pychess or a program the test needs is
# missing, or when pychess failed in each of three attempts (it stalled, did
# not reach the last position, or showed a dialog of its own). Every
# attempt's files are kept in KEEP_DIR when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
engine_dir=$(cd "${1:?usage: pychess-dialogs.sh ENGINE_DIR [KEEP_DIR]}" && pwd)
keep=${2:-}
attempts=${ATTEMPTS:-3}
# Ten positions of pychess's 3 seconds and one more each, and its start.
SESSION_SECONDS=${SESSION_SECONDS:-120}
POSITIONS=10
# Debian's pychess runs on Debian's Python, whichever python3 comes first.
python=/usr/bin/python3

work=$(mktemp -d)
# shellcheck source=tests/frontend/xboard-lib.sh
. "$here/xboard-lib.sh"
trap 'frontend_cleanup; rm -rf "$work"' EXIT

for program in Xvfb xdotool import setsid tee "$python"; do need_program "$program"; done
"$python" -c 'import pychess' 2>/dev/null || {
  echo "SKIPPED: Debian's pychess is missing (scripts/install-test-deps installs it)"
  exit "$SKIP"
}
need_analysis_engine
start_test_xvfb

# The executable $1 that pychess starts in the engine's place: it copies
# pychess's lines into $2.in and the engine's into $2.out, and runs the
# program $3 through the recorder (its exit status into $2.status).
write_logging_wrapper() {
  local file=$1 log=$2 program=$3
  cat >"$file" <<WRAPPER
#!/usr/bin/env bash
exec > >(tee -a '$log.out') < <(tee -a '$log.in')
exec '$recorder' '$log.status' '$program'
WRAPPER
  chmod +x "$file"
}

# Waits up to SESSION_SECONDS for pychess in process group $1 to say that it
# analysed the last position (in the file $2). Returns 0, or 3 (theirs)
# with `why` set.
wait_for_last_position() {
  local group=$1 out=$2 _
  for _ in $(seq $((SESSION_SECONDS * 2))); do
    grep -q 'positions analysed' "$out" 2>/dev/null && return 0
    running "$group" || { why="theirs: pychess ended before the last position"; return 3; }
    sleep 0.5
  done
  why="theirs: pychess did not reach the last position in ${SESSION_SECONDS}s"
  return 3
}

# The session in folder $1, up to the screen searched for pychess's windows
# (their number in $1/windows.txt) and the screenshot. Returns 0 or 3
# (theirs), with `why` set.
run_session() {
  local folder=$1 group status=0
  # pychess keeps its settings and logs under HOME: a fresh one.
  HOME="$folder/home" setsid "$python" "$here/pychess-dialogs.py" "$folder/engine-wrapper" \
    "$folder/engine" "$folder/positions.jsonl" >"$folder/pychess.out" 2>&1 </dev/null &
  group=$!
  frontend_groups+=("$group")
  wait_for_last_position "$group" "$folder/pychess.out" || status=$?
  if ((status == 0)); then
    sleep 1
    xdotool search --onlyvisible --pid "$group" 2>/dev/null >"$folder/windows.txt" || true
    take_screenshot "$folder/final.png"
  fi
  end_group "$group"
  wait "$group" 2>/dev/null || true
  return "$status"
}

# One attempt in folder $1. Returns 0 (good), 1 (ours) or 3 (theirs).
attempt() {
  local folder=$1 status=0 dialogs shown
  mkdir -p "$folder/home"
  cp -r "$engine_dir" "$folder/engine"
  write_logging_wrapper "$folder/engine-wrapper" "$folder/engine" \
    "${ENGINE_COMMAND:-$folder/engine/VornkelEngine}"
  : >"$folder/engine.out"
  why=""
  run_session "$folder" || status=$?
  if crashed "$folder/engine.status"; then
    echo "ours: the engine ended with status $(cat "$folder/engine.status")"
    return 1
  fi
  if grep -q '^move ' "$folder/engine.out"; then
    echo "ours: the engine moved while it analysed: $(grep -m 1 '^move ' "$folder/engine.out")"
    return 1
  fi
  # pychess's record: the dialogs open after each position.
  dialogs=$(grep -c '"dialogs": \[".*\]' "$folder/positions.jsonl" 2>/dev/null || true)
  shown=$(wc -l <"$folder/windows.txt" 2>/dev/null || echo 0)
  if grep -q '^tellusererror' "$folder/engine.out"; then
    echo "ours: the engine said $(grep -m 1 '^tellusererror' "$folder/engine.out")" \
      "(pychess's dialogs: on screen $shown, open after $dialogs of the positions)"
    return 1
  fi
  ((status == 0)) || { echo "$why"; return "$status"; }
  if ! grep -qE '^ *[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ ' "$folder/engine.out"; then
    echo "ours: the engine sent no thinking line in ten positions"
    return 1
  fi
  echo "positions analysed: $(grep -c '"label"' "$folder/positions.jsonl");" \
    "pychess's hints in each: $(sed -n 's/.*"hints": \([0-9]*\).*/\1/p' "$folder/positions.jsonl" | paste -sd ' ' -)"
  if ((shown > 0 || dialogs > 0)); then
    echo "theirs: pychess showed a dialog (on screen $shown, open after $dialogs of the positions)" \
      "with no tellusererror from the engine"
    return 3
  fi
  if (($(grep -c '"label"' "$folder/positions.jsonl") < POSITIONS)); then
    echo "theirs: pychess's record lacks positions"
    return 3
  fi
}

show_fault() {
  echo "pychess sent:"
  grep -v '^\(post\|analyze\)$' "$1/engine.in" 2>/dev/null | tail -n 6 || true
  echo "the engine answered:"
  grep -vE '^ *[0-9]+ ' "$1/engine.out" 2>/dev/null | tail -n 6 || true
}
retry_attempts pychess "as pychess's hint engine" \
  "ten positions analysed as pychess's hint engine without a dialog" "final.png, positions.jsonl, engine.in, engine.out"
