/*
 * Builds the about box in two stages: MakeAboutTexts gathers the strings from the active document
 * and the memory figure, and the dialog only lays them out. The counting is thus done before any
 * window exists and needs none. The web button looks up its address when pressed and then closes
 * the box.
 */
#include "dialogs/AboutDlg.h"

#include "app/MessageText.h"
#include "app/WebPage.h"
#include "document/DocUserInteraction.h"
#include "document/ZandrelDoc.h"
#include "library/SymbolLibraryDoc.h"
#include "platform/settings/SettingsStore.h"
#include "platform/system/SystemResources.h"
#include "platform/text/StringTable.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr UINT IDS_OBJECTS_IN_LAYER = 1040;
constexpr UINT IDS_OBJECTS_IN_SYMBOLS = 1041;
constexpr UINT IDS_SELECTABLE_IN_LAYER = 1042;
constexpr UINT IDS_SYMBOLS_IN_LIBRARY = 1043;
constexpr UINT IDS_BYTES_FREE = 1036;
constexpr UINT IDS_WEB_ADDRESS = 810;
constexpr UINT IDP_WEB_PAGE_FAILED = 644;

} // namespace

AboutTexts MakeAboutTexts(const CZandrelDoc* activeDrawing, const CSymbolLibraryDoc* activeLibrary,
                          std::optional<std::uint64_t> physicalAvailableBytes)
{
    AboutTexts texts;
    texts.version = LoadString(10750);
    // The drawing wins if both pointers are given; with neither, both count texts stay empty.
    if (activeDrawing != nullptr) {
        texts.objects =
            LoadStringWith(IDS_OBJECTS_IN_LAYER, std::to_string(activeDrawing->CountActiveLayerShapes(true)));
        texts.selectable = LoadStringWith(IDS_SELECTABLE_IN_LAYER,
                                          std::to_string(activeDrawing->CountActiveLayerShapes(false)));
    } else if (activeLibrary != nullptr) {
        texts.objects = LoadStringWith(IDS_OBJECTS_IN_SYMBOLS, std::to_string(activeLibrary->CountObjects(true)));
        texts.selectable =
            LoadStringWith(IDS_SYMBOLS_IN_LIBRARY, std::to_string(activeLibrary->CountObjects(false)));
    }
    // This tests whether a figure is present, not its value, so 0 free bytes still gives a text.
    if (physicalAvailableBytes)
        texts.memory = FormatBytesFree(LoadString(IDS_BYTES_FREE), *physicalAvailableBytes);
    return texts;
}

CAboutDlg::CAboutDlg(wxWindow* parent, const AboutTexts& texts) : wxDialog(parent, wxID_ANY, wxString())
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    // An empty text still gets its control, so the box has the same six text rows with or without
    // an active document.
    auto line = [&](const std::string& text) {
        column->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text)), 0, wxALL, 4);
    };
    line("Zandrel");
    line(texts.version);
    line("Orlenvik");
    line(texts.objects);
    line(texts.selectable);
    line(texts.memory);
    auto* web = new wxButton(this, wxID_ANY, LoadWxString(10751));
    web->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnWebPage(); });
    column->Add(web, 0, wxALL, 4);
    column->Add(CreateStdDialogButtonSizer(wxOK), 0, wxALL | wxEXPAND, 4);
    SetSizerAndFit(column);
    Centre();
}

void CAboutDlg::OnWebPage()
{
    // The stored setting comes first; the string table's address serves only as the default.
    const std::string address = AppSettings().GetProfileString("URL", "Home", LoadString(IDS_WEB_ADDRESS));
    if (!OpenWebPage(address, LaunchProgram))
        AppUserInteraction().ShowMessage(IDP_WEB_PAGE_FAILED, LoadStringWith(IDP_WEB_PAGE_FAILED, address));
    // The box closes with OK whether or not the page opened; a failure has been reported by then.
    EndModal(wxID_OK);
}
