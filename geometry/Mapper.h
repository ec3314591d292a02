#pragma once

// Mappers convert between document coordinates (Fixed points) and device pixels and turn
// pen-width codes into widths. CMapper is one pixel per point; CDocMapper follows a
// drawing's zoom and rulers; CFactorMapper applies a fixed factor and origin (printing,
// slide show, image export).

#include "geometry/DocZoom.h"
#include "platform/files/Object.h"

class CMapper : public CObject {
    ZANDREL_DYNAMIC(CMapper, CObject)

public:
    CMapper() = default;
    CMapper(const CMapper&) = default;
    CMapper& operator=(const CMapper&) = default;
    ~CMapper() override = default;

    virtual Fixed FixedToView(Fixed v) const;
    virtual int IntToView(int n) const;
    virtual RECT RectToView(const LongRect& r) const;
    virtual POINT PointToView(const LongPoint& p) const;
    virtual int LengthToView(Fixed v) const;
    virtual LongRect RectToDoc(const RECT& r) const;
    virtual LongPoint PointToDoc(POINT p) const;
    virtual Fixed LengthToDoc(int n) const;
    // A value typed in user units.
    virtual Fixed ValueToFixed(double x) const;
    // At least 1 pixel.
    virtual int PenWidthToView(std::int16_t code) const;
    // Width in points: 0x81 0.24 pt, 0xA1 0.5 pt, 0xC1 0.75 pt, otherwise the low five bits.
    virtual Fixed PenWidthToFixed(std::int16_t code) const;
    virtual float ZoomLineValue(float x) const;
    // Device pixels per document point, unrounded: what lengths scale by.
    virtual double PixelsPerPoint() const;
};

// What a document mapper reads from its drawing at the moment of each conversion.
class CDocZoomSource {
public:
    virtual DocZoom GetDocZoom() const = 0;
    virtual bool IsEnglishUnits() const = 0;
    // Document units per base length of the units system (72 by default).
    virtual std::int32_t GetResolutionCode() const = 0;

protected:
    ~CDocZoomSource() = default;
};

class CDocMapper : public CMapper {
    ZANDREL_DYNAMIC(CDocMapper, CMapper)

public:
    explicit CDocMapper(const CDocZoomSource* document) : m_document(document) {}

    const CDocZoomSource* GetDocument() const { return m_document; }

    Fixed FixedToView(Fixed v) const override;
    int IntToView(int n) const override;
    RECT RectToView(const LongRect& r) const override;
    POINT PointToView(const LongPoint& p) const override;
    int LengthToView(Fixed v) const override;
    LongRect RectToDoc(const RECT& r) const override;
    LongPoint PointToDoc(POINT p) const override;
    Fixed LengthToDoc(int n) const override;
    Fixed ValueToFixed(double x) const override;
    int PenWidthToView(std::int16_t code) const override;
    Fixed PenWidthToFixed(std::int16_t code) const override;
    float ZoomLineValue(float x) const override;
    double PixelsPerPoint() const override;

private:
    const CDocZoomSource* m_document; // not owned
};

// Reports the run-time class of CMapper.
class CFactorMapper : public CMapper {
public:
    // With a document, values typed in user units (the dimension standard's lengths) convert
    // by the document's unit rule, as on the screen: printed dimensions keep their sizes.
    CFactorMapper(double factor, const LongPoint& origin, const CDocZoomSource* units = nullptr)
        : factor(factor), origin(origin), units(units)
    {
    }

    Fixed FixedToView(Fixed v) const override;
    int IntToView(int n) const override;
    RECT RectToView(const LongRect& r) const override;
    POINT PointToView(const LongPoint& p) const override;
    int LengthToView(Fixed v) const override;
    LongRect RectToDoc(const RECT& r) const override;
    LongPoint PointToDoc(POINT p) const override;
    Fixed LengthToDoc(int n) const override;
    Fixed ValueToFixed(double x) const override;
    double PixelsPerPoint() const override;

    const double factor;    // device pixels per document point
    const LongPoint origin; // the document point shown at device (0, 0)
    const CDocZoomSource* const units; // not owned; may be null
};

// Pixels per inch of the screen for conversions that reach a file: a fixed logical 96.
int GetScreenDpi();

// The application defaults the drawing code reads on every conversion or stroke.
// "ZoomLineWeights": pen widths scale with the zoom.
bool IsZoomLineWeightsOn();
// "HideLineStyles": dashed pens are stroked solid.
bool IsHideLineStylesOn();
