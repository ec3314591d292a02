#!/usr/bin/env bash
# The layer check passes on a tree whose includes point down and fails, naming the file, the
# line and both ranks, once one include points up or a core file includes wx.
set -euo pipefail
ROOT=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cp "$ROOT/LAYERS.md" "$tmp/"
mkdir -p "$tmp/geometry" "$tmp/shapes"
cp "$ROOT/geometry/Fixed.h" "$tmp/geometry/"
printf '#pragma once\n#include "geometry/Fixed.h"\n' > "$tmp/shapes/Low.h"

python3 "$ROOT/scripts/check-layers" "$tmp" > "$tmp/out" || { cat "$tmp/out"; echo "FAIL: clean tree refused"; exit 1; }

printf '#pragma once\n\n#include "shapes/Low.h"\n' >> "$tmp/geometry/Fixed.h"
printf '#include <wx/string.h>\n' >> "$tmp/shapes/Low.h"
if python3 "$ROOT/scripts/check-layers" "$tmp" > "$tmp/out"; then
    cat "$tmp/out"; echo "FAIL: upward include accepted"; exit 1
fi
cat "$tmp/out"
line=$(grep -c '' "$tmp/geometry/Fixed.h")
grep -q "^geometry/Fixed.h:$line: includes shapes/Low.h: geometry (rank 4) -> shapes (rank 7) points up$" "$tmp/out" \
    || { echo "FAIL: upward include not named"; exit 1; }
grep -q "^shapes/Low.h:3: <wx/string.h> in shapes (rank 7)" "$tmp/out" \
    || { echo "FAIL: wx include not named"; exit 1; }

mkdir -p "$tmp/unlisted"
printf 'int x;\n' > "$tmp/unlisted/X.cpp"
python3 "$ROOT/scripts/check-layers" "$tmp" > "$tmp/out" || true
grep -q "^unlisted/: folder not in the layer map" "$tmp/out" || { echo "FAIL: unlisted folder not named"; exit 1; }
echo "PASS"
