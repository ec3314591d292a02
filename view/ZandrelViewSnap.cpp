// Snapping of tracked points (shape features, handles, the grid), the view's snap grid and
// the Layout menu's toggles and Set Grid entries.

#include "view/ZandrelView.h"

#include "document/Layer.h"
#include "document/ShapeIndex.h"
#include "document/ZandrelDoc.h"
#include "geometry/Edge.h"
#include "geometry/GridStep.h"
#include "geometry/Mapper.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/TrackEventSource.h"
#include "shapes/QVShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// "None" is stored by the older layer index as 0xFFFF and comes back one above.
constexpr std::int32_t kStoredNoneIndex = 65536;

Fixed ClampFixed(std::int64_t v)
{
    return Fixed(
        std::clamp<std::int64_t>(v, std::numeric_limits<Fixed>::min(), std::numeric_limits<Fixed>::max()));
}

// The square round a point in which an object snap looks for a handle: 4 pixels before it
// and 5 after, in document units.
LongRect ObjectSnapSquare(const CMapper& mapper, const LongPoint& p)
{
    const Fixed before = mapper.LengthToDoc(4);
    const Fixed after = mapper.LengthToDoc(5);
    return {ClampFixed(std::int64_t(p.x) - before), ClampFixed(std::int64_t(p.y) - before),
            ClampFixed(std::int64_t(p.x) + after), ClampFixed(std::int64_t(p.y) + after)};
}

