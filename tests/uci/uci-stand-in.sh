#!/usr/bin/env bash
# A UCI engine that misbehaves, standing in for VornkelEngine in the tests
# of the fault finders (engine_uci_endings.sh, node_uci_faults.sh). It
# answers the handshake and isready, plays e2e4 on its first go (the tests
# give it white from the start), then on its second go, by MODE:
#   illegal     bestmove a1a8
#   null        bestmove 0000
#   crash       exits with status 3
#   silent      says nothing more
#   late:N      answers d2d4 after N seconds
#   no-readyok  answers d2d4, and no isready after it
#   two-moves   sends two bestmove lines
#
#   uci-stand-in.sh MODE [NAME]
mode=${1:?usage: uci-stand-in.sh MODE [NAME]}
name=${2:-StandIn}
goes=0
while read -r line; do
  line=${line%$'\r'}
  case $line in
    uci) printf 'id name %s\nid author nobody\nuciok\n' "$name" ;;
    isready) [ "$mode" = no-readyok ] && ((goes >= 2)) || echo readyok ;;
    go*)
      goes=$((goes + 1))
      if ((goes == 1)); then
        echo "bestmove e2e4"
        continue
      fi
      case $mode in
        illegal) echo "bestmove a1a8" ;;
        null) echo "bestmove 0000" ;;
        crash) exit 3 ;;
        silent) ;;
        late:*) sleep "${mode#late:}" && echo "bestmove d2d4" ;;
        no-readyok) echo "bestmove d2d4" ;;
        two-moves) printf 'bestmove d2d4\nbestmove g1f3\n' ;;
      esac ;;
    quit) exit 0 ;;
  esac
done
