# SPDX-License-Identifier: MIT
"""The installed program: its files in the desktop's places, started as a menu would start it.

Runs only against an installed copy, named by CSRC_INSTALLED_BIN (e.g.
/usr/bin/csrc-monitor from the Debian package) and built for the fixture site
that CSRC_PROGRAM_DESCRIPTION describes; scripts/package-test.sh builds, installs and removes it.
"""

import configparser
import os
import shutil
import struct
import subprocess
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pytest

from csrc_testing import timeouts
from conftest import HEAD_OFFICE
from csrc_testing.accessibility import texts
from csrc_testing.program import App
from csrc_testing.waits import wait_until

INSTALLED = os.environ.get("CSRC_INSTALLED_BIN", "")
pytestmark = pytest.mark.skipif(not INSTALLED, reason="CSRC_INSTALLED_BIN names no installed program")

# The desktop entry and metainfo are named by the application id; the icon by the program.
APP_ID = "org.csrcmonitor.monitor"
ICON = "csrc-monitor"
START_TIMEOUT = timeouts.START
ALERT_TEXT = "证监会总站证监会今日有处罚更新"
DRAWN_ICONS = Path(__file__).resolve().parents[2] / "data" / "icons"


def drawn_sizes() -> list[int]:
    """The sizes the icon is rendered in, from its files csrc-monitor-<N>.png."""
    return sorted(int(p.stem.rsplit("-", 1)[1]) for p in DRAWN_ICONS.glob(f"{ICON}-*.png")
                  if p.stem.rsplit("-", 1)[1].isdigit())


@pytest.fixture
def prefix() -> Path:
    binary = Path(INSTALLED)
    assert binary.is_file() and os.access(binary, os.X_OK), f"{binary} is not an installed program"
    assert binary.parent.name == "bin", f"{binary} is not in a prefix's bin/"
    return binary.parent.parent


@pytest.fixture
def desktop_entry(prefix) -> configparser.SectionProxy:
    path = prefix / "share/applications" / f"{APP_ID}.desktop"
    assert path.is_file(), f"no desktop entry at {path}"
    checked = subprocess.run(["desktop-file-validate", str(path)], capture_output=True, text=True, timeout=30)
    assert checked.returncode == 0 and not checked.stdout.strip(), checked.stdout + checked.stderr
    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str  # keys are case-sensitive
    entry.read(path, encoding="utf-8")
    return entry["Desktop Entry"]


def launched_program(entry: configparser.SectionProxy, env: dict[str, str]) -> str:
    """The file that a menu starts for this entry: its Exec command found on PATH."""
    command = entry["Exec"].split()[0]
    found = shutil.which(command, path=env.get("PATH", os.defpath))
    assert found, f"the entry's command {command!r} is not on PATH {env.get('PATH')!r}"
    return os.path.realpath(found)


def png_size(path: Path) -> tuple[int, int]:
    data = path.read_bytes()[:24]
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", f"{path} is not a PNG file"
    return struct.unpack(">II", data[16:24])


def window_icons(desktop, wid: int) -> dict[tuple[int, int], bytes]:
    """The images in a window's _NET_WM_ICON by size, each as RGBA bytes."""
    out = desktop.run(["xprop", "-len", str(1 << 24), "-notype", "-id", str(wid), "32c", "_NET_WM_ICON"]).stdout
    if "=" not in out:
        return {}
    values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    icons = {}
    while len(values) >= 2 and values[0] > 0 and values[1] > 0:
        width, height = values[:2]
        pixels = values[2:2 + width * height]
        icons[(width, height)] = b"".join(struct.pack(">I", ((argb << 8) | (argb >> 24)) & 0xFFFFFFFF)
                                          for argb in pixels)
        values = values[2 + width * height:]
    return icons


def png_pixels(path: Path) -> bytes:
    """A PNG file's pixels as RGBA bytes, row after row."""
    gi = pytest.importorskip("gi")
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf

    image = GdkPixbuf.Pixbuf.new_from_file(str(path))
    if not image.get_has_alpha():
        image = image.add_alpha(False, 0, 0, 0)
    data, stride, row = image.get_pixels(), image.get_rowstride(), image.get_width() * 4
    return b"".join(data[y * stride:y * stride + row] for y in range(image.get_height()))


def test_desktop_entry(desktop_entry, prefix):
    assert desktop_entry["Type"] == "Application"
    assert desktop_entry["Icon"] == ICON
    assert desktop_entry.get("Terminal") == "false"
    assert {"Office", "Finance"} <= set(filter(None, desktop_entry["Categories"].split(";")))
    for key in ("Name", "Comment"):
        assert any("\u4e00" <= c <= "\u9fff" for c in desktop_entry[key]), f"{key} should be Chinese"
    assert launched_program(desktop_entry, {"PATH": f"{prefix / 'bin'}:/usr/bin:/bin"}) == os.path.realpath(INSTALLED)


def test_icon_sizes():
    """The sizes a desktop asks for in menus, task bars and launchers are all drawn."""
    assert {16, 32, 48, 256} <= set(drawn_sizes()), drawn_sizes()


@pytest.mark.parametrize("size", drawn_sizes())
def test_icon_png(prefix, size):
    path = prefix / "share/icons/hicolor" / f"{size}x{size}" / "apps" / f"{ICON}.png"
    assert path.is_file(), f"no {size} x {size} icon at {path}"
    assert png_size(path) == (size, size)


