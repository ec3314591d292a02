"""Drawings whose texts, dimensions and grids another program lays out in ways that are easy to
get wrong (DxfImportLayoutTest), and ezdxf's pictures of them.

  layout_fixtures.py fixtures DIR
      writes the drawings into DIR as NAME.dxf and prints, a line each, NAME then what ezdxf reads
      from the file, tab-separated as KEY=VALUE fields
  layout_fixtures.py draw SRC DST X0 Y0 X1 Y1 PIXELS_PER_UNIT
      draws SRC with ezdxf's drawing add-on, black on white without smoothing, at PIXELS_PER_UNIT
      pixels a unit, with a frame of FRAME_RGB from (X0, Y0) to (X1, Y1) and a little room
      around it, into the binary PPM DST
"""

import math
import sys

import ezdxf
from ezdxf.enums import TextEntityAlignment

FRAME_RGB = (0, 200, 100)


def new_drawing(version="R2018"):
    doc = ezdxf.new(version, setup=True)
    doc.units = 4
    doc.header["$MEASUREMENT"] = 1
    return doc


def fields(**values):
    return "\t".join(f"{k}={v}" for k, v in values.items())


def mtext_columns(doc):
    msp = doc.modelspace()
    attribs = {"char_height": 1.5, "insert": (0, 30)}
    msp.add_mtext_static_columns(["Line 1 of col one", "Column two", "Column three"], width=10,
                                 gutter_width=2, height=20, dxfattribs=attribs)
    attribs = {"char_height": 1.5, "insert": (0, 0)}
    msp.add_mtext_dynamic_auto_height_columns("Line 1\\NLine 2\\Nmore text", width=10, gutter_width=2,
                                              height=20, count=3, dxfattribs=attribs)
    attribs = {"char_height": 1.5, "insert": (50, 0)}
    msp.add_mtext_dynamic_manual_height_columns("A\\NB\\NC", width=10, gutter_width=2, heights=[5, 10, 15],
                                                dxfattribs=attribs)


def read_mtext_columns(doc):
    msp = doc.modelspace()
    out = []
    for m in msp.query("MTEXT"):
        c = m.columns
        xs = [m.dxf.insert.x + k * (c.width + c.gutter_width) for k in range(c.count)]
        out.append(fields(columns=c.count, width=c.width, xs=",".join(f"{x:g}" for x in xs),
                          y=f"{m.dxf.insert.y:g}"))
    return out


def text_width(doc):
    msp = doc.modelspace()
    for i, factor in enumerate((1.0, 2.0, 0.5)):
        msp.add_text("Wide text", dxfattribs={"height": 2.5, "width": factor, "insert": (0, -5 * i)})


def read_text_width(doc):
    return [fields(width=f"{t.dxf.width:g}", y=f"{t.dxf.insert.y:g}") for t in doc.modelspace().query("TEXT")]


def text_mirror(doc):
    msp = doc.modelspace()
    for i, flags in enumerate((0, 2, 4)):
        msp.add_text("Mirror", dxfattribs={"height": 2.5, "insert": (20, -10 * i), "text_generation_flag": flags})


def read_text_mirror(doc):
    return [fields(backwards=int(t.is_backward), upside_down=int(t.is_upside_down), x=f"{t.dxf.insert.x:g}",
                   y=f"{t.dxf.insert.y:g}") for t in doc.modelspace().query("TEXT")]


def text_fit(doc):
    msp = doc.modelspace()
    for i, align in enumerate((TextEntityAlignment.FIT, TextEntityAlignment.ALIGNED)):
        t = msp.add_text("Fit me", dxfattribs={"height": 2.5})
        t.set_placement((0, -10 * i), (30, -10 * i), align=align)


def read_text_fit(doc):
    out = []
    for t in doc.modelspace().query("TEXT"):
        p1, p2 = t.dxf.insert, t.dxf.align_point
        out.append(fields(halign=t.dxf.halign, x1=f"{p1.x:g}", y1=f"{p1.y:g}", x2=f"{p2.x:g}", y2=f"{p2.y:g}"))
    return out


