#!/bin/sh
# Regenerates every picture, animation and sound the program carries from
# the generators in this folder. Needs Python 3 and the Qt 6 development
# files (for the small SVG-to-PNG tool); nothing else.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
art=$root/resources/art
tool=${TMPDIR:-/tmp}/mirendo-arttool

python3 "$here/gen_svg.py" "$art"
python3 "$here/gen_animations.py" "$art"
python3 "$here/gen_shutter_wav.py" "$root/resources/sounds/shutter.wav"

g++ -std=c++20 -O1 -fPIC "$here/arttool.cpp" -o "$tool" \
    $(pkg-config --cflags --libs Qt6Svg Qt6Gui Qt6Widgets)
export QT_QPA_PLATFORM=offscreen
"$tool" render "$art/icon.svg" "$art/icon_256.png" 256 256
"$tool" render "$here/cursor_hand.svg" "$art/cursor_hand.png" 32 32
"$tool" check "$art"/*.svg "$art"/*.gif "$art"/*.png
