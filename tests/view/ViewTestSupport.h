#pragma once

// A window for the headless drawing view: a backing image the size of the client area, the
// repaint requests, scroll bars, texts and dialogs recorded, and a paint that runs the view's
// OnPaint over what was marked.

#include "document/ZandrelDoc.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Rgn.h"
#include "platform/settings/SettingsStore.h"
#include "platform/system/UserInteraction.h"
#include "support/FakeClipboard.h"
#include "support/ScriptedTrackEvents.h"
#include "view/ZandrelView.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace viewtest {

class CFakeViewHost : public CViewHost {
public:
    explicit CFakeViewHost(SIZE client = {800, 600}) { Resize(client); }
    ~CFakeViewHost() override
    {
        if (backing != nullptr)
            cairo_surface_destroy(backing);
    }

    void Resize(SIZE size)
    {
        client = size;
        if (backing != nullptr)
            cairo_surface_destroy(backing);
        backing = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
        cairo_t* cr = cairo_create(backing);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
        cairo_destroy(cr);
    }

    SIZE GetClientSize() const override { return client; }
    void InvalidateRect(const RECT* rc, bool) override
    {
        const RECT all{0, 0, client.cx, client.cy};
        invalidated.push_back(rc != nullptr ? *rc : all);
    }
    void UpdateWindow() override { ++updates; }
    void ScrollWindow(int dx, int dy, const RECT* scrollRect, const RECT*) override
    {
        const RECT all{0, 0, client.cx, client.cy};
        scrolls.push_back({dx, dy, scrollRect != nullptr ? *scrollRect : all});
    }
    void LockWindowUpdate(bool lock) override { locked = lock; }
    std::unique_ptr<CDC> CreateClientDC() override
    {
        auto dc = std::make_unique<CDC>();
        dc->AttachSurface(backing);
        return dc;
    }
    CTrackEventSource& GetTrackEvents() override { return events; }
    CClipboard& GetClipboard() override { return clipboard; }
    void SetScrollBar(int id, const ViewScrollBarState& state) override { bars[id] = state; }
    void SetChildText(int id, const std::string& text) override { texts[id] = text; }
    void SetTimer(UINT, UINT) override {}
    void KillTimer(UINT) override {}
    void CreateCaret(int, int) override {}
    void SetCaretPos(POINT) override {}
    void ShowCaret() override {}
    void HideCaret() override { ++caretHides; }
    void DestroyCaret() override {}
    std::optional<SaveViewChoice> AskSaveView(const CZandrelDoc&) override
    {
        ++saveAsked;
        return saveAnswer;
    }
    std::optional<int> AskSelectView(const CZandrelDoc&) override { return selectAnswer; }
    int PopupLayerMenu(const std::vector<ViewMenuItem>& items, POINT) override
    {
        ++layerMenus;
        layerMenuItems = items;
        return layerMenuAnswer;
    }
    int PopupChoiceMenu(const std::vector<ViewMenuItem>& items, POINT at) override
    {
        menus.push_back({items, at});
        return choiceAnswer;
    }
    void PopupCommandMenu(const std::vector<ViewMenuItem>& items, POINT at) override
    {
        menus.push_back({items, at});
    }
    // The drawing windows beside this one, as a test lays them out (none: no drawing window
    // under any point).
    CZandrelView* FindViewAt(POINT client, POINT* targetClient) const override
    {
        return viewAt ? viewAt(client, targetClient) : nullptr;
    }
    std::function<CZandrelView*(POINT, POINT*)> viewAt;

    // Paints the rectangle (the whole client area by default) through the view.
    void Paint(CZandrelView& view, std::optional<RECT> part = std::nullopt)
    {
        CDC dc;
        dc.AttachSurface(backing);
        const RECT rc = part.value_or(RECT{0, 0, client.cx, client.cy});
        CRgn clip;
        clip.CreateRectRgn(rc.left, rc.top, rc.right, rc.bottom);
        dc.SelectClipRgn(&clip);
        view.OnPaint(dc);
        cairo_surface_flush(backing);
    }

