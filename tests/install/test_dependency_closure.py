# SPDX-License-Identifier: MIT
"""Everything that configuring and building the program, running it, the offline demo and
scripts/run.sh take from the system comes from a package of the set that installs them
(scripts/install-deps.sh) or from one that apt brings with it. A dependency added to CMake
without its package in the set, or a file a script starts to read, fails here, and not on a
newcomer's fresh machine.

    python3 -m pytest test_dependency_closure.py   (CSRC_MONITOR_BIN set)

The build's files are read from the tree configured as scripts/run.sh configures it, in a
folder of this test: each file of the system CMake's cache names (compilers, tools, the
libraries pkg-config gave), every header the compile commands include (the preprocessor's
own list), every library the link commands name, and the pkg-config file of every module
CMake asked for and of those they require. The program's own run adds the libraries it is
linked with, and the programs it runs are listed below. What the demo and the scripts run and
read is listed below too, by the set that must bring it; the Python modules from the imports of
the modules they run.
"""

from __future__ import annotations

import ast
import importlib.util
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import pytest

from system_files import Packages

SOURCE = Path(__file__).resolve().parents[2]
SUPPORT = SOURCE / "tests" / "support"
PROGRAM = os.environ.get("CSRC_MONITOR_BIN", "")

# The programs the program itself runs: pdftotext reads a decision that is only a PDF.
PROGRAM_RUNS = ["/usr/bin/pdftotext"]

# What the scripts run and read of the system, beside the build, by the set that brings it:
# scripts/run.sh and scripts/demo.sh on the user's desktop (run), and on a private display
# where there is none (headless). The modules are those the scripts run, by file or name.
SCRIPTS_NEED = {
    "run": {
        "commands": ["bash", "curl", "gzip", "nproc", "/usr/bin/python3"],
        "files": ["/usr/share/javascript/jquery/jquery.min.js"],
        "modules": [SUPPORT / "csrc_testing" / "fixture_site.py"],
    },
    "headless": {
        "commands": ["Xvfb", "openbox", "dbus-daemon", "dbus-send", "xdotool", "xprop", "xwininfo", "import"],
        "files": ["/usr/libexec/at-spi-bus-launcher"],
        "modules": [SOURCE / "scripts" / "lib" / "demo_flow.py", SUPPORT / "csrc_testing" / "private_desktop.py",
                    SUPPORT / "csrc_testing" / "atspi_probe.py"],
    },
}


def package_set(name: str) -> list[str]:
    done = subprocess.run(["bash", str(SOURCE / "scripts" / "install-deps.sh"), "--list", name],
                          capture_output=True, text=True, check=True, timeout=30)
    return done.stdout.split()


@pytest.fixture(scope="module")
def packages() -> Packages:
    return Packages()


def outside(files: dict[str, str], packages: Packages, roots: list[str]) -> list[str]:
    """The files (path: what uses it) that no package of the roots' closure ships, each with
    the packages that do."""
    closure = packages.closure(roots)
    found = []
    for path, use in sorted(files.items()):
        owners = packages.owners(path)
        if not owners & closure:
            found.append(f"{path} ({use}): " + (", ".join(sorted(owners)) if owners else "from no package"))
    return found


def on_system(path: str, build: Path) -> bool:
    absolute = os.path.normpath(path)
    return (os.path.isabs(absolute) and not absolute.startswith((str(SOURCE) + "/", str(build) + "/"))
            and os.path.isfile(absolute))


@pytest.fixture(scope="module")
def configured(tmp_path_factory) -> Path:
    """The tree configured as scripts/run.sh configures it, with its commands written out."""
    build = tmp_path_factory.mktemp("build")
    subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build), "-G", "Unix Makefiles", "-DCMAKE_BUILD_TYPE=Release",
                    "-DCSRC_BUILD_TESTS=OFF", "-DCSRC_WARNINGS_AS_ERRORS=OFF"],
                   capture_output=True, text=True, check=True, timeout=300)
    return build


def cache_files(build: Path) -> dict[str, str]:
    found = {}
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        entry = re.match(r"^([^#/][^:]*):(FILEPATH|PATH|STRING|INTERNAL)=(.+)$", line)
        if entry:
            for value in entry.group(3).split(";"):
                if on_system(value, build):
                    found[os.path.normpath(value)] = f"CMake cache {entry.group(1)}"
    return found


def included_headers(build: Path) -> dict[str, str]:
    """Every header each compile command includes, as the compiler lists it (-M); a header the
    build itself writes counts as there (-MG)."""
    # A source the build writes (the icon's pixels) includes nothing of the system's.
    commands = [entry for entry in json.loads((build / "compile_commands.json").read_text())
                if os.path.isfile(entry["file"])]

    def headers(entry: dict) -> tuple[str, list[str]]:
        argv, skip = [], False
        for word in shlex.split(entry["command"]):
            if skip:
                skip = False
            elif word in ("-o", "-MF", "-MT", "-MQ"):
                skip = True
            elif word not in ("-c", "-MD", "-MMD"):
                argv.append(word)
        done = subprocess.run([*argv, "-M", "-MG"], cwd=entry["directory"], capture_output=True, text=True,
                              timeout=120)
        assert done.returncode == 0, f"{entry['file']}: {done.stderr[-2000:]}"
        words = done.stdout.replace("\\\n", " ").split(":", 1)[1]
        return entry["file"], [w.replace("\\ ", " ") for w in re.split(r"(?<!\\)\s+", words) if w]

    found = {}
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for source, names in pool.map(headers, commands):
            for name in names:
                if on_system(name, build):
                    found.setdefault(os.path.normpath(name), f"included by {Path(source).name}")
    return found


