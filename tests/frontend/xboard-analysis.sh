#!/usr/bin/env bash
# The engine's analysis in Debian's xboard (its window on a virtual X
# server), as a user gets it: xboard starts with the engine as its first
# engine, loads a short game (-lgf) and enters Analysis Mode (-mode
# Analysis), which sends the game's moves and "analyze". Then moves are
# typed into xboard's board (its type-in box), taken back and played again
# (Alt+Left, Alt+Right), Analysis Mode is left for Edit Game (Ctrl+E) and a
# move made there, and Analysis Mode is entered again (Ctrl+A); all with
# xdotool. After each step the engine must answer the new position with
# thinking lines, which xboard shows in its engine-output window.
#
# xboard's debug file is then judged by analysis-check.mjs (chess.js): the
# engine got "analyze", answered every position with lines whose move is
# legal there, never moved, and was quiet after "exit". Screenshots are
# taken at the start, after the take-backs and at the end, and the
# engine-output window of the last one is read by OCR (tesseract): it must
# show one of the lines the engine sent about the last position.
#
#   xboard-analysis.sh ENGINE_DIR [KEEP_DIR]
#
# ENGINE_COMMAND, when set, is started in the engine's place (another
# engine that analyses, to try the harness: /usr/games/fairymax).
#
# Exit status: 0 the analysis was right and shown; 1 a fault of the engine
# (a wrong or missing thinking line, a move, analysis after "exit", no
# analysis offered, a crash); 77 (skipped) when a program is missing, or
# when xboard failed in each of three attempts (it did not start, did not
# pass a typed step on to the engine, or ended; or OCR could not read its
# window). A step counts as passed on only by a line other than the "." that
# xboard sends every 2 seconds in Analysis Mode, and is typed only with the
# pointer on the board window, found where it really is (xwininfo): keys
# that went elsewhere are xboard's miss, not a silence of the engine's. Every attempt's files are kept in KEEP_DIR when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
engine_dir=$(cd "${1:?usage: xboard-analysis.sh ENGINE_DIR [KEEP_DIR]}" && pwd)
keep=${2:-}
attempts=${ATTEMPTS:-3}
# A position is searched in tens of milliseconds; this is generous.
LINE_SECONDS=${LINE_SECONDS:-20}
# xboard passes a key on to the engine at once, or not at all.
FRONT_END_SECONDS=${FRONT_END_SECONDS:-15}

work=$(mktemp -d)
# shellcheck source=tests/frontend/xboard-lib.sh
. "$here/xboard-lib.sh"
trap 'frontend_cleanup; rm -rf "$work"' EXIT

for program in xboard Xvfb xdotool xwininfo import convert tesseract node setsid; do need_program "$program"; done
need_analysis_engine
start_test_xvfb 1024x768x24

write_analysis_game "$work/game.pgn"

# Lines of the debug file $1 that xboard sent to the engine, but for the
# "." that it sends every 2 seconds in Analysis Mode (a poll of its own, not
# a step passed on), and thinking lines that the engine sent.
sent_count() {
  grep -E '^[0-9]+ >first' "$1" 2>/dev/null | grep -cvE '^[0-9]+ >first ?: ?\.'$'\r''?$' || true
}
thinking_count() {
  grep -cE '^[0-9]+ <first ?: *[0-9]+[.+-]? +-?[0-9]+ +[0-9]+ +[0-9]+ ' "$1" 2>/dev/null || true
}

# Starts xboard for the attempt folder $1 in a process group of its own.
start_xboard() {
  local folder=$1 program=${ENGINE_COMMAND:-$1/engine/VornkelEngine}
  mkdir -p "$folder/home"
  cp -r "$engine_dir" "$folder/engine"
  (
    cd "$folder"
    # Its settings go to a file of its own, never saved: nothing of the
    # user's counts, and ~/.xboardrc is left alone.
    HOME="$folder/home" exec setsid xboard \
      -fcp "$recorder $folder/engine.exit $program" -fd "$folder/engine" \
      -settingsFile "$folder/home/xboardrc" -saveSettingsFile "$folder/home/xboardrc" \
      -saveSettingsOnExit false -startupMessage "" -autoDisplayTags false \
      -autoDisplayComment false -lgf "$work/game.pgn" -lgi 1 -td 0 -mode Analysis \
      -showThinking true -engineOutputUp true -engineOutputW 590 -engineOutputH 470 \
      -debug -nameOfDebugFile "$folder/xboard.debug"
  ) >"$folder/xboard.out" 2>&1 </dev/null &
  xboard_group=$!
  frontend_groups+=("$xboard_group")
}

