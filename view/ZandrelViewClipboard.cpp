// The clipboard and placing of shape data: Cut, Copy, Paste, Paste Unscaled and Repeated Paste;
// the private shape list with a PNG and an SVG picture and plain text for other programs; the
// placement of shape-list data that paste, duplication, drops and the place tool share.

#include "view/ZandrelView.h"

#include "dimensions/QVArea.h"
#include "document/Layer.h"
#include "document/ShapeListData.h"
#include "document/ZandrelDoc.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/TrackEventSource.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/DcPng.h"
#include "platform/images/Dib.h"
#include "platform/images/PngCodec.h"
#include "platform/settings/ApplicationRecord.h"
#include "platform/system/Clipboard.h"
#include "platform/text/Edition.h"
#include "platform/text/StringTable.h"
#include "shapes/DimensionServices.h"
#include "shapes/FillPatternRefs.h"
#include "shapes/PastedText.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVShape.h"
#include "shapes/QVText.h"
#include "view/AppServices.h"
#include "view/CommandIds.h"
#include "view/StringIds.h"
#include "view/ToolTable.h"

#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>

namespace {

constexpr int kUndoCut = 512;
constexpr int kUndoPaste = 514;
constexpr int kStrFillSlotsFull = 1060;
constexpr int kCmdPasteUnscaled = 40200;
constexpr int kCmdRepeatedPaste = 40201;

// The pictures other programs get, and take.
constexpr const char* kPngFormat = kPngClipboardFormat;
constexpr const char* kBmpFormat = "image/bmp";
constexpr const char* kSvgFormat = "image/svg+xml";
// A copied picture larger than this on a side is drawn smaller.
constexpr int kMaxPictureSide = 8192;
// A pasted picture of more pixels than this is refused before it is decoded.
constexpr std::uint64_t kMaxPastedPixels = std::uint64_t(1) << 26;

// The length in points of a span of the drawing, which may pass the range of Fixed.
double SpanInPoints(Fixed from, Fixed to)
{
    // One operand is widened so the subtraction runs in 64 bits: from -30000 to 30000 points the
    // span is 60000 points, too much for a Fixed, and it still comes out as 60000.0.
    return double(std::int64_t(to) - from) / 65536.0;
}

// The product is formed in double, so it cannot overflow 32 bits, and halves round away from zero:
// 5 by 1 over 2 gives 3, and -5 gives -3. PlaceShapeData uses this to bring a stored reference
// point to the target scale.
std::int32_t MulDiv32(std::int32_t value, std::int64_t numerator, std::int64_t denominator)
{
    if (denominator == 0)
        return value;
    const double r = std::round(double(value) * double(numerator) / double(denominator));
    // Converting a double outside the range of int32 is undefined, so the clamp has to come before
    // the cast.
    return std::int32_t(std::clamp(r, -2147483648.0, 2147483647.0));
}

cairo_status_t AppendToVector(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    // Cairo delivers the SVG in pieces, which are appended in the order they come. The closure is
    // the vector that MakeSelectionSvg passed, and it has to outlive the surface's last write.
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The picture other programs get shows the shapes as drawn, whatever the user hides while
// drawing: fills shown, line styles dashed, line weights zoomed with the picture. The user's
// settings come back when the picture is drawn.
class CPictureSettings {
public:
    // The old values are saved in the initialiser list, before the body overwrites them. Two of
    // the settings sit in the application record, not in this document, so the object should live
    // no longer than the drawing; its destructor also restores them when drawing leaves by an
    // exception.
    explicit CPictureSettings(CZandrelDoc& document)
        : m_document(document), m_hideFills(document.m_hideFills),
          m_hideLineStyles(AppRecord().app.hideLineStyles), m_zoomLineWeights(AppRecord().app.zoomLineWeights)
    {
        document.m_hideFills = false;
        AppRecord().app.hideLineStyles = 0;
        AppRecord().app.zoomLineWeights = 1;
    }
    ~CPictureSettings()
    {
        m_document.m_hideFills = m_hideFills;
        AppRecord().app.hideLineStyles = m_hideLineStyles;
        AppRecord().app.zoomLineWeights = m_zoomLineWeights;
    }
    // A copy would put the settings back a second time, possibly over values changed since.
    CPictureSettings(const CPictureSettings&) = delete;
    CPictureSettings& operator=(const CPictureSettings&) = delete;

private:
    CZandrelDoc& m_document;
    const bool m_hideFills;
    const int m_hideLineStyles;
    const int m_zoomLineWeights;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Writing

std::vector<std::uint8_t> CZandrelView::MakeShapeListData(bool boxOrigin)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return {};
    const std::vector<CQVShape*> shapes(m_selection.begin(), m_selection.end());
    // The reference point is worked out from the same shapes that are written. PlaceShapeData
    // later subtracts it from the paste point to find how far the shapes move.
    return MakeShapeList(*m_document, *layer, shapes, ShapeListReference(shapes, boxOrigin));
}

// Joins the extents of the selected shapes, each widened for its pen because a thick line paints
// outside its geometry. The first shape sets the rectangle instead of joining it, since the
// caller's bounds hold nothing useful yet. On false, for an empty selection or an inverted result,
// the bounds must not be used.
bool CZandrelView::SelectionPictureBounds(LongRect& bounds) const
{
    bool any = false;
    for (CQVShape* shape : m_selection) {
        LongRect r;
        shape->CalcExtents(&r);
        shape->ExtendForPen(&r);
        if (any)
            bounds.Union(r);
        else
            bounds = r;
        any = true;
    }
    return any && !bounds.IsInverted();
}

// Shared by the PNG and the SVG, so both show the same drawing; scale and origin come from the
// caller's mapper. The document must not be null, which both callers test first.
void CZandrelView::DrawSelectionPicture(CDC& dc, CMapper& mapper)
{
    CLayer* layer = m_document->GetActiveLayer();
    CQVShapeArray sorted(m_selection.begin(), m_selection.end());
    if (layer != nullptr)
        layer->SortShapesInLayerOrder(sorted, false);
    const CPictureSettings settings(*m_document);
    // The shapes' colours name entries of the drawing's palette.
    CPalette* oldPalette = dc.SelectPalette(&m_document->m_palette, FALSE);
    {
        // The inner block ends the drawing context before the old palette is selected back into
        // the DC.
        CDrawContext context(&dc, &mapper, m_document);
        // The sorted array has the front shape first, so it is walked backwards: the rear shapes
        // are painted first and the front ones cover them.
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
            (*it)->Draw(context);
    }
    if (oldPalette != nullptr)
        dc.SelectPalette(oldPalette, FALSE);
}

std::vector<std::uint8_t> CZandrelView::MakeSelectionPng()
{
    LongRect bounds;
    if (m_document == nullptr || !SelectionPictureBounds(bounds))
        return {};
    // One pixel a point, a pixel of margin all round; smaller when that is too large.
    const double width = SpanInPoints(bounds.left, bounds.right) + 3;
    const double height = SpanInPoints(bounds.top, bounds.bottom) + 3;
    // The tighter side decides the factor for both, which keeps the proportions, and the 1.0
    // prevents enlarging. A selection 100 points wide gives 103 pixels at factor 1; one of 16381
    // points gives 16384, so the factor is 0.5 and the picture is 8192 pixels wide.
    const double factor = std::min({1.0, kMaxPictureSide / width, kMaxPictureSide / height});
    const int w = std::max(1, int(std::ceil(width * factor)));
    const int h = std::max(1, int(std::ceil(height * factor)));
    CDC dc;
    if (!dc.CreateImage(w, h))
        return {};
    // The picture's origin lies one point left of and above the bounds, which leaves the margin on
    // those sides; the rest of the 3 added above falls on the right and bottom.
    const LongPoint origin{bounds.left - IntToFixed(1), bounds.top - IntToFixed(1)};
    CFactorMapper mapper(factor, origin, m_document);
    DrawSelectionPicture(dc, mapper);
    std::vector<std::uint8_t> png;
    EncodeDcPixelsAsPng(dc, png);
    return png;
}

// Works like MakeSelectionPng but at a fixed factor of 1 and without a limit on size, as a vector
// picture does not grow with its area. An empty result makes CopyToClipboard leave the format out.
std::vector<std::uint8_t> CZandrelView::MakeSelectionSvg()
{
    LongRect bounds;
    if (m_document == nullptr || !SelectionPictureBounds(bounds))
        return {};
    const double width = SpanInPoints(bounds.left, bounds.right) + 3;
    const double height = SpanInPoints(bounds.top, bounds.bottom) + 3;
    std::vector<std::uint8_t> svg;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(AppendToVector, &svg, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Cairo reports failure through an error surface instead of a null pointer, and that
        // surface is released like any other.
        cairo_surface_destroy(surface);
        return {};
    }
    {
        // The DC lives in its own block so that it is gone before the surface is finished; a
        // finished surface takes no more drawing.
        CDC dc;
        dc.AttachSurface(surface, int(std::ceil(width)), int(std::ceil(height)));
        // Fills take the vector branch, as on a metafile.
        dc.SetVectorTarget(true);
        const LongPoint origin{bounds.left - IntToFixed(1), bounds.top - IntToFixed(1)};
        CFactorMapper mapper(1.0, origin, m_document);
        DrawSelectionPicture(dc, mapper);
    }
    // Finishing writes out the rest of the SVG, so the status is read after it. An error in those
    // last writes would otherwise go unseen and a cut-off picture would reach the clipboard.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok ? svg : std::vector<std::uint8_t>{};
}

std::string CZandrelView::SelectionText() const
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    CQVShapeArray sorted(m_selection.begin(), m_selection.end());
    if (layer != nullptr)
        layer->SortShapesInLayerOrder(sorted, false);
    std::string text;
    bool any = false;
    // Back to front, one text a paragraph.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        const auto* shape = dynamic_cast<const CQVText*>(*it);
        if (shape == nullptr)
            continue;
        // The flag, not text.empty(), decides on the line break, so an empty first text keeps its
        // line: an empty text followed by "abc" gives a break and then "abc".
        if (any)
            text += '\n';
        text += shape->styledText.ToUtf8Text();
        any = true;
    }
    return text;
}

