#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the program need.
set -euo pipefail

packages=(
    # build
    build-essential cmake pkg-config
    libgtkmm-3.0-dev libwebkit2gtk-4.1-dev
    libgtest-dev libgmock-dev
    nlohmann-json3-dev  # the JSON of the list survey and of the sweep's output
    # the fuzz target, memory checking of the unit tests, the TLS fault test's certificate
    clang libclang-rt-14-dev valgrind openssl
    clang-format  # the style test holds the C++ code to .clang-format
    # run: Chinese text, software rendering, certificates for the regulator's HTTPS site
    fonts-noto-cjk libgl1-mesa-dri ca-certificates
    # a desktop without a screen: X server, window manager, session bus, accessibility bus
    xvfb xauth openbox dbus dbus-x11 at-spi2-core
    # the end-to-end tests: input, reading the screen back, the fixture site's jQuery
    xdotool x11-utils wmctrl imagemagick
    iproute2  # each end-to-end test brings up the loopback of its own network namespace
    gdb  # a failing end-to-end test keeps where each thread of the program waited
    python3 python3-pytest python3-pyatspi gir1.2-atspi-2.0 libjs-jquery
    python3-xlib  # the benchmark watches windows being mapped
    python3-gi gir1.2-glib-2.0  # the screen-reader test's client asks the page's process over the accessibility bus
    librsvg2-bin  # data/icons/render.sh draws the icon sizes from the SVG
    # packaging and the installed-program test: dependencies read from the binary, the desktop
    # entry's checker, the icon's pixels; the demo's and run.sh's short requests
    dpkg-dev desktop-file-utils gir1.2-gdkpixbuf-2.0 curl
    # the sweep: a desktop notification server to receive --notify, the timer units' checker
    dunst systemd
    jq  # the group-robot recipes of --exec build their message with it (and post with curl)
    python3-feedparser  # the test of --atom reads the feed as a feed reader does
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$package")
done

if [ "${#missing[@]}" -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages are installed"
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y "${missing[@]}"
