#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Windows program and tests it under Wine: the Monitor's unit tests
# (GoogleTest, cross-built) and the program itself in Xvfb with openbox over
# the tests' stand-in engine. Installs what it needs first (Debian).
#
# CSRC_WIN32_BUILD_ROOT (default build/win32): where everything is built.
# CSRC_WIN32_SKIP_INSTALL=1: the packages are there already.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${CSRC_WIN32_BUILD_ROOT:-$root/build/win32}
export CSRC_WIN32_BUILD_ROOT=$build_root
started=$SECONDS

install_packages() {
    local packages=(g++-mingw-w64-i686 icoutils wine wine32:i386 xvfb openbox xdotool x11-utils
                    fonts-noto-cjk googletest nlohmann-json3-dev python3-pytest cmake ninja-build)
    local sudo=()
    if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [[ ${#missing[@]} -gt 0 ]]; then
        echo "== test-win32: installing ${missing[*]}"
        "${sudo[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
}

if [[ ${CSRC_WIN32_SKIP_INSTALL:-0} != 1 ]]; then
    install_packages
fi
echo "== test-win32: packages ready after $((SECONDS - started)) s"

bash "$root/scripts/build-win32.sh"
program_build="$build_root/program"
echo "== test-win32: built after $((SECONDS - started)) s"

# A fresh prefix for this run, ended whatever happens.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/csrc-win32-prefix.XXXXXX")
cleanup() {
    WINEPREFIX=$prefix timeout 20 wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
timeout 180 wineboot --init >/dev/null 2>&1
echo "== test-win32: unit tests under Wine"
ctest --test-dir "$program_build" --output-on-failure -j"${CSRC_TEST_JOBS:-$(nproc)}" --timeout 120
WINEPREFIX=$prefix timeout 20 wineserver -k 2>/dev/null || true
echo "== test-win32: unit tests passed after $((SECONDS - started)) s"

echo "== test-win32: the program under Wine"
# What the tests know of the program, written by the Windows build's own tables.
site_host=$(sed -n 's/^CSRC_SITE_HOST:STRING=//p' "$program_build/CMakeCache.txt")
description="$program_build/program_description.json"
timeout 120 wine "$program_build/tests/support/describe_program.exe" "$site_host" "Z:${description//\//\\}"
WINEPREFIX=$prefix timeout 20 wineserver -k 2>/dev/null || true
CSRC_PROGRAM_DESCRIPTION="$description" \
PYTHONPATH="$root/tests/support${PYTHONPATH:+:$PYTHONPATH}" \
CSRC_WIN32_PROGRAM="$program_build/src/csrc-monitor.exe" \
CSRC_WIN32_STAND_IN_ENGINES="$program_build/tests/win32/stand_in_engine" \
CSRC_WIN32_PROBE="$program_build/tests/win32/window_probe.exe" \
PYTHONDONTWRITEBYTECODE=1 \
    timeout 1200 /usr/bin/python3 -m pytest -p no:cacheprovider -q -rfE \
        --rootdir="$root/tests/win32/e2e" --basetemp="$build_root/e2e-runs" \
        "$root/tests/win32/e2e" "$@"
echo "== test-win32: all passed in $((SECONDS - started)) s"
