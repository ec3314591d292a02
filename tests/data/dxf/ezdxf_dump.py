"""What ezdxf reads from a DXF file, in the form the reader tests dump their own reading.

  ezdxf_dump.py entities FILE   one record a model-space entity:
                                type, layer (hex of UTF-8), colour, a text (hex), numbers
  ezdxf_dump.py extents FILE    one record a model-space entity: type and its bounding box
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


if __name__ == "__main__":
    {"entities": dump_entities, "extents": dump_extents}[sys.argv[1]](sys.argv[2])
