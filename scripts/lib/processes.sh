# Running programs this project did not write (xboard, its engines, other
# front ends) from a script: a virtual X server of their own, a process
# group each that is ended as a whole, and the exit status of each program
# through scripts/run-recorded. Sourced by scripts/match and by the
# front-end tests (tests/frontend/xboard-lib.sh); it runs nothing itself.
#
#   running PID                 whether the process runs (not a zombie)
#   end_group GROUP             ends the process group: TERM, then KILL
#   start_xvfb FOLDER [SCREEN]  a virtual X server, its display in DISPLAY
#   stop_xvfb                   ends the one start_xvfb started
#   $recorder STATUS-FILE PROGRAM [ARGUMENT...]   the exit-status recorder
#   recorded_status FILE        the status it wrote ("" when none)
#   crash_status STATUS         whether a recorded status is a crash
#   crashed FILE                whether the file records a crash
export PATH="$PATH:/usr/games"

# Each program a front end runs goes through scripts/run-recorded, which
# passes on the signals the front end sends and writes the program's exit
# status and the time into the file named first.
recorder=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/run-recorded

# True while process $1 runs (a zombie, not yet waited for, has ended).
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

# Ends process group $1: SIGTERM, then SIGKILL after five seconds (xboard
# quits its engines on SIGTERM, but waits for one that does not answer).
end_group() {
  kill -TERM -- "-$1" 2>/dev/null || return 0
  local _
  for _ in $(seq 50); do
    kill -0 -- "-$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL -- "-$1" 2>/dev/null || true
}

# Starts a virtual X server in a process group of its own, its screen $2
# (default 800x600x24), on a display that nobody else uses (it picks a free
# one itself): FOLDER/display names it, FOLDER/xvfb.log has its output.
# Sets DISPLAY and xvfb_group; fails when the server did not start.
xvfb_group=""
start_xvfb() {
  local folder=$1 screen=${2:-800x600x24}
  local display_file=$folder/display _
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 "$screen" 3>"$display_file" \
    >"$folder/xvfb.log" 2>&1 </dev/null &
  xvfb_group=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_group" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$display_file" ] || return 1
  export DISPLAY=":$(tr -d '[:space:]' <"$display_file")"
}

stop_xvfb() {
  [ -z "$xvfb_group" ] || end_group "$xvfb_group"
  xvfb_group=""
}

# The status in file $1, written by the recorder ("" when it wrote none).
recorded_status() {
  local status=""
  { read -r status _ <"$1"; } 2>/dev/null || true
  echo "$status"
}

# A status written by the recorder that is a crash: anything but 0, the
# SIGTERM or SIGKILL with which a front end or a guard ends a program, and a
# status lost to a signal; no status at all is no crash either.
crash_status() {
  case $1 in 0 | 143 | 137 | signalled | "") return 1 ;; *) return 0 ;; esac
}

# Whether the recorder's file $1 records a crash.
crashed() {
  [ -f "$1" ] || return 1
  crash_status "$(recorded_status "$1")"
}
