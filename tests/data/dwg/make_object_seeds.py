"""Cuts one object of each kind the table and entity readers parse from the R14 and R2000
samples, as seeds for the DwgObject fuzz target.

  python3 tests/data/dwg/make_object_seeds.py

A seed is two bytes (the release: 1 R14, 2 R2000; the parser: 0 entity, 1 control object,
2 layer, 3 line type, 4 text style, 5 block header, 6 application id, 7 extended data), then
the object from its size field to its check sum, found through the sample's object map.
Written to fuzz/corpus/DwgObject/.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "..", "fuzz", "corpus", "DwgObject")

ENTITY_TYPES = {0x0A: "vertex2d", 0x0B: "vertex3d", 0x0C: "vertex_mesh", 0x0D: "vertex_pface",
                0x0E: "pface_face", 0x0F: "polyline2d", 0x10: "polyline3d", 0x11: "arc",
                0x12: "circle", 0x13: "line", 0x1B: "point", 0x1C: "face3d", 0x1D: "polyline_pface",
                0x1E: "polyline_mesh", 0x1F: "solid", 0x20: "trace", 0x23: "ellipse", 0x24: "spline",
                0x28: "ray", 0x4D: "lwpolyline", 0x4E: "hatch"}
TABLE_TYPES = {0x30: ("block_control", 1), 0x32: ("layer_control", 1), 0x38: ("ltype_control", 1),
               0x33: ("layer", 2), 0x39: ("ltype", 3), 0x35: ("style", 4), 0x31: ("block_header", 5),
               0x43: ("appid", 6)}


class Bits:
    def __init__(self, data, pos):
        self.data, self.pos = data, pos * 8

    def bit(self):
        b = (self.data[self.pos // 8] >> (7 - self.pos % 8)) & 1
        self.pos += 1
        return b

    def bits(self, n):
        v = 0
        for _ in range(n):
            v = (v << 1) | self.bit()
        return v


def modular(data, at, signed):
    value, shift = 0, 0
    while True:
        b = data[at]
        at += 1
        if b & 0x80:
            value |= (b & 0x7F) << shift
            shift += 7
            continue
        if signed:
            value |= (b & 0x3F) << shift
            if b & 0x40:
                value = -value
        else:
            value |= (b & 0x7F) << shift
        return value, at


def object_offsets(data):
    count = int.from_bytes(data[0x15:0x19], "little")
    for i in range(count):
        rec = data[0x19 + 9 * i]
        if rec == 2:
            at = int.from_bytes(data[0x1A + 9 * i:0x1E + 9 * i], "little")
    offsets = []
    while True:
        size = (data[at] << 8) | data[at + 1]
        if size <= 2:
            break
        end, p = at + size, at + 2
        handle = offset = 0
        while p < end:
            dh, p = modular(data, p, False)
            do, p = modular(data, p, True)
            handle += dh
            offset += do
            offsets.append(offset)
        at = end + 2
    return offsets


def cut(data, offset):
    size = int.from_bytes(data[offset:offset + 2], "little")
    head = 2
    if size & 0x8000:
        size = (size & 0x7FFF) | (int.from_bytes(data[offset + 2:offset + 4], "little") << 15)
        head = 4
    obj = data[offset:offset + head + size + 2]
    code = Bits(data, offset + head)
    c = code.bits(2)
    kind = code.bits(16) if c == 0 else code.bits(8) if c == 1 else 0 if c == 2 else 256
    if c == 0:
        kind = ((kind & 0xFF) << 8) | (kind >> 8)
    return kind, obj


def main():
    os.makedirs(OUT, exist_ok=True)
    for release, name in ((1, "sample_AC1014.dwg"), (2, "sample_AC1015.dwg")):
        data = open(os.path.join(HERE, name), "rb").read()
        done = set()
        for offset in object_offsets(data):
            kind, obj = cut(data, offset)
            if kind in ENTITY_TYPES:
                label, parser = ENTITY_TYPES[kind], 0
            elif kind in TABLE_TYPES:
                label, parser = TABLE_TYPES[kind]
            else:
                continue
            if label in done or len(obj) > 4096:
                continue
            done.add(label)
            tag = "r14" if release == 1 else "r2000"
            with open(os.path.join(OUT, f"{tag}_{label}.bin"), "wb") as f:
                f.write(bytes([release, parser]) + obj)
            if label == "style":
                with open(os.path.join(OUT, f"{tag}_style_eed.bin"), "wb") as f:
                    f.write(bytes([release, 7]) + obj)


if __name__ == "__main__":
    main()
