#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the application icon's PNG sizes from csrc-monitor.svg. The PNGs are
# committed, so building needs no converter; run this after changing the
# drawing (needs rsvg-convert, Debian package librsvg2-bin).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for size in 16 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
        --output "$here/csrc-monitor-$size.png" "$here/csrc-monitor.svg"
done
echo "render: $(find "$here" -maxdepth 1 -name 'csrc-monitor-*.png' | wc -l) sizes in $here"