    COLORREF Pixel(int x, int y) const
    {
        cairo_surface_flush(backing);
        const unsigned char* data = cairo_image_surface_get_data(backing);
        const int stride = cairo_image_surface_get_stride(backing);
        const std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
        return RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v));
    }

    std::vector<unsigned char> Snapshot() const
    {
        cairo_surface_flush(backing);
        const unsigned char* data = cairo_image_surface_get_data(backing);
        const int stride = cairo_image_surface_get_stride(backing);
        std::vector<unsigned char> bytes(data, data + std::size_t(stride) * std::size_t(client.cy));
        // The unused byte of each pixel carries nothing.
        for (std::size_t i = 3; i < bytes.size(); i += 4)
            bytes[i] = 0;
        return bytes;
    }

    struct Scroll {
        int dx, dy;
        RECT rect;
    };

    SIZE client;
    cairo_surface_t* backing = nullptr;
    testsupport::CScriptedTrackEvents events;
    std::vector<RECT> invalidated;
    std::vector<Scroll> scrolls;
    testsupport::CFakeClipboard clipboard;
    std::map<int, ViewScrollBarState> bars;
    std::map<int, std::string> texts;
    std::optional<SaveViewChoice> saveAnswer;
    std::optional<int> selectAnswer;
    int saveAsked = 0;
    int layerMenus = 0;
    std::vector<ViewMenuItem> layerMenuItems;
    int layerMenuAnswer = 0;
    // The other menus shown, and the entry the next choice menu answers.
    struct Menu {
        std::vector<ViewMenuItem> items;
        POINT at;
    };
    std::vector<Menu> menus;
    int choiceAnswer = 0;
    int updates = 0;
    int caretHides = 0;
    bool locked = false;
};

// A new drawing with its default layer, pages of width x height points, one page, no
// rulers, grid or page breaks unless asked.
std::unique_ptr<CZandrelDoc> NewDrawing(int width, int height);

// The user's answers: Yes or No, Alt held, and Ctrl+Break from the n-th question of a repaint.
struct CScriptedViewUser : CSilentUserInteraction {
    bool AskYesNo(UINT id, bool) override
    {
        asked.push_back(id);
        return yes;
    }
    bool IsAltKeyDown() override { return alt; }
    bool IsCancelKeyDown() override { return cancelFrom > 0 && ++polls >= cancelFrom; }
    std::vector<UINT> asked;
    bool yes = false;
    bool alt = false;
    int cancelFrom = 0;
    int polls = 0;
};

inline LongPoint P(double x, double y)
{
    return {DoubleToFixed(x), DoubleToFixed(y)};
}

// Counts the beeps.
struct CBeeps : CUserInteraction {
    void MessageBeep(std::uint32_t) override { ++beeps; }
    int beeps = 0;
};

// Records the message boxes shown.
struct CMessages : CScriptedViewUser {
    void ShowMessage(UINT id, const std::string& text) override
    {
        shown.push_back(id);
        texts.push_back(text);
    }
    std::vector<UINT> shown;
    std::vector<std::string> texts;
};

// A view of a new drawing in a fake window, with settings in memory.
class ViewTest : public ::testing::Test {
protected:
    explicit ViewTest(SIZE client = {800, 600}) : host(client) {}
    void SetUp() override
    {
        SetAppSettings(&settings);
        SetAppUserInteraction(&user);
    }
    void TearDown() override
    {
        view.reset();
        SetAppUserInteraction(nullptr);
        SetAppSettings(nullptr);
    }

    // A view of a drawing of w x h points, in a window of the given client size.
    CZandrelView& Open(int w, int h, bool rulers = false, std::optional<SIZE> client = std::nullopt)
    {
        view.reset();
        if (client)
            host.Resize(*client);
        doc = NewDrawing(w, h);
        doc->m_showRulers = rulers;
        view = std::make_unique<CZandrelView>(host);
        view->OnSize(host.client.cx, host.client.cy);
        view->OnInitialUpdate(*doc);
        return *view;
    }

    // The client pixel of a document point, and scripted moves and releases there.
    POINT C(double x, double y) const
    {
        const POINT at = view->GetMapper().PointToView(P(x, y));
        const POINT o = view->GetScrollOrigin(true);
        return {at.x - o.x, at.y - o.y};
    }
    testsupport::CScriptedTrackEvents::Entry Move(double x, double y, std::initializer_list<int> held = {})
    {
        const POINT c = C(x, y);
        return testsupport::CScriptedTrackEvents::Move(c.x, c.y, held);
    }
    testsupport::CScriptedTrackEvents::Entry Up(double x, double y, std::initializer_list<int> held = {})
    {
        const POINT c = C(x, y);
        return testsupport::CScriptedTrackEvents::Up(c.x, c.y, held);
    }

    CMemorySettingsStore settings;
    CScriptedViewUser user;
    CFakeViewHost host;
    std::unique_ptr<CZandrelDoc> doc;
    std::unique_ptr<CZandrelView> view;
};

} // namespace viewtest
