#!/usr/bin/env bash
# A short match in a real front end: xboard without its window (under a
# virtual X server, through scripts/match) plays the engine against
# fairymax, two games with alternating colours at 40 moves in 1 minute,
# drawn past move 45 so that the second period is played too. Fails if the
# engine spoils a game (an illegal move, a false claim, its own time
# forfeit, a crash or silence). A game the opponent spoils is played again;
# when fairymax cannot give a clean game, phalanx plays instead, and only
# when neither can does the test fail. The games and the logs of every game
# that went wrong stay in the artefact folder.
#
#   xboard_match.sh MATCH_SCRIPT ENGINE_FOLDER ARTEFACT_FOLDER
set -euo pipefail
# shellcheck source=tests/lib/harness.sh
. "$(cd "$(dirname "$0")/../lib" && pwd)/harness.sh"

match=$1
engine_folder=$2
artefacts=$(fresh_folder "$3")

command -v fairymax >/dev/null || {
  echo "FAIL: fairymax is missing (scripts/install-test-deps installs it)" >&2
  exit 1
}
filter=$(fairymax_filter "$artefacts/filter")

status=1
for opponent in "$filter" "phalanx -l-"; do
  name=match-$(basename "${opponent%% *}")
  code=0
  "$match" --opponent "$opponent" --games 2 --workers 2 --tc 40/1 --max-moves 45 --replays 2 \
    --engine-dir "$engine_folder" --out "$artefacts/$name" || code=$?
  case $code in
    0)
      status=0
      break ;;
    3) echo "no clean game against $name after its replays: trying the next opponent" ;;
    *)
      echo "FAIL: the engine spoilt a game against $name (status $code):" >&2
      sed -n '/^bad endings by VornkelEngine/,/^games spoilt/p' "$artefacts/$name/summary.txt" >&2 || true
      exit 1 ;;
  esac
done
((status == 0)) || echo "FAIL: no opponent gave two clean games" >&2
exit "$status"
