#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's picture of the two message boxes of a check: the alert
# (the head-office list dated today) beside the notice (a list without any
# date). Each comes from a run of the program against the fixture site on a
# private X server with a window manager, taken as the box appears at start-up.
#   bash scripts/screenshot-messages.sh [output.png]   default docs/messages.png
# CSRC_SCREENSHOT_PORT sets the fixture site's port (default 47812),
# CSRC_SCREENSHOT_BUILD the build directory (default build/screenshot).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
output=${1:-$root/docs/messages.png}
port=${CSRC_SCREENSHOT_PORT:-47812}

source "$root/scripts/lib/fixture_program.sh"
fixture_program "$port" "${CSRC_SCREENSHOT_BUILD:-$root/build/screenshot}"
exec /usr/bin/python3 "$root/scripts/lib/window_screenshot.py" messages "$program" "$port" "$output"
