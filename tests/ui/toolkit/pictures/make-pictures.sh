#!/usr/bin/env bash
# Makes the small pictures the window tests load as resources (TestPictures.rc).
# Run from this folder; the outputs are committed.
set -euo pipefail
convert -size 12x8 xc:'#FF0000' red-12x8.gif
convert -size 20x10 xc:'#0000FF' -quality 95 blue-20x10.jpg
printf 'not a picture at all\n' > not-a-picture.bin
