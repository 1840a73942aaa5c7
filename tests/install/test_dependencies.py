# SPDX-License-Identifier: MIT
"""What the scripts install: scripts/run.sh only what building and running the program
need, and nothing that changes the user's desktop; the tests' packages come on top.

run.sh --dry-run says what it would install; CSRC_DPKG_ADMINDIR points it at a
made-up dpkg database, so that a machine with exactly some packages is
pretended without touching this one. Run as an ordinary user (nobody, when the
tests run as root), as a user starts the script, from a copy of scripts/ that
this user can read wherever the checkout is (a folder above it may be closed
to other users).
"""

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

import pytest

SCRIPTS = Path(__file__).resolve().parents[2] / "scripts"
# What a package provides when it is a notification daemon or takes over the session's windows.
DESKTOP_CHANGING = {"notification-daemon", "x-window-manager", "x-session-manager"}


def package_set(name: str) -> list[str]:
    done = subprocess.run(["bash", str(SCRIPTS / "install-deps.sh"), "--list", name], capture_output=True,
                          text=True, check=True, timeout=30)
    return done.stdout.split()


@pytest.fixture(scope="module")
def scripts():
    """A copy of scripts/ in a folder of its own that every user can read and enter."""
    folder = Path(tempfile.mkdtemp(prefix="csrc-scripts-"))
    os.chmod(folder, 0o755)
    shutil.copytree(SCRIPTS, folder / "scripts")
    for path in [folder / "scripts", *(folder / "scripts").rglob("*")]:
        os.chmod(path, 0o755 if path.is_dir() else 0o644)
    yield folder / "scripts"
    shutil.rmtree(folder)


@pytest.fixture
def machine():
    """A made-up dpkg database, readable by the ordinary user; call it with the packages installed."""
    folder = Path(tempfile.mkdtemp(prefix="csrc-dpkg-"))
    os.chmod(folder, 0o755)

    def installed(packages: list[str]) -> Path:
        (folder / "status").write_text("".join(
            f"Package: {p}\nStatus: install ok installed\nVersion: 1\nArchitecture: all\n"
            f"Maintainer: nobody <nobody@example.org>\nDescription: {p}\n\n" for p in packages))
        return folder

    yield installed
    shutil.rmtree(folder)


def as_user() -> list[str]:
    if os.geteuid() != 0:
        return []
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


def dry_run(scripts: Path, admindir: Path, display: bool) -> list[str]:
    """The packages run.sh --dry-run would install; [] when it would install none."""
    env = {"PATH": os.environ.get("PATH", os.defpath), "HOME": "/nonexistent", "CSRC_DPKG_ADMINDIR": str(admindir)}
    if display:
        env["DISPLAY"] = ":99"
    done = subprocess.run([*as_user(), "bash", str(scripts / "run.sh"), "--dry-run"], capture_output=True,
                          text=True, env=env, timeout=60)
    assert done.returncode == 0, done.stdout + done.stderr
    would = []
    for line in done.stdout.splitlines():
        if line.startswith("install-deps: would install "):
            would += line.removeprefix("install-deps: would install ").split()
        else:
            assert line.startswith("install-deps: all "), line
    return would


def test_run_sh_on_a_machine_with_the_runtime_packages_installs_nothing_more(scripts, machine):
    assert dry_run(scripts, machine(package_set("run")), display=True) == []


def test_run_sh_on_a_bare_machine_installs_the_runtime_packages_alone(scripts, machine):
    assert dry_run(scripts, machine([]), display=True) == package_set("run")


def test_run_sh_without_a_display_adds_the_private_display_alone(scripts, machine):
    run, headless = package_set("run"), package_set("headless")
    assert dry_run(scripts, machine(run), display=False) == [p for p in headless if p not in run]
    assert dry_run(scripts, machine(headless), display=False) == []


def test_the_test_set_holds_the_others_and_the_tests_own():
    run, headless, test = package_set("run"), package_set("headless"), package_set("test")
    assert test[:len(headless)] == headless and headless[:len(run)] == run
    assert {"dunst", "openbox", "weston", "lintian", "python3-pytest"} <= set(test) - set(run)


def provided(packages: list[str]) -> dict[str, set[str]]:
    """Each package's name and what it provides, from apt's lists."""
    done = subprocess.run(["apt-cache", "show", "--no-all-versions", *packages], capture_output=True, text=True,
                          timeout=120)
    found, name = {}, ""
    for line in done.stdout.splitlines():
        if line.startswith("Package: "):
            name = line.split()[1]
            found[name] = {name}
        elif line.startswith("Provides: "):
            found[name] |= {p.split("(")[0].strip() for p in line.removeprefix("Provides: ").split(",")}
    return found


def test_runtime_packages_bring_no_notification_daemon_nor_window_manager(tmp_path):
    """What apt would install for the run set on a machine with nothing, recommendations included."""
    if not any(Path("/var/lib/apt/lists").glob("*_Packages*")):
        pytest.skip("apt has no package lists (apt-get update)")
    empty = tmp_path / "status"
    empty.write_text("")
    done = subprocess.run(["apt-get", "-s", "-o", f"Dir::State::status={empty}", "install", *package_set("run")],
                          capture_output=True, text=True, timeout=300, env=dict(os.environ, LC_ALL="C"))
    assert done.returncode == 0, done.stdout[-2000:] + done.stderr
    brought = [line.split()[1] for line in done.stdout.splitlines() if line.startswith("Inst ")]
    assert "libwebkit2gtk-4.1-dev" in brought
    changing = {name: sorted(what & DESKTOP_CHANGING) for name, what in provided(brought).items()
                if what & DESKTOP_CHANGING}
    assert changing == {}
    # The same reading finds the test set's own daemon and window manager.
    assert provided(["dunst", "openbox"]) and all(what & DESKTOP_CHANGING
                                                  for what in provided(["dunst", "openbox"]).values())


def test_run_sh_will_not_start_the_program_as_root_on_a_desktop(scripts, machine):
    """Started as root where a desktop is, it stops before installing or building anything."""
    if os.geteuid() != 0:
        pytest.skip("only root can be refused")
    # Every package counts as installed, so that a script that went on would install nothing.
    env = {"PATH": os.environ.get("PATH", os.defpath), "HOME": "/nonexistent", "DISPLAY": ":99",
           "CSRC_DPKG_ADMINDIR": str(machine(package_set("test")))}
    done = subprocess.run(["bash", str(scripts / "run.sh")], capture_output=True, text=True, env=env, timeout=60)
    assert done.returncode == 1
    assert "not starting a desktop program as root" in done.stderr
    assert done.stdout == "" and "install-deps" not in done.stderr
