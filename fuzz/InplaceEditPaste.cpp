// Pastes arbitrary bytes offered under the in-place editor's private clipboard format (any
// program on the desktop can offer that name) into a short text. A refusal pastes nothing;
// crashes, leaks, huge allocations and a text whose bytes and styles disagree are the faults.

#include "platform/system/Clipboard.h"
#include "tests/support/QuietEditHost.h"
#include "text/InplaceEdit.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class COfferedBytes : public CClipboard {
public:
    bool Open() override { return true; }
    bool Empty() override { return true; }
    void Close() override {}
    bool IsFormatAvailable(const std::string& format) const override
    {
        return format == kInplaceEditClipboardFormat;
    }
    bool IsTextAvailable() const override { return false; }
    bool SetData(const std::string&, const std::vector<std::uint8_t>&) override { return true; }
    bool GetData(const std::string&, std::vector<std::uint8_t>& out) override
    {
        out = bytes;
        return true;
    }
    bool SetText(const std::string&) override { return true; }
    bool GetText(std::string&) override { return false; }

    std::vector<std::uint8_t> bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    COfferedBytes offered;
    offered.bytes.assign(data, data + size);
    testsupport::CQuietEditHost host;
    host.clipboard = &offered;
    CStyledText text;
    CStyledTextStyle style{};
    std::strcpy(style.font.lfFaceName, "DejaVu Sans");
    style.font.lfHeight = -12;
    text.AppendChar('a', style);
    text.AppendChar('b', style);
    CInplaceEdit edit;
    edit.SetFrame({0, 0, 200, 100});
    edit.SetText(text);
    edit.SetSelection(1, 1, 1);
    edit.SetView(&host);
    edit.Paste();

    const CStyledText& result = edit.Text();
    if (result.GetStyleIndexes().size() != result.GetBytes().size())
        std::abort();
    for (std::int16_t index : result.GetStyleIndexes())
        if (index < 0 || std::size_t(index) >= result.GetStyles().size())
            std::abort();
    for (const CStyledTextStyle& s : result.GetStyles())
        if (std::memchr(s.font.lfFaceName, 0, sizeof s.font.lfFaceName) == nullptr)
            std::abort();
    return 0;
}
