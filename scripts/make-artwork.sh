#!/usr/bin/env bash
# Draws the launcher's artwork and writes it into resources/:
#   icons/SIZE.png  the icon at 16, 24, 32, 48, 64, 128 and 256 pixels, RGBA;
#                   each size is drawn on its own pixel grid, the small ones
#                   simplified, so none is a blurred copy of another
#   icons/icon.svg  the scalable icon (the 256-pixel drawing)
#   icon.ico        the 32-pixel icon as a Windows icon: one 32x32 32-bpp image
#   banner.jpg      610x161 banner of the home page
#   banner@2x.jpg   the same at twice the size, for screens of twice the
#                   density (Qt picks it by the window's device pixel ratio)
# The icons are rendered from SVG with rsvg-convert, the rest with
# ImageMagick. The outputs are committed; run this only to change the artwork.
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out_dir=${1:-$repo_root/resources}

# The launcher's colours.
readonly ORANGE='#FF8000'
readonly GREY='#404040'
readonly DARK='#303030'
readonly FONT_BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
readonly FONT_BOOK=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

for tool in convert identify rsvg-convert; do
    command -v "$tool" >/dev/null || {
        echo "make-artwork: $tool is missing (Debian packages imagemagick, librsvg2-bin)" >&2
        exit 1
    }
done
[[ -r $FONT_BOLD && -r $FONT_BOOK ]] || {
    echo "make-artwork: the DejaVu fonts (fonts-dejavu-core) are missing" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Icon: a rounded tile with an orange rim, a dark ring, a grey face and an
# orange "T"; the corners outside the tile stay transparent. Each size has
# its own geometry in whole pixels, so every edge falls on the pixel grid.
# Below 32 pixels the grey face is left out: a one-pixel ring of it would
# only muddy the "T".
#   size margin rim radius face-inset face-radius
#   bar-left bar-top bar-height stem-width stem-bottom
readonly ICON_GEOMETRY=(
    '16   0  1  4  0  0    4   4  2  2  12'
    '24   0  1  5  0  0    5   6  3  4  18'
    '32   0  2  6  2  4    7   8  4  4  25'
    '48   1  3  9  2  5   11  12  7  6  38'
    '64   1  4 13  3  7   14  15  9 10  50'
    '128  2  7 25  6 14   29  31 18 18 100'
    '256  4 14 50 12 28   58  62 36 36 200'
)

# icon_svg SIZE MARGIN RIM RADIUS FACE_INSET FACE_RADIUS BAR_LEFT BAR_TOP
#          BAR_HEIGHT STEM_WIDTH STEM_BOTTOM: prints the icon drawn for SIZE.
icon_svg() {
    local size=$1 margin=$2 rim=$3 radius=$4 face_inset=$5 face_radius=$6
    local bar_left=$7 bar_top=$8 bar_height=$9 stem_width=${10} stem_bottom=${11}
    local ring=$((margin + rim)) face=$((margin + rim + face_inset))
    local bar_right=$((size - bar_left)) bar_bottom=$((bar_top + bar_height))
    local stem_left=$(((size - stem_width) / 2))
    local stem_right=$((stem_left + stem_width))
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' \
        "$size" "$size" "$size" "$size"
    printf '  <rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s"/>\n' \
        "$margin" "$margin" $((size - 2 * margin)) $((size - 2 * margin)) "$radius" "$ORANGE"
    printf '  <rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s"/>\n' \
        "$ring" "$ring" $((size - 2 * ring)) $((size - 2 * ring)) $((radius - rim)) "$DARK"
    if ((face_inset > 0)); then
        printf '  <rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s"/>\n' \
            "$face" "$face" $((size - 2 * face)) $((size - 2 * face)) "$face_radius" "$GREY"
    fi
    printf '  <path d="M%d %dH%dV%dH%dV%dH%dV%dH%dZ" fill="%s"/>\n' \
        "$bar_left" "$bar_top" "$bar_right" "$bar_bottom" "$stem_right" "$stem_bottom" \
        "$stem_left" "$bar_bottom" "$bar_left" "$ORANGE"
    printf '</svg>\n'
}

make_icons() {
    mkdir -p "$out_dir/icons"
    local row size
    for row in "${ICON_GEOMETRY[@]}"; do
        # shellcheck disable=SC2086 # the row is split into its numbers
        set -- $row
        size=$1
        icon_svg "$@" >"$work/$size.svg"
        # Rendered at the size it was drawn for: no scaling.
        rsvg-convert --width "$size" --height "$size" "$work/$size.svg" |
            convert png:- -define png:color-type=6 -define png:bit-depth=8 \
                -strip "PNG32:$out_dir/icons/$size.png"
    done
    cp "$work/256.svg" "$out_dir/icons/icon.svg"

    # One 32x32 image at 32 bits per pixel, stored as a bitmap (not PNG).
    convert "$out_dir/icons/32.png" -define icon:auto-resize=32 -compress None \
        "$work/icon.ico"
    local bytes
    bytes=$(stat -c %s "$work/icon.ico")
    if [[ $bytes -ne 4286 ]]; then
        echo "make-artwork: icon.ico is $bytes bytes, expected 4286" >&2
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

make_icons
make_banner 1 banner.jpg
make_banner 2 banner@2x.jpg
identify "$out_dir"/icons/*.png "$out_dir/icon.ico" "$out_dir/banner.jpg" "$out_dir/banner@2x.jpg"
