# SPDX-License-Identifier: MIT
"""The bash completion that the build writes, loaded as bash-completion loads it on demand.

    python3 -m pytest test_bash_completion.py
        (CSRC_MONITOR_BIN, CSRC_PROGRAM_DESCRIPTION, CSRC_BASH_COMPLETION set)

Each case is a command line as typed up to the Tab key; the words are split as
bash splits them for completion (at spaces, and around "=").
"""

import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

from options import help_options

PROGRAM = os.environ.get("CSRC_MONITOR_BIN", "")
COMPLETION = os.environ.get("CSRC_BASH_COMPLETION", "")
BASH_COMPLETION = Path("/usr/share/bash-completion/bash_completion")

if not BASH_COMPLETION.is_file():
    pytest.skip("bash-completion is not installed (Debian: bash-completion)", allow_module_level=True)

from csrc_testing import description  # noqa: E402  after the skip above

REGIONS = [region.name for region in description.program().regions]


def completions(tmp_path: Path, line: str) -> list[str]:
    """What Tab offers at the end of `line`, with the completion found where bash-completion looks."""
    user_dir = tmp_path / "user"
    (user_dir / "completions").mkdir(parents=True, exist_ok=True)
    shutil.copy(COMPLETION, user_dir / "completions" / "csrc-monitor")
    words = [w for w in re.split(r" +|(=)", line) if w is not None]
    if words[-1:] == [""] or line.endswith(" "):
        words = [w for w in words if w] + [""]
    else:
        words = [w for w in words if w]
    script = (
        'source "$1" || exit 3\n'
        "_completion_loader csrc-monitor\n"
        'function=$(complete -p csrc-monitor | sed -n "s/.*-F \\([^ ]*\\) .*/\\1/p")\n'
        '[ -n "$function" ] || exit 4\n'
        "shift\n"
        'COMP_LINE=$1; COMP_POINT=${#1}; shift\n'
        'COMP_WORDS=("$@"); COMP_CWORD=$(( $# - 1 ))\n'
        'COMPREPLY=()\n'
        '"$function" csrc-monitor "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"\n'
        'printf "%s\\n" "${COMPREPLY[@]}"\n'
    )
    env = {"PATH": os.environ.get("PATH", os.defpath), "HOME": str(tmp_path), "LC_ALL": "C.UTF-8",
           "BASH_COMPLETION_USER_DIR": str(user_dir)}
    done = subprocess.run(["bash", "--norc", "--noprofile", "-c", script, "complete", str(BASH_COMPLETION), line,
                           *words], capture_output=True, text=True, env=env, timeout=30)
    assert done.returncode == 0, f"bash ended with {done.returncode}: {done.stderr}"
    return [w for w in done.stdout.split("\n") if w]


def test_region_names_in_the_drop_downs_order(tmp_path):
    assert completions(tmp_path, "csrc-monitor --check-all --region ") == REGIONS
    assert len(REGIONS) == 37


@pytest.mark.parametrize("line, expected", [
    pytest.param("csrc-monitor --region 上", ["上海"], id="one-region"),
    pytest.param("csrc-monitor --region=广", [r for r in REGIONS if r.startswith("广")], id="region-after-equals"),
    pytest.param("csrc-monitor -a --region 北京 --region 天", ["天津"], id="region-repeated"),
    pytest.param("csrc-monitor --region 纽约", [], id="no-such-region"),
    pytest.param("csrc-monitor --jobs ", ["1", "2", "3", "4", "5", "6"], id="jobs-the-range-the-program-takes"),
    pytest.param("csrc-monitor --jobs 3", ["3"], id="jobs"),
    pytest.param("csrc-monitor --settle ", [], id="settle-text-is-the-users"),
    pytest.param("csrc-monitor --re", ["--region"], id="option-prefix"),
])
def test_completes(tmp_path, line, expected):
    assert completions(tmp_path, line) == expected


def test_every_option_of_help(tmp_path):
    offered = completions(tmp_path, "csrc-monitor -")
    assert sorted(offered) == sorted(help_options(PROGRAM))
    assert sorted(completions(tmp_path, "csrc-monitor --check-all --")) == sorted(
        o for o in help_options(PROGRAM) if o.startswith("--"))
