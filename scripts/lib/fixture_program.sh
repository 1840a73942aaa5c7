# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The program built for the fixture site on 127.0.0.1:PORT, for the scripts
# that run it against that site (the demo, the screenshots). Sourced:
#
#   fixture_program PORT BUILD_DIR [PACKAGES]
#
# sets `program` and exports CSRC_PROGRAM_DESCRIPTION and PYTHONPATH for the
# test support. It installs what is needed (the PACKAGES set of
# scripts/install-deps.sh, by default headless: a private display) and builds
# the program and its description in BUILD_DIR, unless CSRC_PREBUILT_PROGRAM names a program
# already built for that site (CSRC_PROGRAM_DESCRIPTION then names its
# description): the test suite runs the scripts that way, on its own build.

fixture_program() {
    local port=$1 build=$2 packages=${3:-headless}
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    if [ -n "${CSRC_PREBUILT_PROGRAM:-}" ]; then
        program=$CSRC_PREBUILT_PROGRAM
        : "${CSRC_PROGRAM_DESCRIPTION:?CSRC_PROGRAM_DESCRIPTION must name the description of the prebuilt program}"
    else
        bash "$root/scripts/install-deps.sh" "$packages"
        # The tree also writes the program's tables, which the scripts read.
        cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCSRC_BUILD_TESTS=OFF -DCSRC_WARNINGS_AS_ERRORS=OFF \
            -DCSRC_SITE_HOST="http://127.0.0.1:$port"
        cmake --build "$build" -j"$(nproc)" --target csrc-monitor program_description
        # shellcheck disable=SC2034  # read by the script that sources this
        program="$build/src/csrc-monitor"
        export CSRC_PROGRAM_DESCRIPTION="$build/program_description.json"
    fi
    export PYTHONPATH="$root/tests/support${PYTHONPATH:+:$PYTHONPATH}"
}
