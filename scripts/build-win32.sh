#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the 32-bit Windows program, csrc-monitor.exe, with Debian's mingw-w64
# cross compiler, together with its unit tests and the test-only stand-in
# engine. The unit tests link a GoogleTest built here from Debian's sources
# with the same compiler.
#
#   bash scripts/build-win32.sh [extra cmake arguments]
#
# CSRC_WIN32_BUILD_ROOT (default build/win32) holds everything it makes; the
# program is then $CSRC_WIN32_BUILD_ROOT/program/src/csrc-monitor.exe.
# Needs: g++-mingw-w64-i686 (scripts/test-win32.sh installs it), cmake, ninja.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${CSRC_WIN32_BUILD_ROOT:-$root/build/win32}
toolchain="$root/cmake/toolchains/mingw-w64-i686.cmake"
googletest_source=${CSRC_GOOGLETEST_SOURCE:-/usr/src/googletest}
jobs=${CSRC_TEST_JOBS:-$(nproc)}

if ! command -v i686-w64-mingw32-g++-posix >/dev/null; then
    echo "build-win32: i686-w64-mingw32-g++-posix not found (Debian package g++-mingw-w64-i686)" >&2
    exit 1
fi

generator=()
if command -v ninja >/dev/null; then
    generator=(-G Ninja)
fi

deps="$build_root/deps"
if [[ ! -f "$deps/lib/cmake/GTest/GTestConfig.cmake" ]]; then
    echo "== build-win32: GoogleTest from $googletest_source"
    cmake -S "$googletest_source" -B "$build_root/googletest" "${generator[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps" \
        -DBUILD_GMOCK=OFF \
        -Dgtest_disable_pthreads=OFF >/dev/null
    cmake --build "$build_root/googletest" -j"$jobs" >/dev/null
    cmake --install "$build_root/googletest" >/dev/null
fi

echo "== build-win32: the program in $build_root/program"
cmake -S "$root" -B "$build_root/program" "${generator[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DGTest_DIR="$deps/lib/cmake/GTest" \
    -DCSRC_WARNINGS_AS_ERRORS=ON \
    "$@"
cmake --build "$build_root/program" -j"$jobs"
