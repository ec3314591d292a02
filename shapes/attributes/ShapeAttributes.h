#pragma once

// The attribute records of shapes, the drawing context and the document: pen, fill, text and double-line
// attributes, and the attributes kept between Copy Attributes and Apply Attributes. Their archive records are
// part of the native format.
//
// A pen or fill of kind 3 owns its pattern bitmap: copies duplicate it, destruction frees it.

#include "geometry/Fixed.h"
#include "platform/WinTypes.h"
#include "platform/images/Dib.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CArchive;

// Kinds of pens and fills.
constexpr BYTE kAttrNone = 0;      // no line / no fill
constexpr BYTE kAttrColor = 1;     // value: a COLORREF or 0x01000000 + palette index
constexpr BYTE kAttrFillIndex = 2; // value: an index into the document's fill list
constexpr BYTE kAttrBitmap = 3;    // bitmap: an owned pattern bitmap (value unused)

// A palette reference: 0x01000000 plus the index of an entry of the document's palette.
constexpr std::int32_t kPaletteRef = 0x01000000;

// Pen style bits.
constexpr BYTE kPenDashMask = 0x0F;
constexpr BYTE kPenBorderMask = 0x30; // 0 inside, 1 centred, 2 outside (bits 4-5)
constexpr BYTE kPenStyleMask = 0xC0;  // 1 round, 3 blade, 0 draws like blade (bits 6-7)

// Width codes beyond 1-31 points.
constexpr BYTE kWidthHairline = 0x81;
constexpr BYTE kWidthHalfPoint = 0xA1;
constexpr BYTE kWidthThreeQuarterPoint = 0xC1;

struct PenModel {
    PenModel() = default;
    PenModel(const PenModel& other);
    PenModel& operator=(const PenModel& other);
    PenModel(PenModel&&) noexcept = default;
    PenModel& operator=(PenModel&&) noexcept = default;
    ~PenModel() = default;

    // Copies the parts named by the mask: 0x01 kind and value (bitmap included), 0x02 dash index, 0x04 start
    // end mark, 0x08 end end mark, 0x10 border position, 0x20 width code, 0x40 pen style, 0x80 opacity.
    void CopyMasked(const PenModel& src, BYTE mask);
    // Pen style 1: round caps.
    bool IsRoundPen() const { return (style & kPenStyleMask) == 0x40; }
    void SetBladePen() { style |= kPenStyleMask; }
    void SetRoundPen() { style = BYTE((style & ~kPenStyleMask) | 0x40); }
    // Makes the pen a kind-3 pen owning the bitmap.
    void SetBitmap(std::unique_ptr<CDib> pattern);

    // The bytes last, so that a shape can keep a field of its own in the pen's tail padding.
    std::unique_ptr<CDib> bitmap; // kind 3 only
    std::int32_t value = kPaletteRef | 1;
    std::int32_t opacity = 255;
    BYTE kind = kAttrColor;
    BYTE style = 0x10;  // solid, centred, pen style 0
    BYTE endMarks = 0;  // low nibble start, high nibble end
    BYTE widthCode = 1; // one point
};

struct FillModel {
    FillModel() = default;
    FillModel(BYTE kind, std::int32_t value) : kind(kind), value(value) {}
    FillModel(const FillModel& other);
    FillModel& operator=(const FillModel& other);
    FillModel(FillModel&&) noexcept = default;
    FillModel& operator=(FillModel&&) noexcept = default;
    ~FillModel() = default;

    // 0x01 kind and value (bitmap included), 0x02 opacity.
    void CopyMasked(const FillModel& src, int mask);
    // Makes the fill a kind-3 fill owning the bitmap.
    void SetBitmap(std::unique_ptr<CDib> pattern);

    BYTE kind = kAttrNone;
    std::int32_t value = 0;
    std::int32_t opacity = 255;
    std::unique_ptr<CDib> bitmap; // kind 3 only
};

struct TextParams {
    TextParams();

    // 0x01 the whole font, 0x02 hAlign, 0x04 vAlign, 0x08 spacing, 0x10 textCase.
    void CopyMasked(const TextParams& src, BYTE mask);

    LOGFONTA font;
    BYTE hAlign = 0;            // 0 left, 1 centre, 2 right
    BYTE vAlign = 0;            // 0 top, 1 middle, 2 bottom
    std::int16_t spacing = 0;   // 0 single, 1 one and a half, 2 double
    std::int16_t textCase = -1; // -1 as typed, 0 upper, 1 lower, 2 title
};

// The largest font height the Font dialog gives, in 96ths of an inch (749.25 points).
constexpr LONG kMaxFontHeight = 999;

// Brings a font height read from a file within what the Font dialog gives, its sign kept: a damaged
// file's text of thousands of points would measure wider than the drawing code's 32-bit sums hold.
void BringFontHeightIntoRange(LOGFONTA& font);

struct ParallelAttr {
    // Centred, both ends capped, no joints, a fill of that kind in palette entry 0, 9 points wide.
    explicit ParallelAttr(int fillKind);

    std::int16_t alignment = 1; // 0 right of the path, 1 centred, 2 left
    std::int16_t endCaps = 3;   // bit 0 start, bit 1 end
    std::int16_t joints = 0;    // 1: a cross line at each interior vertex
    FillModel fill;
    Fixed width = 9 * kFixedOne;
};

struct PickedAttributes {
    std::int16_t applyFill = 1;
    std::int16_t applyPen = 1;
    BYTE applyInfo = 0;
    FillModel fill;
    PenModel pen;
    std::array<std::string, 5> info;
    std::int16_t applyParallelFill = 1;
    FillModel parallelFill;
};

// Native archive records. The opacity fields exist from document version 2 on (an archive without a document
// always has them); kind-3 bitmaps are stored as DIB sections.
CArchive& ReadPenModel(CArchive& ar, PenModel& pen);
CArchive& WritePenModel(CArchive& ar, const PenModel& pen);
// In a record of a document of version 1 or earlier, a kind-2 fill above index 71 stays kind 2 only when that
// entry of the document's fill list is a pattern; otherwise it becomes no fill.
CArchive& ReadFillModel(CArchive& ar, FillModel& fill);
CArchive& WriteFillModel(CArchive& ar, const FillModel& fill);
CArchive& ReadParallelAttr(CArchive& ar, ParallelAttr& attr);
CArchive& WriteParallelAttr(CArchive& ar, const ParallelAttr& attr);
CArchive& ReadTextParams(CArchive& ar, TextParams& params);
CArchive& WriteTextParams(CArchive& ar, const TextParams& params);
