#!/usr/bin/env bash
# The engine as the opponent of scid's serious game (Play > Serious game),
# as a user sets it up: the engine is the only entry of scid's engine list
# (engines.dat under a private HOME), as a UCI engine; scid's window is on a
# virtual X server. xdotool opens the menu, starts the game from the dialog
# (the user white, scid's default clock of 5 minutes and 10 seconds a move)
# and clicks the user's moves on the board; the engine answers each.
#
# scid's serious game starts the engine and sends "uci" only once the engine
# has said something, which a UCI engine does only when asked: scid's first
# lines are "setoption name Ponder value false" and "isready", and it waits
# for "readyok" before each of the engine's turns, sent as "position fen
# FEN" and "go wtime ... btime ... winc ... binc ...".
#
# scid starts a wrapper in the engine's place that keeps what scid sent and
# what the engine answered (sent.txt, answered.txt). The verdict is theirs:
# tests/referee/uci-transcript.mjs judges the session as UCI, and
# scid-serious-game.mjs the game (each bestmove legal, played by scid: its
# next position one move of the user's after it); the screenshot at the end
# (final.png) is read by OCR (tesseract): scid's notation pane must show the
# engine's moves.
#
#   scid-serious-game.sh ENGINE_DIR [KEEP_DIR]
#
# ENGINE_COMMAND, when set, is started in the engine's place (another UCI
# engine, to try the harness: /usr/games/stockfish); the UCI referee, which
# knows this engine's lines only, is then left out.
#
# Exit status: 0 the engine played its moves and scid showed them; 1 a
# fault of the engine (no answer to a line scid waits on, a wrong or illegal
# line, a crash); 77 (skipped) when a program is missing, or when scid
# failed in each of three attempts (it did not start, did not start the
# engine or pass on the user's move, or ended; or OCR could not read its
# pane). Every attempt's files are kept in KEEP_DIR when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
engine_dir=$(cd "${1:?usage: scid-serious-game.sh ENGINE_DIR [KEEP_DIR]}" && pwd)
keep=${2:-}
attempts=${ATTEMPTS:-3}
ENGINE_MOVES=${ENGINE_MOVES:-4}
# The engine takes some seconds a move of the five minutes; this is generous.
LINE_SECONDS=${LINE_SECONDS:-60}
FRONT_END_SECONDS=${FRONT_END_SECONDS:-20}
scid=/usr/games/scid

work=$(mktemp -d)
# shellcheck source=tests/frontend/xboard-lib.sh
. "$here/xboard-lib.sh"
trap 'frontend_cleanup; rm -rf "$work"' EXIT

for program in "$scid" Xvfb xdotool xwininfo import convert tesseract node setsid tee dpkg-query; do
  need_program "$program"
done
need_analysis_engine
find_scid_version
screen_width=1024
start_test_xvfb "${screen_width}x768x24"

# The wrapper in folder $1 that scid starts: the engine $2 with its input
# copied into $1/sent.txt and its output into $1/answered.txt. It becomes
# the engine (exec), so that the recorder sees the engine's own status.
write_wrapper() {
  local folder=$1 program=$2
  cat >"$folder/engine-logged" <<WRAPPER
#!/usr/bin/env bash
exec '$program' < <(exec tee '$folder/sent.txt') > >(exec tee '$folder/answered.txt')
WRAPPER
  chmod +x "$folder/engine-logged"
}

# scid's settings under the home $1: the engine list (the wrapper $2 run
# through the recorder, which writes the engine's status into $3), no tip
# of the day, and the main window with the board and the notation pane
# only (no analysis pane, which would start the engine a second time).
write_settings() {
  local home=$1 wrapper=$2 status_file=$3 config=$1/.scid$scid_version/config
  mkdir -p "$config"
  write_scid_engine_list "$config" "$status_file" "$wrapper" "$home/engine" 1
  cat >"$config/options.dat" <<'OPTIONS'
set startup(tip) 0
set ::sergame::useBook 0
set ::docking::layout_list(auto) {{MainWindowGeometry 1024x600+0+0} {{.pw vertical {}} {TPanedwindow {{.pw.pw0 horizontal 413} {TNotebook .nb .fdockmain} {TNotebook .tb3 .fdockpgnWin}}}}}
OPTIONS
}

