#!/bin/sh
# Renders the program icon (resources/art/icon.svg) at the sizes the icon
# theme expects, for the desktop entry of the installed program. The PNGs
# are committed; run this again whenever icon.svg changes. Needs the Qt 6
# development files (for the small SVG-to-PNG tool).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
icons=$root/resources/desktop/icons/hicolor
tool=${TMPDIR:-/tmp}/mirendo-arttool
id=org.mirendo.Mirendo

g++ -std=c++20 -O1 -fPIC "$here/arttool.cpp" -o "$tool" \
    $(pkg-config --cflags --libs Qt6Svg Qt6Gui Qt6Widgets)
export QT_QPA_PLATFORM=offscreen
# 256 x 256 is resources/art/icon_256.png, made by make_all.sh.
for size in 16 24 32 48 64 128; do
    mkdir -p "$icons/${size}x${size}/apps"
    "$tool" render "$root/resources/art/icon.svg" "$icons/${size}x${size}/apps/$id.png" "$size" "$size"
done
"$tool" check "$icons"/*/apps/*.png
