#include "view/AppServices.h"

#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "platform/settings/ApplicationRecord.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVShape.h"

namespace {

CDefaultAppServices& DefaultServices()
{
    static CDefaultAppServices services;
    return services;
}

CAppServices* g_services = nullptr;

// The glyph of each button pair, in the 13 x 18 image: a triangle pointing up or down, a
// small menu arrow, or the stacked sheets of the layer picker.
void DrawButtonImage(CDC& dc, int index)
{
    const bool disabled = (index % 2) != 0;
    const COLORREF ink = disabled ? RGB(0xA0, 0xA0, 0xA0) : RGB(0, 0, 0);
    CBrush brush(ink);
    CPen pen(PS_SOLID, 1, ink);
    CBrush* oldBrush = dc.SelectObject(&brush);
    CPen* oldPen = dc.SelectObject(&pen);
    switch (index / 2) {
    case 0: { // pick layer: three stacked sheets
        for (int i = 0; i < 3; ++i) {
            const int top = 3 + i * 4;
            const POINT sheet[] = {{1, top + 3}, {6, top}, {11, top + 3}, {6, top + 6}};
            CBrush paper(RGB(0xFF, 0xFF, 0xFF));
            dc.SelectObject(&paper);
            dc.Polygon(sheet, 4);
            dc.SelectObject(&brush);
        }
        break;
    }
    case 1: { // layer menu: a small downward arrow
        const POINT arrow[] = {{3, 9}, {9, 9}, {6, 12}};
        dc.Polygon(arrow, 3);
        break;
    }
    case 2: { // next layer up
        const POINT arrow[] = {{2, 16}, {10, 16}, {6, 11}};
        dc.Polygon(arrow, 3);
        break;
    }
    default: { // next layer down
        const POINT arrow[] = {{2, 11}, {10, 11}, {6, 16}};
        dc.Polygon(arrow, 3);
        break;
    }
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

} // namespace

CAppServices::CAppServices()
{
    // Nothing picked yet: every part available and applied, fills solid in palette entry 0.
    m_picked.applyFill = 1;
    m_picked.applyPen = 1;
    m_picked.applyParallelFill = 1;
    m_picked.fill = FillModel(1, 0x01000000);
    m_picked.parallelFill = FillModel(1, 0x01000000);
}

void CAppServices::CopyAttributes(CQVShape& shape)
{
    // A state below zero is an unavailable part; plus 2 it is the user's choice of applying it.
    auto makeUnavailable = [](std::int16_t& state) {
        if (state >= 0)
            state = static_cast<std::int16_t>(state - 2);
    };
    auto makeAvailable = [](std::int16_t& state) {
        if (state < 0)
            state = static_cast<std::int16_t>(state + 2);
    };
    if (dynamic_cast<CQVGroupShape*>(&shape) != nullptr) {
        makeUnavailable(m_picked.applyFill);
        makeUnavailable(m_picked.applyPen);
        makeUnavailable(m_picked.applyParallelFill);
    } else {
        // A shape without a fill gives none: the fill is not captured, as from a group.
        if (shape.IsFilled()) {
            makeAvailable(m_picked.applyFill);
            m_picked.fill = *shape.GetFillModel();
        } else {
            makeUnavailable(m_picked.applyFill);
        }
        makeAvailable(m_picked.applyPen);
        m_picked.pen = *shape.GetPenModel();
        if (shape.IsParallel()) {
            makeAvailable(m_picked.applyParallelFill);
            m_picked.parallelFill = shape.GetParallelAttr()->fill;
        }
    }
    shape.GetValueStrings(m_picked.info);
}

CDefaultAppServices::CDefaultAppServices() = default;
CDefaultAppServices::~CDefaultAppServices() = default;

bool CDefaultAppServices::GetOpenAtCenter()
{
    return AppRecord().doc.openAtCenter != 0;
}

bool CDefaultAppServices::GetShowCursorPosition()
{
    return AppRecord().app.showCursorPosition != 0;
}

void CDefaultAppServices::SetShowCursorPosition(bool show)
{
    AppRecord().app.showCursorPosition = show ? 1 : 0;
}

bool CDefaultAppServices::GetCrossCursor()
{
    return AppRecord().app.crossCursor != 0;
}

CDC* CDefaultAppServices::GetLayerButtonImage(int index)
{
    if (index < 0 || index >= 8)
        return nullptr;
    if (!m_images[index]) {
        auto dc = std::make_unique<CDC>();
        dc->CreateImage(13, 18);
        DrawButtonImage(*dc, index);
        m_images[index] = std::move(dc);
    }
    return m_images[index].get();
}

CAppServices& AppServices()
{
    return g_services != nullptr ? *g_services : DefaultServices();
}

void SetAppServices(CAppServices* services)
{
    g_services = services;
}
