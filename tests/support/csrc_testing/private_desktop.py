# SPDX-License-Identifier: MIT
"""Run a command on a private desktop of its own, for the scripts that run the program
where no display is:

    python3 -m csrc_testing.private_desktop [--workdir DIR] -- COMMAND [ARG...]

COMMAND runs with DISPLAY, DBUS_SESSION_BUS_ADDRESS, HOME and the XDG folders
of a fresh X server, session bus (with the accessibility bus) and window
manager; when it ends, so does the desktop, and its exit code is returned.
"""

from __future__ import annotations

import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

from .desktop import Desktop
from .processes import end_process


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m csrc_testing.private_desktop")
    parser.add_argument("--workdir", type=Path, help="where the desktop's logs go (default: a scratch folder)")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command")
    with tempfile.TemporaryDirectory(prefix="csrc-desktop-") as scratch:
        desktop = Desktop(args.workdir or Path(scratch)).start()
        proc = None
        try:
            env = dict(os.environ, **desktop.env)
            proc = subprocess.Popen(command, env=env, start_new_session=True)
            return proc.wait()
        except KeyboardInterrupt:
            return 130
        finally:
            end_process(proc)
            desktop.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
