# SPDX-License-Identifier: MIT
"""Run a command in a network namespace of its own, with only its loopback interface, up.

    python3 -m csrc_testing.isolated -- COMMAND [ARG...]

The program under test has its site's address compiled in (127.0.0.1 and a
fixed port). In a namespace of its own every test serves its fixture site on
that same address without meeting another test's site, so ctest runs them
side by side. The X servers' sockets get a folder of their own too: an X
server listens on an abstract socket, which is the network namespace's, and
on /tmp/.X11-unix/X<n>, which would otherwise be shared, so two servers in
two namespaces would take the same number and the later one would take over
the earlier one's socket file. So does the folder where an X server writes
the keymap it compiles at start (server-<n>.xkm): servers of two namespaces
writing the same file at once fail to start. Needs root, or user namespaces
for an ordinary user.
"""

from __future__ import annotations

import os
import shutil
import subprocess
import sys

INSIDE = "--inside"
X_SOCKETS = "/tmp/.X11-unix"
X_KEYMAPS = "/var/lib/xkb"


def _fail(message: str) -> int:
    print(f"isolated: {message}", file=sys.stderr)
    return 2


def main(argv: list[str]) -> int:
    inside = bool(argv) and argv[0] == INSIDE
    if inside:
        argv = argv[1:]
    if argv[:1] == ["--"]:
        argv = argv[1:]
    if not argv:
        return _fail("usage: python3 -m csrc_testing.isolated -- COMMAND [ARG...]")
    if inside:
        os.makedirs(X_SOCKETS, mode=0o1777, exist_ok=True)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", X_SOCKETS],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            return _fail(f"cannot give the X servers a socket folder of their own: {mounted.stderr.strip()}")
        if os.path.isdir(X_KEYMAPS):
            mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=0755", "tmpfs", X_KEYMAPS],
                                     capture_output=True, text=True)
            if mounted.returncode != 0:
                return _fail(f"cannot give the X servers a keymap folder of their own: {mounted.stderr.strip()}")
        ip = shutil.which("ip") or "/usr/sbin/ip"
        up = subprocess.run([ip, "link", "set", "lo", "up"], capture_output=True, text=True)
        if up.returncode != 0:
            return _fail(f"cannot bring the loopback interface up: {up.stderr.strip()}")
        os.execvp(argv[0], argv)
    unshare = shutil.which("unshare")
    if unshare is None:
        return _fail("unshare (util-linux) is missing")
    namespaces = ["--net", "--mount"]
    if os.geteuid() != 0:
        namespaces = ["--user", "--map-root-user", *namespaces]
    probe = subprocess.run([unshare, *namespaces, "--", "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        return _fail(f"no private network namespace ({probe.stderr.strip()}): the end-to-end tests need root, "
                     "or user namespaces for an ordinary user")
    return subprocess.run([unshare, *namespaces, "--", sys.executable, "-m", "csrc_testing.isolated", INSIDE, "--",
                           *argv]).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
