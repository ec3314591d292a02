#!/usr/bin/env bash
# Rebuilds the TIFF fixtures of the reader's tests: sources written by raw2tiff from raw bytes,
# twins converted by tiffcp, and the one-bit Modified Huffman pair written through libtiff's
# own encoder (tiffcp cannot write that compression). Needs libtiff-tools and libtiff-dev
# (scripts/deps installs both) and a C compiler. Run from anywhere; writes beside itself.
#
# raw2tiff runs with -M so that bytes keep their natural bit order (FillOrder 1): the reader
# does not reverse bits. Files the reader must refuse are named refused-*.tif; every other .tif here must decode to
# the pixels libtiff gives.
set -euo pipefail
cd "$(dirname "$0")"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

raw() { # raw NAME PYTHON-EXPRESSION-GIVING-BYTES
    python3 -c "import sys; sys.stdout.buffer.write(bytes($2))" >"$WORK/$1.raw"
}

# 3 x 2 greys: 0 128 255 / 255 128 0
raw grey3x2 '[0, 128, 255, 255, 128, 0]'
raw2tiff -M -c none -w 3 -l 2 -p minisblack "$WORK/grey3x2.raw" grey8-3x2.tif
raw2tiff -M -c none -w 3 -l 2 -p miniswhite "$WORK/grey3x2.raw" white8-3x2.tif
tiffcp -B grey8-3x2.tif grey8-3x2-mm.tif

# 5 x 3 RGB, every sample different
raw rgb5x3 '[(i * 17 + 3) % 256 for i in range(45)]'
raw2tiff -M -c none -w 5 -l 3 -b 3 -p rgb "$WORK/rgb5x3.raw" rgb24-5x3.tif

# A 61 x 47 RGB gradient with noise, uncompressed, and its LZW twin with differencing.
raw rgb61x47 '[((x * 4 + y * (c + 1) * 3) + ((x * 7919 + y * 104729 + c * 31) % 13)) % 256 for y in range(47) for x in range(61) for c in range(3)]'
raw2tiff -M -c none -w 61 -l 47 -b 3 -p rgb -r 8 "$WORK/rgb61x47.raw" rgb24-61x47.tif
tiffcp -c lzw:2 rgb24-61x47.tif rgb24-61x47-lzw2.tif
tiffcp -c lzw:2 -B rgb24-61x47.tif rgb24-61x47-lzw2-mm.tif

# A 200 x 120 grey image noisy enough to fill the LZW table within a strip (Clear mid-strip),
# in one strip, and in strips of 7 rows (the last one short).
raw grey200x120 '[((x * x + y * 13) ^ (x * 2654435761 >> 7) ^ (y * 40503)) % 256 for y in range(120) for x in range(200)]'
raw2tiff -M -c none -w 200 -l 120 -p minisblack "$WORK/grey200x120.raw" grey8-200x120.tif
tiffcp -c lzw -r 120 grey8-200x120.tif grey8-200x120-lzw.tif
tiffcp -c lzw -r 7 grey8-200x120.tif grey8-200x120-lzw-r7.tif
tiffcp -c packbits -r 7 grey8-200x120.tif grey8-200x120-packbits-r7.tif

# 10 rows of PackBits in strips of 4 rows: the third strip holds 2 rows.
raw grey13x10 '[0 if (x // 4 + y) % 3 == 0 else (x * 19 + y * 7) % 256 for y in range(10) for x in range(13)]'
raw2tiff -M -c none -w 13 -l 10 -p minisblack "$WORK/grey13x10.raw" grey8-13x10.tif
tiffcp -c packbits -r 4 grey8-13x10.tif grey8-13x10-packbits-r4.tif
tiffcp -c lzw -r 4 grey8-13x10.tif grey8-13x10-lzw-r4.tif

# Two images: the first is the one read.
tiffcp grey8-3x2.tif rgb24-5x3.tif two-images.tif

# One bit per pixel, Modified Huffman and uncompressed; wide enough for the extended make-up codes.
cc -O1 -o "$WORK/make-fax" make-fax.c -ltiff
"$WORK/make-fax" 2700 40 fax-2700x40.tif bilevel-2700x40.tif

# Refused: 16-bit samples, and a fax compression the reader does not decode.
raw grey16 '[i % 256 for i in range(3 * 2 * 2)]'
raw2tiff -M -c none -w 3 -l 2 -d short -p minisblack "$WORK/grey16.raw" refused-grey16.tif
tiffcp -c g3 bilevel-2700x40.tif refused-g3.tif
