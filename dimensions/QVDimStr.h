#pragma once

// The text block of a dimension: a value followed by up to two tolerance lines in one font,
// laid out as a box at an anchor point and turned by the shape's rotation. Every dimension
// owns one; a dimension line and a shape with an area label own one as their label. The box
// background is the shape's fill, its frame takes the pen's colour.

#include "dimensions/units/DimData.h"
#include "shapes/QVFillShape.h"

#include <string>

class CZ55Context;

// A drag of the whole text: a copy of the corners.
class CDimStrTrackContext : public CTrackContext {
public:
    LongPoint corners[4];
};

class CQVDimStr : public CQVFillShape {
    ZANDREL_SERIAL(CQVDimStr, CQVFillShape, 1)

public:
    CQVDimStr();
    // owner: the labelled shape (not owned); null for a dimension's own text.
    CQVDimStr(bool shown, CQVShape* owner);
    ~CQVDimStr() override;

    // The fill shape, the three strings, anchor, size, placement, corners, font, shown flag
    // and the owner as an object reference.
    void Serialize(CArchive& ar) override;
    LongRect* CalcExtents(LongRect* out) const override;
    bool HasTextParams(BYTE mask) const override;
    TextParams* GetTextParams() override;
    // The font (lowest mask bit); with a context the text is measured and laid out again.
    void ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc) override;
    int GetNumShapeHandles() const override { return 1; }
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override;
    // Moves the anchor and lays the box out again.
    void SetShapeHandle(int index, const LongPoint& p) override;
    int GetNumShapePoints() const override { return 0; }
    void Draw(CDrawContext& dc) override;
    void DrawHandles(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    void DrawFillOutline(CDrawContext& dc) override;
    // In the box, or within 5 pixels of a corner.
    bool PtInFill(POINT pt, const CMapper& mapper) override;
    // Text never reads upside down: a rotation left between 90 (excluded) and 270 degrees
    // turns by 180.
    void DoShapeMirror(const LongPoint& a, const LongPoint& b) override;
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void TrackComplete(CTrackContext& context) override;
    // One TEXT entity per non-empty string, measured without a dimension standard, as a label
    // is drawn.
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    // The same for a dimension's text, measured with the dimension's standard as the view draws
    // it: its gap between value and line, its tolerance size and spacing. resolution: the
    // document's value of one unit of the standard's lengths, as WriteDXF gets it.
    void WriteDXFLines(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                       Fixed resolution, const CPalette* palette, const DimStandard* standard);
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    // A text is never a link target.
    void CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                           const CMapper& mapper) override;

    // Stores the strings, measures them and lays the box out.
    void SetStrings(CDrawContext* dc, const std::string& value, const std::string& tolerance1,
                    const std::string& tolerance2);
    void GetStrings(std::string& value, std::string& tolerance1, std::string& tolerance2) const;
    const std::string& GetValue() const { return value; }
    // The box size from the strings and the font; the context's dimension standard, when it
    // has one, spaces the tolerance lines and sets the gap.
    void Measure(CDrawContext& dc);
    // The corners from anchor, size, placement and rotation; an unknown placement keeps them.
    void Layout();
    // The box as a region (device units of the mapper) for the lines to leave out; null for
    // a filled box, which covers the lines itself.
    std::unique_ptr<CRgn> GetClipRegion(CDrawContext& dc);
    // The four sides of the box as DXF lines in the pen's colour.
    void WriteDXFFrame(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                       int zoomShift, const CPalette* palette);
    // The labelled shape when the text is shown, else null: selecting a shown label selects
    // its shape too.
    CQVShape* GetLabelledShape() const { return shown ? owner : nullptr; }

    // The .qvd record of the text (98 bytes) at the context, under the given reference, with
    // the word at 44 and the owner reference at 70 given; an area label writes its second
    // record through it.
    void WriteQvdTextRecord(CQvdContext& context, std::uint32_t id, std::int16_t kindWord, std::uint32_t ownerId);
    void WriteZ55TextRecord(CZ55Context& context, std::uint32_t id, std::int16_t kindWord, std::uint32_t ownerId);

    std::string value;
    std::string tolerance1;
    std::string tolerance2;
    std::int32_t placement = kTextCentred;
    LongPoint anchor;
    LongPoint size; // width and height in document units
    LongPoint corners[4]; // top-left, top-right, bottom-right, bottom-left, turned
    LOGFONTA font;
    bool shown = false;
    CQVShape* owner = nullptr; // not owned

private:
    TextParams m_params; // what GetTextParams hands out
};
