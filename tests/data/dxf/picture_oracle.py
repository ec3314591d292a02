"""DXF files for comparing the import's pictures with LibreCAD's (DxfImportPictureTest).

  picture_oracle.py fixtures DIR
      writes the small drawings, one per entity kind and variant, into DIR as NAME.dxf
  picture_oracle.py prepare SRC DST X0 Y0 X1 Y1
      writes LibreCAD's copy of SRC to DST: without the kinds the import leaves out (it warns
      about them instead), every line weight the thinnest (line weights are the import's own
      choice), tilted entities replaced by their outlines in world coordinates (LibreCAD does not
      place them), texts seen from below (normal (0, 0, -1)) replaced by the readable texts of
      the same place (LibreCAD draws them as if seen from above), and a frame from (X0, Y0) to (X1, Y1) in the frame colour below, by which the
      test finds the drawing on LibreCAD's page
"""

import math
import sys

import ezdxf
from ezdxf import path as ezpath

FRAME_RGB = (0, 200, 100)

# Entities the import leaves out, with or without a warning.
LEFT_OUT = {
    "HATCH", "REGION", "3DSOLID", "BODY", "MESH", "WIPEOUT", "IMAGE", "XLINE", "RAY", "TOLERANCE",
    "MLINE", "OLEFRAME", "OLE2FRAME", "MULTILEADER", "MLEADER", "SHAPE", "PDFUNDERLAY",
    "DWFUNDERLAY", "DGNUNDERLAY", "HELIX", "SURFACE", "PLANESURFACE", "EXTRUDEDSURFACE",
    "LOFTEDSURFACE", "REVOLVEDSURFACE", "SWEPTSURFACE", "LIGHT", "SUN", "VIEWPORT",
}


def new_drawing():
    doc = ezdxf.new("R2010", setup=True)
    doc.units = 4  # millimetres: LibreCAD sizes its page by the drawing's units
    doc.header["$MEASUREMENT"] = 1
    return doc


def is_left_out(e):
    kind = e.dxftype()
    if kind in LEFT_OUT:
        return True
    if kind == "POLYLINE":
        # Meshes, and the fitted kinds the import warns about.
        return e.is_poly_face_mesh or e.is_polygon_mesh or (not e.is_3d_polyline and e.dxf.flags & 2) or (
            e.dxf.flags & 4 and e.dxf.get("smooth_type", 0) == 5)
    return False


def is_tilted(e):
    if not e.dxf.is_supported("extrusion"):
        return False
    x, y, z = e.dxf.get("extrusion", (0, 0, 1))
    return abs(x) + abs(y) > 1e-10


def outline_in_world(layout, e):
    """The entity's outline on the XY plane as a polyline of many points."""
    try:
        p = ezpath.make_path(e)
    except (TypeError, ValueError):
        return
    points = [(v.x, v.y) for v in p.flattening(0.001)]
    if len(points) > 1:
        layout.add_lwpolyline(points, dxfattribs={"layer": e.dxf.layer, "color": e.dxf.get("color", 256)})


def attributes_as_texts(layout):
    keys = ("insert", "align_point", "height", "rotation", "halign", "valign", "style", "layer",
            "color", "true_color", "width", "oblique", "extrusion", "text_generation_flag")
    for ref in list(layout.query("INSERT")):
        for attrib in ref.attribs:
            if attrib.dxf.flags & 1:
                continue
            text = layout.add_text(attrib.dxf.text)
            for key in keys:
                if attrib.dxf.hasattr(key):
                    text.dxf.set(key, attrib.dxf.get(key))
        ref.delete_all_attribs()


DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def wrapped_lines(paragraph, width, height, font):
    """The paragraph's words in lines no wider than width, measured in DejaVu Sans at the size a
    text of that height gets (1.3888... x its height for the em)."""
    per_pixel = 1.3888888888888888 * height / 100.0
    lines, line = [], ""
    for word in paragraph.split(" "):
        trial = word if not line else line + " " + word
        if line and font.getlength(trial) * per_pixel > width:
            lines.append(line)
            line = word
        else:
            line = trial
    lines.append(line)
    return lines


