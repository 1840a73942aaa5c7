#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs WebKitGTK's MiniBrowser on page.html on a private X server and session
# bus, and client.py beside it for at most 60 s.
#     bash run.sh           the page hides its parts: the web process crashes
#     bash run.sh flush     the page lays out after each hide: it does not
# The output of the browser and the session bus goes to a new folder under
# TMPDIR, which the script names.
# Debian 12: apt-get install libwebkit2gtk-4.1-0 xvfb xauth dbus at-spi2-core python3-pyatspi
set -u
here=$(cd "$(dirname "$0")" && pwd)
browser=${MINIBROWSER:-/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/webkit2gtk-4.1/MiniBrowser}
page="file://$here/page.html${1:+?$1}"
if [ "$(id -u)" -eq 0 ]; then
    # The engine's sandbox cannot set itself up for root.
    export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
fi
logs=$(mktemp -d)
export browser page here logs
# shellcheck disable=SC2016  # expanded by the inner shell, from the variables exported above
dbus-run-session -- xvfb-run -a bash -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
    "$browser" "$page" >"$logs/browser.log" 2>&1 &
    sleep 3
    /usr/bin/python3 "$here/client.py" 60
    status=$?
    kill %1
    exit $status
' 2>"$logs/session.log"
status=$?
echo "logs: $logs"
exit $status
