#!/bin/sh
# Regenerates every picture, animation and sound the program carries from
# the generators in this folder, and the pictures it installs into the data
# folder or embeds in its knowledge documents. Needs Python 3 and the Qt 6
# and OpenCV development files; nothing else.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
art=$root/resources/art
tool=${TMPDIR:-/tmp}/mirendo-arttool
photo=${TMPDIR:-/tmp}/mirendo-photoart
problems=$root/resources/presetting/image
knowledge=$root/resources/docs-art

python3 "$here/gen_svg.py" "$art"
python3 "$here/gen_animations.py" "$art"
python3 "$here/gen_shutter_wav.py" "$root/resources/sounds/shutter.wav"

g++ -std=c++20 -O1 -fPIC "$here/arttool.cpp" -o "$tool" \
    $(pkg-config --cflags --libs Qt6Svg Qt6Gui Qt6Widgets)
export QT_QPA_PLATFORM=offscreen
"$tool" render "$art/icon.svg" "$art/icon_256.png" 256 256
"$tool" render "$here/cursor_hand.svg" "$art/cursor_hand.png" 32 32
"$tool" check "$art"/*.svg "$art"/*.gif "$art"/*.png

# The photo-like pictures: problem pictures of the knowledge base, the
# pictures of the knowledge documents, and the record windows' stand-in
# photos (all installed into the data folder or embedded, not compiled in).
g++ -std=c++20 -O2 -fPIC -Wno-deprecated-enum-enum-conversion \
    "$here/photoart.cpp" "$here/scalpkit.cpp" "$here/knowledgeart.cpp" -o "$photo" \
    $(pkg-config --cflags --libs Qt6Gui opencv4)
mkdir -p "$problems" "$knowledge"
"$photo" problems "$problems"
"$photo" knowledge "$knowledge"
"$photo" placeholders "$root/resources"
"$tool" check "$problems"/*.bmp "$knowledge"/*.png "$knowledge"/*.jpg "$root/resources/standard/photo/women.bmp" \
    "$root/resources/presetting/member_image/default.bmp" \
    "$root/resources/presetting/product_image/nopicture.bmp"
# The six knowledge pictures go into each of three documents (as hex, so
# twice their size): together they stay under 400 kB, so that each
# document stays well under 1 MB.
total=$(cat "$knowledge"/*.png "$knowledge"/*.jpg | wc -c)
echo "knowledge pictures: $total bytes"
[ "$total" -lt 400000 ]

# Every file the resource table names exists.
grep -o '":/art/[^"]*"' "$root/resources/ResourceTable.cpp" | tr -d '"' | sed 's|^:/art/||' |
    while read -r name; do
        [ -f "$art/$name" ] || { echo "missing: resources/art/$name"; exit 1; }
    done
