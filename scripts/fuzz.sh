#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for SECONDS each (default
# 60) from its seed corpus and dictionary. New inputs go to build/fuzz/corpus/
# (the seeds in fuzz/corpus stay as they are); a finding is kept in
# build/fuzz/findings/ and makes the script exit 1. Copy a finding into the
# target's fuzz/corpus folder once fixed: the normal test run replays it.
#   scripts/fuzz.sh [SECONDS]
# FUZZ_JOBS=N runs N processes per target (default 1); FUZZ_TARGETS="a b"
# runs only those targets (names without the fuzz_ prefix).
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
jobs=${FUZZ_JOBS:-1}
./scripts/setup.sh
./scripts/setup-fuzz.sh
cmake --preset fuzz >/dev/null
targets=(input_script menu_config ad_config input_bindings command_line pref_rows level_file
         nav_cache strings_file controller_mappings save_file)
[ -n "${FUZZ_TARGETS:-}" ] && read -r -a targets <<<"$FUZZ_TARGETS"
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

declare -A dict=([input_script]=input_script [menu_config]=json [ad_config]=json [input_bindings]=json
                 [command_line]=command_line [pref_rows]=pref_rows [level_file]=json
                 [strings_file]=json [controller_mappings]=controller_mappings [save_file]=pref_rows)
out="$root/build/fuzz"
mkdir -p "$out/findings"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t"
  log="$out/fuzz_$t.log"
  args=("$out/corpus/$t" "$root/fuzz/corpus/$t"
        -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048
        -artifact_prefix="$out/findings/$t-" -print_final_stats=1)
  # A binary format (the mesh cache) has no dictionary.
  [ -n "${dict[$t]:-}" ] && args+=(-dict="$root/fuzz/dict/${dict[$t]}.dict")
  # Parallel workers write their own logs (fuzz-N.log) in the folder they run in.
  [ "$jobs" -gt 1 ] && args+=(-jobs="$jobs" -workers="$jobs")
  # The shipped level files are the level reader's seeds too.
  [ "$t" = level_file ] && args=("${args[@]:0:2}" "$root/assets/levels" "${args[@]:2}")
  echo "fuzz_$t: ${seconds}s"
  if ! (cd "$out" && exec "$out/fuzz/fuzz_$t" "${args[@]}") >"$log" 2>&1; then
    echo "fuzz_$t: FINDING (see $log and $out/findings/)"
    status=1
  fi
  # One line of figures per target: executions and coverage.
  logs=("$log" "$out"/fuzz-*.log)
  execs=$(LC_ALL=C awk '/stat::number_of_executed_units/ {s += $2} END {print s + 0}' "${logs[@]}")
  cov=$(grep -aho 'cov: [0-9]*' "${logs[@]}" | tail -1 || true)
  echo "fuzz_$t: $execs executions, ${cov:-cov: ?}"
  rm -f "$out"/fuzz-*.log
done
exit $status
