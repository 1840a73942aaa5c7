#!/usr/bin/env bash
# Builds the program against the fixture site and runs every test: first a
# build with warnings as errors, then one with AddressSanitizer and
# UndefinedBehaviorSanitizer. The end-to-end tests start their own X server,
# window manager and session bus, so no display is needed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=${CSRC_TEST_SITE_PORT:-47811}
build_root=${CSRC_TEST_BUILD_ROOT:-$root/build}
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

run_suite() {
    local name=$1
    shift
    local dir="$build_root/$name"
    echo "== $name: configure and build in $dir"
    cmake -S "$root" -B "$dir" \
        -DCSRC_SITE_HOST="http://127.0.0.1:$port" \
        -DCSRC_TEST_SITE_PORT="$port" \
        -DCSRC_WARNINGS_AS_ERRORS=ON \
        "$@"
    cmake --build "$dir" -j"$jobs"
    echo "== $name: tests"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

started=$SECONDS
run_suite test
echo "== bench: builds (bash bench/run.sh measures)" && cmake --build "$build_root/test" --target bare_view engine_settings && /usr/bin/python3 -c 'import ast, sys; ast.parse(open(sys.argv[1]).read())' "$root/bench/bench.py"
run_suite test-sanitize -DCMAKE_BUILD_TYPE=Debug -DCSRC_SANITIZE=ON
echo "== all tests passed in $((SECONDS - started)) s"
