#!/usr/bin/env bash
# installed_road.sh <build dir> <library folder> [<source dir> <cmake option>...]
# Installs a build into a fresh prefix and runs the main road from there, so
# that qdx_tool finds its plug-ins in the installed library folder from its
# own bin/. The build is <build dir>, or, given a source dir, a fresh build of
# the deliverables configured with CMAKE_INSTALL_LIBDIR=<library folder> and
# the options: its install must hold the libraries and plug-ins in that
# folder and the compiler library's header in include/, and each installed
# ELF file's RUNPATH must name folders of the install. The controller
# stand-in comes from <build dir>.
set -eu
build=$1 libdir=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-road-XXXXXX")
trap 'rm -rf "$work"' EXIT
installed=$build
if [ $# -gt 0 ]; then
  source=$1
  shift
  installed=$work/build
  cmake -S "$source" -B "$installed" -DCMAKE_INSTALL_LIBDIR="$libdir" -DBUILD_TESTING=OFF -DTOLVANE_BENCH=OFF \
    -DTOLVANE_SIMPANEL=OFF "$@" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
  cmake --build "$installed" -j4 >"$work/build.log" || { tail -50 "$work/build.log"; exit 1; }
fi
prefix=$work/prefix
cmake --install "$installed" --prefix "$prefix" >/dev/null
for f in include/plccomp.h "$libdir/libplccomp.so" "$libdir/librd_s19.so" "$libdir/libwr_s19.so" \
  "$libdir/libwr_qdx.so" bin/qdx_tool; do
  [ -f "$prefix/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
if [ "$libdir" != lib ] && [ -n "$(find "$prefix/lib" -maxdepth 1 -type f 2>/dev/null)" ]; then
  echo "FAIL: files in lib/ beside $libdir: $(find "$prefix/lib" -maxdepth 1 -type f)"
  exit 1
fi
"$(dirname "$0")/../support/check_runpaths.sh" "$prefix" "$libdir"
"$(dirname "$0")/../../scripts/road.sh" "$build" "$prefix" "$libdir"