// Offers one selection in several forms, of which PasteFromClipboard tries the shape list first.
// Once the clipboard is open, both ways out close it. The result is true as soon as the clipboard
// has been emptied and filled, even if a picture could not be made and was left out.
bool CZandrelView::CopyToClipboard()
{
    if (m_document == nullptr)
        return false;
    CClipboard& clipboard = m_host.GetClipboard();
    if (!clipboard.Open())
        return false;
    if (!clipboard.Empty()) {
        clipboard.Close();
        return false;
    }
    clipboard.SetData(kShapeClipboardFormat, MakeShapeListData(false));
    if (std::vector<std::uint8_t> png = MakeSelectionPng(); !png.empty())
        clipboard.SetData(kPngFormat, png);
    if (std::vector<std::uint8_t> svg = MakeSelectionSvg(); !svg.empty())
        clipboard.SetData(kSvgFormat, svg);
    // Plain text is offered only when a text shape is selected; otherwise programs that take text
    // would be handed an empty string.
    if (std::any_of(m_selection.begin(), m_selection.end(),
                    [](CQVShape* s) { return s->IsKindOf(RUNTIME_CLASS(CQVText)); }))
        clipboard.SetText(SelectionText());
    clipboard.Close();
    return true;
}

// The undo step is saved while the shapes are still there, and they are deleted only if the copy
// reports success, so a clipboard that cannot be opened or emptied costs the user nothing.
void CZandrelView::CutToClipboard()
{
    SaveUndo(kUndoCut);
    if (CopyToClipboard())
        DeleteSelection();
}

