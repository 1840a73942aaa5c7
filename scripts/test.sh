#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program against the fixture site and runs every test: first a
# build with warnings as errors (unit and end-to-end tests, the README's
# scripts and the benchmarks in their quickest mode), then one with
# AddressSanitizer and UndefinedBehaviorSanitizer (unit tests and the
# end-to-end tests of closing, settle texts, nesting, unfinished loads and
# engine faults); between them the unit tests of core, the check and the
# Monitor run under valgrind and the settle-text conversion, the list reading
# and the reading of decision texts are fuzzed. Each end-to-end test starts its own X server, window manager and
# session bus in a network namespace of its own (root, or user namespaces),
# so no display is needed and the tests run side by side. A test that fails
# fails the run; nothing is retried.
#
# CSRC_TEST_JOBS: tests and compilers run at once (default: the CPUs);
# CSRC_FUZZ_SECONDS: how long the settle-text fuzzer runs (default 30);
# CSRC_FUZZ_SURVEY_SECONDS: how long the list-survey fuzzer runs (default 20);
# CSRC_FUZZ_DECISIONS_SECONDS: how long the decision-text fuzzer runs (default 20).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=${CSRC_TEST_SITE_PORT:-47811}
build_root=${CSRC_TEST_BUILD_ROOT:-$root/build}
jobs=${CSRC_TEST_JOBS:-$(nproc)}

bash "$root/scripts/install-deps.sh"

configure() {
    local name=$1
    shift
    cmake -S "$root" -B "$build_root/$name" \
        -DCSRC_SITE_HOST="http://127.0.0.1:$port" \
        -DCSRC_TEST_SITE_PORT="$port" \
        -DCSRC_WARNINGS_AS_ERRORS=ON \
        -DCSRC_DETAIL_SPACING_MILLISECONDS=200 \
        "$@"
}

# The builds after the first one, made while the first one's tests run: those
# tests mostly wait for the program, so the compilers take the idle CPUs. At a
# lower priority, so that the program under test is never the one kept waiting.
build_ahead() {
    echo "== fuzz: build"
    CXX=clang++ cmake -S "$root" -B "$build_root/fuzz" -DCSRC_FUZZ=ON
    cmake --build "$build_root/fuzz" -j"$jobs"
    echo "== bench: build (bash bench/run.sh measures)"
    cmake --build "$build_root/test" -j"$jobs" --target bare_view engine_settings
    echo "== test-sanitize: configure and build"
    configure test-sanitize -DCMAKE_BUILD_TYPE=Debug -DCSRC_SANITIZE=ON
    cmake --build "$build_root/test-sanitize" -j"$jobs"
    echo "== package: build"
    CSRC_TEST_BUILD_ROOT="$build_root" CSRC_PACKAGE_BUILD_ONLY=1 CSRC_TEST_JOBS="$jobs" bash "$root/scripts/package-test.sh"
    if command -v i686-w64-mingw32-g++-posix >/dev/null; then
        echo "== win32: build"
        CSRC_WIN32_BUILD_ROOT="$build_root/win32" CSRC_TEST_JOBS="$jobs" bash "$root/scripts/build-win32.sh"
    fi  # else test-win32.sh installs the cross compiler and builds
}

started=$SECONDS
echo "== test: configure and build in $build_root/test"
configure test
cmake --build "$build_root/test" -j"$jobs"

mkdir -p "$build_root"
ahead_log="$build_root/build-ahead.log"
echo "== building the other trees meanwhile (log: $ahead_log)"
# In a process group of its own, so that it can be ended with everything it started.
set -m
(renice -n 15 -p "$BASHPID" >/dev/null && build_ahead) >"$ahead_log" 2>&1 &
ahead=$!
set +m
trap 'kill -- "-$ahead" 2>/dev/null || true' EXIT

echo "== test: tests"
ctest --test-dir "$build_root/test" --output-on-failure -j"$jobs"
echo "== valgrind: the unit tests of core, the check and the Monitor under memcheck"
for unit in core check monitor; do
    valgrind --error-exitcode=1 --leak-check=full -q "$build_root/test/tests/unit/${unit}_unit_tests" --gtest_brief=1
done
/usr/bin/python3 -c 'import ast, sys; ast.parse(open(sys.argv[1]).read())' "$root/bench/bench.py"

echo "== waiting for the other builds"
wait "$ahead" || { tail -n 80 "$ahead_log"; echo "== a build failed; its log: $ahead_log" >&2; exit 1; }
trap - EXIT

# fuzz NAME SECONDS MAX_LEN: runs tests/fuzz/NAME_fuzz from its committed corpus,
# which is only read; new inputs go to a scratch folder.
fuzz() {
    local name=$1 seconds=$2 max_len=$3
    local found="$build_root/fuzz/found-$name" log="$build_root/fuzz/$name.log"
    rm -rf "$found" && mkdir -p "$found"
    "$build_root/fuzz/tests/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -max_len="$max_len" \
        "$found" "$root/tests/fuzz/corpus/$name" >"$log" 2>&1 || { tail -n 60 "$log"; exit 1; }
    grep -E '^Done [0-9]+ runs' "$log"
}
echo "== fuzz: the settle-text conversion for ${CSRC_FUZZ_SECONDS:-30} s"
fuzz settle_delay "${CSRC_FUZZ_SECONDS:-30}" 12000
echo "== fuzz: the reading of the list survey's answer for ${CSRC_FUZZ_SURVEY_SECONDS:-20} s"
fuzz list_survey "${CSRC_FUZZ_SURVEY_SECONDS:-20}" 4000
echo "== fuzz: the reading of decision texts for ${CSRC_FUZZ_DECISIONS_SECONDS:-20} s"
fuzz decision_fields "${CSRC_FUZZ_DECISIONS_SECONDS:-20}" 8000
echo "== test-sanitize: tests"
ctest --test-dir "$build_root/test-sanitize" --output-on-failure -j"$jobs"
CSRC_TEST_BUILD_ROOT="$build_root" CSRC_TEST_JOBS="$jobs" bash "$root/scripts/package-test.sh"  # the Debian package, installed and run, then removed
CSRC_WIN32_BUILD_ROOT="$build_root/win32" CSRC_TEST_JOBS="$jobs" bash "$root/scripts/test-win32.sh"  # the Windows program, cross-built, under Wine
echo "== all tests passed in $((SECONDS - started)) s"
