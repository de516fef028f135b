#!/usr/bin/env bash
# The engine's analysis in Debian's scid (its window on a virtual X server),
# as a user sets it up: the engine is the first entry of scid's list of
# analysis engines (engines.dat under a private HOME), as an XBoard engine;
# scid opens a short game (a PGN given on its command line), F4 starts the
# engine in scid's analysis pane, the Right key steps through the game, a
# move is typed at its end and Left takes it back, all with xdotool. scid
# sends each position with "exit", "force", "setboard FEN" and "analyze",
# the last only to an engine that says "feature analyze=1".
#
# scid's own log of the session (engine1.log) is judged by
# analysis-check.mjs (chess.js): the engine got "analyze", answered every
# position with thinking lines whose move is legal there, and never moved.
# Screenshots are taken after the first steps and at the end; the analysis
# pane of the last one is read by OCR (tesseract): it must show the depth
# and the move of one of the engine's lines about the last position.
#
#   scid-analysis.sh ENGINE_DIR [KEEP_DIR]
#
# ENGINE_COMMAND, when set, is started in the engine's place (another
# engine that analyses, to try the harness: /usr/games/sjeng).
#
# Exit status: 0 the analysis was right and shown; 1 a fault of the engine
# (a wrong or missing thinking line, a move, no analysis offered, a crash);
# 77 (skipped) when a program is missing, or when scid failed in each of
# three attempts (it did not start, did not pass a step on to the engine,
# or ended; or OCR could not read its pane). Every attempt's files are kept
# in KEEP_DIR when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
engine_dir=$(cd "${1:?usage: scid-analysis.sh ENGINE_DIR [KEEP_DIR]}" && pwd)
keep=${2:-}
attempts=${ATTEMPTS:-3}
# A position is searched in tens of milliseconds; this is generous.
LINE_SECONDS=${LINE_SECONDS:-20}
FRONT_END_SECONDS=${FRONT_END_SECONDS:-20}
scid=/usr/games/scid

work=$(mktemp -d)
# shellcheck source=tests/frontend/xboard-lib.sh
. "$here/xboard-lib.sh"
trap 'frontend_cleanup; rm -rf "$work"' EXIT

for program in "$scid" Xvfb xdotool import convert tesseract node setsid dpkg-query; do
  need_program "$program"
done
need_analysis_engine
find_scid_version
start_test_xvfb 1024x768x24

write_analysis_game "$work/game.pgn"

# Writes scid's settings under the home $1 for the engine program $2 (run
# through the recorder, which writes its exit status into $3): the engine
# list, no tip of the day, and the default window layout but for the
# analysis pane, which gets a notebook of its own so that nothing hides it.
write_settings() {
  local home=$1 program=$2 status_file=$3 config=$1/.scid$scid_version/config
  mkdir -p "$config"
  write_scid_engine_list "$config" "$status_file" "$program" "$home/engine" 0
  cat >"$config/options.dat" <<'OPTIONS'
set startup(tip) 0
set ::docking::layout_list(auto) {{MainWindowGeometry 1024x600+0+0} {{.pw vertical {}} {TPanedwindow {{.pw.pw0 horizontal 413} {TNotebook .nb .fdockmain} {TPanedwindow {{.pw.pw0.pw1 vertical 300} {TNotebook .tb2 .fdockanalysisWin1} {TNotebook .tb3 {.fdockpgnWin .fdockglistWin1}}}}}}}}
OPTIONS
}

# scid's log of the engine's session, and its counts: the positions scid
# sent, the thinking lines the engine sent.
session_log() { echo "$1/home/.scid$scid_version/log/engine1.log"; }
positions_sent() { grep -c '^Scid *: *setboard' "$(session_log "$1")" 2>/dev/null || true; }
thinking_count() {
  grep -cE '^Engine: *[0-9]+[.+-]? +-?[0-9]+ +[0-9]+ +[0-9]+ ' "$(session_log "$1")" 2>/dev/null || true
}

# Starts scid for the attempt folder $1 in a process group of its own.
start_scid() {
  local folder=$1 program=${ENGINE_COMMAND:-$1/home/engine/VornkelEngine}
  mkdir -p "$folder/home"
  cp -r "$engine_dir" "$folder/home/engine"
  write_settings "$folder/home" "$program" "$folder/engine.exit"
  (
    cd "$folder"
    HOME="$folder/home" LC_ALL=C.UTF-8 exec setsid "$scid" "$work/game.pgn"
  ) >"$folder/scid.out" 2>&1 </dev/null &
  scid_group=$!
  frontend_groups+=("$scid_group")
}

