/*
 * Shows a symbol library in a page of the main window and carries out its file commands. New and
 * Open load a library first and build a window only when that succeeds; the frame then owns the
 * library while its form refers to it, so the form has to go before the library does. The saving
 * itself is in free functions that take a library and a parent window, and the frame's methods
 * wrap them and bring the title up to date afterwards.
 */
#include "app/symbols/SymbolFrame.h"

#include "app/MainFrame.h"
#include "app/OpenDispatch.h"
#include "app/symbols/SymbolLibraryView.h"
#include "app/symbols/SymbolToolFrame.h"
#include "app/symbols/SymbolWindowStrings.h"
#include "library/SymbolLibraryDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/files/ProposedFileName.h"
#include "platform/text/StringTable.h"
#include "platform/wx/ReplaceQuestion.h"
#include "view/CommandIds.h"

#include <wx/filedlg.h>
#include <wx/sizer.h>

#include <unistd.h>

#include <filesystem>

namespace {

constexpr UINT kCmdSave = 57603;
constexpr UINT kCmdSaveAs = 57604;
constexpr UINT kIdsAskToSave = 61699;
constexpr UINT kIdsSymbolLibraryTemplate = 131;

// The Save As filter of the symbol library's document strings: "Zandrel Symbol Library (*.zsy)".
wxString SymbolLibraryWildcard()
{
    // One part to begin with, so back() is valid from the first character. The text is cut at line
    // breaks: "a\nb\nc\nd" gives four parts, and parts[3] is "d".
    std::vector<std::string> parts(1);
    for (char c : LoadString(kIdsSymbolLibraryTemplate)) {
        if (c == '\n')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    // With fewer than four parts the description is empty, but the pattern still works. Both cases
    // are listed because file names may be case-sensitive.
    return wxString::FromUTF8(parts.size() > 3 ? parts[3] : std::string()) + "|*.zsy;*.ZSY";
}

} // namespace

// Save, Save As and Revert of the library, ahead of the drawing window's own.
class CSymbolFrame::CDocumentCommands : public CCmdTarget {
public:
    // The handlers keep a reference to the frame, which owns this object, so they cannot outlive
    // it.
    explicit CDocumentCommands(CSymbolFrame& frame)
    {
        OnCommand(kCmdSave, [&frame] { frame.Save(); });
        OnCommand(kCmdSaveAs, [&frame] { frame.SaveAs(); });
        OnCommand(kCmdRevert, [&frame] { frame.Revert(); });
        OnUpdate(kCmdRevert, [&frame](CCmdUI& ui) { ui.Enable(frame.GetLibrary().CanRevert()); });
    }
};

// The initialisers hand over the library before the body builds the form on it. The form is filled
// only after the frame is registered and laid out.
CSymbolFrame::CSymbolFrame(CMainFrame* mainFrame, std::unique_ptr<CSymbolLibraryDoc> library)
    : CChildFrame(mainFrame), m_main(mainFrame), m_library(std::move(library)),
      m_commands(std::make_unique<CDocumentCommands>(*this))
{
    m_view = new CSymbolLibraryView(this, *m_library);
    m_view->SetToolSwitch([this] { CSymbolToolFrame::SwitchFrom(*this); });
    GetSizer()->Add(m_view, 1, wxEXPAND);
    mainFrame->AddChildFrame(this);
    Layout();
    m_view->OnInitialUpdate(*m_library);
    UpdateTitle();
}

// Left to the base class, the form would be destroyed after the members, and its destructor would
// call RemoveObserver on a library already gone.
CSymbolFrame::~CSymbolFrame()
{
    // The form leaves the library while the library still exists.
    if (m_view != nullptr) {
        m_view->Destroy();
        m_view = nullptr;
    }
}

void CSymbolFrame::AddCommandTargets(std::vector<CCmdTarget*>& route)
{
    if (m_view != nullptr)
        route.push_back(m_view);
    route.push_back(m_commands.get());
}

void CSymbolFrame::UpdateTitle()
{
    SetFallbackTitle(m_library ? m_library->GetTitle() : std::string());
    OnUpdateFrameTitle();
}

void CSymbolFrame::FocusContents()
{
    // Its first enabled field, or the form itself: a new library has no field enabled.
    if (m_view != nullptr)
        m_view->SetFocus();
}

// True lets the close go on. A frame that has released its library has nothing to ask about and
// answers true.
bool CSymbolFrame::SaveModified()
{
    const bool answered = !m_library || SaveLibraryModified(*m_library, m_main);
    UpdateTitle();
    return answered;
}

bool CSymbolFrame::Save()
{
    const bool saved = SaveLibrary(*m_library, m_main);
    UpdateTitle();
    return saved;
}

bool CSymbolFrame::SaveAs()
{
    const bool saved = SaveLibraryAs(*m_library, m_main);
    UpdateTitle();
    return saved;
}

bool SaveLibraryModified(CSymbolLibraryDoc& library, wxWindow* parent)
{
    if (!library.IsModified())
        return true;
    // The library by its title, as a drawing is named.
    const std::string name = library.GetTitle();
    std::string text = LoadString(kIdsAskToSave);
    // Only the first %1 is replaced: "Save %1?" with the title Pumps becomes "Save Pumps?". A text
    // without the mark is shown as it is.
    if (const std::size_t mark = text.find("%1"); mark != std::string::npos)
        text.replace(mark, 2, name);
    switch (library.UserInteraction().AskSaveChanges(text)) {
    case SaveChangesAnswer::Yes:
        // A failed save or a cancelled Save As gives false here, so the caller does not go on and
        // lose the changes.
        return SaveLibrary(library, parent);
    case SaveChangesAnswer::No:
        return true;
    case SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

bool SaveLibrary(CSymbolLibraryDoc& library, wxWindow* parent)
{
    const std::string& path = library.GetPathName();
    std::error_code failed;
    // A library never saved, a file since removed and a file without write permission all lead to
    // Save As. The error_code overload keeps a failing file check from throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, failed) || ::access(path.c_str(), W_OK) != 0)
        return SaveLibraryAs(library, parent);
    return library.OnSaveDocument(path);
}

bool SaveLibraryAs(CSymbolLibraryDoc& library, wxWindow* parent)
{
    // In the library's own folder, as a drawing's Save As.
    const std::string folder = std::filesystem::path(library.GetPathName()).parent_path().string();
    wxFileDialog dialog(parent, wxString::FromUTF8(LoadString(kIdsSaveAs)), wxString::FromUTF8(folder),
                        wxString::FromUTF8(ProposedFileName(library.GetTitle(), ".zsy")), SymbolLibraryWildcard(),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // A name without the library's extension is written with it: that file is asked about.
    const auto written = [](std::string path) {
        // "Pumps" becomes "Pumps.zsy" and "Pumps.txt" becomes "Pumps.txt.zsy", while "Pumps.ZSY"
        // stays, as the extension is compared in lower case.
        if (FileExtensionLower(path) != ".zsy")
            path += ".zsy";
        return path;
    };
    // Set up before the dialog runs, and with the same function that makes the final path below,
    // so the question and the write concern the same file.
    AskBeforeReplacingWrittenFile(dialog, written);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    return library.OnSaveDocument(written(std::string(dialog.GetPath().utf8_string())));
}

void CSymbolFrame::Revert()
{
    if (m_library->CanRevert())
        m_library->OnFileRevert();
    UpdateTitle();
}

// The form goes first because it refers to the library and observes it. Afterwards HasLibrary() is
// false, SymbolFrames leaves this window out and SaveModified no longer asks.
std::unique_ptr<CSymbolLibraryDoc> CSymbolFrame::ReleaseLibrary()
{
    if (m_view != nullptr) {
        m_view->Destroy();
        m_view = nullptr;
    }
    return std::move(m_library);
}

CSymbolFrame* NewSymbolLibrary(CMainFrame& mainFrame)
{
    auto library = std::make_unique<CSymbolLibraryDoc>();
    if (!library->OnNewDocument())
        return nullptr;
    return new CSymbolFrame(&mainFrame, std::move(library));
}

CSymbolFrame* OpenSymbolLibrary(CMainFrame& mainFrame, const std::string& path)
{
    FileIdentity wanted;
    // Files are compared by identity, not by the text of their paths. When the wanted file has no
    // identity to compare, the search is skipped and OnOpenDocument decides.
    if (GetFileIdentity(path, wanted))
        for (CSymbolFrame* frame : SymbolFrames(mainFrame)) {
            FileIdentity identity;
            if (GetFileIdentity(frame->GetLibrary().GetPathName(), identity) && identity == wanted) {
                mainFrame.MDIActivate(frame);
                return frame;
            }
        }
    auto library = std::make_unique<CSymbolLibraryDoc>();
    if (!library->OnOpenDocument(path))
        return nullptr;
    return new CSymbolFrame(&mainFrame, std::move(library));
}

std::vector<CSymbolFrame*> SymbolFrames(const CMainFrame& mainFrame)
{
    std::vector<CSymbolFrame*> frames;
    // Drawing windows fail the cast, and a frame that has released its library is left out, so
    // callers may use GetLibrary() on each result.
    for (CChildFrame* child : mainFrame.GetChildFrames())
        if (auto* frame = dynamic_cast<CSymbolFrame*>(child); frame != nullptr && frame->HasLibrary())
            frames.push_back(frame);
    return frames;
}
