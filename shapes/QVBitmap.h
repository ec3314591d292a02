#pragma once

// A raster image placed in a drawing: a device-independent bitmap, the rectangle of its pixels
// that is drawn and the document rectangle those pixels are stretched into. Never written to
// DXF; takes no part in vertex linking.

#include "platform/images/Dib.h"
#include "shapes/BoxTrackContext.h"
#include "shapes/QVFillShape.h"

#include <memory>

// The box is the placement being dragged.
class CBitmapTrackContext : public CBoxTrackContext {
public:
    using CBoxTrackContext::CBoxTrackContext;
    bool cropping = false;
};

class CQVBitmap : public CQVFillShape {
    ZANDREL_SERIAL(CQVBitmap, CQVFillShape, 1)

public:
    CQVBitmap();
    CQVBitmap(const RECT& source, const LongRect& placement, std::unique_ptr<CDib> image);
    ~CQVBitmap() override;

    void Serialize(CArchive& ar) override;
    LongPoint* CalcCenterDatum(LongPoint* out) const override;
    LongRect* CalcExtents(LongRect* out) const override;
    bool IsFilled() const override;
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override;
    int GetNumShapePoints() const override;
    LongPoint* GetShapePoint(LongPoint* out, int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    void DoShapeOffset(const LongPoint& delta) override;
    void DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor) override;
    void DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement) override;
    void DoShapeMirror(const LongPoint& a, const LongPoint& b) override;
    // Mirrors the pixels; the placement stays where it is.
    void DoShapeFlip(bool vertical, const LongPoint* doubledCentre) override;
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackShowSize(CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void TrackComplete(CTrackContext& context) override;
    int WriteQvd(CQvdContext& context) override;
    // One record whose bitmap number is the image's place in the context's image list;
    // nothing (0) without an image.
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    void CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                           const CMapper& mapper) override;

    const CDib* GetImage() const { return image.get(); }

    LongRect placement;
    RECT source{};
    std::unique_ptr<CDib> image;

private:
};