def test_icon_svg(prefix):
    path = prefix / "share/icons/hicolor/scalable/apps" / f"{ICON}.svg"
    assert path.is_file(), f"no scalable icon at {path}"
    assert ElementTree.parse(path).getroot().tag in ("svg", "{http://www.w3.org/2000/svg}svg")
    # Every size directory holds a rendering of its own size.
    for found in (prefix / "share/icons/hicolor").glob(f"*x*/apps/{ICON}.png"):
        width, height = (int(v) for v in found.parent.parent.name.split("x"))
        assert png_size(found) == (width, height), found


def package_field(field: str) -> str:
    owner = subprocess.run(["dpkg-query", "-S", os.path.realpath(INSTALLED)], capture_output=True, text=True)
    if owner.returncode != 0:
        pytest.skip(f"{INSTALLED} belongs to no Debian package")
    package = owner.stdout.split(":", 1)[0]
    return subprocess.run(["dpkg-query", "-W", f"-f=${{{field}}}", package], capture_output=True, text=True,
                          check=True).stdout


def test_package_depends():
    """The package names the libraries it was linked with, a CJK font of three, the certificates and
    pdftotext, which reads a decision that is only a PDF; it recommends the virtual X server that the
    sweep starts where no display is."""
    depends = package_field("Depends")
    groups = [[part.split("(")[0].strip() for part in group.split("|")] for group in depends.split(",")]
    names = {name for group in groups for name in group}
    assert ["fonts-noto-cjk", "fonts-wqy-microhei", "fonts-wqy-zenhei"] in groups, depends
    assert {"ca-certificates", "poppler-utils", "libwebkit2gtk-4.1-0", "libgtk-3-0", "libc6"} <= names, depends
    assert any(name.startswith("libgtkmm-3.0-") for name in names), depends
    assert "xvfb" in [part.strip() for part in package_field("Recommends").split(",")]


def test_manual_pages_and_completion_where_their_tools_look(prefix, tmp_path):
    """`man csrc-monitor` in English and in Chinese, and Tab after --region, from the installed files."""
    for language, heading in (("en", "OPTIONS"), ("zh_CN", "选项")):
        found = subprocess.run(["man", "-L", language, "-w", "csrc-monitor"], capture_output=True, text=True,
                               timeout=30)
        assert found.returncode == 0, found.stderr
        assert Path(found.stdout.strip()).is_relative_to(prefix / "share/man"), found.stdout
        shown = subprocess.run(["man", "-L", language, "csrc-monitor"], capture_output=True, text=True, timeout=30,
                               env=dict(os.environ, MANPAGER="cat", MANWIDTH="100", LC_ALL="C.UTF-8"))
        assert heading in shown.stdout.splitlines() and "--check-all" in shown.stdout, shown.stdout[:500]
    script = ('source /usr/share/bash-completion/bash_completion\n'
              '_completion_loader csrc-monitor\n'
              'COMP_WORDS=(csrc-monitor --region 上); COMP_CWORD=2; COMP_LINE="${COMP_WORDS[*]}"; '
              'COMP_POINT=${#COMP_LINE}\n'
              '$(complete -p csrc-monitor | sed -n "s/.*-F \\([^ ]*\\) .*/\\1/p") csrc-monitor 上 --region\n'
              'printf "%s\\n" "${COMPREPLY[@]}"\n')
    offered = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], capture_output=True, text=True,
                             timeout=30, env={"PATH": os.defpath, "HOME": str(tmp_path), "LC_ALL": "C.UTF-8",
                                              "XDG_DATA_DIRS": str(prefix / "share")})
    assert offered.stdout.split() == ["上海"], offered.stdout + offered.stderr


def test_started_from_its_menu_entry(site, desktop, desktop_entry, caption, today):
    """Started by the entry's command: the check, the window with its icon, and closing it."""
    site.set_page(HEAD_OFFICE[1], dates=[today])
    env = desktop.env
    env["PATH"] = f"{Path(INSTALLED).parent}:{env.get('PATH', os.defpath)}"
    program = App(desktop, launched_program(desktop_entry, env))
    assert program.binary == os.path.realpath(INSTALLED)
    program.start()
    try:
        alert = program.wait_alert(START_TIMEOUT)
        assert ALERT_TEXT in texts(alert)
        program.dismiss_alert(alert)
        window = program.wait_main_window(START_TIMEOUT)
        assert window["title"] == caption
        assert site.page_requests()[0] == HEAD_OFFICE[1]

        # The window carries the application's icon in every drawn size, the
        # same images as the installed theme icon, and the class that the
        # entry's StartupWMClass names, so a task bar pairs window and entry.
        icons = wait_until(lambda: window_icons(desktop, window["id"]), timeouts.SHORT, "the window's icon")
        assert sorted(icons) == [(n, n) for n in drawn_sizes()]
        for (size, _), pixels in icons.items():
            themed = Path(INSTALLED).parents[1] / "share/icons/hicolor" / f"{size}x{size}/apps/{ICON}.png"
            assert pixels == png_pixels(themed), f"the window's {size} x {size} icon is not {themed}"
        wm_class = desktop.run(["xprop", "-id", str(window["id"]), "WM_CLASS"]).stdout
        assert desktop_entry["StartupWMClass"] == APP_ID
        assert f'"{APP_ID}"' in wm_class, wm_class

        desktop.run(["wmctrl", "-i", "-c", hex(window["id"])], check=True)
        assert program.exit_code(timeouts.EXIT) == 0
    finally:
        program.stop()