# Waits until the debug file $1 has more than $2 thinking lines; then a
# moment more, for the next level's line. Sets `why` when it does not.
wait_for_thinking() {
  local debug=$1 before=$2 folder=$3 _
  for _ in $(seq $((LINE_SECONDS * 4))); do
    if (($(thinking_count "$debug") > before)); then
      sleep 1.5
      return 0
    fi
    if [ -s "$folder/engine.exit" ]; then
      why="ours: the engine ended (status $(cat "$folder/engine.exit")) while it analysed"
      return 1
    fi
    running "$xboard_group" || { why="theirs: xboard ended"; return 3; }
    sleep 0.25
  done
  why="ours: no thinking line for ${LINE_SECONDS}s after xboard's last line to the engine"
  return 1
}

# The real place and size of window $1 on the screen (xwininfo): sets
# place_x, place_y, place_width and place_height.
window_place() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  place_x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  place_y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
  place_width=$(awk '$1 == "Width:" { print $2 }' <<<"$info")
  place_height=$(awk '$1 == "Height:" { print $2 }' <<<"$info")
  [[ $place_x =~ ^-?[0-9]+$ && $place_y =~ ^-?[0-9]+$ && $place_width =~ ^[0-9]+$ && $place_height =~ ^[0-9]+$ ]]
}

# xboard's board window: of the windows named "xboard..." (xdotool finds
# small ones of its own too), the largest one shown.
board_window() {
  local window best="" area best_area=0
  for window in $(xdotool search --onlyvisible --name '^xboard' 2>/dev/null); do
    window_place "$window" || continue
    area=$((place_width * place_height))
    ((area > best_area)) && best=$window best_area=$area
  done
  [ -n "$best" ] && echo "$best"
}

# Whether the point $2,$3 lies in window $1.
window_holds() {
  window_place "$1" && (($2 >= place_x && $2 < place_x + place_width && $3 >= place_y && $3 < place_y + place_height))
}

# Whether the pointer is on xboard's board window and not on its
# engine-output window: the keys go to the window under it.
pointer_on_board() {
  local X="" Y=""
  eval "$(xdotool getmouselocation --shell 2>/dev/null | grep -E '^(X|Y)=[0-9]+$')"
  [ -n "$X" ] && [ -n "$Y" ] && window_holds "$main_window" "$X" "$Y" && ! window_holds "$output_window" "$X" "$Y"
}

# One step of the session in folder $1: the keys $3... typed into xboard's
# board; $2 says whether the engine must answer with thinking lines
# ("answer") or xboard's line to it is all ("quiet"). Returns 0, 1 (ours) or
# 3 (theirs), with `why` set.
step() {
  local folder=$1 expect=$2 debug=$1/xboard.debug
  shift 2
  local sent thinking _
  sent=$(sent_count "$debug")
  thinking=$(thinking_count "$debug")
  # There is no window manager: the keys go to the window under the
  # pointer, which is kept on the board. Keys that went elsewhere are no
  # step of the engine's.
  xdotool mousemove "$board_x" "$board_y" 2>/dev/null || true
  if ! pointer_on_board; then
    why="theirs: the pointer at $board_x,$board_y is not on xboard's board window before '$*'"
    return 3
  fi
  if [ "$1" = type ]; then
    xdotool type --delay 80 "$2" && sleep 0.3 && xdotool key Return
  else
    xdotool key "$@"
  fi
  for _ in $(seq $((FRONT_END_SECONDS * 4))); do
    (($(sent_count "$debug") > sent)) && break
    sleep 0.25
  done
  if (($(sent_count "$debug") <= sent)); then
    why="theirs: xboard passed nothing on to the engine after '$*'"
    return 3
  fi
  if [ "$expect" = quiet ]; then
    sleep 3 # time enough for lines that must not come
    return 0
  fi
  wait_for_thinking "$debug" "$thinking" "$folder"
}

