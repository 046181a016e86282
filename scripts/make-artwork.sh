#!/usr/bin/env bash
# Draws the launcher's artwork with ImageMagick and writes it into resources/:
#   icon.png    32x32 RGBA window icon (also the desktop entry's icon)
#   icon.ico    the same picture as a Windows icon: one 32x32 32-bpp image
#   banner.jpg     610x161 banner of the home page
#   banner@2x.jpg  the same at twice the size, for screens of twice the
#                  density (Qt picks it by the window's device pixel ratio)
# The outputs are committed; run this only to change the artwork.
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out_dir=${1:-$repo_root/resources}

# The launcher's colours.
readonly ORANGE='#FF8000'
readonly GREY='#404040'
readonly DARK='#303030'
readonly FONT_BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
readonly FONT_BOOK=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

for tool in convert identify; do
    command -v "$tool" >/dev/null || {
        echo "make-artwork: $tool (ImageMagick) is missing" >&2
        exit 1
    }
done
[[ -r $FONT_BOLD && -r $FONT_BOOK ]] || {
    echo "make-artwork: the DejaVu fonts (fonts-dejavu-core) are missing" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Icon: a dark rounded tile with an orange rim and an orange "T"; the
# corners outside the tile stay transparent. Drawn at 8x and scaled down so
# that the edges are smoothly anti-aliased.
make_icon() {
    convert -size 256x256 xc:none \
        -fill "$DARK" -stroke "$ORANGE" -strokewidth 14 \
        -draw 'roundrectangle 10,10 245,245 44,44' \
        -stroke none -fill "$GREY" -draw 'roundrectangle 30,30 225,225 30,30' \
        -fill "$ORANGE" \
        -draw 'rectangle 58,62 198,98' \
        -draw 'rectangle 110,62 146,200' \
        -filter Lanczos -resize 32x32 \
        -define png:color-type=6 -define png:bit-depth=8 \
        -strip "PNG32:$out_dir/icon.png"
    # One 32x32 image at 32 bits per pixel, stored as a bitmap (not PNG).
    convert "$out_dir/icon.png" -define icon:auto-resize=32 -compress None \
        "$work/icon.ico"
    local size
    size=$(stat -c %s "$work/icon.ico")
    if [[ $size -ne 4286 ]]; then
        echo "make-artwork: icon.ico is $size bytes, expected 4286" >&2
        exit 1
    fi
    cp "$work/icon.ico" "$out_dir/icon.ico"
}

# Banner: white at both ends (it sits between two white rectangles), the
# server's name in dark grey and orange, an orange rule under it. Drawn at
# the given scale (1 or 2) into the given file.
make_banner() {
    local scale=$1 name=$2
    convert -size "$((610 * scale))x$((161 * scale))" xc:white \
        -fill "$ORANGE" -draw "rectangle $((165 * scale)),$((116 * scale)) $((445 * scale + scale - 1)),$((120 * scale + scale - 1))" \
        -font "$FONT_BOLD" -pointsize "$((58 * scale))" -fill "$DARK" \
        -gravity center -annotate "+0-$((28 * scale))" 'TOLVERN' \
        -font "$FONT_BOOK" -pointsize "$((26 * scale))" -fill "$ORANGE" \
        -annotate "+0+$((20 * scale))" 'S A N D B O X' \
        -font "$FONT_BOOK" -pointsize "$((13 * scale))" -fill "$GREY" \
        -annotate "+0+$((63 * scale))" 'Serveur communautaire' \
        -strip -sampling-factor 4:4:4 -quality 92 "$work/$name"
    cp "$work/$name" "$out_dir/$name"
}

make_icon
make_banner 1 banner.jpg
make_banner 2 banner@2x.jpg
identify "$out_dir/icon.png" "$out_dir/icon.ico" "$out_dir/banner.jpg" "$out_dir/banner@2x.jpg"
