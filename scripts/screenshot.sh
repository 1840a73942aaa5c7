#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's screenshot: builds the program against the fixture site,
# serves that site on loopback, runs the program on a private X server with a
# window manager, and saves the main window (frame included) once it is shown.
#   bash scripts/screenshot.sh [output.png]        default docs/screenshot.png
# CSRC_SCREENSHOT_PORT sets the fixture site's port (default 47812),
# CSRC_SCREENSHOT_BUILD the build directory (default build/screenshot).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
output=${1:-$root/docs/screenshot.png}
port=${CSRC_SCREENSHOT_PORT:-47812}

source "$root/scripts/lib/fixture_program.sh"
fixture_program "$port" "${CSRC_SCREENSHOT_BUILD:-$root/build/screenshot}"
exec /usr/bin/python3 "$root/scripts/lib/window_screenshot.py" window "$program" "$port" "$output"