def linked_libraries(build: Path) -> dict[str, str]:
    found = {}
    for link in build.rglob("CMakeFiles/*.dir/link.txt"):
        target = link.parent.name.removesuffix(".dir")
        for word in shlex.split(link.read_text()):
            if word.startswith("-l"):
                for kind in ("so", "a"):
                    word = subprocess.run(["c++", f"-print-file-name=lib{word[2:]}.{kind}"], capture_output=True,
                                          text=True, timeout=30).stdout.strip()
                    if os.path.isabs(word):
                        break
            if re.search(r"\.(so(\.\d+)*|a)$", word) and on_system(word, build):
                found.setdefault(os.path.normpath(word), f"linked into {target}")
    return found


def pkg_config_files(build: Path) -> dict[str, str]:
    """The .pc file of each module CMake asked pkg-config for, and of every module they require."""
    asked = []
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        entry = re.match(r"^__pkg_config_arguments_\w+:INTERNAL=(.*)$", line)
        if entry:
            asked += [re.split(r"[<>=]", word)[0] for word in entry.group(1).split(";")
                      if word and not word.isupper()]
    assert asked, "CMake asked pkg-config for no module: the cache is not read as it is written"
    found, waiting = {}, list(asked)
    seen = set(waiting)
    while waiting:
        module = waiting.pop()
        path = subprocess.run(["pkg-config", "--path", module], capture_output=True, text=True, check=True,
                              timeout=30).stdout.strip()
        found[os.path.normpath(path)] = f"pkg-config module {module}"
        requires = subprocess.run(["pkg-config", "--print-requires", "--print-requires-private", module],
                                  capture_output=True, text=True, check=True, timeout=30).stdout.split("\n")
        for required in (line.split()[0] for line in requires if line.strip()):
            if required not in seen:
                seen.add(required)
                waiting.append(required)
    return found


def program_libraries() -> dict[str, str]:
    done = subprocess.run(["ldd", PROGRAM], capture_output=True, text=True, check=True, timeout=30)
    return {os.path.normpath(path): "the program's run" for path in re.findall(r"(/\S+) \(0x", done.stdout)}


def program_runs() -> dict[str, str]:
    for path in PROGRAM_RUNS:
        assert os.path.isfile(path), f"{path} is missing, and the program runs it"
    return {path: "run by the program" for path in PROGRAM_RUNS}


def module_names(entry: Path, package: str | None) -> list[str]:
    """The modules a module imports at its top, by their full names; a name imported from a
    module is tried as a module too."""
    names = []
    for node in ast.parse(entry.read_text(encoding="utf-8")).body:
        if isinstance(node, ast.Import):
            names += [alias.name for alias in node.names]
        elif isinstance(node, ast.ImportFrom) and node.module != "__future__":
            base = ".".join(filter(None, [package if node.level else None, node.module]))
            names += [base] + [f"{base}.{alias.name}" for alias in node.names]
    return names


def imported_modules(entry: Path, found: dict[str, str]) -> None:
    """The files of the modules a module imports at its top, following the project's own."""
    package = entry.parent.name if (entry.parent / "__init__.py").is_file() else None
    for name in module_names(entry, package):
        try:
            located = importlib.util.find_spec(name)
        except ModuleNotFoundError:
            continue  # a function or a class imported from a module
        origin = located.origin if located is not None else None
        if origin in (None, "built-in", "frozen") or origin in found:
            continue
        if origin.startswith(str(SOURCE) + "/"):
            found[origin] = "own"
            imported_modules(Path(origin), found)
        else:
            found[origin] = f"imported by {entry.name}"


def script_files(set_name: str) -> dict[str, str]:
    needs = SCRIPTS_NEED[set_name]
    found = {}
    for command in needs["commands"]:
        path = shutil.which(command)
        assert path, f"{command} is not installed, and a script runs it"
        found[path] = f"run by the scripts ({set_name})"
    for path in needs["files"]:
        assert os.path.isfile(path), f"{path} is missing, and a script reads it"
        found[path] = f"read by the scripts ({set_name})"
    sys.path[:0] = [str(SUPPORT), str(SOURCE / "scripts" / "lib")]
    modules: dict[str, str] = {}
    for entry in needs["modules"]:
        imported_modules(entry, modules)
    return found | {path: use for path, use in modules.items() if use != "own"}


def test_what_the_build_and_the_program_use_comes_with_the_run_set(packages, configured):
    files = {**cache_files(configured), **included_headers(configured), **linked_libraries(configured),
             **pkg_config_files(configured), **program_libraries(), **program_runs()}
    for known in ("/gtkmm/window.h", "/webkit2/webkit2.h", "/nlohmann/json.hpp", "/webkit2gtk-4.1.pc", "/msgfmt"):
        assert any(path.endswith(known) for path in files), f"the reading of the build misses {known}"
    assert outside(files, packages, package_set("run")) == []


@pytest.mark.parametrize("set_name", ["run", "headless"])
def test_what_the_demo_and_the_scripts_use_comes_with_their_set(packages, set_name):
    files = script_files(set_name)
    if set_name == "headless":
        assert any("pyatspi" in path for path in files) and any("psutil" in path for path in files)
    assert outside(files, packages, package_set(set_name)) == []


def test_a_file_of_a_package_only_the_tests_need_is_found_outside_the_run_set(packages):
    """The check above can fail: a header, a library or a command of the test set is outside."""
    run = packages.closure(package_set("run"))
    tests_only = [p for p in package_set("test") if p in packages.installed and p not in run]
    assert tests_only, "every package of the test set comes with the run set"
    for package in tests_only[:5]:
        shipped = next((f for f in packages.files(package) if os.path.isfile(f) and not os.path.islink(f)), None)
        if shipped:
            assert outside({shipped: "a test's"}, packages, package_set("run")), f"{shipped} of {package}"