def multi_line_texts_as_lines(layout):
    """A multi-line text of plain words wrapped at its width into lines of its own, since
    LibreCAD does not wrap them."""
    from PIL import ImageFont
    font = ImageFont.truetype(DEJAVU, 100)
    for mtext in layout.query("MTEXT"):
        width = mtext.dxf.get("width", 0)
        text = mtext.text.replace("^J", "\\P")
        if width <= 0 or "\\" in text.replace("\\P", ""):
            continue
        lines = []
        for paragraph in text.split("\\P"):
            lines += wrapped_lines(paragraph, width, mtext.dxf.char_height, font)
        mtext.text = "\\P".join(lines)
        mtext.dxf.width = 0


def tables_as_references(layout):
    """LibreCAD draws no tables: a table as a reference to the block that holds its drawing."""
    for table in list(layout.query("ACAD_TABLE")):
        reference = table.xtags.get_subclass("AcDbBlockReference")
        name = reference.get_first_value(2, None)
        at = reference.get_first_value(10, (0, 0, 0))
        if name is not None and name in layout.doc.blocks:
            layer = table.xtags.get_subclass("AcDbEntity").get_first_value(8, "0")
            layout.add_blockref(name, at, dxfattribs={"layer": layer})
        layout.delete_entity(table)


def readable_texts_from_below(layout):
    """A text seen from below reads backwards from its world insertion point: as the readable
    text of the same place, it runs the other way from its other end, turned the other way."""
    for text in layout.query("TEXT"):
        x, y, z = text.dxf.get("extrusion", (0, 0, 1))
        if z >= 0 or abs(x) + abs(y) > 1e-10:
            continue
        ocs = text.ocs()
        h, v = text.dxf.get("halign", 0), text.dxf.get("valign", 0)
        insert = ocs.to_wcs(text.dxf.insert)
        align = ocs.to_wcs(text.dxf.get("align_point", text.dxf.insert))
        if h in (3, 5):
            insert, align = align, insert
        elif h == 0 and v == 0:
            align = insert
        text.dxf.insert = insert
        text.dxf.align_point = align
        text.dxf.halign = {0: 2, 2: 0}.get(h, h)
        text.dxf.rotation = -text.dxf.get("rotation", 0) % 360
        text.dxf.discard("extrusion")


def thinnest(e):
    if e.dxf.is_supported("lineweight"):
        e.dxf.lineweight = 0


def prepare(src, dst, x0, y0, x1, y1):
    doc = ezdxf.readfile(src)
    for layer in doc.layers:
        layer.dxf.lineweight = 0
    for block in doc.blocks:
        for e in list(block):
            if block.name.lower() == "*model_space" and is_tilted(e) and not is_left_out(e):
                outline_in_world(block, e)
                block.delete_entity(e)
            elif is_left_out(e) and not block.is_any_paperspace:
                block.delete_entity(e)
            elif e.dxftype() == "ATTDEF" and not e.dxf.flags & 2:
                block.delete_entity(e)
        if not block.is_any_paperspace:
            tables_as_references(block)
            attributes_as_texts(block)
            readable_texts_from_below(block)
            multi_line_texts_as_lines(block)
        for e in block:
            thinnest(e)
    if doc.dxfversion < "AC1018" or doc.dxfversion > "AC1027":
        # The frame's true colour needs R2004 at least; LibreCAD draws nothing of R2018 files.
        doc.dxfversion = "AC1024"
    frame = doc.modelspace().add_lwpolyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], close=True)
    frame.rgb = FRAME_RGB
    frame.dxf.lineweight = 0
    doc.saveas(dst)


# Small drawings, one per kind and variant. Each function fills a model space.

def solid_corners(msp):
    # Stored 1-2-4-3: drawn in that order the corners give a square, in file order a bow tie.
    msp.add_solid([(0, 0), (4, 0), (0, 3), (4, 3)])
    msp.add_solid([(6, 0), (9, 0), (7.5, 3)])  # three corners
    msp.add_trace([(11, 0), (14, 0), (11, 2), (14, 2)])
    msp.add_3dface([(0, 5), (4, 5), (4, 8), (0, 8)])


