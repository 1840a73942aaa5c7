#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Windows application icon from the drawn PNG sizes in data/icons.
# The .ico is committed, so building needs no converter; run this after the
# drawing changes (needs icotool, Debian package icoutils). The 256-pixel
# image is kept as PNG inside the icon, as Windows expects at that size.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
icons="$here/../icons"
icotool --create --output="$here/csrc-monitor.ico" \
    "$icons/csrc-monitor-16.png" \
    "$icons/csrc-monitor-32.png" \
    "$icons/csrc-monitor-48.png" \
    "$icons/csrc-monitor-64.png" \
    "$icons/csrc-monitor-128.png" \
    --raw="$icons/csrc-monitor-256.png"
icotool --list "$here/csrc-monitor.ico"