def dimensions_in_blocks(doc):
    inner = doc.blocks.new("DIMINNER")
    inner.add_line((0, 0), (10, 0))
    inner.add_linear_dim(base=(5, -3), p1=(0, 0), p2=(10, 0), dimstyle="EZDXF").render()
    outer = doc.blocks.new("DIMOUTER")
    outer.add_blockref("DIMINNER", (0, 0), dxfattribs={"rotation": 90})
    msp = doc.modelspace()
    msp.add_blockref("DIMINNER", (0, 0), dxfattribs={"rotation": 45})
    msp.add_blockref("DIMOUTER", (30, 0))
    msp.add_linear_dim(base=(5, -23), p1=(0, -20), p2=(10, -20), dimstyle="EZDXF").render()


def read_dimensions_in_blocks(doc):
    msp = doc.modelspace()
    out = []
    for ref in msp.query("INSERT"):
        for e in ref.virtual_entities():
            if e.dxftype() == "INSERT":
                for d in e.virtual_entities():
                    if d.dxftype() == "DIMENSION":
                        out.append(fields(angle=f"{(ref.dxf.rotation + e.dxf.rotation) % 360:g}",
                                          measurement=f"{d.get_measurement():g}"))
            elif e.dxftype() == "DIMENSION":
                out.append(fields(angle=f"{ref.dxf.rotation % 360:g}", measurement=f"{e.get_measurement():g}"))
    for d in msp.query("DIMENSION"):
        out.append(fields(angle="0", measurement=f"{d.get_measurement():g}"))
    return out


def grid_attributes(doc):
    block = doc.blocks.new("CELL")
    block.add_lwpolyline([(0, 0), (8, 0), (8, 8), (0, 8)], close=True)
    block.add_attdef("TAG", (1, 1), dxfattribs={"height": 2})
    msp = doc.modelspace()
    ref = msp.add_blockref("CELL", (0, 0))
    ref.add_attrib("TAG", "X", (1, 1), dxfattribs={"height": 2})
    ref.grid(size=(3, 4), spacing=(10, 12))


def read_grid_attributes(doc):
    ref = doc.modelspace().query("INSERT")[0]
    out = []
    for cell in ref.multi_insert():
        for a in cell.attribs:
            out.append(fields(x=f"{a.dxf.insert.x:g}", y=f"{a.dxf.insert.y:g}", text=a.dxf.text))
    return out


def active_layer(doc):
    for name in ("Defpoints", "Walls", "Text"):
        if name not in doc.layers:
            doc.layers.add(name)
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "Walls"})
    msp.add_line((0, 5), (10, 5), dxfattribs={"layer": "Defpoints"})
    msp.add_text("Note", dxfattribs={"layer": "Text", "height": 2, "insert": (0, 10)})
    doc.header["$CLAYER"] = "Walls"


def read_active_layer(doc):
    return [fields(current=doc.header["$CLAYER"])]


def plain(m):
    """ezdxf's reading of a multi-line text's characters (its full parser's, whose colour codes end
    at their last digit), its lines and columns parted by "|"."""
    from ezdxf.tools.text import MTextParser, TokenType as T

    out = ""
    for token in MTextParser(m.text):
        if token.type == T.WORD:
            out += token.data
        elif token.type in (T.SPACE, T.NBSP, T.TABULATOR):
            out += " "
        elif token.type in (T.NEW_PARAGRAPH, T.NEW_COLUMN):
            out += "|"
    return out


PARAGRAPH_TEXTS = [
    "\\pxqc;Centred line\\Pand another",
    "\\pi-3,l4,t4;Indented text with tabs",
    "{\\pxqr;Right aligned}",
    "\\pxqj;Justified words here",
    "\\pxi-3,l4,qc;Combined codes",
    "{\\pxqc;Centred title}\\P\\pxql;Left body text",
]


def mtext_paragraphs(doc):
    msp = doc.modelspace()
    for i, text in enumerate(PARAGRAPH_TEXTS):
        msp.add_mtext(text, dxfattribs={"char_height": 1.5, "insert": (0, -12 * i), "width": 30})


def most_characters_alignment(text):
    """The paragraph alignment of most of the text's characters as ezdxf's parser reads the
    codes: 0 left or justified, 1 centre, 2 right, -1 none."""
    from ezdxf.tools.text import MTextParser, MTextParagraphAlignment as A, TokenType as T

    ours = {A.LEFT: 0, A.JUSTIFIED: 0, A.CENTER: 1, A.RIGHT: 2}
    counts = {-1: 0, 0: 0, 1: 0, 2: 0}
    for token in MTextParser(text):
        count = len(token.data) if token.type == T.WORD else 1
        counts[ours.get(token.ctx.paragraph.align, -1)] += count
    return max(counts, key=lambda k: (counts[k], -k))


