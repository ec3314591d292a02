#pragma once

// A view of a 400 x 300 point drawing with no grid and no object snap, the tools of the
// tracking loop in the tool table, and helpers that turn document points into scripted input.

#include "ViewTestSupport.h"

#include "document/Layer.h"
#include "support/DrawingShapes.h"
#include "tools/ToolRows.h"

#include <gtest/gtest.h>

using testsupport::DocRect;
using testsupport::NewFilledRect;
using testsupport::NewFrameText;

namespace viewtest {

class SketcherTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        SetAppUserInteraction(&messages);
        SetUserInteraction(&beeps);
        // Other tests replace rows of the table: every test starts from the real ones.
        RegisterSketcherRows();
    }
    void TearDown() override
    {
        SetUserInteraction(nullptr);
        CZandrelView::SetAutoScrollClock(nullptr);
        ViewTest::TearDown();
    }
    CZandrelView& OpenPlain(int w = 400, int h = 300, std::optional<SIZE> client = std::nullopt)
    {
        CZandrelView& v = Open(w, h, false, client);
        doc->SetUserInteraction(&messages);
        doc->m_snapToObject = false;
        v.SetSnapGrid(0, 0);
        return v;
    }
    CLayer& Layer() { return *doc->GetActiveLayer(); }
    // The document point the view reads at the client pixel of (x, y).
    LongPoint D(double x, double y) const { return view->ClientToDoc(C(x, y)); }
    using Events = testsupport::CScriptedTrackEvents;
    Events::Entry Down(double x, double y, std::initializer_list<int> held = {}, bool otherWindow = false)
    {
        const POINT c = C(x, y);
        return Events::Down(c.x, c.y, held, otherWindow);
    }
    Events::Entry Key(int key, bool down, double x, double y, std::initializer_list<int> held = {})
    {
        const POINT c = C(x, y);
        return down ? Events::KeyDown(key, c.x, c.y, held) : Events::KeyUp(key, c.x, c.y, held);
    }
    // A press of the current tool at (x, y) running the script.
    void Press(double x, double y, std::initializer_list<Events::Entry> script, std::initializer_list<int> held = {})
    {
        host.events.Script(script);
        host.events.held = held;
        host.events.cursor = C(x, y);
        view->OnLButtonDown(C(x, y), MK_LBUTTON);
        EXPECT_FALSE(host.events.ranDry);
        host.events.held.clear();
    }
    int ShapeCount() { return Layer().GetShapeCount(false); }

    CMessages messages;
    CBeeps beeps;
};

} // namespace viewtest