# Reads the engine-output window out of the screenshot $1 into $2 (OCR).
read_window() {
  local shot=$1 text=$2 geometry
  geometry=$(xdotool getwindowgeometry --shell "$output_window" 2>/dev/null) || return 1
  local WIDTH HEIGHT X Y
  eval "$(grep -E '^(WIDTH|HEIGHT|X|Y)=[0-9]+$' <<<"$geometry")"
  convert "$shot" -crop "$((WIDTH - 20))x$((HEIGHT - 30))+$X+$((Y + 20))" +repage -resize 200% \
    "${text%.txt}.png" &&
    tesseract "${text%.txt}.png" "${text%.txt}" --psm 6 >/dev/null 2>&1
}

# The whole session in folder $1. Returns 0, 1 (ours) or 3 (theirs).
run_session() {
  local folder=$1 debug=$1/xboard.debug status=0
  start_xboard "$folder"
  wait_for_window "$xboard_group" "$FRONT_END_SECONDS" --onlyvisible --name '^xboard' >/dev/null || { why="theirs: no xboard window"; return 3; }
  main_window=$(board_window) || { why="theirs: no xboard board window shown"; return 3; }
  output_window=$(wait_for_window "$xboard_group" "$FRONT_END_SECONDS" --name '^Engine output$') || { why="theirs: no engine-output window"; return 3; }
  # Without a window manager the windows stay where xboard opens them (its
  # board window was seen at x 590, under the engine-output window): the
  # board window goes to the top left, the engine-output window beside it,
  # and the pointer onto the board from the board window's real place.
  xdotool windowmove "$main_window" 0 0 2>/dev/null || true
  sleep 0.5
  window_place "$main_window" || { why="theirs: xwininfo cannot place xboard's board window"; return 3; }
  echo "xboard's board window: ${place_width}x$place_height at $place_x,$place_y" >>"$folder/windows.txt"
  xdotool windowmove "$output_window" "$((place_x + place_width))" 0 2>/dev/null || true
  sleep 0.5
  window_place "$main_window" || { why="theirs: xwininfo cannot place xboard's board window"; return 3; }
  board_x=$((place_x + place_width / 2)) board_y=$((place_y + place_height * 2 / 3))
  # The loaded game's moves, then "analyze".
  wait_for_thinking "$debug" 0 "$folder" || return
  take_screenshot "$folder/loaded.png"
  step "$folder" answer type Ba4 || return
  step "$folder" answer type Nf6 || return
  step "$folder" answer type O-O || return
  step "$folder" answer alt+Left || return
  step "$folder" answer alt+Left || return
  take_screenshot "$folder/taken-back.png"
  step "$folder" answer alt+Right || return
  # Edit Game: "exit", then a move that the engine must not analyse.
  step "$folder" quiet ctrl+e || return
  step "$folder" quiet type O-O || return
  step "$folder" answer ctrl+a || return
  take_screenshot "$folder/final.png"
  read_window "$folder/final.png" "$folder/output-window.txt" || {
    why="theirs: the engine-output window could not be read"
    return 3
  }
  return "$status"
}

# One attempt in folder $1: the session, then the verdict on xboard's
# record. Returns 0, 1 (ours) or 3 (theirs).
attempt() {
  local folder=$1 status=0
  mkdir -p "$folder"
  why=""
  run_session "$folder" || status=$?
  # What the screen showed when the session stopped short.
  ((status == 0)) || take_screenshot "$folder/stopped.png"
  end_group "$xboard_group"
  wait "$xboard_group" 2>/dev/null || true
  if crashed "$folder/engine.exit"; then
    echo "ours: the engine ended with status $(cat "$folder/engine.exit")"
    return 1
  fi
  [ -s "$folder/xboard.debug" ] && grep -q '^[0-9]* >first *: *xboard' "$folder/xboard.debug" || {
    echo "theirs: xboard never started the engine ($why)"
    return 3
  }
  # Whatever stopped the session, the record so far must be right; every
  # step of a whole one analysed a new position: the loaded game, three
  # moves, two take-backs, one replay and the return from Edit Game.
  analysis_verdict "$folder" "$status" 8 "$folder/output-window.txt" xboard "the engine-output window" \
    -- --xboard-debug "$folder/xboard.debug"
}

show_fault() {
  grep -E '^[0-9]+ [<>]first' "$1/xboard.debug" 2>/dev/null | tail -n 12 || true
}
retry_attempts xboard "in xboard's Analysis Mode" \
  "the engine's analysis in Analysis Mode, right for every position and shown" \
  "loaded.png, taken-back.png, final.png"
