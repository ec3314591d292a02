// The attribute displays and the view's swatches, painted on the test display and read back.

#include "document/ZandrelDoc.h"
#include "view/controls/ControlPaint.h"
#include "view/controls/EndmarksWnd.h"
#include "view/controls/FillWnd.h"
#include "view/controls/LineStyleWnd.h"
#include "view/controls/LineWidthWnd.h"
#include "view/controls/ShowBmpWnd.h"

#include "platform/drawing/DC.h"

#include "../gui/GuiTestSupport.h"
#include "platform/wx/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace {

using testsupport::WaitFor;

// Paints small attribute displays inside a real frame and reads their pixels back from the backing
// surface, so the checks concern what is drawn and how often. The frame is the parent of the
// controls and takes them with it in TearDown. Painted asks for a repaint and polls one pixel
// until it has the awaited colour; as its assertion returns only from the helper, callers wrap it
// in ASSERT_NO_FATAL_FAILURE. A display that was given a document must be detached from it before
// the test ends, because it outlives the local document.
class AttributeDisplayTest : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        CWxTest::SetUp();
        if (IsSkipped())
            return;
        frame = new wxFrame(nullptr, wxID_ANY, "displays", wxPoint(50, 50), wxSize(300, 200));
        frame->Show();
    }
    void TearDown() override
    {
        // The frame is null when SetUp was skipped. Destroy only schedules a top-level window for
        // deletion, so events get a turn before the base class tears down.
        if (frame) {
            frame->Destroy();
            wxTheApp->Yield(true);
        }
        CWxTest::TearDown();
    }
    // Waits until the window painted: a probe pixel (the top-right corner unless given) shows
    // the colour it paints there instead of the unpainted black.
    static void Painted(CSurfaceWindow* window, COLORREF probe, POINT at = POINT{-1, 0})
    {
        window->InvalidateRect(nullptr);
        window->Refresh(false);
        // A negative x stands for the rightmost column, which depends on the window: 59 for one 60
        // pixels wide.
        if (at.x < 0)
            at.x = window->GetClientSize().x - 1;
        CDC dc;
        dc.AttachSurface(window->GetBackingSurface());
        ASSERT_TRUE(WaitFor([&] { return dc.GetPixel(at.x, at.y) == probe; }));
    }
    static std::vector<COLORREF> Column(CSurfaceWindow* window, int x)
    {
        CDC dc;
        dc.AttachSurface(window->GetBackingSurface());
        std::vector<COLORREF> column;
        for (int y = 0; y < window->GetClientSize().y; ++y)
            column.push_back(dc.GetPixel(x, y));
        return column;
    }
    wxFrame* frame = nullptr;
};

TEST_F(AttributeDisplayTest, TheLineWidthBarIsAsThickAsTheWidthAndRepeatsDoNotRepaint)
{
    auto* wnd = new CLineWidthWnd(frame, wxID_ANY, wxPoint(0, 0), wxSize(60, 30));
    for (auto [code, thickness] : {std::pair{193, 1}, std::pair{13, 13}}) {
        // Taken before the change, so that the wait sees the paint which the new width causes and
        // not an earlier one.
        const int before = wnd->GetPaintCount();
        wnd->SetLineWidth(0, code);
        ASSERT_TRUE(WaitFor([&] { return wnd->GetPaintCount() > before; }));
        // Left of the number: the frame's top and bottom, and the bar.
        int dark = 0;
        for (COLORREF c : Column(wnd, 3))
            dark += c == RGB(0, 0, 0);
        // The frame adds one dark pixel at the top and one at the bottom, so code 13 must give 15
        // and code 193, one pixel thick, must give 3.
        EXPECT_EQ(dark, 2 + thickness) << code;
    }
    // Paints still waiting are let through before the count is taken; otherwise a late one would
    // look like a repaint caused by the repeated width.
    wxTheApp->Yield(true);
    const int painted = wnd->GetPaintCount();
    wnd->SetLineWidth(0, 13);
    wxTheApp->Yield(true);
    EXPECT_EQ(wnd->GetPaintCount(), painted);
}

TEST_F(AttributeDisplayTest, ADisabledEndmarksDisplayIsPlainButtonFace)
{
    auto* wnd = new CEndmarksWnd(frame, RECT{0, 0, 53, 14}, 41116);
    wnd->SetCaps(196610);
    wnd->Enable(false);
    ASSERT_NO_FATAL_FAILURE(Painted(wnd, GetSysColor(COLOR_BTNFACE)));
    // Samples every fourth column over its full height, from 0 to 52.
    for (int x = 0; x < 53; x += 4)
        for (COLORREF c : Column(wnd, x))
            ASSERT_EQ(c, GetSysColor(COLOR_BTNFACE));
    // Enabled, the frame and the marks show.
    wnd->Enable(true);
    // Black can serve as the probe here, although an unpainted surface is black too, because the
    // disabled paint has already left button face at (0, 0).
    ASSERT_NO_FATAL_FAILURE(Painted(wnd, RGB(0, 0, 0), POINT{0, 0}));
}

