"""Cuts one object of each kind the table and entity readers parse from the R14 and R2000
samples, as seeds for the DwgObject fuzz target.

  python3 tests/data/dwg/make_object_seeds.py

A seed is two bytes (the release: 1 R14, 2 R2000, 3 R2004, 4 R2010, 5 R2013, 6 R2018; the
parser: 0 entity, 1 control object, 2 layer, 3 line type, 4 text style, 5 block header,
6 application id, 7 extended data, 8 dictionary, 9 layout, 10 header variables), then the object
from its size field to its check sum, found through the sample's object map (for R2004 and
later, in the sections assembled from the sample's pages); for the header variables of R2010
and later, the header section's data from its size in bits on.
Written to fuzz/corpus/DwgObject/.
"""
import os
import struct

from make_fuzz_seeds import object_bytes, object_type, read_map, size_field
from make_page_seeds import sections

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "..", "fuzz", "corpus", "DwgObject")

ENTITY_TYPES = {0x0A: "vertex2d", 0x0B: "vertex3d", 0x0C: "vertex_mesh", 0x0D: "vertex_pface",
                0x0E: "pface_face", 0x0F: "polyline2d", 0x10: "polyline3d", 0x11: "arc",
                0x12: "circle", 0x13: "line", 0x1B: "point", 0x1C: "face3d", 0x1D: "polyline_pface",
                0x1E: "polyline_mesh", 0x1F: "solid", 0x20: "trace", 0x23: "ellipse", 0x24: "spline",
                0x28: "ray", 0x4D: "lwpolyline", 0x4E: "hatch", 0x01: "text", 0x02: "attrib",
                0x03: "attdef", 0x07: "insert", 0x08: "minsert", 0x14: "dim_ordinate",
                0x15: "dim_linear", 0x16: "dim_aligned", 0x17: "dim_angular3pt",
                0x18: "dim_angular2ln", 0x19: "dim_radius", 0x1A: "dim_diameter", 0x2C: "mtext",
                0x2D: "leader", 0x2E: "tolerance"}
TABLE_TYPES = {0x30: ("block_control", 1), 0x32: ("layer_control", 1), 0x38: ("ltype_control", 1),
               0x33: ("layer", 2), 0x39: ("ltype", 3), 0x35: ("style", 4), 0x31: ("block_header", 5),
               0x43: ("appid", 6), 0x2A: ("dictionary", 8)}
# Class-numbered objects of the R2000 sample, by the numbers its class list gives them
# (500 ACDBDICTIONARYWDFLT, 502 LAYOUT).
CLASS_TYPES = {500: ("dictionary_with_default", 8), 502: ("layout", 9)}


def objects(data):
    """(type, bytes) of each object of the sample's map, in map order."""
    count = struct.unpack_from("<I", data, 0x15)[0]
    for i in range(count):
        rec, seeker, _ = struct.unpack_from("<BII", data, 0x19 + 9 * i)
        if rec == 2:
            for _, offset in read_map(data, seeker):
                yield object_type(data, offset), object_bytes(data, offset)


def r2010_object(data, offset):
    """(type, bytes) of an R2010 object: size, handle stream size (counted out of the size),
    then the type as two bits and one or two bytes."""
    size, pos = size_field(data, offset)
    while data[pos] & 0x80:
        pos += 1
    pos += 1
    bits = int.from_bytes(data[pos:pos + 3], "big")
    code = bits >> 22
    if code == 0:
        kind = (bits >> 14) & 0xFF
    elif code == 1:
        kind = ((bits >> 14) & 0xFF) + 0x1F0
    else:
        raw = (bits >> 6) & 0xFFFF
        kind = ((raw & 0xFF) << 8) | (raw >> 8)
    return kind, data[offset:pos + size + 2]


def paged_objects(data, release, handles=None):
    """(type, bytes) of each object of an R2004 or later sample, through its assembled sections
    (only those of the handles given, when given)."""
    named = sections(data)
    objects_section = named["AcDb:AcDbObjects"]
    for handle, offset in read_map(named["AcDb:Handles"], 0):
        if handles is not None and handle not in handles:
            continue
        if release >= 4:
            yield r2010_object(objects_section, offset)
        else:
            yield object_type(objects_section, offset), object_bytes(objects_section, offset)


def header_data(data):
    """The header section's data of an R2010 or later sample (two sizes after the sentinel, the
    second of them present in these samples), from its size in bits on."""
    header = sections(data)["AcDb:Header"]
    size = struct.unpack_from("<I", header, 16)[0]
    return header[24:24 + size]


def main():
    os.makedirs(OUT, exist_ok=True)
    tags = {1: "r14", 2: "r2000", 3: "r2004", 4: "r2010", 5: "r2013", 6: "r2018"}
    for release, name in ((1, "sample_AC1014.dwg"), (2, "sample_AC1015.dwg"), (3, "sample_AC1018.dwg"),
                          (4, "sample_AC1024.dwg"), (5, "sample_AC1027.dwg"), (6, "sample_AC1032.dwg")):
        data = open(os.path.join(HERE, name), "rb").read()
        done = set()
        for kind, obj in (paged_objects(data, release) if release >= 3 else objects(data)):
            if kind in ENTITY_TYPES:
                label, parser = ENTITY_TYPES[kind], 0
            elif kind in TABLE_TYPES:
                label, parser = TABLE_TYPES[kind]
            elif release == 2 and kind in CLASS_TYPES:
                label, parser = CLASS_TYPES[kind]
            else:
                continue
            if label in done or len(obj) > 4096:
                continue
            done.add(label)
            tag = tags[release]
            with open(os.path.join(OUT, f"{tag}_{label}.bin"), "wb") as f:
                f.write(bytes([release, parser]) + obj)
            if label == "style":
                with open(os.path.join(OUT, f"{tag}_style_eed.bin"), "wb") as f:
                    f.write(bytes([release, 7]) + obj)
        if release >= 4:
            with open(os.path.join(OUT, f"{tags[release]}_header.bin"), "wb") as f:
                f.write(bytes([release, 10]) + header_data(data))
        if release == 6:
            # The sample's multi-line attribute definition and attribute.
            for (_, obj), label in zip(paged_objects(data, release, {0x796, 0x79D}), ("attdef", "attrib")):
                with open(os.path.join(OUT, f"r2018_{label}_multi_line.bin"), "wb") as f:
                    f.write(bytes([release, 0]) + obj)


if __name__ == "__main__":
    main()