# Starts scid for the attempt folder $1 in a process group of its own.
start_scid() {
  local folder=$1 program=${ENGINE_COMMAND:-$1/home/engine/VornkelEngine}
  mkdir -p "$folder/home"
  cp -r "$engine_dir" "$folder/home/engine"
  : >"$folder/sent.txt"
  : >"$folder/answered.txt"
  write_wrapper "$folder" "$program"
  write_settings "$folder/home" "$folder/engine-logged" "$folder/engine.exit"
  (
    cd "$folder"
    HOME="$folder/home" LC_ALL=C.UTF-8 exec setsid "$scid"
  ) >"$folder/scid.out" 2>&1 </dev/null &
  scid_group=$!
  frontend_groups+=("$scid_group")
}

# How many lines of the engine's session in folder $1 match $2 (in the file
# $3: sent.txt, what scid sent, or answered.txt).
count_lines() { grep -cE "$2" "$1/$3" 2>/dev/null || true; }

# Waits up to $2 seconds for the lines of folder $1 that match $3 in file
# $4 to be more than $5. Returns 0, 1 (the engine ended, `why` set), 3
# (scid ended, `why` set) or 2 (the time passed).
wait_for_lines() {
  local folder=$1 seconds=$2 pattern=$3 file=$4 before=$5 _
  for _ in $(seq $((seconds * 4))); do
    (($(count_lines "$folder" "$pattern" "$file") > before)) && return 0
    if [ -s "$folder/engine.exit" ]; then
      why="ours: the engine ended (status $(cat "$folder/engine.exit")) in scid's game"
      return 1
    fi
    running "$scid_group" || { why="theirs: scid ended"; return 3; }
    sleep 0.25
  done
  return 2
}

# wait_for_lines with the arguments after $1, whose time passing is the
# fault $1 ("ours: ..." or "theirs: ..."): returns 0, 1 (ours) or 3
# (theirs), with `why` set.
expect_lines() {
  local fault=$1 status=0
  shift
  wait_for_lines "$@" || status=$?
  ((status == 2)) || return "$status"
  why=$fault
  if [[ $fault == ours:* ]]; then return 1; fi
  return 3
}

# The board's squares: the board is the square child window of scid's main
# window whose side is eight squares; sets `square`, `board_left` and
# `board_top` (screen coordinates).
find_board() {
  local main=$1 size
  read -r size board_left board_top < <(xwininfo -id "$main" -tree |
    sed -n 's/.* \([0-9]*\)x\1+[0-9-]*+[0-9-]* *+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3/p' |
    awk '$1 >= 160 && $1 % 8 == 0 { print; exit }')
  [ -n "${size:-}" ] || return 1
  square=$((size / 8))
}

# Clicks the square $1 (e2) of the board, white at the bottom.
click_square() {
  local file=$(($(printf '%d' "'${1:0:1}") - 97)) rank=${1:1:1}
  xdotool mousemove $((board_left + file * square + square / 2)) \
    $((board_top + (8 - rank) * square + square / 2)) click 1
}

# Opens Play > Serious game from the menu bar (File, then five menus to the
# right, then the entry's letter) and starts the game with the dialog's
# Return. Returns 0, or 3 (theirs) with `why` set.
start_game() {
  local dialog geometry X Y WIDTH HEIGHT
  xdotool mousemove 20 15 click 1 sleep 0.7 key Right Right Right Right Right sleep 0.7 key s
  dialog=$(wait_for_window "$scid_group" "$FRONT_END_SECONDS" --name '^Game configuration$') ||
    { why="theirs: the serious game's dialog did not open"; return 3; }
  geometry=$(xdotool getwindowgeometry --shell "$dialog")
  eval "$(grep -E '^(WIDTH|HEIGHT|X|Y)=[0-9]+$' <<<"$geometry")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key Return
  expect_lines "theirs: scid did not start the engine for the game" "$1" "$FRONT_END_SECONDS" . sent.txt 0
}

# The user's move in folder $1 and the engine's answer. scid must pass the
# move on (its "isready"); the engine must answer that, and the "go" that
# scid sends after its position. Returns 0, 1 (ours) or 3 (theirs).
play_move() {
  local folder=$1 move ready go answered
  move=$(node "$here/scid-serious-game.mjs" next --input "$folder/sent.txt" --output "$folder/answered.txt") ||
    { why="ours: $move"; return 1; }
  ready=$(count_lines "$folder" '^isready' sent.txt)
  go=$(count_lines "$folder" '^go ' sent.txt)
  answered=$(count_lines "$folder" '^bestmove ' answered.txt)
  click_square "${move% *}"
  sleep 0.5
  click_square "${move#* }"
  expect_lines "theirs: scid did not pass on the user's move $move" \
    "$folder" "$FRONT_END_SECONDS" '^isready' sent.txt "$ready" || return
  expect_lines "ours: no readyok for ${LINE_SECONDS}s after scid's isready" \
    "$folder" "$LINE_SECONDS" '^readyok' answered.txt "$ready" || return
  expect_lines "theirs: scid sent no go after the engine's readyok" \
    "$folder" "$FRONT_END_SECONDS" '^go ' sent.txt "$go" || return
  expect_lines "ours: no bestmove for ${LINE_SECONDS}s after scid's go" \
    "$folder" "$LINE_SECONDS" '^bestmove ' answered.txt "$answered" || return
  sleep 1.5 # scid plays the move and draws it
}

