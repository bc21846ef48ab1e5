#!/usr/bin/env bash
# Renders the PNG sizes of the icon from its SVG. The PNGs are committed, so
# the build never needs this; run it again after changing the drawing.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/hicolor"
svg=scalable/apps/io.github.scrubwell.Scrubwell.svg
for size in 48 128 256; do
  mkdir -p "${size}x${size}/apps"
  rsvg-convert --width="$size" --height="$size" "$svg" --output="${size}x${size}/apps/io.github.scrubwell.Scrubwell.png"
done
