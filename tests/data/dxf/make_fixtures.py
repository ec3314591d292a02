"""Writes the DXF reading fixtures with ezdxf (run with /usr/bin/python3 in this folder).

  drawing_r12.dxf, drawing_r2000.dxf, drawing_r2018.dxf   one drawing in three versions,
  drawing_r12.bin.dxf, ...                                 the same in binary DXF
  extents_r2000.dxf                                        curves whose bounds ezdxf computes exactly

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


if __name__ == "__main__":
    for name, version in VERSIONS.items():
        doc = drawing(version)
        doc.saveas("drawing_%s.dxf" % name)
        doc.saveas("drawing_%s.bin.dxf" % name, fmt="bin")
    extents().saveas("extents_r2000.dxf")
