#pragma once

// A window for the in-place editor where nobody watches: it measures on a small image, ignores
// the caret and repaint calls, has no mouse events (a drag ends at once) and a clipboard that
// cannot be opened unless another is given. Benchmarks and fuzz targets include it as
// "tests/support/QuietEditHost.h".

#include "NoTrackEvents.h"
#include "platform/drawing/DC.h"
#include "platform/system/Clipboard.h"
#include "text/InplaceEditHost.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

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