// ---------------------------------------------------------------------------------------------
// Pasting

bool CZandrelView::PasteFromClipboard(bool unscaled, std::optional<POINT> client)
{
    if (m_document == nullptr || m_document->GetActiveLayer() == nullptr)
        return false;
    CClipboard& clipboard = m_host.GetClipboard();
    if (!clipboard.Open())
        return false;
    // The tests that can return early come before this line. From here the pending snapshot has to
    // be settled, and FinishPlacement does that by committing or dropping it.
    BeginPendingSnapshot();
    DeselectAll();
    const LongPoint at = ClientToDoc(client.value_or(m_lastPress));
    std::vector<std::uint8_t> bytes;
    bool placed = true;
    // The order is a preference: shape list, text, PNG, then BMP. If a format is announced but its
    // data cannot be fetched, the next one is tried.
    if (clipboard.IsFormatAvailable(kShapeClipboardFormat) &&
        clipboard.GetData(kShapeClipboardFormat, bytes)) {
        placed = PlaceShapeData(bytes, unscaled, Placement::At, at);
    } else {
        LongPoint p = at;
        // Text and pictures need the snapped point here; PlaceShapeData snaps the point it is
        // given by itself.
        SnapToGrid(&p);
        std::string text;
        if (clipboard.IsTextAvailable() && clipboard.GetText(text)) {
            PasteText(text, p);
        } else if ((clipboard.IsFormatAvailable(kPngFormat) && clipboard.GetData(kPngFormat, bytes)) ||
                   (clipboard.IsFormatAvailable(kBmpFormat) && clipboard.GetData(kBmpFormat, bytes))) {
            placed = PastePicture(bytes, p);
        }
    }
    clipboard.Close();
    return FinishPlacement(placed, kUndoPaste);
}