# Reads scid's notation pane (right of the board's window $1) out of the
# screenshot $2 into the text file $3.
read_notation() {
  local main=$1 shot=$2 text=$3 geometry WIDTH HEIGHT X Y
  geometry=$(xdotool getwindowgeometry --shell "$main" 2>/dev/null) || return 1
  eval "$(grep -E '^(WIDTH|HEIGHT|X|Y)=[0-9]+$' <<<"$geometry")"
  convert "$shot" -crop "$((screen_width - X - WIDTH))x${HEIGHT}+$((X + WIDTH))+$Y" +repage -resize 300% \
    -colorspace Gray "${text%.txt}.png" && tesseract "${text%.txt}.png" "${text%.txt}" --psm 6 >/dev/null 2>&1
}

# The whole game in folder $1. Returns 0, 1 (ours) or 3 (theirs).
run_session() {
  local folder=$1 main ply
  start_scid "$folder"
  wait_for_window "$scid_group" "$FRONT_END_SECONDS" --name '^Scid - ' >/dev/null || { why="theirs: no scid window"; return 3; }
  main=$(wait_for_window "$scid_group" "$FRONT_END_SECONDS" --name '^main$') || { why="theirs: no board in scid's window"; return 3; }
  find_board "$main" || { why="theirs: no board in scid's main window"; return 3; }
  sleep 2
  start_game "$folder" || return
  for ply in $(seq "$ENGINE_MOVES"); do
    play_move "$folder" || return
    ((ply != 1)) || take_screenshot "$folder/first-move.png"
  done
  take_screenshot "$folder/final.png"
  read_notation "$main" "$folder/final.png" "$folder/notation.txt" || {
    why="theirs: the notation pane could not be read"
    return 3
  }
}

# The verdict on the session in folder $1 that stopped with status $2: the
# session so far must be right as UCI (this engine's only) and as a game;
# a whole session must have shown the engine's last move. Returns 0, 1
# (ours) or 3 (theirs).
game_verdict() {
  local folder=$1 status=$2 verdict=0
  local files=(--input "$folder/sent.txt" --output "$folder/answered.txt")
  ((status == 0)) || echo "$why"
  if [ -z "${ENGINE_COMMAND:-}" ] && ! node "$here/../referee/uci-transcript.mjs" "${files[@]}" >"$folder/uci-check.txt"; then
    cat "$folder/uci-check.txt"
    return 1
  fi
  ((status == 0)) || return "$status"
  node "$here/scid-serious-game.mjs" check "${files[@]}" --min-moves "$ENGINE_MOVES" \
    --ocr "$folder/notation.txt" >"$folder/check.txt" || verdict=$?
  cat "$folder/check.txt"
  ((verdict != 3)) || { echo "theirs: OCR did not read the engine's moves in scid's notation pane"; return 3; }
  ((verdict != 2)) || { echo "theirs: the game could not be checked"; return 3; }
  return "$verdict"
}

# One attempt in folder $1. Returns 0, 1 (ours) or 3 (theirs).
attempt() {
  local folder=$1 status=0
  mkdir -p "$folder"
  why=""
  run_session "$folder" || status=$?
  # What the screen showed when the session stopped short.
  ((status == 0)) || take_screenshot "$folder/stopped.png"
  end_group "$scid_group"
  wait "$scid_group" 2>/dev/null || true
  if crashed "$folder/engine.exit"; then
    echo "ours: the engine ended with status $(cat "$folder/engine.exit")"
    return 1
  fi
  [ -s "$folder/sent.txt" ] || {
    echo "theirs: scid never started the engine ($why)"
    return 3
  }
  game_verdict "$folder" "$status"
}

show_fault() {
  echo "scid sent:"
  tail -n 8 "$1/sent.txt" 2>/dev/null || true
  echo "the engine answered:"
  grep -v '^info ' "$1/answered.txt" 2>/dev/null | tail -n 8 || true
}
retry_attempts scid "in scid's serious game" \
  "the engine played $ENGINE_MOVES moves of a serious game, each shown" "first-move.png, final.png, sent.txt, answered.txt"
