#!/usr/bin/env bash
# make bench: a Release build in build-bench, then every bench_* program of bench/, each
# printing one line per figure (bench_report.h). What the programs write to stderr goes to
# build-bench/bench/<name>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
jobs=${JOBS:-2}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

status=0
for bench in "$build"/bench/bench_*; do
    [ -x "$bench" ] && [ -f "$bench" ] || continue
    name=$(basename "$bench")
    if ! "$bench" 2>"$build/bench/$name.log"; then
        echo "$name FAILED; see $build/bench/$name.log" >&2
        status=1
    fi
done

# The browser figures, where Qt for WebAssembly is already built on this machine (make web).
if [ -f "$(scripts/build-qt.sh wasm --prefix 2>/dev/null)/.complete" ]; then
    if ! { make -s web JOBS="$jobs" >/dev/null && bench/web/run.sh build-web; }; then
        echo "bench/web FAILED" >&2
        status=1
    fi
fi
exit $status
