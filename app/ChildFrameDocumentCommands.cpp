// The drawing's own commands: New Color appends a colour chosen in the colour picker, Edit
// Colors changes one (the first two colours cannot be changed), Revert reads the saved file
// again.

#include "app/ChildFrame.h"

#include "app/OpenDispatch.h"

#include "dialogs/ChooseColorDlg.h"
#include "document/DocObserver.h"
#include "document/DocUserInteraction.h"
#include "document/FileMessage.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/ListCommandIds.h"
#include "platform/commands/ListCommandRegistry.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/text/StringTable.h"
#include "platform/wx/DialogButtons.h"
#include "view/CommandIds.h"
#include "view/StringIds.h"
#include "view/ZandrelView.h"

#include <wx/msgdlg.h>

#include <wx/generic/msgdlgg.h>

#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr UINT kCmdNewColor = 41219;
// The colour picker menus name palette colour i by ListCommandIds::EntryCommand(47000, i).
constexpr UINT kCmdEditColorBase = 47000;
constexpr UINT kIdsRevertQuestion = 1139;
constexpr UINT kIdsSavedAt = 1140;
constexpr UINT kIdsFileMissing = 1141;

// The text with its one %s replaced.
std::string WithName(UINT id, const std::string& name)
{
    // Only the first %s is replaced, and a text without one comes back unchanged. A name that
    // itself contains %s is not expanded further.
    std::string text = LoadString(id);
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

// The file's modification time as the question tells it, in the C locale's names.
std::string SavedAt(const std::string& path)
{
    // When the file's status cannot be read the result is empty, and the question is asked without
    // a time.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    std::tm local{};
    localtime_r(&status.st_mtime, &local);
    char text[256];
    const std::string format = LoadString(kIdsSavedAt);
    // strftime returns 0 when the text does not fit into the 256 bytes, and the buffer's contents
    // cannot be relied on then, so an empty string is returned instead.
    return std::strftime(text, sizeof text, format.c_str(), &local) != 0 ? text : "";
}

bool FileExists(const std::string& path)
{
    // The error_code overload reports failure as false instead of throwing, so a path that cannot
    // be examined counts as missing. So does a directory.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::vector<PALETTEENTRY> PaletteEntries(const CPalette& palette)
{
    // A negative count is raised to 0 first; converted directly to size_t it would become a huge
    // length.
    std::vector<PALETTEENTRY> entries(std::size_t(std::max(0, palette.GetEntryCount())));
    if (!entries.empty())
        palette.GetPaletteEntries(0, UINT(entries.size()), entries.data());
    return entries;
}

} // namespace

void CChildFrame::RegisterDocumentCommands()
{
    CDrawingCommands& commands = *m_drawingCommands;
    commands.OnCommand(kCmdNewColor, [this] {
        CZandrelDoc* doc = GetDocument();
        if (doc == nullptr)
            return;
        const std::optional<COLORREF> chosen = CChooseColorDlg::Ask(RGB(128, 128, 128), AppTopWindow());
        if (!chosen)
            return;
        std::vector<PALETTEENTRY> entries = PaletteEntries(doc->m_palette);
        // The palette is rebuilt from the whole list with the new colour at the end, so existing
        // indexes keep their colours: with 12 entries, the new one gets index 12.
        entries.push_back({GetRValue(*chosen), GetGValue(*chosen), GetBValue(*chosen), 0});
        if (!doc->m_palette.CreatePalette(entries))
            return;
        doc->UpdateAllViews(nullptr, kHintRepaintAll);
        doc->SetModifiedFlag(true);
    });
    commands.OnUpdate(kCmdNewColor, [this](CCmdUI& ui) { ui.Enable(GetDocument() != nullptr); });

    const auto editColor = [this](UINT id) {
        const std::optional<std::size_t> index = ListCommandIds::EntryIndex(kCmdEditColorBase, id);
        // No index means the picker's "none" cell; -1 carries that to EditColor, which refuses it
        // together with the first two colours.
        EditColor(index ? static_cast<int>(*index) : -1);
    };
    const auto enableEditColor = [this](CCmdUI& ui) { ui.Enable(GetDocument() != nullptr); };
    ListCommandIds::NoteList(kCmdEditColorBase);
    // The list's ids need not form one range, so both handlers are registered for each block
    // handed over.
    ListCommandIds::ForEachCommandBlock(kCmdEditColorBase, [&](UINT from, UINT to) {
        commands.OnCommandRange(from, to, editColor);
        commands.OnUpdateRange(from, to, enableEditColor);
    });

    commands.OnCommand(kCmdRevert, [this] { Revert(); });
    commands.OnUpdate(kCmdRevert, [this](CCmdUI& ui) {
        const CZandrelDoc* doc = GetDocument();
        // Revert needs a saved file to go back to and changes to give up, so an unnamed or
        // unmodified drawing disables it.
        ui.Enable(doc != nullptr && !doc->GetPathName().empty() && doc->IsModified());
    });
}

void CChildFrame::EditColor(int index)
{
    CZandrelDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    // "None" and the first two colours (white and black) stay as they are.
    if (index < 2) {
        AppUserInteraction().ShowMessage(kIdsProtectedFill, LoadString(kIdsProtectedFill));
        return;
    }
    std::vector<PALETTEENTRY> entries = PaletteEntries(doc->m_palette);
    // The index is at least 2 here, so the cast cannot wrap. A command for a colour past the end
    // does nothing: with 10 entries, index 9 is the last accepted.
    if (std::size_t(index) >= entries.size())
        return;
    // This refers to the local copy of the entries. The document's palette changes only when
    // SetPaletteEntries writes this one slot back, so a cancelled picker leaves no trace.
    PALETTEENTRY& entry = entries[std::size_t(index)];
    const std::optional<COLORREF> chosen =
        CChooseColorDlg::Ask(RGB(entry.peRed, entry.peGreen, entry.peBlue), AppTopWindow());
    if (!chosen)
        return;
    // The flags byte stays.
    entry.peRed = GetRValue(*chosen);
    entry.peGreen = GetGValue(*chosen);
    entry.peBlue = GetBValue(*chosen);
    doc->m_palette.SetPaletteEntries(UINT(index), 1, &entry);
    doc->UpdateAllViews(nullptr, kHintRepaintAll);
    doc->SetModifiedFlag(true);
}

// Works in two stages: the file is read into a separate drawing, which is stored in memory, and
// this document then loads that copy. The document object stays the same throughout, so its window
// keeps a valid pointer to it. Each early return comes before the document is touched.
void CChildFrame::Revert()
{
    CZandrelDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    const std::string path = doc->GetPathName();
    const auto missing = [doc] {
        AppUserInteraction().ShowMessage(kIdsFileMissing, WithName(kIdsFileMissing, doc->GetTitle()));
    };
    if (!FileExists(path))
        return missing();
    const std::string question = WithName(kIdsRevertQuestion, doc->GetTitle()) + SavedAt(path);
    // The generic box: a dialog of this program's, like its others.
    wxGenericMessageDialog ask(AppTopWindow(), wxString::FromUTF8(question),
                               wxString::FromUTF8(LoadString(57344)), wxOK | wxCANCEL);
    if (ask.ShowModal() != wxID_OK)
        return;
    // Checked a second time because the file may have disappeared while the question was open.
    if (!FileExists(path))
        return missing();

    // Read into a fresh drawing first: a file damaged since it was saved leaves this one as
    // it is.
    std::unique_ptr<CZandrelDoc> fresh = ReadDrawingFile(path);
    if (!fresh) {
        AppUserInteraction().ShowMessage(kStrFailedToOpen, LoadString(kStrFailedToOpen));
        return;
    }
    CMemFile copy(0x40000);
    {
        // The inner block closes the storing archive and ends its life before the memory file is
        // rewound and read by a second archive.
        CArchive ar(&copy, CArchive::store);
        ar.m_pDocument = fresh.get();
        fresh->Serialize(ar);
        ar.Close();
    }
    fresh.reset();

    // The order matters: views give up their selection and prepare while the old contents are
    // still in place, and kHintAfterRestore follows only once the new contents are loaded.
    doc->UpdateAllViews(nullptr, kHintClearSelection);
    doc->UpdateAllViews(nullptr, kHintBeforeRestore);
    // Storing left the position at the end of the data, while loading has to start at the first
    // byte.
    copy.SeekToBegin();
    {
        CArchive ar(&copy, CArchive::load);
        ar.m_pDocument = doc;
        doc->Serialize(ar);
        ar.Close();
    }
    // Cleared after loading, so the drawing ends up unmodified whatever happened to the flag on
    // the way. Revert is then disabled until the next change.
    doc->SetModifiedFlag(false);
    doc->UpdateAllViews(nullptr, kHintAfterRestore);
    // The view gets the same initial update as in CreateView, since it now shows newly loaded
    // contents.
    if (CZandrelView* view = GetActiveView())
        view->OnInitialUpdate(*doc);
}
