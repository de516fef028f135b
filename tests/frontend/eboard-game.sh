#!/usr/bin/env bash
# Whole games in Debian's eboard against the installed engine, one with
# each colour, as a user plays them: eboard is set up through its own
# config file (an engine bookmark in ~/.eboard/eboard.conf under a HOME of
# the test's own), the game is started from its menu (Peer > Engine
# Bookmarks) and the human's moves are clicked on its board, with xdotool
# (eboard-play.mjs). A logging wrapper stands in the engine's place and
# writes what eboard sent and what the engine answered; cecp-transcript.mjs
# (and, for our engine, the protocol tests' referee) judges the pair with
# chess.js. Each game goes to its end or to 30 moves each; a screenshot is
# taken at its end, and the engine must end with status 0 when "quit" is
# typed into eboard's command line (unless eboard, seeing a result that
# the engine claimed, has already ended it with SIGKILL).
#
#   eboard-game.sh BUILD_DIR [KEEP_DIR]        the build, installed into a
#                                              scratch prefix
#   eboard-game.sh --program PATH [KEEP_DIR]   an engine program as it is
#                                              (another engine's comments
#                                              and tells are passed over)
#
# Exit status: 0 both games were right; 1 a fault of the engine (an illegal
# move, a wrong line, no move within two minutes, an end of its own, a
# status other than 0); 77 (skipped) when a program is missing or eboard
# failed in each of three attempts (it ended, showed no board, did not
# start the game or pass a clicked move on). Failed attempts, and the
# screenshots of all games, are kept in KEEP_DIR when one is given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: eboard-game.sh BUILD_DIR|--program PATH [KEEP_DIR]"
if [ "${1:-}" = --program ]; then
  program=${2:?$usage}
  build=""
  shift 2
else
  build=${1:?$usage}
  program=""
  shift
fi
keep=${1:-}
attempts=3
# Moves each side makes before a game that goes on is ended.
move_limit=${EBOARD_MOVE_LIMIT:-30}

work=$(mktemp -d)
# shellcheck source=tests/frontend/xboard-lib.sh
. "$here/xboard-lib.sh"
trap 'frontend_cleanup; rm -rf "$work"' EXIT
for tool in eboard Xvfb xdotool import node setsid; do need_program "$tool"; done

# The installed engine: the build, installed as a user installs it.
if [ -n "$build" ]; then
  install_test_engine "$build"
  program=$installed_engine
fi
program=$(command -v "$program") || {
  echo "SKIPPED: no engine program $program"
  exit "$SKIP"
}
# Another engine's comments and tells are its own: passed over.
referee_options=()
chatty=no
if [ "$(basename "$program")" != VornkelEngine ]; then
  chatty=yes
  referee_options+=(--ignore '^(#|tellics |telluser)')
fi
start_test_xvfb

# Writes FOLDER/engine-logged.sh, which eboard starts in the engine's place:
# it logs eboard's lines to FOLDER/in.log and the engine's to
# FOLDER/out.log, the engine's process number to FOLDER/engine.pid and its
# exit status to FOLDER/engine.status. The
# engine runs as its child so that the status can be recorded; the INT and
# TERM that the wrapper gets are passed on to it, and eboard itself ends an
# engine with SIGKILL to the engine's whole process group (whose number
# goes to FOLDER/engine.group), which reaches the engine as well.
write_engine_wrapper() {
  local folder=$1 wrapper=$1/engine-logged.sh
  {
    echo '#!/usr/bin/env bash'
    printf 'folder=%q\nprogram=%q\n' "$folder" "$program"
    cat <<'WRAPPER'
ps -o pgid= -p $$ | tr -d ' ' >"$folder/engine.group"
exec 2>>"$folder/engine.err"
# Each line goes into its log before it goes on: eboard kills the whole
# group the moment it reads the engine's result line, and a copy made after
# forwarding (tee) would lose the lines that came just before it.
log_then_pass() {
  local line
  while IFS= read -r line || [ -n "$line" ]; do
    printf '%s\n' "$line" >>"$1"
    printf '%s\n' "$line"
  done
}
exec > >(log_then_pass "$folder/out.log") < <(log_then_pass "$folder/in.log")
"$program" <&0 &
child=$!
echo "$child" >"$folder/engine.pid"
interrupted=no
trap 'interrupted=yes; kill -INT "$child" 2>/dev/null' INT
trap 'interrupted=yes; kill -TERM "$child" 2>/dev/null' TERM
while true; do
  interrupted=no
  status=0
  wait "$child" || status=$?
  [ "$interrupted" = yes ] || break
done
echo "$status" >"$folder/engine.status"
exit "$status"
WRAPPER
  } >"$wrapper"
  chmod +x "$wrapper"
}

