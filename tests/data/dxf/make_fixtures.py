"""Writes the DXF reading fixtures with ezdxf (run with /usr/bin/python3 in this folder).

  drawing_r12.dxf, drawing_r2000.dxf, drawing_r2018.dxf   one drawing in three versions,
  drawing_r12.bin.dxf, ...                                 the same in binary DXF
  extents_r2000.dxf                                        curves whose bounds ezdxf computes exactly
  annotations_r2018.dxf                                    texts in every alignment, multi-line texts
                                                           with format codes, nested blocks with
                                                           attributes, a multiple insert and one
                                                           dimension of each kind

The drawing holds the entities every version can carry, on layers that are off, frozen and
named outside ASCII, with a block referenced once with an attribute and once as an array,
and one paper-space line that model space must not show.
"""

import ezdxf

VERSIONS = {"r12": "R12", "r2000": "R2000", "r2018": "R2018"}


def drawing(version):
    doc = ezdxf.new(version)
    doc.header["$DWGCODEPAGE"] = "ANSI_1252"
    doc.layers.add("Walls", color=1)
    doc.layers.add("Off", color=2).off()
    doc.layers.add("Frozen", color=3).freeze()
    doc.layers.add("Café", color=5)

    door = doc.blocks.new("Door", base_point=(1, 0))
    door.add_line((1, 0), (1, 4))
    door.add_arc((1, 0), 4, 0, 90)
    door.add_attdef("TAG", (0, 0), dxfattribs={"height": 0.5})

    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "Walls"})
    msp.add_line((-1.5, 2.25), (3.125, -4), dxfattribs={"color": 3})
    msp.add_circle((5, 5), 2.5, dxfattribs={"layer": "Café"})
    msp.add_arc((10, 0), 3, 0, 90)
    msp.add_arc((-5, -5), 1, 180, 270, dxfattribs={"layer": "Off"})
    msp.add_point((7, 8))
    msp.add_text("Hello", dxfattribs={"insert": (1, 1), "height": 2.5, "rotation": 30, "layer": "Walls"})
    poly = msp.add_polyline2d([(0, 0), (2, 0), (2, 2)], dxfattribs={"layer": "Frozen"})
    poly.vertices[0].dxf.bulge = 1.0
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)], dxfattribs={"color": 1})
    msp.add_3dface([(0, 0, 0), (4, 0, 1), (4, 4, 2), (0, 4, 3)])
    ref = msp.add_blockref("Door", (20, 10), dxfattribs={"xscale": 2, "yscale": 1, "rotation": 45})
    ref.add_attrib("TAG", "D1", (20, 10))
    array = msp.add_blockref("Door", (30, 0))
    array.dxf.column_count = 3
    array.dxf.row_count = 2
    array.dxf.column_spacing = 5
    array.dxf.row_spacing = 4
    doc.layout("Layout1").add_line((0, 0), (100, 100))
    return doc


def extents():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((-3, 1), (4, 2))
    msp.add_circle((5, 5), 2.5)
    msp.add_arc((10, 0), 3, 0, 90)
    msp.add_arc((0, 10), 2, 90, 270)
    msp.add_ellipse((5, 5), major_axis=(0, 3), ratio=0.5)
    msp.add_ellipse((-4, -4), major_axis=(2, 0), ratio=0.25, start_param=0, end_param=3.141592653589793)
    msp.add_lwpolyline([(0, 0, 0, 0, 1), (2, 0, 0, 0, 0), (2, 2, 0, 0, -1), (2, 6)], format="xyseb")
    msp.add_lwpolyline([(10, 10, 0, 0, 1), (14, 10)], format="xyseb", close=True)
    return doc


