#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A newcomer's first command on a machine that has nothing: builds a minimal
# Debian 12 root from this machine's own apt sources (mmdebstrap, or
# debootstrap), adds an ordinary user who has sudo, clones this checkout's
# HEAD into that user's home and runs `bash scripts/run.sh` there as that
# user, with no display and the regulator's site unreachable (its names point
# at 127.0.0.1 inside the root). The run must install what it needs, build,
# fall back to the offline demo and leave the demo's screenshots.
#
#   sudo bash scripts/fresh-root-test.sh [--keep]
#
# Only what is committed is tried. The root lives in a folder of its own
# under /var/tmp, entered in private mount, PID and host-name namespaces
# through pivot_root (not chroot, which would keep the engine's sandbox from
# making its namespaces), and is removed at the end unless --keep is given.
# What the run printed and the screenshots go to build/fresh-root/ (or
# CSRC_FRESH_ROOT_OUT); each phase's time is printed. Every step is bounded:
# CSRC_FRESH_ROOT_LIMIT seconds for the run (default 3600).
set -euo pipefail

root_of_tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${CSRC_FRESH_ROOT_OUT:-$root_of_tree/build/fresh-root}
limit=${CSRC_FRESH_ROOT_LIMIT:-3600}
user=newcomer
keep=no
case ${1:-} in
    "") ;;
    --keep) keep=yes ;;
    *)
        echo "usage: sudo bash scripts/fresh-root-test.sh [--keep]" >&2
        exit 2
        ;;
esac

say() { echo "fresh-root: $*"; }
fail() {
    echo "fresh-root: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root, to build the root and enter it: sudo bash scripts/fresh-root-test.sh"
for tool in git unshare pivot_root timeout; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
if command -v mmdebstrap >/dev/null; then
    maker=mmdebstrap
elif command -v debootstrap >/dev/null; then
    maker=debootstrap
else
    fail "needs mmdebstrap or debootstrap (sudo apt-get install mmdebstrap)"
fi

# This machine's apt sources, as apt reads them.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && grep -Eq '^[[:space:]]*(deb|Types:)' "$file" && sources+=("$file")
done
[ "${#sources[@]}" -gt 0 ] || fail "this machine has no apt sources"

commit=$(git -C "$root_of_tree" rev-parse HEAD)
if [ -n "$(git -C "$root_of_tree" status --porcelain --untracked-files=no)" ]; then
    say "the checkout has changes that are not committed; only commit $commit is tried"
fi

work=$(mktemp -d /var/tmp/csrc-fresh-root-XXXXXX)
root=$work/root
finish() {
    if [ "$keep" = yes ]; then
        say "the root is kept in $root"
    else
        rm -rf --one-file-system "$work"
    fi
}
trap finish EXIT
rm -rf "$out"
mkdir -p "$out"
started=$(date +%s)
elapsed() { echo "$(($(date +%s) - $1)) s"; }

# This machine's proxy for apt, if it has one, for the root's apt as well.
mapfile -t proxies < <(apt-config dump | grep -iE '^Acquire::(http|https|ftp)::Proxy ' || true)

# --- the root -------------------------------------------------------------
phase=$(date +%s)
say "building a minimal Debian 12 root with $maker in $root"
if [ "$maker" = mmdebstrap ]; then
    aptopts=()
    for proxy in "${proxies[@]}"; do
        aptopts+=(--aptopt="$proxy")
    done
    timeout 1200 mmdebstrap --quiet --mode=root --variant=minbase --include=sudo "${aptopts[@]}" bookworm "$root" \
        "${sources[@]}" >"$out/root.log" 2>&1 || fail "$maker failed; see $out/root.log"
else
    mirror=$(grep -hEo 'https?://[^ ]+/debian/?' "${sources[@]}" | grep -v security | head -n 1)
    [ -n "$mirror" ] || fail "no Debian mirror in ${sources[*]}"
    timeout 1200 debootstrap --variant=minbase --include=sudo bookworm "$root" "$mirror" \
        >"$out/root.log" 2>&1 || fail "$maker failed; see $out/root.log"
    rm -f "$root/etc/apt/sources.list"
    for file in "${sources[@]}"; do
        cp "$file" "$root/etc/apt/${file#/etc/apt/}"
    done
fi
say "root built in $(elapsed "$phase")"

# An ordinary user who may use sudo without a password, as an unattended
# newcomer must; the name servers of this machine; the site's names on the
# loopback interface, where nothing answers for it.
if [ "${#proxies[@]}" -gt 0 ]; then
    printf '%s\n' "${proxies[@]}" >"$root/etc/apt/apt.conf.d/01proxy"
fi
chroot "$root" useradd --create-home --shell /bin/bash --groups sudo "$user"
echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
chmod 440 "$root/etc/sudoers.d/$user"
cp --dereference /etc/resolv.conf "$root/etc/resolv.conf"
printf '%s\n' "127.0.0.1 localhost" "127.0.1.1 fresh-root" "127.0.0.1 www.csrc.gov.cn csrc.gov.cn" \
    "::1 localhost" >"$root/etc/hosts"
echo fresh-root >"$root/etc/hostname"

home=/home/$user
git clone --quiet --no-local --no-checkout "$root_of_tree" "$root$home/csrc-monitor"
git -C "$root$home/csrc-monitor" checkout --quiet --detach "$commit"
chroot "$root" chown -R "$user:$user" "$home/csrc-monitor"

# --- the newcomer's command -------------------------------------------------
phase=$(date +%s)
say "running 'bash scripts/run.sh' as $user, without a display, for $limit s at most"
set +e
# shellcheck disable=SC2016  # the script in single quotes is expanded by the bash it is given to
timeout --kill-after=30 "$limit" unshare --mount --pid --uts --fork --kill-child bash -c '
    set -e
    root=$1 user=$2 home=$3
    mount --make-rprivate /
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount -t tmpfs -o mode=755,nosuid tmpfs "$root/dev"
    for node in null zero full random urandom tty; do
        touch "$root/dev/$node"
        mount --bind "/dev/$node" "$root/dev/$node"
    done
    mkdir "$root/dev/pts" "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=666 devpts "$root/dev/pts"
    ln -s pts/ptmx "$root/dev/ptmx"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
    mount -t tmpfs -o mode=755,nosuid,nodev tmpfs "$root/run"
    hostname fresh-root
    cd "$root"
    mkdir .old-root
    pivot_root . .old-root
    cd /
    umount -l /.old-root
    rmdir /.old-root
    exec runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash \
        PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 TERM=dumb \
        bash -c "cd ~/csrc-monitor && exec bash scripts/run.sh" </dev/null
' fresh-root "$root" "$user" "$home" >"$out/run.log" 2>&1
status=$?
set -e
say "scripts/run.sh ended with $status after $(elapsed "$phase")"

shots=$root$home/csrc-monitor/build/demo/screenshots
cp "$shots"/*.png "$out/" 2>/dev/null || true
say "total $(elapsed "$started"); output and screenshots in $out"

[ "$status" -eq 0 ] || fail "scripts/run.sh failed ($status); the end of $out/run.log:$(echo; tail -n 30 "$out/run.log")"
grep -q "running the offline demo instead" "$out/run.log" || fail "run.sh did not fall back to the offline demo"
for step in 1-start-alert 2-window 3-region-alert 4-shanghai; do
    [ -s "$out/$step.png" ] || fail "the demo left no screenshot $step.png"
done
say "passed: on a fresh Debian 12 root, scripts/run.sh installed, built and ran the offline demo"
