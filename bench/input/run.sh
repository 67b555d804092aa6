#!/usr/bin/env bash
# run.sh [build dir] [runs]: loads a 4 MiB random image from an S-record and
# an Intel HEX file through the input plug-ins and reads the same files into
# a binary with GNU objcopy, interleaved in the same run, and prints the
# median times and their ratios (goal: at most 1.0). "load+walk" is LoadFile
# and a walk over every byte, as a consumer does; "load" is LoadFile alone.
# Then it weighs the test for repeated addresses: a 16 MiB image loaded and
# walked as is and with one record repeated, interleaved, with the median
# time and peak memory of each and their ratios (goal: at most 1.5).
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-9}
bench=$build/bench/input_load_bench
[ -x "$bench" ] || { echo "build $bench first (cmake --build $build)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$top/bench/common/timing.sh"
make_images "$work"

printf '%-6s %14s %10s %12s %16s %11s\n' format load+walk_ms load_ms objcopy_ms ratio_load+walk ratio_load
for pair in "s19 srec image.s19" "ihex ihex image.hex"; do
  set -- $pair
  format=$1 bfd=$2 file=$work/$3
  "$bench" "$format" "$file" | grep -q "^4194304 bytes" || { echo "$format: the plug-in did not serve the image"; exit 1; }
  walked=() loaded=() peer=()
  for ((i = 0; i < runs; i++)); do
    walked+=($(time_us "$bench" "$format" "$file"))
    loaded+=($(time_us "$bench" "$format" "$file" --no-walk))
    peer+=($(time_us objcopy -I "$bfd" -O binary "$file" "$work/out.bin"))
  done
  cmp -s "$work/out.bin" "$work/image.bin" || { echo "objcopy did not read $file back"; exit 1; }
  awk -v f="$format" -v w="$(median "${walked[@]}")" -v l="$(median "${loaded[@]}")" -v p="$(median "${peer[@]}")" \
    'BEGIN { printf "%-6s %14.1f %10.1f %12.1f %16.2f %11.2f\n", f, w / 1000, l / 1000, p / 1000, w / p, l / p }'
done

# time_and_peak <command...>: "<wall time in microseconds> <peak KiB>" of one
# run of the load benchmark, which prints its own peak.
time_and_peak() {
  local start end output
  start=$(date +%s%N)
  output=$("$@")
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 )) $(sed -n 's/.*peak \([0-9]*\) KiB.*/\1/p' <<< "$output")"
}

minimum() {
  printf '%s\n' "$@" | sort -n | head -1
}

# One data record in the middle written twice, the copy right after it.
repeat_one_record() {
  awk -v middle="$(( $(wc -l < "$1") / 2 ))" '{ print } NR >= middle && !done && /^(S3|:10)/ { print; done = 1 }' "$1"
}

head -c 16777216 /dev/urandom > "$work/big.bin"
objcopy -I binary -O srec --srec-forceS3 "$work/big.bin" "$work/big.s19"
objcopy -I binary -O ihex "$work/big.bin" "$work/big.hex"
rm "$work/big.bin"
repeat_one_record "$work/big.s19" > "$work/repeated.s19"
repeat_one_record "$work/big.hex" > "$work/repeated.hex"

echo "16 MiB, min/median of $runs runs; ratios of the medians"
printf '%-6s %15s %15s %15s %15s %8s %9s\n' format unique_ms repeated_ms unique_KiB repeated_KiB ratio_ms ratio_KiB
for pair in "s19 s19" "ihex hex"; do
  set -- $pair
  format=$1 unique=$work/big.$2 repeated=$work/repeated.$2
  "$bench" "$format" "$unique" | grep -q "^16777216 bytes" || { echo "$format: the plug-in did not serve $unique"; exit 1; }
  "$bench" "$format" "$repeated" --repeated | grep -q "^16777232 bytes" ||
    { echo "$format: the plug-in did not serve every byte of $repeated"; exit 1; }
  unique_us=() unique_kib=() repeated_us=() repeated_kib=()
  for ((i = 0; i < runs; i++)); do
    read -r us kib < <(time_and_peak "$bench" "$format" "$unique")
    unique_us+=("$us") unique_kib+=("$kib")
    read -r us kib < <(time_and_peak "$bench" "$format" "$repeated" --repeated)
    repeated_us+=("$us") repeated_kib+=("$kib")
  done
  awk -v f="$format" \
    -v ut="$(minimum "${unique_us[@]}") $(median "${unique_us[@]}")" \
    -v rt="$(minimum "${repeated_us[@]}") $(median "${repeated_us[@]}")" \
    -v um="$(minimum "${unique_kib[@]}") $(median "${unique_kib[@]}")" \
    -v rm="$(minimum "${repeated_kib[@]}") $(median "${repeated_kib[@]}")" '
    BEGIN {
      split(ut, u); split(rt, r); split(um, m); split(rm, n)
      printf "%-6s %15s %15s %15s %15s %8.2f %9.2f\n", f, sprintf("%.1f/%.1f", u[1] / 1000, u[2] / 1000),
        sprintf("%.1f/%.1f", r[1] / 1000, r[2] / 1000), m[1] "/" m[2], n[1] "/" n[2], r[2] / u[2], n[2] / m[2]
    }'
done