def read_mtext_paragraphs(doc):
    return [fields(text=plain(m), align=most_characters_alignment(m.text), x=f"{m.dxf.insert.x:g}",
                   y=f"{m.dxf.insert.y:g}", width=f"{m.dxf.width:g}") for m in doc.modelspace().query("MTEXT")]


def mtext_colours(doc):
    msp = doc.modelspace()
    msp.add_mtext("Plain words then \\C1red words run on\\P and \\C3green ones, \\c16711680blue true colour;"
                  " then\\Pthe last line", dxfattribs={"char_height": 1.5, "insert": (0, 0), "width": 40})


def read_mtext_colours(doc):
    return [fields(text=plain(m)) for m in doc.modelspace().query("MTEXT")]


def mtext_below(doc):
    msp = doc.modelspace()
    msp.add_mtext("Upright neighbour", dxfattribs={"char_height": 2, "insert": (0, 0)})
    # The upright text turned over about the y axis: it lies left of its insertion point,
    # seen from below.
    msp.add_mtext("Seen from below", dxfattribs={"char_height": 2, "insert": (60, -10), "extrusion": (0, 0, -1),
                                                 "text_direction": (-1, 0, 0)})
    # Without a direction ezdxf reads it along the x axis: upside down.
    msp.add_mtext("Upside down", dxfattribs={"char_height": 2, "insert": (60, -20), "extrusion": (0, 0, -1)})


def read_mtext_below(doc):
    out = []
    for m in doc.modelspace().query("MTEXT"):
        ucs = m.ucs()
        out.append(fields(text=plain(m), x=f"{m.dxf.insert.x:g}", y=f"{m.dxf.insert.y:g}",
                          ux=f"{ucs.ux.x:g},{ucs.ux.y:g}", uy=f"{ucs.uy.x:g},{ucs.uy.y:g}"))
    return out


def mtext_linked(doc):
    msp = doc.modelspace()
    mtext = msp.add_mtext_static_columns(["First column of words", "Second column", "Third column"], width=12,
                                         gutter_width=3, height=10,
                                         dxfattribs={"char_height": 1.5, "insert": (0, 0)})
    # Older files give each further column the whole text's width.
    for column in mtext.columns.linked_columns:
        column.dxf.width = mtext.columns.total_width