# One step in folder $1: the keys $2... pressed over scid's board (or
# "type TEXT"). scid must send a new position and the engine answer it with
# thinking lines. Returns 0, 1 (ours) or 3 (theirs), with `why` set.
step() {
  local folder=$1
  shift
  local positions thinking _
  positions=$(positions_sent "$folder")
  thinking=$(thinking_count "$folder")
  # There is no window manager: the keys go to the window under the pointer.
  xdotool mousemove "$board_x" "$board_y" 2>/dev/null || true
  if [ "$1" = type ]; then
    # Typed moves go to the board's frame once it has the focus, which a
    # click gives it: one below the board, where nothing moves.
    xdotool mousemove "$board_x" "$info_y" click 1 sleep 0.5 mousemove "$board_x" "$board_y" \
      type --delay 150 "$2"
  else
    xdotool key "$@"
  fi
  for _ in $(seq $((FRONT_END_SECONDS * 4))); do
    (($(positions_sent "$folder") > positions)) && break
    sleep 0.25
  done
  if (($(positions_sent "$folder") <= positions)); then
    why="theirs: scid sent no position to the engine after '$*'"
    return 3
  fi
  for _ in $(seq $((LINE_SECONDS * 4))); do
    if (($(thinking_count "$folder") > thinking)); then
      sleep 1.5 # the next level's line, and scid's pane drawn
      return 0
    fi
    if [ -s "$folder/engine.exit" ]; then
      why="ours: the engine ended (status $(cat "$folder/engine.exit")) while it analysed"
      return 1
    fi
    running "$scid_group" || { why="theirs: scid ended"; return 3; }
    sleep 0.25
  done
  if ! grep -q '^Scid *: *analyze' "$(session_log "$folder")"; then
    why="ours: scid never sent analyze: the engine did not say feature analyze=1"
    return 1
  fi
  why="ours: no thinking line for ${LINE_SECONDS}s after scid's position"
  return 1
}

# Reads the analysis pane out of the screenshot $1 into the text file $2.
read_pane() {
  local shot=$1 text=$2 geometry WIDTH HEIGHT X Y
  geometry=$(xdotool getwindowgeometry --shell "$pane" 2>/dev/null) || return 1
  eval "$(grep -E '^(WIDTH|HEIGHT|X|Y)=[0-9]+$' <<<"$geometry")"
  convert "$shot" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -resize 200% "${text%.txt}.png" &&
    tesseract "${text%.txt}.png" "${text%.txt}" --psm 6 >/dev/null 2>&1
}

# The whole session in folder $1. Returns 0, 1 (ours) or 3 (theirs).
run_session() {
  local folder=$1 board geometry X Y WIDTH HEIGHT _
  start_scid "$folder"
  wait_for_window "$scid_group" "$FRONT_END_SECONDS" --name '^Scid - game.pgn' >/dev/null || { why="theirs: no scid window"; return 3; }
  board=$(wait_for_window "$scid_group" "$FRONT_END_SECONDS" --name '^main$') || { why="theirs: no board in scid's window"; return 3; }
  pane=$(wait_for_window "$scid_group" "$FRONT_END_SECONDS" --name '^analysisWin1$') || { why="theirs: no analysis pane in scid's window"; return 3; }
  geometry=$(xdotool getwindowgeometry --shell "$board")
  eval "$(grep -E '^(WIDTH|HEIGHT|X|Y)=[0-9]+$' <<<"$geometry")"
  board_x=$((X + WIDTH / 3)) board_y=$((Y + HEIGHT / 2)) info_y=$((Y + HEIGHT - 45))
  # The pane starts the engine with scid: its first lines, then F4.
  for _ in $(seq $((FRONT_END_SECONDS * 2))); do
    grep -q '^Scid *: *xboard' "$(session_log "$folder")" 2>/dev/null && break
    sleep 0.5
  done
  sleep 2
  step "$folder" F4 || return
  local ply
  for ply in 1 2 3 4 5 6; do
    step "$folder" Right || return
    ((ply != 2)) || take_screenshot "$folder/early.png"
  done
  step "$folder" type Ba4 || return
  step "$folder" Left || return
  take_screenshot "$folder/final.png"
  read_pane "$folder/final.png" "$folder/pane.txt" || {
    why="theirs: the analysis pane could not be read"
    return 3
  }
}

# One attempt in folder $1. Returns 0, 1 (ours) or 3 (theirs).
attempt() {
  local folder=$1 status=0 log
  mkdir -p "$folder"
  why=""
  run_session "$folder" || status=$?
  # What the screen showed when the session stopped short.
  ((status == 0)) || take_screenshot "$folder/stopped.png"
  end_group "$scid_group"
  wait "$scid_group" 2>/dev/null || true
  log=$(session_log "$folder")
  cp "$log" "$folder/" 2>/dev/null || true
  if crashed "$folder/engine.exit"; then
    echo "ours: the engine ended with status $(cat "$folder/engine.exit")"
    return 1
  fi
  grep -q '^Scid *: *xboard' "$log" 2>/dev/null || {
    echo "theirs: scid never started the engine ($why)"
    return 3
  }
  # The start position, six plies, a typed move and the take-back.
  analysis_verdict "$folder" "$status" 9 "$folder/pane.txt" scid "scid's analysis pane" -- --scid-log "$log"
}

show_fault() {
  tail -n 12 "$1/engine1.log" 2>/dev/null || true
}
retry_attempts scid "in scid's analysis pane" \
  "the engine's analysis in scid's analysis pane, right for every position and shown" "early.png, final.png, engine1.log"
