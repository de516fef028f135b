#!/usr/bin/env bash
# Runs the Windows programs under Wine, from their zips as a user would
# unpack them: each must be a console program of its architecture that
# imports nothing but Windows' own KERNEL32.dll and msvcrt.dll, and must play
# a scripted XBoard session with a book move and searched moves, all legal,
# and end with status 0 after "quit" (engine-session.mjs); then the same
# program as a UCI engine, driven by node-uci: the handshake, the cases and
# a game against random moves (tests/uci/uci-games.mjs; skipped, not failed,
# when node-uci is not installed). The developer tool of the same Windows
# build (build-win32/ or build-win64/, made by scripts/build-windows) must
# print the quick bench's signature of tests/tools/tests.cmake: the search
# draws the same numbers and visits the same nodes as on Linux.
#
#   tests/frontend/wine-test.sh ZIP...     (dist/VornkelEngine-windows-*.zip)
#
# Wine's prefix lives in build-wine/ of the checkout (created on the first
# run, which is slow); its Wine server is ended when the test is over.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

if (($# == 0)); then
  echo "usage: tests/frontend/wine-test.sh ZIP..." >&2
  exit 2
fi
for tool in wine wineserver unzip node; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: run scripts/install-test-deps" >&2
    exit 1
  fi
done

export WINEPREFIX=$repo/build-wine/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono or Gecko installer
unset DISPLAY WAYLAND_DISPLAY               # a console program needs no window
mkdir -p "$(dirname "$WINEPREFIX")"

work=$(mktemp -d)
finish() {
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap finish EXIT

# The first start of Wine builds its prefix; a broken prefix is built anew.
if ! timeout 300 wineboot --init >"$work/wineboot.log" 2>&1; then
  echo "wineboot failed; building the Wine prefix again" >&2
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  if ! timeout 300 wineboot --init >"$work/wineboot.log" 2>&1; then
    cat "$work/wineboot.log" >&2
    exit 1
  fi
fi

# The machine field of a PE file's header: 14c for x86, 8664 for x64.
pe_machine() {
  local offset
  offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((offset + 4)) -N2 "$1" | tr -d ' '
}

# The figure that the bench_signature test of the native build expects.
signature=$(sed -n 's/^set(QUICK_BENCH_SIGNATURE \([0-9]*\))$/\1/p' "$repo/tests/tools/tests.cmake")
if [ -z "$signature" ]; then
  echo "no QUICK_BENCH_SIGNATURE in tests/tools/tests.cmake" >&2
  exit 1
fi

# The quick bench of a Windows developer tool under Wine. A run that ends
# without its signature line is tried again; if Wine then cannot run even
# its own cmd.exe, the fault is Wine's and the check is skipped, not failed.
bench_signature() {
  local tool=$1 attempt output figure=""
  for attempt in 1 2; do
    output=$(timeout 300 wine "$tool" bench --quick 2>&1 | tr -d '\r' || true)
    figure=$(echo "$output" | sed -n 's/^bench signature: \([0-9]*\) nodes$/\1/p')
    [ -n "$figure" ] && break
  done
  if [ -z "$figure" ]; then
    if ! timeout 60 wine cmd.exe /c exit 0 >/dev/null 2>&1; then
      echo "SKIP: Wine no longer starts a program (its fault, not the bench's)"
      return 0
    fi
    echo "FAIL: $tool bench --quick printed no signature line, twice; the last run said:" >&2
    echo "$output" | tail -n 5 >&2
    return 1
  fi
  if [ "$figure" != "$signature" ]; then
    echo "FAIL: $tool bench --quick: signature $figure, expected $signature" \
      "(the Windows search behaves unlike the Linux one)" >&2
    return 1
  fi
  echo "bench signature: $figure nodes, as on Linux"
}

failures=0
for zip in "$@"; do
  name=$(basename "$zip" .zip)
  case "$name" in
  *-x86) machine=014c objdump=i686-w64-mingw32-objdump build=build-win32 ;;
  *-x64) machine=8664 objdump=x86_64-w64-mingw32-objdump build=build-win64 ;;
  *)
    echo "$zip: no -x86 or -x64 in its name" >&2
    exit 2
    ;;
  esac
  echo "== $name under Wine"
  rm -rf "${work:?}/$name"
  unzip -q "$zip" -d "$work"
  folder=$work/$name
  for file in VornkelEngine.exe random1.bin random2.bin mainbook.bin; do
    if [ ! -f "$folder/$file" ]; then
      echo "FAIL: $zip has no $name/$file" >&2
      failures=$((failures + 1))
      continue 2
    fi
  done

  exe=$folder/VornkelEngine.exe
  if [ "$(pe_machine "$exe")" != "$machine" ]; then
    echo "FAIL: $exe is for machine $(pe_machine "$exe"), not $machine" >&2
    failures=$((failures + 1))
    continue
  fi
  if command -v "$objdump" >/dev/null; then
    dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -f | tr '\n' ' ')
    if [ "$(echo "$dlls" | tr 'A-Z' 'a-z')" != "kernel32.dll msvcrt.dll " ]; then
      echo "FAIL: $exe imports $dlls(not only KERNEL32.dll and msvcrt.dll)" >&2
      failures=$((failures + 1))
      continue
    fi
    echo "imports: $dlls"
  fi

  if [ -f "$repo/$build/vornkel-dev.exe" ]; then
    bench_signature "$repo/$build/vornkel-dev.exe" || failures=$((failures + 1))
  else
    echo "no $build/vornkel-dev.exe (scripts/build-windows makes it): the bench signature is not checked"
  fi

  if ! timeout 600 node "$here/engine-session.mjs" --dir "$folder" --searched 2 -- wine "$exe"; then
    failures=$((failures + 1))
  fi

  # node-uci starts a program without arguments: a wrapper runs Wine. The
  # engine finds its data files beside itself.
  wrapper=$work/$name-uci
  printf '#!/usr/bin/env bash\nexec wine %q\n' "$exe" >"$wrapper"
  chmod +x "$wrapper"
  status=0
  timeout 900 node "$repo/tests/uci/uci-games.mjs" --engine "$wrapper" --games 1 --opponents random \
    --max-plies 40 --start-timeout 180 --out "$work/uci-$name" || status=$?
  case $status in
  0) ;;
  77) echo "$name: the UCI session was skipped (see above)" ;;
  *) failures=$((failures + 1)) ;;
  esac
done

if ((failures)); then
  echo "$failures of $# Windows programs failed under Wine" >&2
  exit 1
fi
echo "$# Windows programs passed under Wine"