// The first shape of the layer, front to back, with a handle in the square gives it.
bool FindHandleInLayer(const CLayer& layer, const LongRect& square, LongPoint* p)
{
    for (const CQVShape* shape : layer.m_shapes) {
        LongPoint handle;
        if (shape->FindHandleInRect(&handle, square, 0) >= 0) {
            *p = handle;
            return true;
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Snapping

void CZandrelView::SnapPoint(LongPoint* p, bool snapKeysAllowed)
{
    if (p == nullptr || m_document == nullptr)
        return;
    if (snapKeysAllowed) {
        const CTrackEventSource& keys = m_host.GetTrackEvents();
        // Only the first held of C, E and M is tried.
        const int kind = keys.IsKeyDown('C') ? 1 : keys.IsKeyDown('E') ? 2 : keys.IsKeyDown('M') ? 3 : 0;
        if (kind != 0 && SnapToShapeFeature(p, kind))
            return;
    }
    if (m_document->m_snapToObject && SnapToObject(p))
        return;
    if (m_snapMode == 2)
        SnapToGrid(p);
}

bool CZandrelView::SnapToShapeFeature(LongPoint* p, int kind)
{
    const CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (p == nullptr || layer == nullptr)
        return false;
    std::vector<CQVShape*> near;
    if (kind == 1) {
        bool found = false;
        LongPoint best{};
        double bestLength = 0;
        layer->ShapesNear({p->x, p->y, p->x, p->y}, near);
        for (CQVShape* shape : near) {
            LongRect box = *shape->GetExtents();
            box.left -= 1;
            box.top -= 1;
            box.right += 1;
            box.bottom += 1;
            if (!box.Contains(*p))
                continue;
            const LongPoint centre{Fixed((std::int64_t(box.left) + box.right) >> 1),
                                   Fixed((std::int64_t(box.top) + box.bottom) >> 1)};
            const double length = VectorLengthDouble(centre - *p);
            // The first offer wins a tie: the front-most shape.
            if (!found || length < bestLength) {
                found = true;
                best = centre;
                bestLength = length;
            }
        }
        if (found)
            *p = best;
        return found;
    }
    if (kind != 2 && kind != 3)
        return false;
    const POINT pixel = m_mapper.PointToView(*p);
    layer->ShapesNear(layer->PixelReach(pixel, m_mapper), near);
    for (CQVShape* shape : near) {
        std::unique_ptr<CEdge> edge = shape->GetEdgeAtPoint(pixel, m_mapper);
        if (edge == nullptr)
            continue;
        if (kind == 2) {
            const double toStart = VectorLengthDouble(edge->start - *p);
            const double toEnd = VectorLengthDouble(edge->end - *p);
            *p = toStart < toEnd ? edge->start : edge->end;
            return true;
        }
        // A Bezier edge has no midpoint to offer: the next shape may.
        if (edge->kind == kEdgeBezier)
            continue;
        *p = edge->MidPoint();
        return true;
    }
    return false;
}

bool CZandrelView::SnapToObject(LongPoint* p)
{
    const CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (p == nullptr || layer == nullptr)
        return false;
    const LongRect square = ObjectSnapSquare(m_mapper, *p);
    std::vector<CQVShape*> near;
    layer->ShapesNear({square.left, square.top, square.right, square.bottom}, near);
    for (CQVShape* shape : near) {
        LongPoint handle;
        if (shape->FindHandleInRect(&handle, square, 0) >= 0) {
            *p = handle;
            return true;
        }
    }
    return false;
}

void CZandrelView::SnapToGrid(LongPoint* p) const
{
    if (p == nullptr || !HasSnapGrid())
        return;
    p->x = SnapToGridLine(p->x, m_snapOffset.x, m_snapNumerator, m_snapDenominator);
    p->y = SnapToGridLine(p->y, m_snapOffset.y, m_snapNumerator, m_snapDenominator);
}

void CZandrelView::SnapToGridStep(Fixed* length)
{
    if (length != nullptr)
        *length = ::SnapToGridStep(*length, m_snapNumerator, m_snapDenominator);
}

void CZandrelView::SnapLength(const LongPoint& start, LongPoint* end)
{
    if (end == nullptr || !HasSnapGrid())
        return;
    const LongPoint d = *end - start;
    const double angle = std::atan2(double(d.y), double(d.x));
    Fixed length = VectorLength(d);
    SnapToGridStep(&length);
    end->x = ClampFixed(std::int64_t(start.x) + std::int64_t(double(length) * std::cos(angle) + 0.5));
    end->y = ClampFixed(std::int64_t(start.y) + std::int64_t(double(length) * std::sin(angle) + 0.5));
}

bool CZandrelView::ClampPointToDrawing(LongPoint* p) const
{
    if (p == nullptr || m_document == nullptr)
        return false;
    const CDrawingSize& size = m_document->m_size;
    const Fixed width = ClampFixed(size.GetDrawingWidth() << 16);
    const Fixed height = ClampFixed((std::int64_t(size.pageHeight) * size.pagesDown) << 16);
    const LongPoint before = *p;
    p->x = std::clamp(p->x, Fixed(0), std::max<Fixed>(width, 0));
    p->y = std::clamp(p->y, Fixed(0), std::max<Fixed>(height, 0));
    return !(before == *p);
}

void CZandrelView::SnapLikeCursor(LongPoint* p)
{
    if (m_document != nullptr && m_document->m_snapToObject && SnapToObject(p))
        return;
    if (m_snapMode == 2)
        SnapToGrid(p);
}

// ---------------------------------------------------------------------------------------------
// The snap grid of the active layer

int CZandrelView::GetSnapGridIndex() const
{
    const CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr || layer->m_kind == kStoredNoneIndex)
        return 0;
    return layer->m_kind;
}

void CZandrelView::UpdateSnapGrid(int index)
{
    if (m_document == nullptr)
        return;
    std::int64_t num = 0;
    std::int64_t den = 0;
    m_document->GetSnapGridStep(index, num, den);
    SetSnapGrid(num, den);
    m_snapOffset = {0, 0};
    // The grid passes through the drawing origin.
    const LongPoint origin = m_document->m_origin;
    LongPoint snapped = origin;
    // Snapped as the cursor would be, but by a walk of the layer: the hints that come here
    // (a whole repaint, another active layer, an undo step) have just let the layer's index
    // go, and one look-up costs far less than building it again. The index is built when
    // the user next points at something.
    const CLayer* layer = m_document->GetActiveLayer();
    const bool onObject = m_document->m_snapToObject && layer != nullptr &&
                          FindHandleInLayer(*layer, ObjectSnapSquare(m_mapper, origin), &snapped);
    if (!onObject && m_snapMode == 2)
        SnapToGrid(&snapped);
    const Fixed step = GridStepLength(num, den);
    const auto offsetOf = [step](Fixed o, Fixed s) {
        std::int64_t v = std::int64_t(o) - s;
        if (v < 0)
            v += step;
        return ClampFixed(v);
    };
    m_snapOffset = {offsetOf(origin.x, snapped.x), offsetOf(origin.y, snapped.y)};
}

void CZandrelView::SetGridIndex(int index)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return;
    layer->m_kind = index;
    UpdateSnapGrid(index);
    ResetDuplicateOffset();
    m_document->SetModifiedFlag(true);
}

// ---------------------------------------------------------------------------------------------
// Layout commands

void CZandrelView::RegisterLayoutCommands()
{
    // Flags of the drawing: every view of it follows the hint.
    const auto toggle = [this](UINT id, bool CZandrelDoc::*flag, int hint) {
        OnCommand(id, [this, flag, hint] {
            if (m_document == nullptr)
                return;
            m_document->*flag = !(m_document->*flag);
            m_document->SetModifiedFlag(true);
            m_document->UpdateAllViews(nullptr, hint);
        });
        OnUpdate(id, [this, flag](CCmdUI& ui) {
            ui.Enable(m_document != nullptr);
            ui.SetCheck(m_document != nullptr && m_document->*flag ? 1 : 0);
        });
    };
    toggle(40802, &CZandrelDoc::m_showRulers, kHintRecompute);
    toggle(40805, &CZandrelDoc::m_snapToObject, kHintRepaintAll);
    toggle(40806, &CZandrelDoc::m_hideGridLines, kHintRepaintAll);
    toggle(40807, &CZandrelDoc::m_hidePageBreaks, kHintRepaintAll);
    const auto rulers = [this](UINT id, bool standard) {
        OnCommand(id, [this, standard] {
            if (m_document == nullptr)
                return;
            m_document->m_standardRulers = standard;
            m_document->SetModifiedFlag(true);
            m_document->UpdateAllViews(nullptr, kHintRecompute);
        });
        OnUpdate(id, [this, standard](CCmdUI& ui) {
            ui.Enable(m_document != nullptr);
            ui.SetRadio(m_document != nullptr && m_document->m_standardRulers == standard);
        });
    };
    rulers(40803, false);
    rulers(40804, true);

    OnCommandRange(kCmdSetGridFirst, kCmdSetGridLast,
                   [this](UINT id) { SetGridIndex(int(id) - kCmdSetGridFirst); });
    OnUpdateRange(kCmdSetGridFirst, kCmdSetGridLast, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr && m_document->GetActiveLayer() != nullptr);
        ui.SetRadio(int(ui.m_nID) - kCmdSetGridFirst == GetSnapGridIndex());
    });
    RegisterLayoutDialogCommands();
}
