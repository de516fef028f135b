#!/usr/bin/env bash
# Installs a build into a temporary prefix, as `cmake --install` does for a
# user or a package, and checks the result:
#   - the program, its three data files, the manual page and xboard's
#     engine-list file are where Debian's chess engines put theirs;
#   - the .eng file is a plugin file whose engine line names the installed
#     program alone (xboard and pychess start it in a folder of their own);
#   - the manual page names the installed paths and the exit statuses;
#   - the installed program, started in its data folder as an older entry
#     or xboard's -fd does, plays a session with a book move and a searched
#     move; so does it, and the build's engine folder's copy, started in an
#     empty folder;
#   - a staged install (DESTDIR) writes the same files under the staging
#     folder while they still name the final prefix;
#   - xboard registers the engine from the installed .eng file, as it does
#     at start-up for an install to /usr/local, and plays a game with it
#     chosen by its name in the engine list (xboard-entry.sh).
#
#   tests/frontend/install-test.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: install-test.sh BUILD_DIR}

# A build without an engine folder (its data files) has nothing to install
# yet: skipped (status 77), not passed.
if [ ! -d "$build/engine" ]; then
  echo "SKIPPED: $build has no engine folder with the data files to install"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

expected=(
  games/VornkelEngine
  share/games/vornkel/random1.bin
  share/games/vornkel/random2.bin
  share/games/vornkel/mainbook.bin
  share/man/man6/VornkelEngine.6
  share/games/plugins/xboard/VornkelEngine.eng
)
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "no $file under the prefix"
done
[ -x "$prefix/games/VornkelEngine" ] || fail "games/VornkelEngine is not executable"
for file in random1.bin random2.bin mainbook.bin; do
  cmp -s "$build/engine/$file" "$prefix/share/games/vornkel/$file" ||
    fail "the installed $file is not the build's engine/$file"
done
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$installed" = "$wanted" ] || fail "installed files differ from the expected ones:
$installed"

# The plugin file: three lines, the engine line as xboard's engine list has it.
eng=$prefix/share/games/plugins/xboard/VornkelEngine.eng
engine_line="$prefix/games/VornkelEngine"
[ "$(sed -n 1p "$eng")" = "plugin spec 0.0" ] || fail ".eng does not start with 'plugin spec 0.0'"
[ "$(sed -n 2p "$eng")" = "$engine_line" ] || fail ".eng engine line is '$(sed -n 2p "$eng")', not '$engine_line'"
[ "$(sed -n 3p "$eng")" = "chess" ] || fail ".eng does not list the variant chess"
[ "$(wc -l <"$eng")" -eq 3 ] || fail ".eng has more than three lines"

man=$prefix/share/man/man6/VornkelEngine.6
grep -q '^\.TH VORNKELENGINE 6 ' "$man" || fail "the manual page has no section 6 title"
grep -q "$prefix/share/games/vornkel" "$man" || fail "the manual page does not name the data folder"
grep -q '@VORNKEL' "$man" && fail "the manual page keeps a placeholder"
for section in NAME SYNOPSIS DESCRIPTION PROTOCOL FILES 'EXIT STATUS'; do
  grep -q "^\.SH $section\$" "$man" || fail "the manual page has no $section section"
done
if command -v groff >/dev/null; then
  warnings=$(groff -ww -z -man "$man" 2>&1) || true
  [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
fi

# The installed engine, started in its data folder.
if ! timeout 300 node "$here/engine-session.mjs" --dir "$prefix/share/games/vornkel" \
  --searched 1 -- "$prefix/games/VornkelEngine"; then
  fail "the installed engine did not play its session"
fi

# Front ends that start the program in a folder of their own (the user's,
# with no data files): it finds its data files in the install's data folder
# or beside itself, plays the book and searches, and writes its debug log
# where it was started.
for program in "$prefix/games/VornkelEngine" "$build/engine/VornkelEngine"; do
  elsewhere=$(mktemp -d "$work/elsewhere.XXXXXX")
  if ! timeout 300 node "$here/engine-session.mjs" --dir "$elsewhere" --searched 1 -- "$program"; then
    fail "$program, started in an empty folder, did not play its session"
  fi
  compgen -G "$elsewhere/VornkelDebugFile_*.txt" >/dev/null ||
    fail "$program, started in an empty folder, wrote its debug log elsewhere"
  [ ! -e "$elsewhere/random1.bin" ] || fail "a data file was made in the folder"
done

# A staged install: the files under DESTDIR, the paths in them without it.
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/stage.log"
for file in "${expected[@]}"; do
  [ -f "$stage/usr/$file" ] || fail "no $file under DESTDIR/usr"
done
grep -qx '/usr/games/VornkelEngine' "$stage/usr/share/games/plugins/xboard/VornkelEngine.eng" ||
  fail "the staged .eng does not name /usr/games/VornkelEngine"

# xboard, from the engine list entry of the installed .eng file.
entry_status=0
bash "$here/xboard-entry.sh" "$prefix" || entry_status=$?
case $entry_status in
  0 | 77) ;;
  *) fail "xboard did not play a game from the installed engine list entry" ;;
esac

if ((failures)); then
  echo "$failures install checks failed" >&2
  exit 1
fi
if ((entry_status == 77)); then
  echo "SKIPPED (the rest passed): xboard could not be tried with the installed engine list entry"
  exit 77
fi
echo "install into a prefix, a staged install and xboard's engine list entry: all checks passed"
