# Pieces of the shell tests that run programs this project did not write
# (xboard, polyglot, phalanx, fairymax, node-uci) or scripts/match with
# stand-ins. Sourced; it runs nothing itself.
export PATH="$PATH:/usr/games"
# The status with which a test tells ctest it was skipped (SKIP_RETURN_CODE).
SKIP=77

# Exits with SKIP when program $1 is missing.
need_program() {
  command -v "$1" >/dev/null || {
    echo "SKIPPED: $1 is missing (scripts/install-test-deps installs it)"
    exit "$SKIP"
  }
}

# Empties folder $1 (making it if need be) and prints its absolute path.
fresh_folder() {
  rm -rf "$1"
  mkdir -p "$1"
  (cd "$1" && pwd)
}

# The ids of the processes, other than this shell, whose command line names
# folder $1: what a case left running.
processes_in() {
  local entry
  for entry in /proc/[0-9]*; do
    [ "${entry#/proc/}" != $$ ] || continue
    { tr "\0" " " <"$entry/cmdline"; } 2>/dev/null | grep -qF "$1" && echo "${entry#/proc/}"
  done
  return 0
}

# Makes folder $1 an engine folder for scripts/match whose VornkelEngine
# runs the program $2 with the arguments $3..., beside empty key files, and
# prints the folder.
stand_in_engine() {
  local folder=$1
  shift
  mkdir -p "$folder"
  {
    echo '#!/usr/bin/env bash'
    echo "exec $(printf '%q ' "$@")"
  } >"$folder/VornkelEngine"
  chmod +x "$folder/VornkelEngine"
  : >"$folder/random1.bin"
  : >"$folder/random2.bin"
  echo "$folder"
}

# Writes into folder $1 a fairymax that passes on every line but "computer"
# and "name ...", and prints its path. fairymax reads a line it does not know
# as a move and may crash on it (it does at random on those two, which only
# inform).
fairymax_filter() {
  local filter=$1/fairymax
  mkdir -p "$1"
  cat >"$filter" <<FILTER
#!/usr/bin/env bash
exec $(printf '%q' "$(command -v fairymax)") "\$@" < <(
  while IFS= read -r line; do
    case \$line in computer | "name "*) ;; *) printf '%s\\n' "\$line" ;; esac
  done
)
FILTER
  chmod +x "$filter"
  echo "$filter"
}
