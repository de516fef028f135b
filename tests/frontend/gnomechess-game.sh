#!/usr/bin/env bash
# Whole games in Debian's gnome-chess (GNOME Chess 43) against the installed
# engine, one with each colour, as a user plays them: the build is installed
# into a prefix, gnome-chess finds the engine through an entry of its own
# engines.conf (a private one: HOME and the XDG folders are the test's) and
# starts a game at once with the opponent and the colour that its settings
# name. The human's side is played with the mouse on gnome-chess's board
# (gnomechess-drive.mjs, through xdotool): seeded random legal moves.
# The engine is started through a logging wrapper that keeps what
# gnome-chess sent it and what it answered; cecp-transcript.mjs referees
# that session with chess.js afterwards. A game runs to its end or to 30
# moves each; its last screen is kept in KEEP_DIR.
#
#   gnomechess-game.sh [--engine PROGRAM [--chatter REGEX]] BUILD_DIR [KEEP_DIR]
#
# --engine plays PROGRAM (another CECP engine) in the installed engine's
# place, to try the harness; --chatter is what of its output the referee
# passes over (for instance '^(#|tellics )' for fairymax).
#
# Exit status: 0 both games were played out and refereed right; 1 a fault
# of the engine (an illegal move, no move when asked for one, an exit
# status other than 0 or a wrong line); 77 (skipped) when a program the
# test needs is missing, or when gnome-chess failed (it ended, hung, did not
# pass a move on or showed a window of its own) in each of three attempts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
engine_program=""
chatter=""
while [[ ${1:-} == --* ]]; do
  case $1 in
    --engine) engine_program=$2 ;;
    --chatter) chatter=$2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
build=${1:?usage: gnomechess-game.sh [--engine PROGRAM [--chatter REGEX]] BUILD_DIR [KEEP_DIR]}
keep=${2:-}
attempts=3
plies=60

work=$(mktemp -d)
# shellcheck source=tests/frontend/xboard-lib.sh
. "$here/xboard-lib.sh"
trap 'frontend_cleanup; end_strays "$work"; rm -rf "$work"' EXIT

for program in gnome-chess Xvfb xdotool import convert dbus-run-session node setsid cmake; do
  need_program "$program"
done

# The engine as a user installs it: `cmake --install` into a prefix. Sets
# `engine`.
install_engine() {
  if [ -n "$engine_program" ]; then
    engine=$(command -v "$engine_program") || {
      echo "SKIPPED: no $engine_program"
      exit "$SKIP"
    }
    return
  fi
  install_test_engine "$build"
  engine=$installed_engine
}

# Ends the processes that the game in folder $1 left outside gnome-chess's
# process group (D-Bus activates services that may leave it): each is known
# by the private HOME in its environment.
end_strays() {
  local environ pid variable
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    while IFS= read -r -d '' variable; do
      if [[ $variable == "HOME=$1/"* ]]; then
        kill -TERM "$pid" 2>/dev/null || true
        break
      fi
    done 2>/dev/null <"$environ" || true
  done
}

# The wrapper that gnome-chess starts as the engine: it keeps the engine's
# input in $folder/sent.txt and its output in $folder/answered.txt, passes
# on the signals that gnome-chess sends, and writes the engine's exit
# status into $folder/engine-status.
write_logger() {
  local folder=$1 engine=$2
  cat >"$folder/engine-logger" <<LOGGER
#!/usr/bin/env bash
exec 3<&0 4>&1
'$engine' < <(exec tee -a '$folder/sent.txt' <&3) > >(exec tee -a '$folder/answered.txt' >&4) 3<&- 4>&- &
child=\$!
exec 3<&- 4>&-
for signal in TERM INT HUP QUIT; do trap "kill -\$signal \$child 2>/dev/null" \$signal; done
while true; do
  wait "\$child"
  status=\$?
  kill -0 "\$child" 2>/dev/null || break
done
echo "\$status" >'$folder/engine-status'
exit "\$status"
LOGGER
  chmod +x "$folder/engine-logger"
}

# gnome-chess's settings for a game that starts when it opens: the engine's
# profile as the opponent, the human's colour $2, White at the bottom (the
# driver clicks squares from there) and no clock (its default).
write_settings() {
  local folder=$1 human=$2
  mkdir -p "$folder/config/gnome-chess" "$folder/config/glib-2.0/settings"
  cat >"$folder/config/gnome-chess/engines.conf" <<CONF
[VornkelEngine]
protocol=cecp
binary=$folder/engine-logger
delay-before-move=0
CONF
  cat >"$folder/config/glib-2.0/settings/keyfile" <<SETTINGS
[org/gnome/Chess]
opponent='VornkelEngine'
play-as='$human'
board-side='white'
duration=0
SETTINGS
}

