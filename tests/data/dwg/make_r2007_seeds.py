"""Cuts seeds for the DwgR2007 fuzz target from sample_AC1021.dwg.

  python3 tests/data/dwg/make_r2007_seeds.py

Container seeds (first byte 0): a small R2007 file built from the sample's meta data and a few
of its data pages, copied as they are stored (Reed-Solomon coded and compressed), with a new
header page, page map and section map, all stored without compression (check sums and CRCs are
left zero: the fuzz target does not check them). Stream seeds (first byte 1, then the size to
fill): the sample's compressed header, page map, section map and a few data pages. Written to
fuzz/corpus/DwgR2007/. Also one object of each kind the DwgObject fuzz target parses, cut from
the sample's assembled objects section (release byte 7: R2007), to fuzz/corpus/DwgObject/.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "..", "fuzz", "corpus", "DwgR2007")
OBJECTS_OUT = os.path.join(HERE, "..", "..", "..", "fuzz", "corpus", "DwgObject")
OBJECT_RELEASE = 7  # R2007 in the DwgObject target's list of releases

PIECES = {1: [(1, 0)], 2: [(2, 0)], 3: [(3, 0)], 4: [(4, 0)], 5: [(1, 4), (4, 0)],
          6: [(1, 5), (4, 1), (1, 0)], 7: [(2, 5), (4, 1), (1, 0)], 8: [(8, 0)], 9: [(1, 8), (8, 0)],
          10: [(1, 9), (8, 1), (1, 0)], 11: [(2, 9), (8, 1), (1, 0)], 12: [(4, 8), (8, 0)],
          13: [(1, 12), (4, 8), (8, 0)], 14: [(1, 13), (4, 9), (8, 1), (1, 0)],
          15: [(2, 13), (4, 9), (8, 1), (1, 0)], 16: [(16, 0)], 17: [(8, 9), (1, 8), (8, 0)],
          18: [(1, 17), (16, 1), (1, 0)], 19: [(3, 16), (16, 0)], 20: [(4, 16), (16, 0)],
          21: [(1, 20), (4, 16), (16, 0)], 22: [(2, 20), (4, 16), (16, 0)], 23: [(3, 20), (4, 16), (16, 0)],
          24: [(8, 16), (16, 0)], 25: [(8, 17), (1, 16), (16, 0)], 26: [(1, 25), (8, 17), (1, 16), (16, 0)],
          27: [(2, 25), (8, 17), (1, 16), (16, 0)], 28: [(4, 24), (8, 16), (16, 0)],
          29: [(1, 28), (4, 24), (8, 16), (16, 0)], 30: [(2, 28), (4, 24), (8, 16), (16, 0)],
          31: [(1, 30), (4, 26), (8, 18), (16, 2), (2, 0)], 32: [(16, 16), (16, 0)]}


def block(src, at, n):
    if n in (2, 3):
        return bytes(reversed(src[at:at + n]))
    if n == 16:
        return src[at + 8:at + 16] + src[at:at + 8]
    return src[at:at + n]


def decompress(src, size):
    """The R2007 compression (docs/dwg/r2007-container.md)."""
    out = bytearray()
    pos = 1
    op = src[0]
    literals = 0
    if op & 0xF0 == 0x20:
        literals = src[3] & 7
        pos = 4

    def instruction(op, pos):
        hi = op >> 4
        if hi == 0:
            length = (op & 0xF) + 0x13
            dist = src[pos]
            op = src[pos + 1]
            return op, dist + ((op & 0x78) << 5) + 1, length + ((op >> 3) & 0x10), pos + 2
        if hi == 1:
            dist = src[pos]
            op2 = src[pos + 1]
            return op2, dist + ((op2 & 0xF8) << 5) + 1, (op & 0xF) + 3, pos + 2
        if hi == 2:
            dist = src[pos] | (src[pos + 1] << 8)
            length = op & 7
            if op & 8 == 0:
                op = src[pos + 2]
                return op, dist, length + (op & 0xF8), pos + 3
            length += src[pos + 2] << 3
            op = src[pos + 3]
            return op, dist + 1, length + ((op & 0xF8) << 8) + 0x100, pos + 4
        op2 = src[pos]
        return op2, (op & 0xF) + ((op2 & 0xF8) << 1) + 1, op >> 4, pos + 1

    while pos < len(src):
        if literals == 0:
            literals = op + 8
            if literals == 0x17:
                n = src[pos]
                pos += 1
                literals += n
                if n == 0xFF:
                    while True:
                        n = src[pos] | (src[pos + 1] << 8)
                        pos += 2
                        literals += n
                        if n != 0xFFFF:
                            break
        chunk = src[pos:pos + literals]
        pos += literals
        for at in range(0, literals - literals % 32, 32):
            out += block(chunk, at + 16, 16) + block(chunk, at, 16)
        tail = literals % 32
        if tail:
            base = literals - tail
            for n, at in PIECES[tail]:
                out += block(chunk, base + at, n)
        literals = 0
        if pos >= len(src):
            break
        op = src[pos]
        pos += 1
        op, dist, length, pos = instruction(op, pos)
        while True:
            for _ in range(length):
                out.append(out[-dist])
            literals = op & 7
            if literals or pos >= len(src):
                break
            op = src[pos]
            pos += 1
            if op >> 4 == 0:
                break
            if op >> 4 == 15:
                op &= 15
            op, dist, length, pos = instruction(op, pos)
    assert len(out) == size, (len(out), size)
    return bytes(out)


def data_bytes(raw, blocks, k, interleaved=True):
    if not interleaved:
        return raw[:blocks * k]
    return bytes(raw[blocks * i + j] for j in range(blocks) for i in range(k))


def interleave(data, blocks, k):
    data = data.ljust(blocks * k, b"\0")
    out = bytearray(blocks * 255)
    for j in range(blocks):
        for i in range(k):
            out[blocks * i + j] = data[j * k + i]
    return bytes(out)


def system_page(data):
    blocks = max(1, (((len(data) + 7) & ~7) + 238) // 239)
    return interleave(data, blocks, 239)


def read_sample(data):
    words = data_bytes(data[0x80:0x80 + 0x3D8], 3, 239)
    length = struct.unpack_from("<i", words, 24)[0]
    stored = words[32:32 + length]
    header = decompress(stored, 0x110)
    yield "stream_file_header", 0x110, stored
    f = struct.unpack("<34Q", header)
    pm_size_comp, pm_size, pm_corr, pm_off = f[10], f[11], f[3], f[7]
    sm_size_comp, sm_size, sm_corr, sm_id = f[22], f[25], f[27], f[24]

    def system(at, comp, size, repeats):
        blocks = ((((comp + 7) & ~7) * repeats) + 238) // 239
        stored = data_bytes(data[at:at + blocks * 255], blocks, 239)[:comp]
        return stored, decompress(stored, size) if comp < size else stored[:size]

    stored, page_map = system(0x480 + pm_off, pm_size_comp, pm_size, pm_corr)
    yield "stream_page_map", pm_size, stored
    pages, at = {}, 0x480
    for i in range(0, len(page_map), 16):
        size, pid = struct.unpack_from("<Qq", page_map, i)
        pages[pid] = (at, size)
        at += size
    stored, section_map = system(pages[sm_id][0], sm_size_comp, sm_size, sm_corr)
    yield "stream_section_map", sm_size, stored
    sections, i = [], 0
    while i < len(section_map):
        fields = struct.unpack_from("<8Q", section_map, i)
        i += 64
        name = section_map[i:i + fields[4]]
        i += fields[4]
        entries = []
        for _ in range(fields[7]):
            entries.append(struct.unpack_from("<7Q", section_map, i))
            i += 56
        sections.append((fields, name, entries))
    yield "sections", pages, sections


def r2007_sections(data):
    """{name: bytes} of every section of an R2007 file, assembled from its pages."""
    found = {}
    for name, pages, listed in read_sample(data):
        if name != "sections":
            continue
        for fields, raw_name, entries in listed:
            out = bytearray(fields[0])
            interleaved = fields[6] == 4
            for start, _, pid, size, comp, _, _ in entries:
                at, room = pages[pid]
                if interleaved:
                    blocks = (((comp + 7) & ~7) + 250) // 251
                    stored = data_bytes(data[at:at + blocks * 255], blocks, 251)[:comp]
                else:
                    stored = data[at:at + comp]
                out[start:start + size] = decompress(stored, size) if comp < size else stored[:size]
            found[raw_name.decode("utf-16-le").rstrip("\0")] = bytes(out)
    return found


def container(meta, pages, sections, data, wanted):
    # Data pages copied as stored; ids from 3 on, after the page map (1) and section map (2).
    kept, raw_pages, next_id = [], [], 3
    for fields, name, entries in sections:
        text = name.decode("utf-16-le").rstrip("\0")
        if text not in wanted:
            continue
        entries = entries[:1]
        new_entries = []
        for start, _, pid, size, comp, checksum, crc in entries:
            at, room = pages[pid]
            raw_pages.append((next_id, data[at:at + room]))
            new_entries.append((start, room, next_id, size, comp, checksum, crc))
            next_id += 1
        section_size = max(e[0] + e[3] for e in new_entries)
        fields = (section_size,) + fields[1:7] + (len(new_entries),)
        kept.append(struct.pack("<8Q", *fields) + name + b"".join(struct.pack("<7Q", *e) for e in new_entries))
    section_map = b"".join(kept)
    sm_page = system_page(section_map)
    # The page map lists itself first; its size depends on the number of entries only.
    count = 2 + len(raw_pages)
    pm_len = count * 16
    pm_page_size = len(system_page(bytes(pm_len)))
    entries = [(pm_page_size, 1), (len(sm_page), 2)] + [(len(raw), pid) for pid, raw in raw_pages]
    page_map = b"".join(struct.pack("<Qq", s, p) for s, p in entries)
    pm_page = system_page(page_map)
    header = [0] * 34
    header[0], header[3], header[7], header[8] = 0x70, 1, 0, 1
    header[10] = header[11] = len(page_map)
    header[12], header[13] = count, count
    header[20] = len(kept) + 1
    header[22] = header[25] = len(section_map)
    header[24], header[27] = 2, 1
    header[29] = 0x60100
    header_data = struct.pack("<34Q", *header)
    stored = bytes(24) + struct.pack("<ii", -len(header_data), 0) + header_data
    header_page = interleave(stored, 3, 239).ljust(0x400, b"\0")
    body = pm_page + sm_page + b"".join(raw for _, raw in raw_pages)
    return meta + header_page + body


def main():
    with open(os.path.join(HERE, "sample_AC1021.dwg"), "rb") as f:
        data = f.read()
    os.makedirs(OUT, exist_ok=True)
    pages = sections = None
    for name, size, stored in read_sample(data):
        if name == "sections":
            pages, sections = size, stored
            continue
        with open(os.path.join(OUT, name + ".bin"), "wb") as f:
            f.write(b"\x01" + struct.pack("<H", size) + stored)
    for fields, name, entries in sections:
        text = name.decode("utf-16-le").rstrip("\0")
        if text in ("AcDb:Header", "AcDb:Classes") and entries:
            start, _, pid, size, comp, _, _ = entries[0]
            at, _ = pages[pid]
            blocks = (((comp + 7) & ~7) + 250) // 251
            stored = data_bytes(data[at:at + blocks * 255], blocks, 251)[:comp]
            with open(os.path.join(OUT, "stream_" + text[5:].lower() + ".bin"), "wb") as f:
                f.write(b"\x01" + struct.pack("<H", size) + stored)
    for label, wanted in (("drawing_sections", ("AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AuxHeader",
                                                 "AcDb:Template")),
                          ("plain_sections", ("AcDb:SummaryInfo", "AcDb:AppInfo", "AcDb:RevHistory"))):
        with open(os.path.join(OUT, "container_" + label + ".bin"), "wb") as f:
            f.write(b"\x00" + container(data[:0x80], pages, sections, data, wanted))


def object_seeds(data):
    """One R2007 object of each kind the object target's parsers read (R2007 objects start as
    R2000 ones: size, type, bit size)."""
    from make_fuzz_seeds import object_bytes, object_type, read_map
    from make_object_seeds import ENTITY_TYPES, TABLE_TYPES
    named = r2007_sections(data)
    objects = named["AcDb:AcDbObjects"]
    done = set()
    os.makedirs(OBJECTS_OUT, exist_ok=True)
    for _, offset in read_map(named["AcDb:Handles"], 0):
        kind = object_type(objects, offset)
        if kind in ENTITY_TYPES:
            label, parser = ENTITY_TYPES[kind], 0
        elif kind in TABLE_TYPES:
            label, parser = TABLE_TYPES[kind]
        else:
            continue
        obj = object_bytes(objects, offset)
        if label in done or len(obj) > 4096:
            continue
        done.add(label)
        with open(os.path.join(OBJECTS_OUT, f"r2007_{label}.bin"), "wb") as f:
            f.write(bytes([OBJECT_RELEASE, parser]) + obj)
        if label == "style":
            with open(os.path.join(OBJECTS_OUT, "r2007_style_eed.bin"), "wb") as f:
                f.write(bytes([OBJECT_RELEASE, 7]) + obj)


if __name__ == "__main__":
    main()
    with open(os.path.join(HERE, "sample_AC1021.dwg"), "rb") as f:
        object_seeds(f.read())
