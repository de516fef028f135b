#!/usr/bin/env bash
# Whole games in Debian's knights (KDE's chess board) on a virtual X server,
# the installed engine against Debian's phalanx, once with each colour.
# knights is set up as a user sets it up: the engine is an XBoard entry in
# its list of engines (knightsrc under a private XDG_CONFIG_HOME), and a game
# is started with Game > New (ctrl+n) and OK in its New Game dialog, typed
# with xdotool, since knights starts no game of engines by itself. Both
# seats are engines; knights plays at its default difficulty (Medium, which
# it sends as "depth 8", "sd 8", "memory 32") without a clock.
#
# In the engine's place knights starts a wrapper that copies what knights
# sends and what the engine answers into two files; cecp-progress.mjs
# follows the game from them, and tests/referee/transcript.mjs judges the
# whole session with chess.js once the game is over: at mate, stalemate or a
# draw that chess.js sees, when knights sends its result, or after 30 moves
# each (then the game is ended here). A screenshot of the board is taken at
# the end of every game.
#
#   knights-game.sh BUILD_DIR [KEEP_DIR]
#
# Exit status: 0 when both games were legal to their end; 1 for a fault of
# the engine (an illegal move, a wrong line in its session, no answer for
# ENGINE_SECONDS while it was to move, a crash, an exit status other than
# 0 or the signal with which the game is ended here); 77 (skipped) when a program is missing, or when knights or phalanx
# failed in each of three attempts at a colour (their fault: knights
# crashed or exited during the game, or nobody moved for FRONT_END_SECONDS
# while it was not the engine's turn). Every attempt's logs and screenshot
# are kept in KEEP_DIR when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: knights-game.sh BUILD_DIR [KEEP_DIR]}" && pwd)
keep=${2:-}
attempts=3
move_limit=30
# The engine searches tens of milliseconds a move at this depth; this is
# generous.
ENGINE_SECONDS=${ENGINE_SECONDS:-120}
# phalanx answers within seconds at depth 8, knights within a second.
FRONT_END_SECONDS=${FRONT_END_SECONDS:-60}
knights=/usr/games/knights

work=$(mktemp -d)
# shellcheck source=tests/frontend/xboard-lib.sh
. "$here/xboard-lib.sh"
trap 'frontend_cleanup; rm -rf "$work"' EXIT

for program in "$knights" phalanx Xvfb xdotool dbus-run-session import node setsid cmake; do
  need_program "$program"
done
# The installed program, as a user's knights would start it.
install_test_engine "$build"
engine=$installed_engine
opponent=$(command -v phalanx)
start_test_xvfb

# Writes the executable $1 that stands in a program's place in knights'
# list: it copies the program's standard input into $2.in and its output
# into $2.out, and runs the program $3 (through the recorder, which passes
# knights' signals on and writes the exit status into $2.status).
write_logging_wrapper() {
  local file=$1 log=$2 program=$3
  cat >"$file" <<WRAPPER
#!/usr/bin/env bash
exec > >(tee -a '$log.out') < <(tee -a '$log.in')
exec '$recorder' '$log.status' '$program'
WRAPPER
  chmod +x "$file"
}

# Writes knights' settings into the file $1: the two engines in its list
# ("name:command:protocol", the commands $3 and $4), player 1 the engine
# with colour $2, player 2 phalanx, no sounds and no speech (there is no
# sound card).
write_knightsrc() {
  local file=$1 colour=$2 engine_command=$3 opponent_command=$4
  cat >"$file" <<SETTINGS
[Preferences]
playSounds=false

[Accessibility]
speakOpponentsMoves=false

[Protocols]
engineConfigurations=VornkelEngine:$engine_command:xboard,Phalanx:$opponent_command:xboard
player1Protocol=XBoard
player1Program=VornkelEngine
player2Protocol=XBoard
player2Program=Phalanx
color=${colour^}
SETTINGS
}

# Starts knights for the attempt folder $1 in a process group of its own,
# with a private home and XDG folders (under $1/env) and the engine's
# working folder $1/cwd; sets knights_group.
start_knights() {
  local folder=$1 env=$1/env
  mkdir -p "$env"/{home,config,data,cache,runtime} "$folder/cwd"
  chmod 700 "$env/runtime"
  (
    cd "$folder/cwd"
    export HOME=$env/home XDG_CONFIG_HOME=$env/config XDG_DATA_HOME=$env/data
    export XDG_CACHE_HOME=$env/cache XDG_RUNTIME_DIR=$env/runtime
    export QT_QPA_PLATFORM=xcb LANGUAGE=en LC_ALL=C.UTF-8
    exec setsid dbus-run-session "$knights"
  ) >"$folder/knights.log" 2>&1 </dev/null &
  knights_group=$!
  frontend_groups+=("$knights_group")
}