// The common end of paste, drop, place and duplicate. The caller must have begun a pending
// snapshot before changing anything. A failed placement, or shapes the drawing cannot grow to
// hold, drops the snapshot; otherwise it becomes one undo step with the given action.
bool CZandrelView::FinishPlacement(bool placed, int action)
{
    if (!placed) {
        DropPendingSnapshot(true);
        return false;
    }
    if (!m_document->GrowDrawingSizeToShapes(true)) {
        DropPendingSnapshot(true);
        m_document->UserInteraction().ShowMessage(kStrMoveBeyond, LoadString(kStrMoveBeyond));
        return false;
    }
    CommitPendingUndo(action);
    m_document->SetModifiedFlag(true);
    return true;
}

void CZandrelView::PasteText(const std::string& clipboardText, const LongPoint& at)
{
    // The pasted text takes its font and other settings from the document's current text
    // parameters; only the character set is then adjusted to the keyboard.
    const TextParams& params = m_document->GetCurrentTextParams();
    CStyledTextStyle style{};
    style.color = 0;
    style.font = params.font;
    SetCharsetFromKeyboard(style.font);
    const CStyledText styled = PastedStyledText(clipboardText, style);
    std::unique_ptr<CQVText> text = FramedPastedText(styled, params, at);
    text->SetDatumType(-3);
    CQVShape* shape = text.release();
    m_document->AddShape(shape, nullptr);
    SelectShape(shape, false);
}

