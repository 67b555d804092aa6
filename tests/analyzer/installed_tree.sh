#!/usr/bin/env bash
# installed_tree.sh [--layout-only] [--libdir <dir>] [--cc <C compiler> [--cflags=<flags>]]
#                   <cmake> <build dir> <fixture image> <expected listing> [<wine runner>]
# Installs the build into a private prefix and runs the analyzer from there:
# its link to the S-record plug-in must be found in the installed layout alone
# (on Linux through the RUNPATH, which names only folders of the install, on
# Windows beside the program), also after the tree is moved, and a missing
# plug-in must stop it at load time. The install must hold the files the
# build puts into its bin/ (and on Linux its library folder, <dir> as
# configured, lib by default), and no others, and the compiler library's
# header in include/; with --cc a host is built against
# the installed header (and on Linux linked against the installed library).
# With a wine runner the build is a Windows one and the analyzer runs through
# it. --layout-only checks the install and runs no program; otherwise, where
# the runner cannot run the Windows programs, its status says so.
set -u
layout_only="" libdir=lib cc="" cflags=""
while :; do
  case $1 in
    --layout-only) layout_only=yes; shift ;;
    --libdir) libdir=$2; shift 2 ;;
    --cc) cc=$2; shift 2 ;;
    --cflags=*) cflags=${1#--cflags=}; shift ;;
    *) break ;;
  esac
done
cmake=$1 build=$2 image=$3 listing=$4 runner=${5:-}
base=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-install-XXXXXX") || exit 1
trap 'rm -rf "$base"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

if [ -n "$runner" ]; then
  analyzer=bin/qdx_analyzer.exe plugins="bin/rd_s19.dll bin/rd_ihex.dll" layout=bin
else
  analyzer=bin/qdx_analyzer plugins="$libdir/librd_s19.so $libdir/librd_ihex.so" layout="bin $libdir"
fi
"$cmake" --install "$build" --prefix "$base/prefix" >/dev/null || fail "cmake --install"
for f in $analyzer $plugins; do
  [ -f "$base/prefix/$f" ] || fail "$f not installed"
done
# The build tree has the installed layout: what it builds into bin/ (and on
# Linux its library folder) is installed, and nothing else lands there.
for dir in $layout; do
  built=$(cd "$build/$dir" && find . -maxdepth 1 -type f -printf '%P\n' | sort)
  installed=$(cd "$base/prefix/$dir" && find . -maxdepth 1 -type f -printf '%P\n' | sort)
  [ "$built" = "$installed" ] || fail "$dir/ of the build and of the install differ:
$(diff <(echo "$built") <(echo "$installed"))"
done
[ -f "$base/prefix/include/plccomp.h" ] || fail "include/plccomp.h not installed"
if [ -z "$runner" ]; then
  "$(dirname "$0")/../support/check_runpaths.sh" "$base/prefix" "$libdir" || exit 1
fi
if [ -n "$cc" ]; then
  # A host of the compiler library, in C, built against the installed tree alone.
  printf '#include <plccomp.h>\nint main(void) { ResetCompiler(COMPILER_RESET_LEVEL_TOTAL); return StartCompile(); }\n' \
    >"$base/host.c"
  # shellcheck disable=SC2086 # the flags are words
  "$cc" $cflags -c -I"$base/prefix/include" -o "$base/host.o" "$base/host.c" ||
    fail "a host does not compile against the installed plccomp.h"
  if [ -z "$runner" ]; then
    # shellcheck disable=SC2086
    "$cc" $cflags -o "$base/host" "$base/host.o" -L"$base/prefix/$libdir" -lplccomp -Wl,--allow-shlib-undefined ||
      fail "a host does not link against the installed compiler library"
  fi
fi
if [ -n "$layout_only" ]; then
  echo "the install holds what the build tree holds"
  exit 0
fi
if [ -n "$runner" ]; then
  "$runner" --can-run || exit $?
fi

# The listing as text: a Windows program ends its lines in CR LF.
expected=$(printf "Opening file: '%s'\n" "$image"; cat "$listing")
mv "$base/prefix" "$base/moved"
actual=$(env -u LD_LIBRARY_PATH $runner "$base/moved/$analyzer" "$image" | tr -d '\r') ||
  fail "analyzer exit status $?"
[ "$actual" = "$expected" ] || fail "listing of the installed analyzer differs: $(diff <(echo "$expected") <(echo "$actual"))"

rm "$base/moved/${plugins%% *}"
out=$(env -u LD_LIBRARY_PATH $runner "$base/moved/$analyzer" "$image" 2>/dev/null) && fail "ran without its plug-in"
[ -z "$out" ] || fail "printed without its plug-in: $out"
echo "installed analyzer runs from a moved tree and stops without its plug-in"