# One game in folder $1 with the engine as $2, seed $3. Returns 0 (good),
# 1 (ours) or 3 (theirs).
play_game() {
  local folder=$1 colour=$2 seed=$3 human=white
  echo "--- the engine as $colour, $(basename "$folder") (seed $seed)"
  [ "$colour" = black ] || human=black
  mkdir -p "$folder"/{home,data,cache,state,runtime,play}
  chmod 700 "$folder/runtime"
  write_logger "$folder" "$engine"
  write_settings "$folder" "$human"
  # gnome-chess starts the engine in its own working folder, where the
  # engine writes its debug log: $folder/play.
  (cd "$folder/play" && exec setsid env HOME="$folder/home" XDG_CONFIG_HOME="$folder/config" \
    XDG_DATA_HOME="$folder/data" XDG_CACHE_HOME="$folder/cache" XDG_STATE_HOME="$folder/state" \
    XDG_RUNTIME_DIR="$folder/runtime" GSETTINGS_BACKEND=keyfile G_MESSAGES_DEBUG=gnome-chess \
    LC_ALL=C.UTF-8 GDK_BACKEND=x11 dbus-run-session -- gnome-chess \
    </dev/null >"$folder/gnome-chess.log" 2>&1) &
  local group=$!
  frontend_groups+=("$group")
  local drive=0
  timeout 900 node "$here/gnomechess-drive.mjs" --sent "$folder/sent.txt" --answered "$folder/answered.txt" \
    --status "$folder/engine-status" --engine "$colour" --pid "$(gnome_chess_pid "$group")" \
    --shot "$folder/last-screen.png" --plies "$plies" --seed "$seed" >"$folder/drive.txt" 2>&1 || drive=$?
  end_group "$group"
  wait "$group" 2>/dev/null || true
  end_strays "$folder"
  rm -rf "$folder/cache" # its shaders, not worth keeping
  cat "$folder/drive.txt"
  local -a referee=(node "$here/cecp-transcript.mjs" --input "$folder/sent.txt" --output "$folder/answered.txt")
  [ -z "$chatter" ] || referee+=(--ignore "$chatter")
  ((drive == 0)) || referee+=(--cut)
  touch "$folder/sent.txt" "$folder/answered.txt"
  local verdict=0
  "${referee[@]}" >"$folder/referee.txt" 2>&1 || verdict=$?
  # A whole session of our engine is also judged by the protocol tests'
  # referee, which knows the engine's exact features and answers.
  if ((verdict == 0 && drive == 0)) && [ -z "$engine_program" ]; then
    node "$here/../referee/transcript.mjs" --input "$folder/sent.txt" --output "$folder/answered.txt" \
      >>"$folder/referee.txt" 2>&1 || verdict=$?
  fi
  cat "$folder/referee.txt"
  engine_times "$folder/gnome-chess.log"
  searched_moves "$folder/play"
  if ((verdict != 0)); then
    echo "ours: the referee found the session wrong"
    return 1
  fi
  if engine_crashed "$folder/engine-status"; then
    echo "ours: the engine crashed (status $(cat "$folder/engine-status"))"
    return 1
  fi
  case $drive in
    0) return 0 ;;
    3) return 3 ;;
    124) echo "theirs: the game did not end within 900 s"; return 3 ;;
    *) return 1 ;;
  esac
}

# Whether the status file $1 says the engine crashed: ended by a signal
# other than those that end a program from outside (KILL, PIPE, TERM; the
# latter is how gnome-chess ends its engine). A plain exit status counts
# only while gnome-chess and the game go on, which the driver sees: after
# the game, or after gnome-chess ended, the engine may follow its closed
# input out with a status of its choosing.
engine_crashed() {
  local status
  [ -f "$1" ] || return 1
  status=$(cat "$1")
  ((status > 128)) || return 1
  case $status in 137 | 141 | 143) return 1 ;; *) return 0 ;; esac
}

# The process gnome-chess itself runs as: dbus-run-session's child in the
# group $1 (dbus-run-session starts it soon after the bus).
gnome_chess_pid() {
  local pid _
  for _ in $(seq 100); do
    pid=$(pgrep -g "$1" -x gnome-chess | head -n 1) || true
    [ -z "$pid" ] || { echo "$pid"; return; }
    sleep 0.1
  done
  echo "$1" # not seen: the driver finds the group's leader gone and says so
}

# How long the engine took from each "go" to its move, by gnome-chess's own
# log $1 (its debug messages carry the time to the millisecond).
engine_times() {
  awk '
    function seconds(clock, parts) { split(clock, parts, ":"); return parts[1] * 3600 + parts[2] * 60 + parts[3] }
    /Writing line to engine: .go.$/ { asked = seconds($3); next }
    /Engine moves / && asked != "" {
      spent = seconds($3) - asked; asked = ""
      if (spent < 0) spent += 86400 # past midnight
      total += spent; count++
      if (spent > most) most = spent
    }
    END { if (count) printf "gnome-chess: %d engine moves, at most %.3f s from \"go\" to the move, %.2f s in all\n", count, most, total }
  ' "$1"
}

# How many of the engine's moves its debug log says were searched to at
# least the fourth level, when it keeps one (VornkelEngine does).
searched_moves() {
  local log
  for log in "$1"/VornkelDebugFile_*.txt; do
    [ -f "$log" ] || continue
    echo "$(basename "$log"): $(grep -c -- '-->S-a generat complet nivelul 4' "$log" || true) searches completed level 4"
  done
}

install_engine
start_test_xvfb
[ -z "$keep" ] || rm -rf "$keep"
play_each_colour "gnome-chess" \
  "gnome-chess: a game with each colour against the installed engine, every move refereed${keep:+ (screens in $keep)}"
