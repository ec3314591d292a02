#include "platform/wx/WxClipboard.h"

#include "platform/text/CodePage.h"
#include "platform/wx/ToolkitFunctions.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <chrono>
#include <map>

namespace {

// The toolkit's C functions used here, by their documented signatures.
using AtomInternFn = void* (*)(const char* name, int onlyIfExists);
using ClipboardGetFn = void* (*)(void* selection);

// What the clipboard offered when last asked, per format. The menus ask at every idle pass; the
// window system is asked again only after the clipboard changed hands (the toolkit's notice) or,
// where no notice comes, after a second.
struct OfferCache {
    std::uint64_t generation = 0;
    bool watching = false;
    struct Answer {
        std::uint64_t generation;
        std::chrono::steady_clock::time_point when;
        bool supported;
    };
    std::map<std::string, Answer> answers;
};

OfferCache& Offers()
{
    static OfferCache cache;
    return cache;
}

void OnOwnerChange()
{
    ++Offers().generation;
}

void WatchOwnerChanges()
{
    OfferCache& cache = Offers();
    if (cache.watching)
        return;
    cache.watching = true;
    static const auto intern = LookupToolkitFunction<AtomInternFn>("gdk_atom_intern");
    static const auto get = LookupToolkitFunction<ClipboardGetFn>("gtk_clipboard_get");
    static const auto connect = LookupToolkitFunction<SignalConnectFn>("g_signal_connect_data");
    if (intern == nullptr || get == nullptr || connect == nullptr)
        return;
    void* clipboard = get(intern("CLIPBOARD", 0));
    if (clipboard != nullptr)
        connect(clipboard, "owner-change", reinterpret_cast<void (*)()>(&OnOwnerChange), nullptr, nullptr, 0);
}

// Asks the clipboard about its formats, opening it for the question when it is not open.
bool IsSupported(bool open, const wxDataFormat& format)
{
    if (open)
        return wxTheClipboard->IsSupported(format);
    WatchOwnerChanges();
    OfferCache& cache = Offers();
    const std::string key = format.GetId().utf8_string() + "#" + std::to_string(int(format.GetType()));
    const auto now = std::chrono::steady_clock::now();
    if (auto it = cache.answers.find(key); it != cache.answers.end() &&
                                           it->second.generation == cache.generation &&
                                           now - it->second.when < std::chrono::seconds(1))
        return it->second.supported;
    if (!wxTheClipboard->Open())
        return false;
    const bool supported = wxTheClipboard->IsSupported(format);
    wxTheClipboard->Close();
    cache.answers[key] = {cache.generation, now, supported};
    return supported;
}

} // namespace

void FlushClipboardForExit()
{
    wxTheClipboard->Flush();
}

CWxClipboard::~CWxClipboard()
{
    if (m_open)
        wxTheClipboard->Close();
}

bool CWxClipboard::Open()
{
    if (m_open || !wxTheClipboard->Open())
        return false;
    m_open = true;
    m_emptied = false;
    m_formats.clear();
    m_utf8.reset();
    return true;
}

bool CWxClipboard::Empty()
{
    if (!m_open)
        return false;
    wxTheClipboard->Clear();
    ++Offers().generation;
    m_emptied = true;
    m_formats.clear();
    m_utf8.reset();
    return true;
}

void CWxClipboard::Close()
{
    if (!m_open)
        return;
    if (m_emptied && (!m_formats.empty() || (m_utf8 && !m_utf8->empty()))) {
        auto* offer = new wxDataObjectComposite;
        for (const auto& [name, bytes] : m_formats) {
            auto* custom = new wxCustomDataObject(wxDataFormat(wxString::FromUTF8(name)));
            custom->SetData(bytes.size(), bytes.data());
            offer->Add(custom);
        }
        // Text goes out as UTF-8 bytes under each name text readers ask for, so that every text
        // target offered delivers them (wx's text object in a composite offers targets whose
        // requests it answers with nothing). No text, no text target.
        if (m_utf8 && !m_utf8->empty())
            for (const char* name : {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"}) {
                auto* text = new wxCustomDataObject(wxDataFormat(name));
                text->SetData(m_utf8->size(), m_utf8->data());
                offer->Add(text);
            }
        wxTheClipboard->SetData(offer);
        ++Offers().generation;
    }
    wxTheClipboard->Close();
    m_open = false;
    m_emptied = false;
    m_formats.clear();
    m_utf8.reset();
}

bool CWxClipboard::IsFormatAvailable(const std::string& format) const
{
    return IsSupported(m_open, wxDataFormat(wxString::FromUTF8(format)));
}

bool CWxClipboard::IsTextAvailable() const
{
    return IsSupported(m_open, wxDataFormat(wxDF_UNICODETEXT)) ||
           IsSupported(m_open, wxDataFormat(wxDF_TEXT));
}

bool CWxClipboard::SetData(const std::string& format, const std::vector<std::uint8_t>& bytes)
{
    if (!m_open || !m_emptied)
        return false;
    m_formats[format] = bytes;
    return true;
}

bool CWxClipboard::GetData(const std::string& format, std::vector<std::uint8_t>& bytes)
{
    if (!m_open)
        return false;
    wxCustomDataObject custom(wxDataFormat(wxString::FromUTF8(format)));
    if (!wxTheClipboard->GetData(custom))
        return false;
    const auto* data = static_cast<const std::uint8_t*>(custom.GetData());
    bytes.assign(data, data + custom.GetSize());
    return true;
}

bool CWxClipboard::SetText(const std::string& text)
{
    if (!m_open || !m_emptied)
        return false;
    // Line feeds alone, as text on this platform has them.
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lines += text[i];
    m_utf8 = std::move(lines);
    return true;
}

bool CWxClipboard::GetText(std::string& text)
{
    if (!m_open)
        return false;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return false;
    text = data.GetText().utf8_string();
    return true;
}
