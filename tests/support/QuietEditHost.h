#pragma once

// A window for the in-place editor where nobody watches: it measures on a small image, ignores
// the caret and repaint calls, has no mouse events (a drag ends at once) and a clipboard that
// cannot be opened unless another is given. Benchmarks and fuzz targets include it as
// "tests/support/QuietEditHost.h".

#include "platform/Clipboard.h"
#include "platform/DC.h"
#include "platform/TrackEventSource.h"
#include "text/InplaceEditHost.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class CNoTrackEvents : public CTrackEventSource {
public:
    bool PeekEvent(TrackEvent& event) override
    {
        event.kind = TrackEvent::CancelMode;
        return true;
    }
    void DispatchEvent(const TrackEvent&) override {}
    bool OnIdle(long) override { return false; }
    bool IsKeyDown(int) const override { return false; }
    POINT GetCursorPos() const override { return {}; }
    void PostMouseMove(POINT, unsigned) override {}
    void SetCapture() override {}
    void ReleaseCapture() override {}
    void SetCursor(int) override {}
};

class CNoClipboard : public CClipboard {
public:
    bool Open() override { return false; }
    bool Empty() override { return false; }
    void Close() override {}
    bool IsFormatAvailable(const std::string&) const override { return false; }
    bool IsTextAvailable() const override { return false; }
    bool SetData(const std::string&, const std::vector<std::uint8_t>&) override { return false; }
    bool GetData(const std::string&, std::vector<std::uint8_t>&) override { return false; }
    bool SetText(const std::string&) override { return false; }
    bool GetText(std::string&) override { return false; }
};

class CQuietEditHost : public CInplaceEditHost {
public:
    std::unique_ptr<CDC> CreateClientDC() override
    {
        auto dc = std::make_unique<CDC>();
        dc->CreateImage(8, 8);
        return dc;
    }
    void CreateCaret(int, int) override {}
    void SetCaretPos(POINT) override {}
    void ShowCaret() override {}
    void HideCaret() override {}
    void DestroyCaret() override {}
    void InvalidateRect(const RECT&, bool) override {}
    void UpdateWindow() override {}
    CTrackEventSource& GetTrackEvents() override { return events; }
    CClipboard& GetClipboard() override { return *clipboard; }
    void GrowDrawingToRect(const LongRect&) override {}

    CNoTrackEvents events;
    CNoClipboard none;
    CClipboard* clipboard = &none; // not owned
};

} // namespace testsupport
