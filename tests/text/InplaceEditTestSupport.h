/*
 * Lets tests drive the in-place editor and then read back what it asked of its window. The fixture
 * owns the editor and the fake host; Begin puts the editor into a known state and attaches host
 * and mapper, after which the editor's calls land in the host's public fields. Held keys live in
 * one process-wide set read by the query that SetUp installs, so both SetUp and TearDown empty it.
 * The measuring helpers build their own small image but use the fixture's mapper, so expected
 * positions share the editor's scale.
 */
#pragma once

// A window for the in-place editor without a window system: an image to measure on, a record
// of the caret and repaint calls, scripted mouse events, an in-memory clipboard and the
// drawing-growth requests. Keys held and beeps are scripted too.

#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/commands/KeyState.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/FontEngine.h"
#include "platform/system/Clipboard.h"
#include "platform/system/UserInteraction.h"
#include "platform/text/Edition.h"
#include "support/FakeClipboard.h"
#include "support/ScriptedTrackEvents.h"
#include "text/InplaceEdit.h"
#include "text/InplaceEditHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

class CFakeEditHost : public CInplaceEditHost {
public:
    std::unique_ptr<CDC> CreateClientDC() override
    {
        // Each call hands the caller a new context of its own. The host keeps no reference, so
        // tests can check the recorded calls but not what was drawn.
        auto dc = std::make_unique<CDC>();
        dc->CreateImage(8, 8);
        return dc;
    }
    void CreateCaret(int width, int height) override
    {
        // The check comes before the flag is set, so a second caret without a DestroyCaret between
        // fails the test. The run goes on and the new caret is still counted.
        EXPECT_FALSE(caretExists) << "one caret at a time";
        caretExists = true;
        caretSize = {width, height};
        ++caretsCreated;
    }
    void SetCaretPos(POINT client) override { caretPos = client; }
    void ShowCaret() override { caretShown = true; }
    void HideCaret() override { caretShown = false; }
    // Shown state, size and position keep their last values, so look at caretExists before
    // trusting them.
    void DestroyCaret() override { caretExists = false; }
    void InvalidateRect(const RECT& client, bool erase) override
    {
        invalidated.push_back(client);
        EXPECT_TRUE(erase);
    }
    void UpdateWindow() override { ++updates; }
    CTrackEventSource& GetTrackEvents() override { return events; }
    CClipboard& GetClipboard() override { return clipboard; }
    void GrowDrawingToRect(const LongRect& rect) override { grown.push_back(rect); }

    bool caretExists = false;
    bool caretShown = false;
    SIZE caretSize{};
    POINT caretPos{};
    int caretsCreated = 0;
    std::vector<RECT> invalidated;
    int updates = 0;
    std::vector<LongRect> grown;
    CScriptedTrackEvents events;
    CFakeClipboard clipboard;
};

// Keys held for the keyboard-state query.
inline std::set<int>& HeldKeys()
{
    // A function-local static lets the key query reach the set without capturing the fixture.
    static std::set<int> keys;
    return keys;
}

class CCountingBeeps : public CUserInteraction {
public:
    void MessageBeep(std::uint32_t) override { ++beeps; }
    int beeps = 0;
};

// A negative height asks for character height rather than cell height, by the LOGFONT convention.
inline LOGFONTA TestFont(LONG height = -16, const char* face = "DejaVu Sans Mono")
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = 400;
    // The edition's set, as a typed text's: the tests' bytes are the edition's.
    lf.lfCharSet = EditionCharSet();
    // The structure starts zeroed and the last byte is left alone, so a longer name is cut but
    // still terminated.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

inline CStyledTextStyle TestStyle(COLORREF color = 0, LONG height = -16)
{
    return {color, TestFont(height)};
}

inline CStyledText MakeText(const std::string& bytes, const CStyledTextStyle& style = TestStyle())
{
    CStyledText text;
    // The cast keeps a byte such as 0xE9 at 233 where char is signed; without it the value would
    // be -23.
    for (char c : bytes)
        text.AppendChar(BYTE(c), style);
    return text;
}

