#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package for the fixture site, checks it with lintian,
# installs it on this machine with apt-get, runs the installed
# /usr/bin/csrc-monitor on a private X server against the fixture site
# (tests/e2e/test_installed.py) and removes the package again, so that the
# machine is left as it was.
#
#   bash scripts/package-test.sh
#
# CSRC_PACKAGE_TEST_PORT sets the fixture site's port (default 47842);
# CSRC_TEST_BUILD_ROOT the parent of the build directory (default build/);
# CSRC_PACKAGE_BUILD_ONLY=1 only builds (scripts/test.sh builds ahead).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=${CSRC_PACKAGE_TEST_PORT:-47842}
build_root=${CSRC_TEST_BUILD_ROOT:-$root/build}
build="$build_root/package"
site_host="http://127.0.0.1:$port"
package=csrc-monitor
installed=/usr/bin/csrc-monitor

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
apt_get() {
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -y -o DPkg::Lock::Timeout=300 "$@"
}
fail() {
    echo "package-test: $*" >&2
    exit 1
}
installed_description() {
    dpkg-query -W -f='${db:Status-Status} ${Description}\n' "$package" 2>/dev/null | grep '^installed ' || true
}

bash "$root/scripts/install-deps.sh"

echo "== package: configure and build in $build for $site_host"
cmake -S "$root" -B "$build" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCSRC_BUILD_TESTS=ON \
    -DCSRC_WARNINGS_AS_ERRORS=ON \
    -DCSRC_SITE_HOST="$site_host" \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
# The program, what is installed beside it (manual pages, completion,
# changelog), and the program's tables for the test below. The package is
# made of these alone: cpack does not build the rest of the tree (the tests),
# which it would otherwise do first, one file at a time.
cmake --build "$build" -j"${CSRC_TEST_JOBS:-$(nproc)}" --target csrc-monitor installed_data program_description
if [ "${CSRC_PACKAGE_BUILD_ONLY:-0}" = 1 ]; then
    exit 0
fi
rm -rf "$build/deb"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/deb"
debs=("$build"/deb/"$package"_*.deb)
if ! { [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ]; }; then
    fail "expected one package in $build/deb, found: ${debs[*]}"
fi
deb=${debs[0]}
echo "== package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
dpkg-deb --field "$deb" Description | grep -qF "Site: $site_host" || fail "the package does not say it is built for $site_host"

echo "== package: lintian"
# Debian's own check of a package: no error and no warning; the infos are shown.
lintian --info --display-info --fail-on error,warning "$deb" || fail "lintian finds errors or warnings in $deb"

# One package test at a time on a machine: it installs into /usr.
exec 9>"${TMPDIR:-/tmp}/csrc-monitor-package-test.lock"
flock -w 900 9 || fail "another package test has held the lock for 15 minutes"

# A copy that a user installed is not ours to replace; one that an interrupted
# run of this test left behind (built for a loopback site) is.
left=$(installed_description)
if [ -n "$left" ]; then
    case "$left" in
        *"Site: http://127.0.0.1:"*) echo "package-test: removing a test package left behind"; apt_get remove "$package" ;;
        *) fail "$package is installed on this machine already; remove it first (apt-get remove $package)" ;;
    esac
fi
[ ! -e "$installed" ] || fail "$installed exists but belongs to no installed package"

remove_package() {
    echo "== package: remove"
    apt_get remove "$package" || true
    if [ -n "$(installed_description)" ] || [ -e "$installed" ]; then
        echo "package-test: $package could not be removed" >&2
        exit 1
    fi
}
trap remove_package EXIT

echo "== package: install"
apt_get install "$deb"
dpkg-query -L "$package"

echo "== package: the installed program"
# In a network namespace of its own, like the other end-to-end tests.
CSRC_INSTALLED_BIN="$installed" CSRC_PROGRAM_DESCRIPTION="$build/program_description.json" \
PYTHONPATH="$root/tests/support${PYTHONPATH:+:$PYTHONPATH}" PYTHONDONTWRITEBYTECODE=1 \
    timeout 900 /usr/bin/python3 -m csrc_testing.isolated -- /usr/bin/python3 -m pytest -p no:cacheprovider -q -rfEs \
    --rootdir="$root/tests/e2e" --basetemp="$build/runs" "$root/tests/e2e/test_installed.py"