bool CZandrelView::PastePicture(const std::vector<std::uint8_t>& bytes, const LongPoint& at)
{
    // The header is read and the size checked before any pixel is decoded.
    std::string error;
    // The limit is 67108864 pixels, which is a picture of 8192 by 8192. Data that cannot be read
    // and pictures that are too large both end in the same message.
    std::unique_ptr<CDib> image = CreateBitmapFromMemory(bytes, &error, kMaxPastedPixels);
    if (!image) {
        m_document->UserInteraction().ShowMessage(kStrDamagedShapeData, LoadString(kStrDamagedShapeData));
        return false;
    }
    // The size is read now because the image is moved into the shape below and cannot be asked
    // afterwards.
    const LONG w = image->Width();
    const LONG h = image->Height();
    // One pixel becomes one point: a picture of 200 by 100 pasted at (10, 20) reaches to (210,
    // 120).
    const LongRect placement{at.x, at.y, at.x + IntToFixed(w), at.y + IntToFixed(h)};
    auto bitmap = std::make_unique<CQVBitmap>(RECT{0, 0, w, h}, placement, std::move(image));
    bitmap->UpdateExtents();
    bitmap->SetDatumType(-3);
    CQVShape* shape = bitmap.release();
    m_document->AddShape(shape, nullptr);
    SelectShape(shape, false);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Placing shape-list data

bool CZandrelView::PlaceShapeData(std::span<const std::uint8_t> bytes, bool unscaled, Placement how,
                                  const LongPoint& where)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return false;
    CShapeListData data;
    std::string error;
    // Damaged data and unusable scales are refused before a fill entry or a shape is added to the
    // document.
    if (!ReadShapeList(bytes, data, &error)) {
        m_document->UserInteraction().ShowMessage(kStrDamagedShapeData, LoadString(kStrDamagedShapeData));
        return false;
    }

    // The scale ratio o : q of the source's layer to the active one.
    std::int64_t o = 1;
    std::int64_t q = 1;
    double resolutionFactor = 0.0;
    if (!unscaled) {
        // Index -1 stands for a custom scale, taken from the data or, if the data has none, from
        // this document. Other indexes are looked up in a scale table chosen by the source's
        // resolution code.
        const ScaleRatio source = data.scaleIndex == -1
                                      ? data.customScale.value_or(m_document->m_customScale)
                                      : m_document->GetTableScale(data.resolutionCode != 28, data.scaleIndex);
        const ScaleRatio target = m_document->GetActiveLayerScale();
        // With a source scale of (1, 4) and a target of (1, 2), o is 4 and q is 2, which reduces
        // to 2 : 1, so the shapes double in size.
        o = std::int64_t(source.second) * target.first;
        q = std::int64_t(source.first) * target.second;
        const std::int64_t g = std::gcd(o, q);
        // The gcd is 0 only when both terms are 0; dividing is skipped then, and the test below
        // refuses the pair.
        if (g > 0) {
            o /= g;
            q /= g;
        }
        // DoShapeScale takes 32-bit terms, so a ratio that is not positive or still too large
        // after reduction is refused, not cut short by the casts.
        if (o <= 0 || q <= 0 || o > INT32_MAX || q > INT32_MAX) {
            m_document->UserInteraction().ShowMessage(kStrDamagedShapeData, LoadString(kStrDamagedShapeData));
            return false;
        }
    }
    // This lies outside the scale test, so it applies to an unscaled placement as well: scaled can
    // be true while o equals q. A factor of 0 means no change of resolution.
    const double ratio = m_document->GetResolutionRatio(data.resolutionCode);
    if (ratio != 0.0)
        resolutionFactor = 1.0 / ratio;
    const bool scaled = o != q || resolutionFactor != 0.0;

    const LongPoint reference{MulDiv32(data.reference.x, o, q), MulDiv32(data.reference.y, o, q)};
    LongPoint offset{0, 0};
    if (how == Placement::At) {
        LongPoint p = where;
        SnapToGrid(&p);
        // The shapes are scaled before they are moved, so the reference is scaled too. With a
        // scaled reference of (20, 20) and a snapped point of (100, 60), everything moves by (80,
        // 40).
        offset = p - reference;
    } else if (how == Placement::By) {
        // A displacement is rounded to whole grid steps, whatever the grid's origin.
        offset = where;
        SnapToGridStep(&offset.x);
        SnapToGridStep(&offset.y);
    }

    // Fill entries: an equal entry of the drawing, else a new slot.
    std::vector<int> remap(std::size_t(kShapeListFillIndexes), 0);
    bool slotsFull = false;
    for (const ShapeListFill& fill : data.fills) {
        const int index = InternFillEntry(*m_document, fill.entry);
        if (index < 0)
            slotsFull = true;
        // A fill that finds no slot falls back to entry 0, and so do indexes the data does not
        // list. The message waits until after the loop, so it appears once however many fills
        // failed.
        remap[std::size_t(fill.sourceIndex)] = std::max(index, 0);
    }
    if (slotsFull)
        m_document->UserInteraction().ShowMessage(kStrFillSlotsFull, LoadString(kStrFillSlotsFull));

    bool askedText = false;
    bool scaleText = false;
    const auto place = [&](CQVShape& shape) {
        shape.InternPatterns(m_document, remap);
        if (scaled) {
            bool scaleThis = true;
            // The user is asked at the first text and the answer holds for the rest, labels
            // included. No question comes up when only the resolution differs; texts are then
            // converted like other shapes.
            if (o != q && shape.IsKindOf(RUNTIME_CLASS(CQVText))) {
                if (!askedText) {
                    scaleText = m_document->UserInteraction().AskYesNo(kStrScaleText, false);
                    askedText = true;
                }
                scaleThis = scaleText;
            }
            if (scaleThis)
                shape.DoShapeScale(std::int32_t(o), std::int32_t(q), resolutionFactor);
        }
        shape.locked = false;
    };
    for (std::unique_ptr<CQVShape>& owned : data.shapes) {
        CQVShape* shape = owned.get();
        // The label is a shape of its own in the drawing, so it is remapped, scaled, moved and
        // added separately, ahead of its owner.
        CQVShape* label = shape->GetAttachedLabelShape();
        place(*shape);
        if (label != nullptr) {
            place(*label);
            label->DoShapeOffset(offset);
            m_document->AddShape(label, nullptr);
        }
        // The raw pointer fetched above is used from here on, because release leaves the
        // unique_ptr empty.
        m_document->AddShape(owned.release(), nullptr);
        shape->UpdateMeasure(this);
        shape->DoShapeOffset(offset);
        SelectShape(shape, true);
        InvalidateShape(shape, true);
    }

    AppendLinksWithFreshKeys(data.links, *layer);
    data.links.DeleteAll();
    // Shapes were still being moved after AddShape, so the layer's index is invalidated last, when
    // they are where they stay.
    layer->InvalidateShapeIndex();
    return true;
}