# Writes FOLDER/home/.eboard/eboard.conf: the engine bookmark (caption,
# folder to run in, command, 1 when the human plays white, no time control,
# no depth limit, think always, the generic XBoard protocol, normal chess:
# what Peer > Play against Engine > Generic Engine writes) and plain square
# colours, by which eboard-play.mjs finds the board on the screen.
write_eboard_config() {
  local folder=$1 engine_colour=$2 human_white=1
  [ "$engine_colour" = white ] && human_white=0
  mkdir -p "$folder/home/.eboard"
  cat >"$folder/home/.eboard/eboard.conf" <<CONFIG
PlainSquares::1
LightSqColor::e7cf93
DarkSqColor::9e8661
EngineBookmark^VornkelEngine^~/.eboard/eng-out^$folder/engine-logged.sh^$human_white^/99/0/0^0^1^0^0
CONFIG
}

# Ends eboard (started as process group $1) and the engine's group; prints
# how eboard ended if it ended by itself (reaped by this shell, its status
# is still there for `wait`).
end_game_processes() {
  local folder=$1 eboard_pid=$2 eboard_status=0
  running "$eboard_pid" || wait "$eboard_pid" || eboard_status=$?
  end_group "$eboard_pid"
  wait "$eboard_pid" 2>/dev/null || true
  if [ -s "$folder/engine.group" ]; then
    frontend_groups+=("$(cat "$folder/engine.group")")
    end_group "$(cat "$folder/engine.group")"
  fi
  ((eboard_status == 0)) || echo "  eboard ended by itself with status $eboard_status"
}

# Referees the session logged in FOLDER: 0 right, 1 the engine's fault.
referee_session() {
  local folder=$1 referee=0 own=0
  node "$here/cecp-transcript.mjs" --input "$folder/in.log" --output "$folder/out.log" \
    "${referee_options[@]}" >"$folder/referee.out" 2>&1 || referee=$?
  sed 's/^/  referee: /' "$folder/referee.out"
  case $referee in
    0) ;;
    1) return 1 ;;
    *) echo "FAIL: the referee could not check the session"; exit 1 ;;
  esac
  # Our engine's own rules too (its exact features, every unknown command
  # answered, a bare promotion read as a queen's): the protocol tests' referee.
  [ "$chatty" = no ] || return 0
  node "$here/../referee/transcript.mjs" --input "$folder/in.log" --output "$folder/out.log" \
    >"$folder/own-referee.out" 2>&1 || own=$?
  sed 's/^/  protocol referee: /' "$folder/own-referee.out"
  case $own in
    0) return 0 ;;
    1) return 1 ;;
    *) echo "FAIL: the protocol referee could not check the session"; exit 1 ;;
  esac
}

# One game in FOLDER with the engine as COLOUR, the human's moves from
# SEED. Returns 0 (good), 1 (ours) or 3 (theirs).
play_game() {
  local folder=$1 colour=$2 seed=$3
  mkdir -p "$folder"
  write_engine_wrapper "$folder"
  write_eboard_config "$folder" "$colour"
  HOME=$folder/home setsid eboard </dev/null >"$folder/eboard.out" 2>&1 &
  local eboard_pid=$! started=$SECONDS driver=0
  frontend_groups+=("$eboard_pid")
  HOME=$folder/home node "$here/eboard-play.mjs" --folder "$folder" --engine-colour "$colour" \
    --eboard-pid "$eboard_pid" --seed "$seed" --moves "$move_limit" >"$folder/driver.out" 2>&1 || driver=$?
  local seconds=$((SECONDS - started)) verdict
  verdict=$(grep -E '^(good|ours|theirs):' "$folder/driver.out" | tail -n 1) || true
  echo "  eboard, the engine as $colour (seed $seed, ${seconds}s): ${verdict:-no verdict}"
  end_game_processes "$folder" "$eboard_pid"
  if [ -f "$folder/end.png" ] && [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$folder/end.png" "$keep/$colour-end.png"
  fi

  local referee=0
  referee_session "$folder" || referee=$?
  report_searches "$folder"
  if [ -z "$verdict" ]; then
    echo "FAIL: eboard-play.mjs gave no verdict (exit status $driver):"
    tail -n 20 "$folder/driver.out"
    exit 1
  fi
  if ((referee == 1)) || [[ $verdict == ours:* ]]; then return 1; fi
  if [[ $verdict == theirs:* ]]; then return 3; fi
  return 0
}

# How many of the engine's searches its debug log shows completing the first
# level (our engine only: its book moves are not searched).
report_searches() {
  local folder=$1 log searched
  for log in "$folder"/home/.eboard/eng-out/VornkelDebugFile_*.txt; do
    [ -f "$log" ] || continue
    searched=$(grep -c -- '-->S-a generat complet nivelul 4' "$log" || true)
    echo "  $(basename "$log"): $searched searches completed level 4"
  done
}

show_fault() {
  tail -n 5 "$1/out.log"
}

echo "eboard against $program"
play_each_colour eboard \
  "eboard: a game with each colour to its end or $move_limit moves, every move refereed"
