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


def decompress(src, size):
    """One page of the container's compression (docs/dwg/r2004-container.md)."""
    out = bytearray()
    pos = 0

    def byte():
        nonlocal pos
        pos += 1
        return src[pos - 1]

    def zero_run(total):
        while True:
            b = byte()
            if b:
                return total + b
            total += 0xFF

    def literal_length():
        nonlocal pos
        b = src[pos]
        if b & 0xF0:
            return 0
        pos += 1
        return b + 3 if b else zero_run(0x0F) + 3

    def long_length():
        b = byte()
        return b if b else zero_run(0xFF)

    def two_byte():
        first, second = byte(), byte()
        return (first >> 2) | (second << 6), first & 3

    def literals(n):
        nonlocal pos
        out.extend(src[pos:pos + n])
        pos += n

    literals(literal_length())
    while True:
        op = byte()
        if op == 0x11:
            break
        if op >= 0x40:
            length, op2 = (op >> 4) - 1, byte()
            distance, lit = (op2 << 2) | ((op & 0x0C) >> 2), op & 3
        elif op >= 0x21:
            length = op - 0x1E
            distance, lit = two_byte()
        elif op == 0x20:
            length = long_length() + 0x21
            distance, lit = two_byte()
        elif op >= 0x12:
            length = (op & 0x0F) + 2
            distance, lit = two_byte()
            distance += 0x3FFF
        else:
            length = long_length() + 9
            distance, lit = two_byte()
            distance += 0x3FFF
        start = len(out) - distance - 1
        for i in range(length):
            out.append(out[start + i])
        literals(lit if lit else literal_length())
    assert len(out) == size
    return bytes(out)


def sections(data):
    """The named sections of an R2004 and later file, assembled from their pages."""
    header = bytes(a ^ b for a, b in zip(data[0x80:0x80 + 0x6C], mask()))
    page_map_at = struct.unpack_from("<Q", header, 0x54)[0] + 0x100
    section_map_id = struct.unpack_from("<I", header, 0x5C)[0]

    def system_page(at):
        _, size, comp, _, _ = struct.unpack_from("<5I", data, at)
        return decompress(data[at + 20:at + 20 + comp], size)

    page_map = system_page(page_map_at)
    pages, address, i = {}, 0x100, 0
    while i < len(page_map):
        number, size = struct.unpack_from("<iI", page_map, i)
        i += 8 + (16 if number < 0 else 0)
        pages[number] = address
        address += size
    section_map = system_page(pages[section_map_id])
    out, i = {}, 20
    for _ in range(struct.unpack_from("<I", section_map, 0)[0]):
        size, count, page_size, _, compressed = struct.unpack_from("<QIIII", section_map, i)
        name = section_map[i + 32:i + 96].split(b"\0")[0].decode()
        i += 96
        buf = bytearray(size)
        for _ in range(count):
            number, data_size, start = struct.unpack_from("<IIQ", section_map, i)
            i += 16
            at = pages[number] + 32
            raw = data[at:at + data_size]
            page = decompress(raw, page_size) if compressed == 2 else raw
            keep = min(len(page), size - start)
            buf[start:start + keep] = page[:keep]
        out[name] = bytes(buf)
    return out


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
