/*
 * Stands in for a real window so that a view can be painted without a screen. Painting goes to a
 * cairo image through PaintWhole or a DC from CreateClientDC, while requests for scrolling,
 * timers, carets and repaints are dropped. SetUpPlainDrawing prepares a document with little
 * besides its shapes to paint.
 */
#pragma once

// A window for the headless drawing view in benchmarks: a backing image of the given size
// (none when it is 0 by 0) and nothing else.

#include "document/ZandrelDoc.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Rgn.h"
#include "view/ViewHost.h"
#include "view/ZandrelView.h"

#include <cairo.h>

#include <cstdlib>
#include <memory>

class CBenchViewHost : public CViewHost {
public:
    // Both sides must be above zero for an image to be made; 800 by 0 gives none, just as 0 by 0
    // does.
    explicit CBenchViewHost(SIZE size)
        : size(size), backing(size.cx > 0 && size.cy > 0
                                  ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy)
                                  : nullptr)
    {
    }
    ~CBenchViewHost() override
    {
        if (backing != nullptr)
            cairo_surface_destroy(backing);
    }
    // A copy would hold the same surface and destroy it a second time.
    CBenchViewHost(const CBenchViewHost&) = delete;
    CBenchViewHost& operator=(const CBenchViewHost&) = delete;

    SIZE GetClientSize() const override { return size; }
    void InvalidateRect(const RECT*, bool) override {}
    void UpdateWindow() override {}
    void ScrollWindow(int, int, const RECT*, const RECT*) override {}
    void LockWindowUpdate(bool) override {}
    // Returns null without a backing image, so a caller has to check. Each call gives a new DC on
    // the one shared surface.
    std::unique_ptr<CDC> CreateClientDC() override
    {
        if (backing == nullptr)
            return nullptr;
        auto dc = std::make_unique<CDC>();
        dc->AttachSurface(backing);
        return dc;
    }
    // This host has no keys or clipboard to return a reference to, so asking for either ends the
    // process. A benchmark that reaches them needs a derived host that overrides both, as
    // CBenchMenuHost does.
    CTrackEventSource& GetTrackEvents() override { std::abort(); }
    CClipboard& GetClipboard() override { std::abort(); }
    void SetScrollBar(int, const ViewScrollBarState&) override {}
    void SetChildText(int, const std::string&) override {}
    void SetTimer(UINT, UINT) override {}
    void KillTimer(UINT) override {}
    void CreateCaret(int, int) override {}
    void SetCaretPos(POINT) override {}
    void ShowCaret() override {}
    void HideCaret() override {}
    void DestroyCaret() override {}
    // An empty result stands for no choice made, so no benchmark waits for a dialog.
    std::optional<SaveViewChoice> AskSaveView(const CZandrelDoc&) override { return std::nullopt; }
    std::optional<int> AskSelectView(const CZandrelDoc&) override { return std::nullopt; }

    // Paints the whole view into the backing image.
    void PaintWhole(CZandrelView& view)
    {
        CDC dc;
        dc.AttachSurface(backing);
        CRgn clip;
        // The clip spans the full image, so the paint is not limited to a changed part.
        clip.CreateRectRgn(0, 0, size.cx, size.cy);
        dc.SelectClipRgn(&clip);
        view.OnPaint(dc);
        // Completes any drawing cairo has pending, so that its cost falls within this call.
        cairo_surface_flush(backing);
    }

    SIZE size;
    // Owned by this object and null without an image; the destructor releases it.
    cairo_surface_t* backing;
};

// A new drawing of one page of w x h points without rulers, grid lines or page breaks.
inline void SetUpPlainDrawing(CZandrelDoc& doc, int w, int h)
{
    // Comes first, so that setting up the new document cannot overwrite the values below.
    doc.OnNewDocument();
    doc.m_size.pageWidth = w;
    doc.m_size.pageHeight = h;
    doc.m_size.pagesAcross = 1;
    doc.m_size.pagesDown = 1;
    doc.m_showRulers = false;
    doc.m_hideGridLines = true;
    doc.m_hidePageBreaks = true;
    // Called last, once the page size and page counts it may depend on are final.
    doc.UpdateMaxZoom();
}