# Opens Game > New with ctrl+n (knights' window focused first: there is no
# window manager) and accepts the dialog, which knights fills from its
# settings. Returns 1 when knights does not get there.
start_game() {
  local folder=$1 window dialog _
  window=$(wait_for_window "$knights_group" 60 --classname knights) || return 1
  for _ in $(seq 10); do
    xdotool windowfocus "$window" key ctrl+n 2>/dev/null || true
    dialog=$(xdotool search --name '^New Game' 2>/dev/null | head -n 1) || true
    [ -z "$dialog" ] || break
    sleep 1
  done
  [ -n "$dialog" ] || return 1
  xdotool key --window "$dialog" Return 2>/dev/null
  for _ in $(seq 60); do
    [ ! -s "$folder/engine.in" ] || return 0
    sleep 0.5
  done
  return 1
}

# Where the game stands: sets plies, turn, over, result (cecp-progress.mjs);
# returns 1 with `illegal` set for a move chess.js refuses.
read_progress() {
  local folder=$1 line
  if ! line=$(node "$here/cecp-progress.mjs" --input "$folder/engine.in" --output "$folder/engine.out"); then
    illegal=$line
    return 1
  fi
  read -r _ plies _ turn _ over _ result <<<"$line"
}

log_size() {
  local size=0 file
  for file in "$@"; do size=$((size + $(stat -c %s "$file" 2>/dev/null || echo 0))); done
  echo "$size"
}

# Follows the game in folder $1 until it ends; sets `ending` to one of
#   over     the game is over (chess.js's end, or knights sent its result)
#   limit    both sides made their moves up to the limit
#   illegal  chess.js refused a move (in `illegal`)
#   silent   the engine did not answer for ENGINE_SECONDS
#   stalled  nobody moved for FRONT_END_SECONDS while it was not the engine's turn
#   gone     knights ended before the game did
#   exited   the engine ended before the game did
watch_game() {
  local folder=$1 last_size=-1 last_change=$SECONDS last_shot=0 size
  while true; do
    read_progress "$folder" || { ending=illegal; return; }
    if [ "$turn" = front-end ] && { [ "$over" != none ] || [ "$result" = yes ]; }; then
      ending=over
      return
    fi
    if [ "$turn" = front-end ] && ((plies >= 2 * move_limit)); then
      ending=limit
      return
    fi
    # An engine's end after knights' own (the end of its input) is no
    # fault of the engine's: knights is looked at again a moment later.
    if [ -s "$folder/engine.status" ] && running "$knights_group"; then
      sleep 2
      ! running "$knights_group" || { ending=exited; return; }
    fi
    if ! running "$knights_group"; then
      # The engine may still answer the move it was sent last.
      sleep 1
      read_progress "$folder" || { ending=illegal; return; }
      ending=gone
      return
    fi
    if ((SECONDS - last_shot >= 2)); then
      take_screenshot "$folder/board.png"
      last_shot=$SECONDS
    fi
    size=$(log_size "$folder/engine.in" "$folder/engine.out" "$folder/opponent.out")
    if ((size != last_size)); then
      last_size=$size
      last_change=$SECONDS
    elif [ "$turn" = engine ] && ((SECONDS - last_change > ENGINE_SECONDS)); then
      ending=silent
      return
    elif [ "$turn" = front-end ] && ((SECONDS - last_change > FRONT_END_SECONDS)); then
      ending=stalled
      return
    fi
    sleep 1
  done
}

# Gives knights up to five seconds after the game's end to send its result
# and show it.
wait_for_result() {
  local folder=$1 _
  for _ in $(seq 10); do
    [ "$result" = no ] || break
    running "$knights_group" || break
    sleep 0.5
    read_progress "$folder" || { ending=illegal; return; }
  done
  sleep 1
}

# Ends knights' group (with whatever of it is left when knights ended by
# itself) and sets knights_status: its own exit status when it had ended
# by itself (139 is a crash, SIGSEGV), "ended here" when it was ended.
end_knights() {
  if running "$knights_group"; then
    end_group "$knights_group"
    wait "$knights_group" 2>/dev/null || true
    knights_status="ended here"
  else
    knights_status=0
    wait "$knights_group" 2>/dev/null || knights_status=$?
    end_group "$knights_group" # what is left of its group
  fi
}

