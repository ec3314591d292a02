"""What ezdxf reads from a DXF file, in the form the reader tests dump their own reading.

  ezdxf_dump.py entities FILE   one record a model-space entity:
                                type, layer (hex of UTF-8), colour, a text (hex), numbers
  ezdxf_dump.py extents FILE    one record a model-space entity: type and its bounding box
  ezdxf_dump.py inserts FILE    one record a model-space block reference: the block's name and
                                how many of its virtual entities (every cell of an array) and
                                visible attributes are of kinds the import converts
  ezdxf_dump.py linetypes FILE  one record a line type: its name, its pattern's total length
                                and its lengths (dashes positive, gaps negative)
  ezdxf_dump.py glyphs FILE     one record a model-space TEXT: its text (hex) and the box of the
                                glyph outlines ezdxf draws it with
  ezdxf_dump.py texts FILE      one record a model-space TEXT: its text (hex), then its insertion
                                and alignment points (x y), height, rotation and alignment
"""

import sys

import ezdxf
from ezdxf import bbox


def hexed(text):
    return text.encode("utf-8", "surrogateescape").hex()


def xyz(v):
    return [v[0], v[1], v[2] if len(v) > 2 else 0.0]


def numbers(e):
    kind = e.dxftype()
    d = e.dxf
    if kind == "LINE":
        return "", xyz(d.start) + xyz(d.end)
    if kind == "CIRCLE":
        return "", xyz(d.center) + [d.radius]
    if kind == "ARC":
        return "", xyz(d.center) + [d.radius, d.start_angle, d.end_angle]
    if kind == "POINT":
        return "", xyz(d.location)
    if kind == "TEXT":
        return d.text, xyz(d.insert) + [d.height, d.rotation]
    if kind == "POLYLINE":
        out = [d.flags]
        for v in e.vertices:
            out += xyz(v.dxf.location) + [v.dxf.bulge]
        return "", out
    if kind in ("SOLID", "3DFACE", "TRACE"):
        out = []
        for i in range(4):
            out += xyz(d.get("vtx%d" % i))
        return "", out
    if kind == "INSERT":
        return d.name, xyz(d.insert) + [d.xscale, d.yscale, d.zscale, d.rotation, d.column_count,
                                        d.row_count, d.column_spacing, d.row_spacing, len(e.attribs)]
    if kind == "ELLIPSE":
        return "", xyz(d.center) + xyz(d.major_axis) + [d.ratio, d.start_param, d.end_param]
    if kind == "LWPOLYLINE":
        out = [1 if e.closed else 0]
        for x, y, s, w, b in e.get_points("xyseb"):
            out += [x, y, s, w, b]
        return "", out
    return "", []


def dump_entities(path):
    doc = ezdxf.readfile(path)
    for e in doc.modelspace():
        text, nums = numbers(e)
        print("%s\t%s\t%d\t%s\t%s" % (e.dxftype(), hexed(e.dxf.layer), e.dxf.color, hexed(text),
                                      " ".join(repr(float(n)) for n in nums)))


def dump_extents(path):
    doc = ezdxf.readfile(path)
    for e in doc.modelspace():
        box = bbox.extents([e])
        print("%s\t%s" % (e.dxftype(), " ".join(repr(float(n)) for n in list(box.extmin) + list(box.extmax))))


CONVERTED = {"LINE", "POINT", "CIRCLE", "ARC", "ELLIPSE", "SPLINE", "LWPOLYLINE", "POLYLINE", "INSERT",
             "TEXT", "MTEXT", "DIMENSION", "LEADER", "TRACE", "SOLID", "3DFACE"}


def converted(e):
    if e.dxftype() == "DIMENSION":
        return e.dimtype & 7 != 6
    return e.dxftype() in CONVERTED


def dump_inserts(path):
    doc = ezdxf.readfile(path)
    for e in doc.modelspace().query("INSERT"):
        cells = list(e.multi_insert()) if e.mcount > 1 else [e]
        count = sum(1 for cell in cells for v in cell.virtual_entities() if converted(v))
        count += sum(len(cells) for a in e.attribs if not a.dxf.flags & 1)
        print("%s\t%d" % (e.dxf.name, count))


def dump_linetypes(path):
    doc = ezdxf.readfile(path)
    for ltype in doc.linetypes:
        tags = ltype.pattern_tags.tags if ltype.pattern_tags is not None else []
        total = [float(t.value) for t in tags if t.code == 40]
        lengths = [float(t.value) for t in tags if t.code == 49]
        print("%s\t%s\t%s" % (ltype.dxf.name, repr(total[0] if total else 0.0),
                               " ".join(repr(n) for n in lengths)))


def dump_glyphs(path):
    from ezdxf import path as paths
    from ezdxf.addons import text2path
    doc = ezdxf.readfile(path)
    for e in doc.modelspace().query("TEXT"):
        box = paths.bbox(text2path.make_paths_from_entity(e))
        print("%s\t%s" % (hexed(e.dxf.text), " ".join(repr(float(n)) for n in list(box.extmin) + list(box.extmax))))


def dump_texts(path):
    doc = ezdxf.readfile(path)
    for e in doc.modelspace().query("TEXT"):
        d = e.dxf
        nums = [d.insert[0], d.insert[1], d.align_point[0], d.align_point[1], d.height, d.rotation, d.halign]
        print("%s\t%s" % (hexed(d.text), " ".join(repr(float(n)) for n in nums)))


if __name__ == "__main__":
    {"entities": dump_entities, "extents": dump_extents, "inserts": dump_inserts,
     "linetypes": dump_linetypes, "glyphs": dump_glyphs, "texts": dump_texts}[sys.argv[1]](sys.argv[2])