def widen_linked_columns(path):
    """As older files have them: each further column carries the whole text's width. ezdxf
    writes the column width, and its drawing add-on draws each column at its own width, so
    its picture is drawn from the file as ezdxf wrote it (NAME.reference.dxf)."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    with open(path[:-4] + ".reference.dxf", "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    pairs = [[lines[i].strip(), lines[i + 1]] for i in range(0, len(lines) - 1, 2)]
    linked = {v.strip() for c, v in pairs if c == "1005"}
    handle = None
    for pair in pairs:
        code, value = pair
        if code == "0":
            handle = None
        elif code == "5":
            handle = value.strip()
        elif code == "41" and handle in linked:
            pair[1] = f"{3 * 12 + 2 * 3:.1f}"  # three columns of 12 and two gutters of 3
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(f"{c}\n{v}" for c, v in pairs) + "\n")


def read_mtext_linked(doc):
    out = []
    for m in doc.modelspace().query("MTEXT"):
        if m.has_columns:
            c = m.columns
            for k, column in enumerate([m] + c.linked_columns):
                out.append(fields(text=plain(column), width=f"{c.width:g}",
                                  x=f"{m.dxf.insert.x + k * (c.width + c.gutter_width):g}", y=f"{m.dxf.insert.y:g}"))
    return out


DYNAMIC_TEXT = " ".join(f"word{i}" for i in range(1, 31))


def mtext_dynamic(doc):
    msp = doc.modelspace()
    msp.add_mtext_dynamic_auto_height_columns(DYNAMIC_TEXT, width=12, gutter_width=3, height=8, count=4,
                                              dxfattribs={"char_height": 1.5, "insert": (0, 0)})
    msp.add_mtext_dynamic_manual_height_columns(DYNAMIC_TEXT, width=12, gutter_width=3, heights=[6, 12, 30],
                                                dxfattribs={"char_height": 1.5, "insert": (0, -40)})


def read_mtext_dynamic(doc):
    out = []
    for m in doc.modelspace().query("MTEXT"):
        c = m.columns
        words = plain(m).split()
        out.append(fields(first=words[0], last=words[-1], width=f"{c.width:g}", step=f"{c.width + c.gutter_width:g}",
                          x=f"{m.dxf.insert.x:g}", y=f"{m.dxf.insert.y:g}"))
    return out


# Nine lines of letters 1.5 high, in columns 7.5 high: 1.5 for a line's letters and 2.5 from one
# line to the next hold three lines (6.5), not four (9).
NINE_LINES = "\\P".join(f"Line {i}" for i in range(1, 10))


def mtext_three_lines(doc):
    msp = doc.modelspace()
    attribs = {"char_height": 1.5, "insert": (0, 0)}
    # The lines flow on from the first column; the two others have no text of their own.
    msp.add_mtext_static_columns([NINE_LINES, "", ""], width=10, gutter_width=2, height=7.5, dxfattribs=attribs)
    attribs = {"char_height": 1.5, "insert": (0, -20)}
    msp.add_mtext_dynamic_auto_height_columns(NINE_LINES, width=10, gutter_width=2, height=7.5, count=3,
                                              dxfattribs=attribs)
    attribs = {"char_height": 1.5, "insert": (0, -40)}
    msp.add_mtext_dynamic_manual_height_columns(NINE_LINES, width=10, gutter_width=2, heights=[7.5, 7.5, 7.5],
                                                dxfattribs=attribs)


def read_mtext_three_lines(doc):
    out = []
    for m in doc.modelspace().query("MTEXT"):
        c = m.columns
        out.append(fields(type=int(c.column_type), count=c.count, height=f"{c.defined_height:g}",
                          lines=plain(m).count("Line"),
                          step=f"{c.width + c.gutter_width:g}", x=f"{m.dxf.insert.x:g}", y=f"{m.dxf.insert.y:g}"))
    return out


def text_vertical(doc):
    msp = doc.modelspace()
    for i, align in enumerate((TextEntityAlignment.LEFT, TextEntityAlignment.TOP_LEFT,
                               TextEntityAlignment.MIDDLE_LEFT, TextEntityAlignment.BOTTOM_LEFT)):
        t = msp.add_text("Hxp", dxfattribs={"height": 2.5})
        t.set_placement((15 * i, 0), align=align)
    msp.add_line((-2, 0), (60, 0))


def read_text_vertical(doc):
    return [fields(valign=t.dxf.valign, x=f"{t.dxf.insert.x:g}", height=f"{t.dxf.height:g}")
            for t in doc.modelspace().query("TEXT")]


def text_on_point(doc):
    # Single-line texts on their baseline, top, middle and bottom, and multi-line texts of one
    # and three lines attached at their top, middle and bottom, at two heights.
    msp = doc.modelspace()
    aligns = (TextEntityAlignment.LEFT, TextEntityAlignment.TOP_LEFT, TextEntityAlignment.MIDDLE_LEFT,
              TextEntityAlignment.BOTTOM_LEFT)
    for row, height in enumerate((2.5, 0.73)):
        for i, align in enumerate(aligns):
            t = msp.add_text("Hxp", dxfattribs={"height": height})
            t.set_placement((15 * i, -30 * row), align=align)
        for i, attachment in enumerate((1, 4, 7)):
            for k, lines in enumerate(("Hxp", "Hxp\\PSecond\\PThird")):
                msp.add_mtext(lines, dxfattribs={"char_height": height, "attachment_point": attachment,
                                                 "insert": (60 + 15 * i + 45 * k, -30 * row)})


def read_text_on_point(doc):
    out = []
    for e in doc.modelspace().query("TEXT MTEXT"):
        if e.dxftype() == "TEXT":
            out.append(fields(kind="TEXT", valign=e.dxf.valign, lines=1, x=f"{e.dxf.insert.x:g}",
                              y=f"{e.dxf.insert.y:g}", height=f"{e.dxf.height:g}"))
        else:
            out.append(fields(kind="MTEXT", attachment=e.dxf.attachment_point, lines=plain(e).count("|") + 1,
                              x=f"{e.dxf.insert.x:g}", y=f"{e.dxf.insert.y:g}", height=f"{e.dxf.char_height:g}"))
    return out


# Columns whose height holds exactly three lines as the file counts them (the first line its
# letters' height, each further one 5/3 of it times the line spacing factor), of heights that
# are no whole points; and three columns of which one holds a word wider than the column.
EXACT_COLUMNS = ((1.37, 1.0), (0.93, 1.25), (2.11, 0.8))


def mtext_exact_lines(doc):
    msp = doc.modelspace()
    for i, (height, factor) in enumerate(EXACT_COLUMNS):
        column = height + 2 * height * 5 / 3 * factor
        msp.add_mtext_static_columns([NINE_LINES, "", ""], width=10, gutter_width=2, height=column,
                                     dxfattribs={"char_height": height, "line_spacing_factor": factor,
                                                 "insert": (0, -40 * i)})
    msp.add_mtext_static_columns(["Short words here", "Aweightyunbreakableword and more", "Other words"],
                                 width=6, gutter_width=1, height=20,
                                 dxfattribs={"char_height": 1.2, "insert": (0, -150)})


def read_mtext_exact_lines(doc):
    out = []
    for m in doc.modelspace().query("MTEXT"):
        c = m.columns
        out.append(fields(height=f"{m.dxf.char_height:g}", column=f"{c.defined_height:.12g}",
                          factor=f"{m.dxf.line_spacing_factor:g}", width=f"{c.width:g}",
                          step=f"{c.width + c.gutter_width:g}", x=f"{m.dxf.insert.x:g}", y=f"{m.dxf.insert.y:g}"))
    return out


FIXTURES = {
    name: (globals()[name], globals()["read_" + name])
    for name in ("mtext_columns", "text_width", "text_mirror", "text_fit", "dimensions_in_blocks",
                 "grid_attributes", "active_layer", "mtext_paragraphs", "mtext_colours", "mtext_below",
                 "mtext_linked", "mtext_dynamic", "mtext_three_lines", "text_vertical", "text_on_point",
                 "mtext_exact_lines")
}
# The DXF version each fixture is written in where it is not R2018's.
VERSIONS = {"mtext_linked": "R2000"}
# What is done to the file ezdxf wrote, where it writes a drawing otherwise than older
# programs do.
AFTERWARDS = {"mtext_linked": widen_linked_columns}


def write_fixtures(folder):
    for name, (make, read) in FIXTURES.items():
        doc = new_drawing(VERSIONS.get(name, "R2018"))
        make(doc)
        path = f"{folder}/{name}.dxf"
        doc.saveas(path)
        if name in AFTERWARDS:
            AFTERWARDS[name](path)
        # What the tests compare with: ezdxf's reading of the file written.
        for line in read(ezdxf.readfile(path)):
            print(f"{name}\t{line}")


def draw(src, dst, x0, y0, x1, y1, pixels_per_unit):
    try:
        import matplotlib
    except ImportError:
        sys.exit("ezdxf's drawing add-on needs matplotlib: run scripts/deps (python3-matplotlib)")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
    from PIL import Image

    for key in ("lines.antialiased", "patch.antialiased", "text.antialiased"):
        matplotlib.rcParams[key] = False
    doc = ezdxf.readfile(src)
    msp = doc.modelspace()
    dpi = 100
    # The frame line lies wholly inside the picture.
    margin = max(x1 - x0, y1 - y0) * 0.03
    left, bottom, right, top = x0 - margin, y0 - margin, x1 + margin, y1 + margin
    width, height = (right - left) * pixels_per_unit, (top - bottom) * pixels_per_unit
    fig = plt.figure(figsize=(width / dpi, height / dpi), dpi=dpi)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    ctx = RenderContext(doc)
    ctx.set_current_layout(msp)
    properties = ctx.current_layout_properties
    properties.set_colors("#ffffff")
    Frontend(ctx, MatplotlibBackend(ax)).draw_layout(msp, finalize=False, layout_properties=properties)
    frame = [x / 255 for x in FRAME_RGB]
    ax.plot([x0, x1, x1, x0, x0], [y0, y0, y1, y1, y0], color=frame, linewidth=2, antialiased=False)
    ax.set_xlim(left, right)
    ax.set_ylim(bottom, top)
    ax.set_aspect("auto")
    fig.patch.set_facecolor("white")
    png = dst + ".png"
    fig.savefig(png, dpi=dpi, facecolor="white")
    Image.open(png).convert("RGB").save(dst, format="PPM")


def main():
    if sys.argv[1] == "fixtures":
        write_fixtures(sys.argv[2])
    elif sys.argv[1] == "draw":
        draw(sys.argv[2], sys.argv[3], *map(float, sys.argv[4:9]))
    else:
        sys.exit(f"unknown mode {sys.argv[1]}")


if __name__ == "__main__":
    main()
