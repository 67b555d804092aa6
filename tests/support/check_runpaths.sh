#!/usr/bin/env bash
# check_runpaths.sh <installed prefix> <library folder>
# Every ELF file of an installed tree (bin/ and the library folder) may name
# in its RUNPATH only folders of that tree, as the dynamic loader reads them
# ($ORIGIN being the file's own folder): each must exist. Every library of
# the tree that a file needs must be found through them, and a library that
# needs none of the tree's libraries carries no RUNPATH at all.
set -u
prefix=$1 libdir=$2
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

ours=$(cd "$prefix/$libdir" && find . -maxdepth 1 -name '*.so*' -printf '%P\n' | sort)
files=0
for file in "$prefix"/bin/* "$prefix/$libdir"/*; do
  [ -f "$file" ] && [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  files=$((files + 1))
  name=${file#"$prefix"/}
  dynamic=$(readelf -d "$file") || {
    fail "$name: readelf could not read it"
    continue
  }
  runpath=$(echo "$dynamic" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
  [ -z "$(echo "$dynamic" | grep '(RPATH)')" ] || fail "$name has an RPATH, not a RUNPATH"
  folders=()
  IFS=: read -r -a entries <<<"$runpath"
  for entry in "${entries[@]}"; do
    folder=${entry//\$ORIGIN/$(dirname "$file")}
    folder=${folder//\$\{ORIGIN\}/$(dirname "$file")}
    resolved=$(realpath -m "$folder")
    case $resolved/ in
      "$(realpath "$prefix")"/*) ;;
      *) fail "$name: RUNPATH entry $entry names $resolved, outside the installed tree" ;;
    esac
    [ -d "$resolved" ] || fail "$name: RUNPATH entry $entry names $resolved, which does not exist"
    folders+=("$resolved")
  done
  needs_ours=""
  for needed in $(echo "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
    echo "$ours" | grep -qxF "$needed" || continue
    needs_ours=yes
    found=""
    for folder in "${folders[@]}"; do
      [ -f "$folder/$needed" ] && found=yes
    done
    [ -n "$found" ] || fail "$name needs $needed, which its RUNPATH '$runpath' does not find"
  done
  if [ "$(dirname "$file")" = "$prefix/$libdir" ] && [ -z "$needs_ours" ] && [ -n "$runpath" ]; then
    fail "$name needs no library of the tree but has RUNPATH $runpath"
  fi
done
[ "$files" -gt 0 ] || fail "no ELF file under $prefix/bin and $prefix/$libdir"
[ $status -eq 0 ] && echo "the RUNPATH of each of the $files installed ELF files names folders of the tree"
exit $status
