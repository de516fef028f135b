#!/usr/bin/env bash
# The exit status of every way out of tests/frontend/xboard-lib.sh, which
# ctest reads as the front-end tests' verdict: 0 passed, 1 the engine's
# fault, 77 skipped (a program missing, the virtual X server or the other
# side failing). Each case runs in a shell of its own with stand-ins for the
# caller's play_game and attempt, and must end with its status and words.
#
#   xboard-lib-cases.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An Xvfb that cannot start.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "no screen here" >&2\nexit 1\n' >"$work/bin/Xvfb"
chmod +x "$work/bin/Xvfb"

# Runs the shell code $2 after sourcing the library, as a test would
# (attempts=2, a scratch folder); checks that it exits $3 and said $4.
failures=0
run_case() {
  local name=$1 code=$2 expected=$3 words=$4 status=0 said
  said=$(
    cd "$work" || exit 99
    # shellcheck disable=SC2034 # read by the library
    attempts=2 keep=""
    # shellcheck source=tests/frontend/xboard-lib.sh
    . "$here/xboard-lib.sh"
    # Whatever a case started (an X server that should not have come up)
    # ends with it.
    trap frontend_cleanup EXIT
    eval "$code"
  ) || status=$?
  if [ "$status" != "$expected" ]; then
    echo "WRONG: $name: exit status $status, not $expected"
    printf '%s\n' "$said" | sed 's/^/  /'
    failures=$((failures + 1))
  elif [[ $said != *"$words"* ]]; then
    echo "WRONG: $name: did not say \"$words\""
    printf '%s\n' "$said" | sed 's/^/  /'
    failures=$((failures + 1))
  else
    echo "ok: $name (status $status)"
  fi
}

CASES=(
  "both colours right|play_game() { return 0; }; play_each_colour them passed-words|0|passed-words"
  "the engine's fault as white|play_game() { return 1; }; play_each_colour them never|1|FAIL: a fault of the engine as white in attempt 1"
  "the engine's fault as black|play_game() { [ \"\$2\" = white ]; }; play_each_colour them never|1|as black in attempt 1"
  "their failure every time|play_game() { return 3; }; play_each_colour them never|77|SKIPPED: them failed in all 2 attempts"
  "their failure, then a right game|play_game() { [ -e \"\$work/\$2.tried\" ] && return 0; touch \"\$work/\$2.tried\"; return 3; }; play_each_colour them passed|0|attempt 1 as white: them failed (theirs); trying again"
  "the seeds of the two colours|play_game() { echo \"seed \$3\"; return 3; }; play_each_colour them never|77|seed 102"
  "an attempt right|attempt() { return 0; }; retry_attempts scid 'in scid' 'all shown'|0|scid: all shown"
  "an attempt the engine's|attempt() { return 1; }; show_fault() { echo last-words; }; retry_attempts scid 'in scid' never|1|last-words"
  "attempts theirs every time|attempt() { return 3; }; retry_attempts scid 'in scid' never|77|SKIPPED: scid failed in all 2 attempts"
  "a missing program|need_program no-such-program-here|77|SKIPPED: no-such-program-here is missing"
  "a build without an engine folder|install_test_engine \$work/no-build; echo went on|77|has no engine folder with the data files to install"
  "no virtual X server|PATH=\$work/bin:\$PATH start_test_xvfb|77|SKIPPED: the virtual X server did not start"
)
for entry in "${CASES[@]}"; do
  IFS='|' read -r name code expected words <<<"$entry"
  run_case "$name" "$code" "$expected" "$words"
done
echo "$((${#CASES[@]} - failures)) passed, $failures failed"
((failures == 0))
