#pragma once

// The about box: the version, what the active drawing's layer holds, the free memory, and a
// button to the maker's web page.

#include <wx/dialog.h>

#include <cstdint>
#include <optional>
#include <string>

class CZandrelDoc;

// The texts of the about box, filled before it opens.
struct AboutTexts {
    std::string version;
    std::string objects;    // "%d object(s) in layer." for a drawing, else empty
    std::string selectable; // "%d selectable object(s) in layer."
    std::string memory;     // "%d%c bytes free"; empty when the figure is unknown
};
AboutTexts MakeAboutTexts(const CZandrelDoc* activeDrawing,
                          std::optional<std::uint64_t> physicalAvailableBytes);

class CAboutDlg : public wxDialog {
public:
    CAboutDlg(wxWindow* parent, const AboutTexts& texts);

private:
    void OnWebPage();
};
