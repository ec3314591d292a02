"""Reports what two DXF readers that are not ours make of a file, for the tests.

  dxf_outside_readers.py ezdxf FILE.dxf   audit the file with ezdxf and list what it read
  dxf_outside_readers.py pdf FILE.pdf     count the painting operators of a PDF's pages

Output: one record a line, fields separated by tabs; texts as hex of their UTF-8 bytes.
"""

import re
import sys
import zlib


def hexed(text):
    return text.encode("utf-8", "surrogateescape").hex()


def report_ezdxf(path):
    import ezdxf
    from ezdxf import recover

    doc, auditor = recover.readfile(path)
    # recover fixes what it can; a plain read must also succeed
    ezdxf.readfile(path)
    print("codepage\t%s" % hexed(doc.encoding))
    print("errors\t%d" % len(auditor.errors))
    for error in auditor.errors:
        print("error\t%s" % hexed(str(error.message)))
    print("fixes\t%d" % len(auditor.fixes))
    for layer in doc.layers:
        print("layer\t%s" % hexed(layer.dxf.name))
    counts = {}
    for entity in doc.modelspace():
        kind = entity.dxftype()
        counts[kind] = counts.get(kind, 0) + 1
        if kind == "LINE":
            s, e = entity.dxf.start, entity.dxf.end
            print("line\t%s\t%r\t%r\t%r\t%r" % (hexed(entity.dxf.layer), s.x, s.y, e.x, e.y))
        elif kind == "TEXT":
            print("text\t%s" % hexed(entity.dxf.text))
        elif kind == "POLYLINE":
            counts["VERTEX"] = counts.get("VERTEX", 0) + len(entity.vertices)
        print("entity-layer\t%s" % hexed(entity.dxf.layer))
    for kind, count in sorted(counts.items()):
        print("count\t%s\t%d" % (kind, count))


# Operators that paint: strokes, fills, text and images.
PAINTING = {b"S", b"s", b"f", b"F", b"f*", b"B", b"B*", b"b", b"b*", b"Tj", b"TJ", b"'", b'"', b"Do", b"sh"}


def report_pdf(path):
    data = open(path, "rb").read()
    painted = 0
    streams = 0
    for match in re.finditer(rb"stream\r?\n(.*?)\r?\nendstream", data, re.S):
        body = match.group(1)
        try:
            body = zlib.decompress(body)
        except zlib.error:
            pass
        streams += 1
        painted += sum(1 for token in re.split(rb"[\s\[\]()<>/]+", body) if token in PAINTING)
    print("streams\t%d" % streams)
    print("painted\t%d" % painted)


if __name__ == "__main__":
    {"ezdxf": report_ezdxf, "pdf": report_pdf}[sys.argv[1]](sys.argv[2])
