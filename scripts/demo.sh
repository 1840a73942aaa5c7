#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole flow without the internet: serves the bundled fixture site on
# 127.0.0.1 with every list's newest entry dated today, builds the program
# against it (build/demo) and starts it. The head office's alert comes first,
# then the window; every region picked alerts too.
#
# With a display the program runs there until its window is closed. Without
# one it runs on a private X server, is taken through the flow by simulated
# input (the start-up alert, the window, picking 上海 and its alert) and a
# screenshot of each step is saved in build/demo/screenshots/.
#
# CSRC_DEMO_PORT sets the fixture site's port (default 47841),
# CSRC_DEMO_BUILD_DIR the build directory.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=${CSRC_DEMO_PORT:-47841}
build=${CSRC_DEMO_BUILD_DIR:-$root/build/demo}
site_url="http://127.0.0.1:$port"

# On the user's desktop it needs no more than the program does, and runs as
# that user; without a display the walk needs the private one.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "demo: 请以自己的普通用户身份运行，不要用 root 或 sudo" >&2
        echo "demo: not starting a desktop program as root; run scripts/demo.sh as your own user" >&2
        exit 1
    fi
    packages=run
else
    packages=headless
fi
source "$root/scripts/lib/fixture_program.sh"
fixture_program "$port" "$build" "$packages"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # A private desktop, the site and the walk, all ended by the walk.
    exec /usr/bin/python3 "$root/scripts/lib/demo_flow.py" "$program" "$port" \
        "${CSRC_DEMO_SCREENSHOTS:-$build/screenshots}"
fi

work=$(mktemp -d)
site=""
app=""
stop_all() {
    [ -z "$app" ] || kill "$app" 2>/dev/null || true
    [ -z "$site" ] || kill "$site" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap stop_all EXIT

/usr/bin/python3 -m csrc_testing.fixture_site --port "$port" --today >"$work/site.log" 2>&1 &
site=$!
for _ in $(seq 100); do
    curl -sS --max-time 2 -o /dev/null "$site_url/" 2>/dev/null && break
    kill -0 "$site" 2>/dev/null || { cat "$work/site.log" >&2; exit 1; }
    sleep 0.2
done
echo "demo: fixture site at $site_url, every list's newest entry dated today"

# shellcheck disable=SC1111  # the Chinese quotation marks are printed
echo "demo: 先出现“证监会总站证监会今日有处罚更新”提示框，点“确定”后出现主窗口；在“区域选择：”中选择任一地区，也会出现该地区的提示。关闭窗口即结束演示。"
echo "demo: the head office's alert comes first, then the window; pick any region for its alert. Close the window to end the demo."
"$program" &
app=$!
wait "$app"