void CZandrelView::DropShapeListAt(std::span<const std::uint8_t> bytes, POINT client, bool unscaled)
{
    if (m_document == nullptr)
        return;
    BeginPendingSnapshot();
    DeselectAll();
    const bool placed = PlaceShapeData(bytes, unscaled, Placement::At, ClientToDoc(client));
    FinishPlacement(placed, kUndoDropData);
}

void CZandrelView::BeginPlaceData(std::vector<std::uint8_t> bytes, bool unscaled)
{
    // The data has to be in place before the tool starts, since PlaceWaitingData refuses to work
    // on an empty buffer.
    m_placeData = std::move(bytes);
    m_placeUnscaled = unscaled;
    OnToolCommand(kToolPlaceData);
}

// The waiting data is not used up by a click, so further clicks place further copies, each with an
// undo step of its own.
bool CZandrelView::PlaceWaitingData(POINT client)
{
    if (m_document == nullptr || m_placeData.empty())
        return false;
    BeginPendingSnapshot();
    DeselectAll();
    const bool placed = PlaceShapeData(m_placeData, m_placeUnscaled, Placement::At, ClientToDoc(client));
    return FinishPlacement(placed, kUndoDropData);
}

// ---------------------------------------------------------------------------------------------
// Commands

bool CZandrelView::CanCopySelection() const
{
    // One shape that is not an area is enough, so a mixed selection can be copied while one of
    // areas alone cannot.
    return m_currentTool != kToolEditDatum && m_pickMode == 0 &&
           SelectionAnswer(CSelectionAnswers::kAnyNonArea, [this] {
               return std::any_of(m_selection.begin(), m_selection.end(),
                                  [](CQVShape* s) { return !s->IsKindOf(RUNTIME_CLASS(CQVArea)); });
           });
}

