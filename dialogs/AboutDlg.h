#pragma once

// The about box: the version, what the active drawing's layer (or the active symbol library)
// holds, the free memory, and a button to the maker's web page.

#include <wx/dialog.h>

#include <cstdint>
#include <optional>
#include <string>

class CSymbolLibraryDoc;
class CZandrelDoc;

// The texts of the about box, filled before it opens.
struct AboutTexts {
    std::string version;
    // A drawing: "%d object(s) in layer." and "%d selectable object(s) in layer."; a symbol
    // library: "%d object(s) composing symbols." and "%d symbol(s) in library."; else empty.
    std::string objects;
    std::string selectable;
    std::string memory;     // "%d%c bytes free"; empty when the figure is unknown
};
// At most one of the active drawing and the active symbol library is given.
AboutTexts MakeAboutTexts(const CZandrelDoc* activeDrawing, const CSymbolLibraryDoc* activeLibrary,
                          std::optional<std::uint64_t> physicalAvailableBytes);

class CAboutDlg : public wxDialog {
public:
    CAboutDlg(wxWindow* parent, const AboutTexts& texts);

private:
    void OnWebPage();
};
