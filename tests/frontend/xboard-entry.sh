#!/usr/bin/env bash
# Debian's xboard with the engine list entry of an installed engine, as a
# user gets it: xboard scans PREFIX/share/games/plugins/xboard (for the
# prefix /usr/local) at start-up and registers every engine whose .eng file
# it finds there. The test
#   1. shows xboard the installed share folder as /usr/local/share, in a
#      mount namespace of its own (nothing changes outside it), hides any
#      entry of this engine that the machine itself has installed, and starts
#      xboard with settings of its own: the new engine list it saves must
#      hold the installed program alone (no -fd: not its data folder);
#   2. starts xboard again with the engine chosen by its name in that list
#      (-se VornkelEngine), against fairymax, for one short game: xboard
#      must start the installed program, not in the data folder, and
#      every move of the game is replayed with chess.js.
#
#   xboard-entry.sh PREFIX
#
# Exit status 0 when both steps passed, 1 when one failed through the entry
# or the engine, 77 (skipped) when a program is missing, mount namespaces
# cannot be made here, or xboard or fairymax failed three times (theirs).
# KEEP_WORK=1 keeps the scratch folder (its path is in the output).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(cd "${1:?usage: xboard-entry.sh PREFIX}" && pwd)
SKIP=77

if [ -z "${VORNKEL_ENTRY_NAMESPACE:-}" ]; then
  for program in unshare mount; do
    command -v "$program" >/dev/null || { echo "SKIPPED: no $program"; exit "$SKIP"; }
  done
  if ! unshare -m --propagation private true 2>/dev/null; then
    echo "SKIPPED: no mount namespace can be made here (unshare -m needs root)"
    exit "$SKIP"
  fi
  status=0
  VORNKEL_ENTRY_NAMESPACE=1 unshare -m --propagation private bash "$0" "$@" || status=$?
  exit "$status"
fi
if ! mount --bind "$prefix/share" /usr/local/share 2>/dev/null; then
  echo "SKIPPED: cannot show the install as /usr/local/share (no mount namespace here)"
  exit "$SKIP"
fi

work=$(mktemp -d)
# shellcheck source=tests/frontend/xboard-lib.sh
. "$here/xboard-lib.sh"
trap 'frontend_cleanup; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
for program in xboard Xvfb fairymax node setsid; do need_program "$program"; done

# xboard registers the engines of /usr/share/games/plugins/xboard too. The
# machine may hold an entry of this engine there (a package's, an install to
# /usr), which would stand beside the one under test: xboard is shown a copy
# of that folder without any .eng file that names VornkelEngine, so that the
# test depends on nothing the machine has installed of the engine. (An
# install to /usr/local is hidden by the mount above.)
system_plugins=/usr/share/games/plugins/xboard
if [ -d "$system_plugins" ]; then
  mkdir "$work/system-plugins"
  for eng in "$system_plugins"/*.eng; do
    if [ -f "$eng" ] && ! grep -q VornkelEngine "$eng"; then cp "$eng" "$work/system-plugins/"; fi
  done
  if ! mount --bind "$work/system-plugins" "$system_plugins" 2>/dev/null; then
    echo "SKIPPED: cannot hide the machine's own engine list entries (no mount namespace here)"
    exit "$SKIP"
  fi
fi
start_test_xvfb

program="$prefix/games/VornkelEngine"
data="$prefix/share/games/vornkel"
settings=$work/xboardrc

# 1. xboard registers the engine (Debian's xboard does it with -autoInstall
#    "ALL" from its master settings, which our own settings file replaces)
#    and saves its engine list when it is ended.
mkdir -p "$work/home"
HOME="$work/home" run_guarded "$work/register.debug" StartChildProcess "$work/register.debug" -- \
  xboard -noGUI -autoInstall ALL -settingsFile "$settings" -saveSettingsFile "$settings" \
  -saveSettingsOnExit true -debug -nameOfDebugFile "$work/register.debug" >"$work/register.out" 2>&1
entry=$(sed -n '/^-firstChessProgramNames {/,/^}/p' "$settings" 2>/dev/null | grep -F VornkelEngine || true)
if [ "$entry" != "$program" ]; then
  echo "FAIL: xboard's engine list holds '${entry:-no VornkelEngine}', not '$program'"
  sed -n '/^-firstChessProgramNames {/,/^}/p' "$settings" 2>/dev/null | sed 's/^/  /'
  exit 1
fi
echo "xboard registered the installed engine: $entry"

# 2. One game with the engine chosen from the list by its name.
for attempt in 1 2 3; do
  folder=$work/game-$attempt
  mkdir -p "$folder/home" "$folder/opponent"
  cp "$settings" "$folder/xboardrc"
  HOME="$folder/home" run_guarded "$folder/xboard.out" "final score" "$folder/xboard.debug" -- \
    xboard -noGUI -settingsFile "$folder/xboardrc" -saveSettingsOnExit false \
    -fcp fairymax -fd "$folder/opponent" -se VornkelEngine -mg 1 -tc 0:20 -mps 40 -inc -1 \
    -xponder -autoCallFlag true -testLegality true -adjudicateDrawMoves 30 \
    -saveGameFile "$folder/game.pgn" -debug -nameOfDebugFile "$folder/xboard.debug" \
    >"$folder/xboard.out" 2>&1
  started=$(grep '^StartChildProcess' "$folder/xboard.debug" | sed -n 2p || true)
  if [ "${started% $program}" = "$started" ] || [ "${started#*dir=\"$data\"}" != "$started" ]; then
    echo "FAIL: xboard started '${started:-nothing}' for -se VornkelEngine, not $program outside $data"
    exit 1
  fi
  if [ -n "$stalled" ] && [ "$(stalled_on "$folder/xboard.debug")" = second ]; then
    echo "FAIL: xboard waited for the engine ($stalled):"
    tail -n 20 "$folder/xboard.debug"
    exit 1
  fi
  status=0
  node "$here/games.mjs" check --pgn "$folder/game.pgn" --engine VornkelEngine || status=$?
  if ((status == 0)); then
    echo "xboard -se VornkelEngine played a game with the installed engine"
    exit 0
  fi
  if ((status == 1)); then
    tail -n 20 "$folder/xboard.debug"
    exit 1
  fi
  echo "attempt $attempt: xboard or fairymax failed (theirs); trying again"
done
echo "SKIPPED: xboard or fairymax failed in all three attempts (theirs)"
exit "$SKIP"
