#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages of one set, and of the sets below it:
#
#   run       building the program and running it on the user's desktop
#             (scripts/run.sh, scripts/demo.sh with a display): nothing that
#             changes that desktop, no notification daemon, no window manager
#   headless  running it on a private display where there is no desktop
#             (scripts/run.sh and scripts/demo.sh without a display): a
#             virtual X server with a window manager, its session bus, input,
#             reading the screen back
#   test      everything the tests and the benchmark need (the default;
#             scripts/test.sh)
#
#   bash scripts/install-deps.sh [--dry-run | --list] [run | headless | test]
#
# Started by a normal user it calls sudo for apt, and only when a package is
# missing. --dry-run prints the packages it would install and installs
# nothing; --list prints every package of the set. CSRC_DPKG_ADMINDIR names
# another dpkg database to read what is installed from.
set -euo pipefail

run_packages=(
    # build
    build-essential cmake pkg-config
    libgtkmm-3.0-dev libwebkit2gtk-4.1-dev
    nlohmann-json3-dev  # the JSON of the list survey and of the sweep's output
    gettext  # msgfmt compiles the command line's catalogues of po/
    libsqlite3-dev  # the archive of every entry read: SQLite with its full-text index (FTS5)
    # run: Chinese text, software rendering, certificates for the regulator's HTTPS site
    fonts-noto-cjk libgl1-mesa-dri ca-certificates
    # run.sh's one request to see whether the site can be reached; the offline demo's site
    curl python3
    libjs-jquery  # the offline demo's fixture site serves Debian's jQuery as the site's own
    poppler-utils  # pdftotext reads a decision that is only a PDF attachment
)
headless_packages=(
    # a display without a screen: X server, window manager, session bus, accessibility bus
    xvfb xauth openbox dbus at-spi2-core
    # input, reading the screen and the accessibility tree back, the screenshot, ending process trees
    xdotool x11-utils python3-pyatspi gir1.2-atspi-2.0 imagemagick python3-psutil
)
test_packages=(
    libgtest-dev libgmock-dev
    # the fuzz target, memory checking of the unit tests, the TLS fault test's certificate
    clang libclang-rt-14-dev valgrind openssl
    clang-format  # the style test holds the C++ code to .clang-format
    python3-flake8  # style_python holds the Python to .flake8
    shellcheck  # style_shell holds the shell scripts to what shellcheck reports
    wmctrl  # the end-to-end tests ask the window manager to close and maximise
    weston  # the Wayland compositor that the end-to-end tests run the window on beside X
    iproute2  # each end-to-end test brings up the loopback of its own network namespace
    gdb  # a failing end-to-end test keeps where each thread of the program waited
    python3-pytest  # the end-to-end tests
    python3-xlib  # the benchmark watches windows being mapped
    python3-gi gir1.2-glib-2.0  # the screen-reader test's client asks the page's process over the accessibility bus
    librsvg2-bin  # data/icons/render.sh draws the icon sizes from the SVG
    # packaging and the installed-program test: dependencies read from the binary, the desktop
    # entry's checker, the icon's pixels
    dpkg-dev desktop-file-utils gir1.2-gdkpixbuf-2.0
    # Debian's check of the package, the metainfo's checker, the manual pages and the completion read back
    lintian appstream man-db bash-completion
    # the sweep: a desktop notification server to receive --notify, the timer units' checker
    dunst systemd
    jq  # the group-robot recipes of --exec build their message with it (and post with curl)
    python3-feedparser  # the test of --atom reads the feed as a feed reader does
    locales  # the zh_CN locale's definition, for the test of the command line in Chinese
    mmdebstrap  # scripts/fresh-root-test.sh builds a fresh Debian root with it
)

mode=install
set_name="test"
for argument in "$@"; do
    case $argument in
        --dry-run) mode=dry-run ;;
        --list) mode=list ;;
        run | headless | test) set_name=$argument ;;
        *)
            echo "usage: bash scripts/install-deps.sh [--dry-run | --list] [run | headless | test]" >&2
            exit 2
            ;;
    esac
done

packages=("${run_packages[@]}")
case $set_name in
    headless) packages+=("${headless_packages[@]}") ;;
    test) packages+=("${headless_packages[@]}" "${test_packages[@]}") ;;
esac

if [ "$mode" = list ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

admindir=()
if [ -n "${CSRC_DPKG_ADMINDIR:-}" ]; then
    admindir=(--admindir="$CSRC_DPKG_ADMINDIR")
fi
missing=()
for package in "${packages[@]}"; do
    dpkg-query "${admindir[@]}" -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' \
        || missing+=("$package")
done

if [ "${#missing[@]}" -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages of the $set_name set are installed"
    exit 0
fi
if [ "$mode" = dry-run ]; then
    echo "install-deps: would install ${missing[*]}"
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "install-deps: missing ${missing[*]}; install them as root (apt-get install ...), or install sudo" >&2
        exit 1
    fi
    as_root=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