# One game in folder $1, the engine playing colour $2. Returns 0 (good),
# 1 (ours) or 3 (theirs).
play_game() {
  local folder=$1 colour=$2 started=yes
  mkdir -p "$folder"
  # knights names each player by its program's file.
  mkdir -p "$folder/env/config" "$folder/wrappers"
  write_logging_wrapper "$folder/wrappers/VornkelEngine" "$folder/engine" "$engine"
  write_logging_wrapper "$folder/wrappers/phalanx" "$folder/opponent" "$opponent"
  write_knightsrc "$folder/env/config/knightsrc" "$colour" "$folder/wrappers/VornkelEngine" \
    "$folder/wrappers/phalanx"
  start_knights "$folder"
  start_game "$folder" || started=no
  ending=""
  local start=$SECONDS
  if [ "$started" = yes ]; then
    watch_game "$folder"
    [ "$ending" != over ] || wait_for_result "$folder"
  fi
  seconds=$((SECONDS - start))
  ! running "$knights_group" || take_screenshot "$folder/end.png"
  end_knights
  judge_game "$folder" "$colour" "$started"
}

# The verdict on the game in folder $1 (colour $2; $3 "no" when knights did
# not start it), after knights ended.
judge_game() {
  local folder=$1 colour=$2 started=$3
  if [ "$started" = no ]; then
    echo "theirs: knights did not start the game (status $knights_status)"
    return 3
  fi
  if crashed "$folder/engine.status"; then
    echo "ours: the engine ended with status $(cat "$folder/engine.status")"
    return 1
  fi
  case $ending in
    illegal)
      judge_illegal
      return
      ;;
    silent)
      echo "ours: the engine gave no answer for ${ENGINE_SECONDS}s as $colour after $plies plies"
      return 1
      ;;
    stalled)
      echo "theirs: no move from knights or phalanx for ${FRONT_END_SECONDS}s after $plies plies"
      return 3
      ;;
    exited)
      # knights says "quit" only at the end of a game; a program killed
      # by a signal was ended by someone else.
      case $(cat "$folder/engine.status") in
        143 | 137 | signalled)
          echo "theirs: the engine was ended by a signal after $plies plies, while knights ran"
          return 3
          ;;
      esac
      if ! grep -qx quit "$folder/engine.in"; then
        echo "ours: the engine ended after $plies plies without being told to quit"
        return 1
      fi
      echo "theirs: knights told the engine to quit after $plies plies, before the game's end"
      return 3
      ;;
    gone)
      if [ "$turn" = engine ]; then
        echo "theirs: knights ended (status $knights_status) after $plies plies, while the engine thought"
        return 3
      fi
      # A game that knights cut short is retried; one that was over
      # counts (see below).
      if [ "$over" = none ] && [ "$result" = no ]; then
        echo "theirs: knights ended (status $knights_status) after $plies plies, before the game's end"
        return 3
      fi
      ending=over
      ;;
  esac
  # The moves that came while the game was being ended count too.
  read_progress "$folder" || {
    judge_illegal
    return
  }
  local verdict
  if ! verdict=$(node "$here/../referee/transcript.mjs" --input "$folder/engine.in" \
    --output "$folder/engine.out"); then
    echo "ours: the session's referee: $verdict"
    return 1
  fi
  echo "the engine as $colour: $plies plies in ${seconds}s, $ending (chess.js: $over; knights'" \
    "result: $result), the engine's exit status: $(cat "$folder/engine.status" 2>/dev/null ||
      echo unknown); $verdict"
  # knights 22.12 often crashes right after it sent the result of a game
  # between two engines; the game was played all the same.
  if [[ $knights_status =~ ^[0-9]+$ ]] && ((knights_status != 0)); then
    echo "  theirs, after the game's end: knights ended with status $knights_status"
  fi
}

# The verdict on a move that chess.js refused (in `illegal`): 1 when the
# engine made it, else 3 (knights passed on a move that its board took).
judge_illegal() {
  echo "chess.js refused a move: $illegal"
  [[ $illegal == "illegal engine"* ]] && return 1
  return 3
}

# Copies the attempt's folder (logs, settings, screenshot; not knights'
# private home) to KEEP_DIR/$2.
keep_folder() {
  local folder=$1 name=$2
  [ -n "$keep" ] || return 0
  mkdir -p "$keep/$name"
  rm -rf "${keep:?}/$name"/*
  find "$folder" -maxdepth 1 -type f -exec cp {} "$keep/$name/" \;
  cp "$folder/env/config/knightsrc" "$keep/$name/" 2>/dev/null || true
  cp "$folder"/cwd/VornkelDebugFile_*.txt "$keep/$name/" 2>/dev/null || true
}

keep_play() {
  keep_folder "$1" "$2"
  [ -z "$keep" ] || echo "  screenshots (the last during the game, the end): $keep/$2/board.png, end.png"
}
show_fault() {
  tail -n 12 "$1/engine.in" "$1/engine.out" 2>/dev/null || true
}

play_each_colour "knights or phalanx" \
  "knights: a whole game with each colour against phalanx, every move legal"