bool CZandrelView::CanPaste(bool unscaled) const
{
    CClipboard& clipboard = m_host.GetClipboard();
    const bool shapes = m_pickMode == 0 && clipboard.IsFormatAvailable(kShapeClipboardFormat);
    // Only a shape list carries a scale that could be ignored, so text and pictures do not enable
    // Paste Unscaled.
    if (unscaled)
        return !m_editingText && shapes;
    return shapes || clipboard.IsTextAvailable() || clipboard.IsFormatAvailable(kPngFormat) ||
           clipboard.IsFormatAvailable(kBmpFormat);
}

// While a text is being edited, Copy, Cut and Paste act on the text editor and their enabling
// follows it; otherwise they act on shapes. Paste Unscaled and Repeated Paste have no such text
// form and are disabled during editing.
void CZandrelView::RegisterClipboardCommands()
{
    OnCommand(kCmdCopy, [this] {
        if (m_editingText)
            m_inplaceEdit.CopyToClipboard();
        else
            CopyToClipboard();
    });
    OnUpdate(kCmdCopy, [this](CCmdUI& ui) {
        ui.Enable(m_editingText ? m_inplaceEdit.HasSelection() : m_document != nullptr && CanCopySelection());
    });
    OnCommand(kCmdCut, [this] {
        if (m_editingText)
            m_inplaceEdit.Cut();
        else
            CutToClipboard();
    });
    OnUpdate(kCmdCut, [this](CCmdUI& ui) {
        ui.Enable(m_editingText
                      ? m_inplaceEdit.HasSelection()
                      : m_document != nullptr && m_currentTool != kToolEditDatum && CanEditSelection());
    });
    OnCommand(kCmdPaste, [this] {
        if (m_editingText)
            m_inplaceEdit.Paste();
        else
            PasteFromClipboard(false, std::nullopt);
    });
    OnUpdate(kCmdPaste, [this](CCmdUI& ui) {
        ui.Enable(m_editingText ? m_inplaceEdit.CanPaste() : m_document != nullptr && CanPaste(false));
    });
    OnCommand(kCmdPasteUnscaled, [this] { PasteFromClipboard(true, std::nullopt); });
    OnUpdate(kCmdPasteUnscaled, [this](CCmdUI& ui) { ui.Enable(m_document != nullptr && CanPaste(true)); });
    OnCommand(kCmdRepeatedPaste, [this] { OnToolCommand(kToolRepeatedPaste); });
    OnUpdate(kCmdRepeatedPaste,
             [this](CCmdUI& ui) { ui.Enable(m_document != nullptr && !m_editingText && CanPaste(false)); });

    // The tool table is shared between views, so the rows are added once for the whole program.
    // Their functions take the view as a parameter: a captured this would tie them to the first
    // view, which may be gone by then.
    static std::once_flag once;
    std::call_once(once, [] {
        CToolRow paste;
        paste.id = kToolRepeatedPaste;
        paste.stays = true;
        paste.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
            // A click with Alt ends repeated pasting; other clicks read the clipboard afresh, so a
            // new copy made in between is what gets pasted.
            if (click.alt) {
                view.SelectArrowTool();
                return true;
            }
            return view.PasteFromClipboard(false, click.client);
        };
        CToolTable::Tools().Add(std::move(paste));
        CToolRow place;
        place.id = kToolPlaceData;
        place.stays = true;
        place.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
            return view.PlaceWaitingData(click.client);
        };
        CToolTable::Tools().Add(std::move(place));
    });
}