// An editor set up as the view sets it up, in frame or anchor mode, on the fake host.
class CInplaceEditTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeldKeys().clear();
        previousQuery = SetKeyDownQuery([](int key) { return HeldKeys().contains(key); });
        SetUserInteraction(&beeps);
    }
    void TearDown() override
    {
        SetKeyDownQuery(previousQuery);
        // The registered object is a member of this fixture, so the global pointer has to go
        // before the fixture does.
        SetUserInteraction(nullptr);
        SetEdition(Edition::English);
        HeldKeys().clear();
    }

    TextParams Params(int hAlign = 0, int spacing = 0, int vAlign = 0, LONG height = -16)
    {
        TextParams params;
        params.font = TestFont(height);
        params.hAlign = BYTE(hAlign);
        params.vAlign = BYTE(vAlign);
        params.spacing = std::int16_t(spacing);
        return params;
    }

    void Begin(const std::string& bytes, const TextParams& params, const RECT* frame, POINT anchor = {20, 10})
    {
        // May be called again within one test, since text, selection, typing colour and scroll are
        // all set anew. The host's records are not cleared here. A null frame selects anchor mode;
        // with a frame the anchor is ignored.
        edit.DiscardUndo();
        if (frame != nullptr)
            edit.SetFrame(*frame);
        else
            edit.SetAnchor(anchor.x, anchor.y);
        edit.SetTextParams(params);
        edit.SetText(MakeText(bytes, {0, params.font}));
        edit.SetSelection(0, 0, 0);
        edit.SetTypingColor(0);
        edit.SetView(&host);
        edit.SetMapper(mapper);
        // A test that wants a scrolled view must set the offset after Begin, or it is lost here.
        edit.SetScrollOffset(0, 0);
        edit.UpdateDisplay(false);
    }
    void BeginFrame(const std::string& bytes, const RECT& frame, const TextParams& params)
    {
        Begin(bytes, params, &frame);
    }
    void BeginAnchor(const std::string& bytes, const TextParams& params, POINT anchor = {20, 10})
    {
        Begin(bytes, params, nullptr, anchor);
    }

    // Replaces the whole set, so keys from an earlier call are released.
    void Press(std::initializer_list<int> keys) { HeldKeys() = keys; }

    std::string Bytes() const { return edit.Text().GetBytes(); }
    std::pair<int, int> Selection() const
    {
        int start = 0, end = 0;
        edit.GetSelection(start, end);
        return {start, end};
    }
    void Select(int start, int end, int caret) { edit.SetSelection(start, end, caret); }

    // Width of one character of the test font, as the editor measures it.
    int CharWidth(LONG height = -16)
    {
        CDC dc;
        dc.CreateImage(8, 8);
        CDrawContext context(&dc, mapper);
        context.SetFont(TestFont(height));
        // One letter stands for all because the default face is monospaced. The result is whole
        // pixels, so use Advance for positions along a line.
        const int width = context.GetTextExtent("M", 1).cx;
        context.RestoreFont();
        return width;
    }
    // Width in pixels of one character of the test font as the text is drawn: unrounded.
    double Advance(LONG height = -16) const
    {
        // Round only after multiplying by the character count: with an advance of 9.6, boundary 5
        // lies at 48, while rounding first would give 50.
        return CFontEngine::Shared().GetLinearExtent(TestFont(height), "M", 1) * kPointsPerFontUnit *
               mapper->PixelsPerPoint();
    }
    TEXTMETRICA Metrics(LONG height = -16)
    {
        CDC dc;
        dc.CreateImage(8, 8);
        CDrawContext context(&dc, mapper);
        context.SetFont(TestFont(height));
        TEXTMETRICA tm{};
        context.GetTextMetrics(&tm);
        context.RestoreFont();
        return tm;
    }
    // The caret as the editor places it (editor coordinates).
    std::pair<POINT, SIZE> Caret()
    {
        CDC dc;
        dc.CreateImage(8, 8);
        CDrawContext context(&dc, mapper);
        POINT p{};
        SIZE s{};
        edit.GetCaretRect(context, p, s);
        return {p, s};
    }
    int Hit(int x, int y)
    {
        CDC dc;
        dc.CreateImage(8, 8);
        CDrawContext context(&dc, mapper);
        return edit.HitTest(context, x, y);
    }

    CMapper unitMapper;
    // Begin passes this pointer to the editor, so a test using another mapper must change it
    // beforehand.
    CMapper* mapper = &unitMapper;
    CFakeEditHost host;
    // Declared after the host and the mapper, so it is destroyed before the objects it points to.
    CInplaceEdit edit;
    CCountingBeeps beeps;
    KeyDownQuery previousQuery = nullptr;
};

} // namespace testsupport