def annotations():
    doc = ezdxf.new("R2018", setup=True)
    doc.layers.add("Notes", color=4)
    doc.styles.new("Narrow", dxfattribs={"font": "romans.shx"})
    msp = doc.modelspace()

    aligns = ["LEFT", "CENTER", "RIGHT", "MIDDLE", "BOTTOM_LEFT", "BOTTOM_CENTER", "BOTTOM_RIGHT",
              "MIDDLE_LEFT", "MIDDLE_CENTER", "MIDDLE_RIGHT", "TOP_LEFT", "TOP_CENTER", "TOP_RIGHT"]
    for i, align in enumerate(aligns):
        text = msp.add_text(align, dxfattribs={"height": 0.5, "rotation": 15 * i, "style": "Narrow"})
        text.set_pos((i * 4, 0), align=align)
    msp.add_text("ALIGNED", dxfattribs={"height": 0.5}).set_pos((0, -3), (6, -2), align="ALIGNED")
    msp.add_text("FIT", dxfattribs={"height": 0.5}).set_pos((8, -3), (14, -3), align="FIT")

    contents = ["{\\fArial|b1|i0;Title} after", "1\\P2 \\S1#2; %%c25 %%d %%p 100%",
                "\\C1;red \\C7;black \\L under\\l", "\\A1;{\\H2x;tall} \\U+00E9"]
    for i in range(9):
        mtext = msp.add_mtext(contents[i % 4], dxfattribs={"char_height": 0.4, "layer": "Notes"})
        mtext.set_location((i * 5, 10), attachment_point=i + 1)
        if i % 3 == 2:
            mtext.dxf.width = 6

    leaf = doc.blocks.new("Leaf")
    leaf.add_line((0, 0), (1, 0))
    leaf.add_circle((0.5, 0.5), 0.25)
    leaf.add_arc((0, 0), 1, 0, 90)
    leaf.add_text("leaf", dxfattribs={"height": 0.2})
    branch = doc.blocks.new("Branch", base_point=(1, 1))
    branch.add_blockref("Leaf", (0, 0))
    branch.add_blockref("Leaf", (2, 0), dxfattribs={"rotation": 90, "xscale": 2, "yscale": 0.5})
    branch.add_lwpolyline([(0, 0), (3, 0), (3, 3)])
    branch.add_attdef("NAME", (0, -1), dxfattribs={"height": 0.3})
    tree = doc.blocks.new("Tree")
    tree.add_blockref("Branch", (0, 0))
    tree.add_blockref("Branch", (5, 0), dxfattribs={"xscale": -1})
    tree.add_mtext("tree", dxfattribs={"char_height": 0.3})

    msp.add_blockref("Tree", (0, 20), dxfattribs={"rotation": 30})
    named = msp.add_blockref("Branch", (15, 20), dxfattribs={"layer": "Notes"})
    named.add_attrib("NAME", "oak", (15, 19))
    hidden = named.add_attrib("NAME", "hidden", (15, 18))
    hidden.dxf.flags = 1
    grid = msp.add_blockref("Leaf", (25, 20))
    grid.dxf.column_count = 3
    grid.dxf.row_count = 2
    grid.dxf.column_spacing = 2
    grid.dxf.row_spacing = 2

    msp.add_linear_dim(base=(0, 35), p1=(0, 30), p2=(5, 30)).render()
    msp.add_linear_dim(base=(8, 32), p1=(6, 30), p2=(6, 35), angle=90).render()
    msp.add_linear_dim(base=(12, 36), p1=(10, 30), p2=(14, 33), angle=30).render()
    msp.add_aligned_dim(p1=(16, 30), p2=(20, 33), distance=1).render()
    msp.add_radius_dim(center=(25, 32), radius=2, angle=45).render()
    msp.add_diameter_dim(center=(31, 32), radius=2, angle=30).render()
    msp.add_angular_dim_2l(base=(37, 34), line1=((35, 30), (39, 30)), line2=((35, 30), (38, 33))).render()
    msp.add_angular_dim_3p(base=(43, 34), center=(41, 30), p1=(45, 30), p2=(43, 33)).render()
    msp.add_ordinate_dim(feature_location=(48, 31), offset=(2, 2), dtype=0).render()
    return doc


if __name__ == "__main__":
    for name, version in VERSIONS.items():
        doc = drawing(version)
        doc.saveas("drawing_%s.dxf" % name)
        doc.saveas("drawing_%s.bin.dxf" % name, fmt="bin")
    extents().saveas("extents_r2000.dxf")
    annotations().saveas("annotations_r2018.dxf")
