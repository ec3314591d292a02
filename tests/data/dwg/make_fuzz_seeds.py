"""Cuts small DWG files from the R14 and R2000 samples for the DwgR2000 fuzz target.

  python3 tests/data/dwg/make_fuzz_seeds.py

Each seed keeps the sample's file header fields, header variables and classes, and the first
objects of its object map (the table controls among them), with a new map, locators and check
sums, so that it frames completely. Written to fuzz/corpus/DwgR2000/.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "..", "fuzz", "corpus", "DwgR2000")


def crc_table():
    table = []
    for i in range(256):
        c = i
        for _ in range(8):
            c = (c >> 1) ^ 0xA001 if c & 1 else c >> 1
        table.append(c)
    return table


TABLE = crc_table()


def crc(data, seed=0xC0C1):
    for b in data:
        seed = (seed >> 8) ^ TABLE[(seed ^ b) & 0xFF]
    return seed


def modular(value, signed):
    out = bytearray()
    negative = signed and value < 0
    value = abs(value)
    last = 0x40 if signed else 0x80
    while value >= last:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    out.append(value | (0x40 if negative else 0))
    return bytes(out)


def read_map(data, seeker):
    entries = []
    at = seeker
    while True:
        size = struct.unpack_from(">H", data, at)[0]
        if size == 2:
            return entries
        pos, handle, offset = at + 2, 0, 0
        while pos < at + size:
            for signed in (False, True):
                value, shift = 0, 0
                while True:
                    b = data[pos]
                    pos += 1
                    if b & 0x80:
                        value |= (b & 0x7F) << shift
                        shift += 7
                        continue
                    if signed:
                        value |= (b & 0x3F) << shift
                        value = -value if b & 0x40 else value
                    else:
                        value |= (b & 0x7F) << shift
                    break
                if signed:
                    offset += value
                else:
                    handle += value
            entries.append((handle, offset))
        at += size + 2


def size_field(data, offset):
    """An object's size (a modular short) and where it ends."""
    size, pos, shift = 0, offset, 0
    while True:
        word = struct.unpack_from("<H", data, pos)[0]
        pos += 2
        size |= (word & 0x7FFF) << shift
        shift += 15
        if not word & 0x8000:
            return size, pos


def object_bytes(data, offset):
    size, pos = size_field(data, offset)
    return data[offset:pos + size + 2]


def object_type(data, offset):
    """The object's type (a bit short after its size field)."""
    pos = offset + 2
    if struct.unpack_from("<H", data, offset)[0] & 0x8000:
        pos += 2
    bits = int.from_bytes(data[pos:pos + 3], "big")
    code = bits >> 22
    if code == 0:
        raw = (bits >> 6) & 0xFFFF
        return ((raw & 0xFF) << 8) | (raw >> 8)
    return [None, (bits >> 14) & 0xFF, 0, 256][code]


def cut(name, count, keep_types=()):
    data = open(os.path.join(HERE, name), "rb").read()
    nloc = struct.unpack_from("<I", data, 0x15)[0]
    locators = {}
    for i in range(nloc):
        rec, seeker, size = struct.unpack_from("<BII", data, 0x19 + 9 * i)
        locators[rec] = (seeker, size)
    head_len = 0x19 + 3 * 9 + 2 + 16
    body = bytearray()
    header = data[locators[0][0]:locators[0][0] + locators[0][1]]
    classes = data[locators[1][0]:locators[1][0] + locators[1][1]]
    header_at = head_len
    classes_at = header_at + len(header)
    body += header + classes
    objects = []
    for index, (handle, offset) in enumerate(read_map(data, locators[2][0])):
        if index >= count and object_type(data, offset) not in keep_types:
            continue
        objects.append((handle, head_len + len(body)))
        body += object_bytes(data, offset)
    map_at = head_len + len(body)
    payload, last_h, last_o = bytearray(), 0, 0
    for handle, offset in objects:
        payload += modular(handle - last_h, False) + modular(offset - last_o, True)
        last_h, last_o = handle, offset
    section = struct.pack(">H", len(payload) + 2) + payload
    section += struct.pack(">H", crc(section))
    closing = struct.pack(">H", 2)
    closing += struct.pack(">H", crc(closing))
    object_map = section + closing
    body += object_map
    head = bytearray(data[:0x15]) + struct.pack("<I", 3)
    head[0x0D:0x11] = struct.pack("<I", 0)
    for rec, (seeker, size) in enumerate(
            [(header_at, len(header)), (classes_at, len(classes)), (map_at, len(object_map))]):
        head += struct.pack("<BII", rec, seeker, size)
    head += struct.pack("<H", crc(head))
    head += data[0x19 + 9 * nloc + 2:0x19 + 9 * nloc + 18]
    return bytes(head + body)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    # The table entries and block records of the whole drawing, with the first objects of the
    # map, so that the drawing's read reaches the first entities of model space.
    drawing = (0x04, 0x05, 0x31, 0x33, 0x35, 0x39, 0x43)
    for source, seed, count, keep in (("sample_AC1014.dwg", "r14_tables.dwg", 24, ()),
                                      ("sample_AC1015.dwg", "r2000_tables.dwg", 24, ()),
                                      ("sample_AC1015.dwg", "r2000_drawing.dwg", 230, drawing)):
        with open(os.path.join(OUT, seed), "wb") as f:
            f.write(cut(source, count, keep))
