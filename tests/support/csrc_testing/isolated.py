"""Run a command in a network namespace of its own, with only its loopback interface, up.

    python3 -m csrc_testing.isolated -- COMMAND [ARG...]

The program under test has its site's address compiled in (127.0.0.1 and a
fixed port). In a namespace of its own every test file serves its fixture
site on that same address without meeting another test's site, so ctest runs
them side by side. Needs root, or user namespaces for an ordinary user.
"""

from __future__ import annotations

import os
import shutil
import subprocess
import sys

INSIDE = "--inside"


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
        ip = shutil.which("ip") or "/usr/sbin/ip"
        up = subprocess.run([ip, "link", "set", "lo", "up"], capture_output=True, text=True)
        if up.returncode != 0:
            return _fail(f"cannot bring the loopback interface up: {up.stderr.strip()}")
        os.execvp(argv[0], argv)
    unshare = shutil.which("unshare")
    if unshare is None:
        return _fail("unshare (util-linux) is missing")
    namespaces = ["--net"] if os.geteuid() == 0 else ["--user", "--map-root-user", "--net"]
    probe = subprocess.run([unshare, *namespaces, "--", "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        return _fail(f"no private network namespace ({probe.stderr.strip()}): the end-to-end tests need root, "
                     "or user namespaces for an ordinary user")
    return subprocess.run([unshare, *namespaces, "--", sys.executable, "-m", "csrc_testing.isolated", INSIDE, "--",
                           *argv]).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
