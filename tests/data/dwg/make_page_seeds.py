"""Cuts compressed pages from the R2004-R2018 samples for the DwgLz77 fuzz target.

  python3 tests/data/dwg/make_page_seeds.py

Each seed is the size the page decompresses to (two bytes, little-endian) and the page's
compressed bytes: the header and class pages of each sample and its page map. Written to
fuzz/corpus/DwgLz77/.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "..", "fuzz", "corpus", "DwgLz77")


def mask():
    seed, out = 1, []
    for _ in range(0x6C):
        seed = (seed * 0x343FD + 0x269EC3) & 0xFFFFFFFF
        out.append((seed >> 16) & 0xFF)
    return bytes(out)


def seeds(data):
    header = bytes(a ^ b for a, b in zip(data[0x80:0x80 + 0x6C], mask()))
    page_map_at = struct.unpack_from("<Q", header, 0x54)[0] + 0x100
    section_map_id = struct.unpack_from("<I", header, 0x5C)[0]
    _, size, comp, _, _ = struct.unpack_from("<5I", data, page_map_at)
    yield "page_map", size, data[page_map_at + 20:page_map_at + 20 + comp]
    # Page addresses from the page map need the decompressor; the header and classes pages are
    # found instead by scanning for data page headers (masked with their own address).
    at = 0x100
    while at + 32 <= len(data):
        words = struct.unpack_from("<8I", data, at)
        w = [x ^ (0x4164536B ^ at) for x in words]
        if w[0] == 0x4163043B and w[1] in (1, 3) and w[2] + 32 <= len(data) - at:
            name = {1: "header", 3: "classes"}[w[1]]
            yield name, 0x7400, data[at + 32:at + 32 + w[2]]
        at += 0x20


def main():
    os.makedirs(OUT, exist_ok=True)
    for version in ("AC1018", "AC1024", "AC1027", "AC1032"):
        with open(os.path.join(HERE, "sample_%s.dwg" % version), "rb") as f:
            data = f.read()
        for name, size, page in seeds(data):
            with open(os.path.join(OUT, "%s_%s.bin" % (version, name)), "wb") as f:
                f.write(struct.pack("<H", size) + page)


if __name__ == "__main__":
    main()