def solid_mirrored(msp):
    # The object coordinate system of extrusion (0, 0, -1) mirrors x.
    msp.add_solid([(-1, 0), (-4, 0), (-1, 3), (-4, 3)], dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_circle((-8, 2), 1.5, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_arc((-12, 2), 1.5, 0, 120, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_lwpolyline([(-14, 0), (-17, 0), (-17, 3)], dxfattribs={"extrusion": (0, 0, -1)})


def arbitrary_extrusion(msp):
    n = (0.6, 0.0, 0.8)
    msp.add_circle((0, 0), 2, dxfattribs={"extrusion": n})
    msp.add_arc((5, 0), 2, 30, 200, dxfattribs={"extrusion": n})
    msp.add_lwpolyline([(8, 0), (11, 0), (11, 3)], dxfattribs={"extrusion": (0.0, -0.6, 0.8)})
    msp.add_line((-4, -3), (14, -3))


def curves(msp):
    msp.add_line((0, 0), (5, 3))
    msp.add_circle((8, 2), 2)
    msp.add_arc((13, 2), 2, 45, 270)
    msp.add_ellipse((18, 2), major_axis=(3, 0), ratio=0.4)
    msp.add_ellipse((24, 2), major_axis=(0, 2.5), ratio=0.5, start_param=0.3, end_param=4.0)
    msp.add_spline_control_frame([(0, 6), (3, 9), (6, 5), (9, 9), (12, 6)])
    msp.add_point((15, 7))


def turned_ellipses(msp):
    msp.add_ellipse((0, 0), major_axis=(3, 2), ratio=0.4)
    msp.add_ellipse((8, 0), major_axis=(-1, 3), ratio=0.3)
    msp.add_ellipse((15, 0), major_axis=(3, 1.5), ratio=0.5, start_param=0.4, end_param=3.5)
    msp.add_ellipse((22, 0), major_axis=(2, -2), ratio=0.5, start_param=1, end_param=5)
    msp.add_line((-4, -4), (26, -4))


def polylines(msp):
    msp.add_lwpolyline([(0, 0), (4, 0), (4, 3), (0, 3)], close=True)
    msp.add_lwpolyline([(6, 0, 0, 0, 1), (10, 0, 0, 0, 0), (10, 3)], format="xyseb")  # a bulge
    msp.add_lwpolyline([(12, 0), (16, 3)], dxfattribs={"const_width": 0.3})
    msp.add_polyline2d([(0, 5), (3, 7), (6, 5), (9, 7)])
    msp.add_polyline3d([(12, 5, 0), (14, 7, 2), (16, 5, 0)])


def mtext_width(msp):
    # Wrapped at its width, with a line break of its own.
    msp.add_mtext("this is a really long Mtext bla bla bla bla bla bla bla bla",
                  dxfattribs={"char_height": 1, "width": 12, "insert": (0, 10), "attachment_point": 1})
    msp.add_mtext("first line\\Psecond line",
                  dxfattribs={"char_height": 1, "width": 0, "insert": (16, 10), "attachment_point": 1})
    msp.add_mtext("Centred at\\Pthe middle",
                  dxfattribs={"char_height": 1.5, "width": 14, "insert": (8, 0), "attachment_point": 5})
    msp.add_mtext("Bottom right", dxfattribs={"char_height": 1, "insert": (30, 0), "attachment_point": 9})


def texts(msp):
    left = msp.add_text("Left baseline", dxfattribs={"height": 1})
    left.set_placement((0, 0))
    msp.add_text("Centred", dxfattribs={"height": 1}).set_placement((12, 3), align=ezdxf.enums.TextEntityAlignment.CENTER)
    msp.add_text("Right", dxfattribs={"height": 1}).set_placement((20, 6), align=ezdxf.enums.TextEntityAlignment.RIGHT)
    msp.add_text("Middle", dxfattribs={"height": 1.5}).set_placement((8, 9), align=ezdxf.enums.TextEntityAlignment.MIDDLE)
    msp.add_text("Top left", dxfattribs={"height": 1}).set_placement((0, 12), align=ezdxf.enums.TextEntityAlignment.TOP_LEFT)
    msp.add_text("Turned", dxfattribs={"height": 1, "rotation": 30}).set_placement((14, 12))
    msp.add_line((-1, -1), (22, 14))


def texts_from_below(msp):
    below = {"extrusion": (0, 0, -1)}
    msp.add_text("Seen from above", dxfattribs={"height": 1, "insert": (2, -3)})
    msp.add_text("Seen from below", dxfattribs={"height": 1, "insert": (-2, 0), **below})
    msp.add_text("Turned below", dxfattribs={"height": 1, "insert": (-4, 3), "rotation": 30, **below})
    msp.add_text("Centred below", dxfattribs={"height": 1, **below}).set_placement(
        (-3, 9), align=ezdxf.enums.TextEntityAlignment.CENTER)
    msp.add_text("Right below", dxfattribs={"height": 1, **below}).set_placement(
        (-16, 12), align=ezdxf.enums.TextEntityAlignment.RIGHT)
    msp.add_line((2, -4), (2, 14))


def _block_with_attribute(doc):
    block = doc.blocks.new("MARK")
    block.add_lwpolyline([(0, 0), (3, 0), (3, 2), (0, 2)], close=True)
    block.add_circle((1.5, 1), 0.6)
    block.add_attdef("TAG", (0, -1.5), dxfattribs={"height": 0.8})
    return block


def inserts(msp):
    doc = msp.doc
    _block_with_attribute(doc)
    msp.add_blockref("MARK", (0, 0))
    msp.add_blockref("MARK", (8, 0), dxfattribs={"xscale": 2, "yscale": 1.5, "rotation": 30})
    msp.add_blockref("MARK", (22, 0), dxfattribs={"xscale": -1, "yscale": 1})  # mirrored
    msp.add_blockref("MARK", (26, 4), dxfattribs={"xscale": 0.5, "yscale": 0.5, "rotation": 90})


def attributes(msp):
    doc = msp.doc
    _block_with_attribute(doc)
    ref = msp.add_blockref("MARK", (0, 0))
    ref.add_auto_attribs({"TAG": "Insert entity"})
    ref2 = msp.add_blockref("MARK", (12, 0), dxfattribs={"rotation": 20, "xscale": 1.5, "yscale": 1.5})
    ref2.add_auto_attribs({"TAG": "Turned value"})


def dimensions(msp):
    msp.add_line((0, 0), (10, 0))
    msp.add_linear_dim(base=(5, 3), p1=(0, 0), p2=(10, 0)).render()
    msp.add_line((0, 6), (6, 12))
    msp.add_aligned_dim(p1=(0, 6), p2=(6, 12), distance=2).render()
    msp.add_circle((18, 4), 3)
    msp.add_radius_dim(center=(18, 4), radius=3, angle=45).render()
    msp.add_circle((28, 4), 3)
    msp.add_diameter_dim(center=(28, 4), radius=3, angle=135).render()


FIXTURES = {
    "solid_corners": solid_corners,
    "solid_mirrored": solid_mirrored,
    "arbitrary_extrusion": arbitrary_extrusion,
    "curves": curves,
    "turned_ellipses": turned_ellipses,
    "polylines": polylines,
    "mtext_width": mtext_width,
    "texts": texts,
    "texts_from_below": texts_from_below,
    "inserts": inserts,
    "attributes": attributes,
    "dimensions": dimensions,
}


def fixtures(folder):
    for name, fill in FIXTURES.items():
        doc = new_drawing()
        fill(doc.modelspace())
        doc.saveas("%s/%s.dxf" % (folder, name))
        print(name)
    # Not listed: the solids with their third and fourth corners the other way round, which
    # must not pass for the drawing above.
    doc = new_drawing()
    solid_corners(doc.modelspace())
    for e in doc.modelspace().query("SOLID TRACE"):
        e.dxf.vtx2, e.dxf.vtx3 = e.dxf.vtx3, e.dxf.vtx2
    doc.saveas("%s/solid_corners_swapped.dxf" % folder)


if __name__ == "__main__":
    if sys.argv[1] == "fixtures":
        fixtures(sys.argv[2])
    elif sys.argv[1] == "prepare":
        prepare(sys.argv[2], sys.argv[3], *map(float, sys.argv[4:8]))
    else:
        sys.exit("unknown mode " + sys.argv[1])
