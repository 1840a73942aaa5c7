#!/usr/bin/env bash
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
build=${CSRC_SCREENSHOT_BUILD:-$root/build/screenshot}
timeout=90

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCSRC_SITE_HOST="http://127.0.0.1:$port" -DCSRC_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)" --target csrc-monitor
program="$build/src/csrc-monitor"

source "$root/scripts/lib/private-desktop.sh"
desktop_prepare screenshot

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 LC_ALL=C.UTF-8 GDK_BACKEND=x11
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if [ "$(id -u)" -eq 0 ]; then
    # The engine's sandbox cannot set up its namespaces for root.
    export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
fi

start_private_desktop

/usr/bin/python3 "$root/tests/fixtures/fixture_site.py" --port "$port" >"$work/site.log" 2>&1 &
track $!
wait_for "$timeout" "the fixture site" bash -c "exec 3<>/dev/tcp/127.0.0.1/$port"

"$program" >"$work/program.log" 2>&1 &
track $!
# The window appears once the first page has been loaded, cleaned and checked.
wait_for "$timeout" "the main window" sh -c 'xdotool search --onlyvisible --name "今天日期" | grep -q .'
window=$(xdotool search --onlyvisible --name "今天日期" | head -n 1)
sleep 2  # let the page finish painting

field() { xwininfo -id "$window" | sed -n "s/^ *$1: *\(-\?[0-9]*\)$/\1/p"; }
x=$(field "Absolute upper-left X")
y=$(field "Absolute upper-left Y")
width=$(field "Width")
height=$(field "Height")
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,/ /g')

mkdir -p "$(dirname "$output")"
import -window root "$work/screen.png"
convert "$work/screen.png" -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
    +repage -strip "$output"
echo "screenshot: $output"