TEST_F(AttributeDisplayTest, ALargerPictureShowsItsTopLeftPart)
{
    auto* wnd = new CShowBmpWnd(frame, wxID_ANY, 0, wxPoint(0, 0), wxSize(40, 20));
    // 100 by 100: red in the top-left 50 by 50, blue elsewhere.
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(100, 100));
    CBitmap picture;
    ASSERT_TRUE(picture.CreateBitmap(100, 100, 1, 32, nullptr));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(&picture);
    memory.FillSolidRect(RECT{0, 0, 100, 100}, RGB(0, 0, 255));
    memory.FillSolidRect(RECT{0, 0, 50, 50}, RGB(255, 0, 0));
    // The bitmap is taken out of the memory context before its handle is detached and passed on,
    // so the display does not receive one that is still selected elsewhere.
    memory.SelectObject(old);
    wnd->SetPicture(0, picture.Detach());
    ASSERT_NO_FATAL_FAILURE(Painted(wnd, GetSysColor(COLOR_BTNFACE)));
    // The content is (2, 2) to (36, 16): all of it red.
    CDC shown;
    shown.AttachSurface(wnd->GetBackingSurface());
    EXPECT_EQ(shown.GetPixel(2, 2), RGB(255, 0, 0));
    // The last pixel inside the content. A picture shrunk to fit the 34 by 14 content would turn
    // blue halfway, at about x = 19, so red here shows that it was cut off and not scaled.
    EXPECT_EQ(shown.GetPixel(35, 15), RGB(255, 0, 0));
}

TEST_F(AttributeDisplayTest, TheSwatchesShowButtonFaceWithoutADrawingAndTheDrawingsFillWithOne)
{
    auto* fill = new CFillWnd(frame, wxPoint(0, 0), wxSize(40, 20));
    ASSERT_NO_FATAL_FAILURE(Painted(fill, GetSysColor(COLOR_BTNFACE)));

    CZandrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    int gradient = -1;
    for (std::size_t i = 0; i < doc.GetFillList().size(); ++i)
        if (doc.GetFillList()[i].GetGradient() != nullptr) {
            gradient = static_cast<int>(i);
            break;
        }
    // Without a gradient in the new document's list the index would still be -1, and the swatch
    // check would mean nothing.
    ASSERT_GE(gradient, 0);
    fill->SetDocument(&doc);
    fill->SetFill(FillModel(kAttrFillIndex, gradient));
    fill->InvalidateRect(nullptr);
    fill->Refresh(false);
    CDC dc;
    dc.AttachSurface(fill->GetBackingSurface());
    // The gradient's colours, not the white background, fill the swatch.
    EXPECT_TRUE(WaitFor([&] {
        const COLORREF a = dc.GetPixel(2, 10);
        const COLORREF b = dc.GetPixel(30, 10);
        return a != RGB(255, 255, 255) && a != GetSysColor(COLOR_BTNFACE) && b != RGB(255, 255, 255);
    }));
    // A colour fill is the palette's entry.
    fill->SetFill(FillModel(kAttrColor, kPaletteRef | 2));
    PALETTEENTRY entry{};
    doc.GetColorPalette()->GetPaletteEntries(2, 1, &entry);
    EXPECT_TRUE(WaitFor([&] { return dc.GetPixel(10, 10) == RGB(entry.peRed, entry.peGreen, entry.peBlue); }));
    // `doc` is destroyed when the test returns, while the swatch lives until TearDown, so the link
    // is cut first.
    fill->SetDocument(nullptr);
}

TEST_F(AttributeDisplayTest, ThePenSampleRepaintsOnlyForKindOrWidth)
{
    CZandrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    auto* sample = new CLineStyleWnd(frame, wxPoint(0, 0), wxSize(80, 20));
    sample->SetDocument(&doc);
    const int start = sample->GetRepaintCount();
    PenModel pen = doc.m_pen;
    pen.value = kPaletteRef | 5; // only the colour differs
    sample->SetPenModel(pen);
    EXPECT_EQ(sample->GetRepaintCount(), start);
    pen.widthCode = 5;
    sample->SetPenModel(pen);
    // The width differs from the last model, so exactly one repaint is added to the count, which
    // the colour change left alone.
    EXPECT_EQ(sample->GetRepaintCount(), start + 1);
    EXPECT_EQ(sample->GetPenModel().widthCode, 5);
    // The sample line crosses the window at its middle, in black, with the label over it.
    ASSERT_NO_FATAL_FAILURE(Painted(sample, RGB(255, 255, 255), POINT{40, 2}));
    CDC dc;
    dc.AttachSurface(sample->GetBackingSurface());
    // Row 10 is the middle of the 20 pixel window, and x = 3 is far enough left to miss the label.
    EXPECT_EQ(dc.GetPixel(3, 10), RGB(0, 0, 0));
    sample->SetDocument(nullptr);

    PenModel none;
    none.kind = kAttrNone;
    none.widthCode = 1;
    EXPECT_EQ(CLineStyleWnd::PenLabel(none), " N1 ");
    PenModel hairline;
    hairline.widthCode = 0x81;
    EXPECT_EQ(CLineStyleWnd::PenLabel(hairline), " H ");
    // 0xC1 is the code 193 that the line width test draws as a bar one pixel thick. Like 0x81, it
    // gets a label of its own and not its number.
    hairline.widthCode = 0xC1;
    EXPECT_EQ(CLineStyleWnd::PenLabel(hairline), " .75 ");
}

} // namespace
