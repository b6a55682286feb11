#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default 60).
# A target's growing corpus lives in fuzz/corpus-run/<target> (not committed), seeded
# from fuzz/corpus/<target>. A crash, hang or sanitizer report stops with the input saved
# in build-fuzz/artifacts/; keep it in fuzz/regressions/<target>/ once the fault is fixed.
#   FUZZ_SECONDS=30 fuzz/run.sh           every target
#   fuzz/run.sh program editing           only these
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-fuzz
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-2}

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELTRIX_LOGIC_ONLY=ON -DVELTRIX_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

targets=("$@")
# Every target by default, as fuzz/targets.cmake lists them.
[ ${#targets[@]} -eq 0 ] && read -r -a targets <"$build/fuzz/targets.txt"
mkdir -p "$build/artifacts"
failed=()
for t in "${targets[@]}"; do
    corpus=$root/fuzz/corpus-run/$t
    mkdir -p "$corpus"
    log=$build/artifacts/$t.log
    start=$SECONDS
    # -timeout: one input that runs for 10 s is a hang. -rss_limit_mb: the sanitizers'
    # quarantine and the corpus stay well below it.
    if (cd "$build/artifacts" && "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
        "$corpus" "$root/fuzz/corpus/$t") >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz $t: clean, $runs inputs in $((SECONDS - start)) s"
    else
        echo "fuzz $t: FAILED after $((SECONDS - start)) s; log $log" >&2
        grep -m5 -E 'broken:|ERROR|SUMMARY|Test unit written' "$log" >&2 || true
        failed+=("$t")
    fi
done
[ ${#failed[@]} -eq 0 ]
