/*
 * Decides under which name and in which format a drawing is saved, and asks before changes are
 * lost. OnFileSave hands DoSave the drawing's path only when that file can be written in place;
 * DoSave then writes it directly if the extension allows, and otherwise asks for a name and type
 * and picks the writer. The flags m_saveByExtension and m_savedAsStationery, set after a
 * successful Save As, steer the next plain Save. SaveModified and SaveAllModified end in the same
 * path and report whether the caller may go on.
 */
#include "document/SaveDispatch.h"

#include "document/DocUserInteraction.h"
#include "document/DrawingImage.h"
#include "document/FileMessage.h"
#include "document/ForeignFormats.h"
#include "document/ZandrelDoc.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/text/StringTable.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace {

constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 61698;
constexpr UINT IDS_QVD_LOSES_DATA = 1058;
constexpr UINT AFX_IDP_ASK_TO_SAVE = 61699;
constexpr UINT IDS_OPEN_IN_ANOTHER_WINDOW = 1064;
constexpr UINT IDS_CHANGED_ON_DISK = 1065;

// The order is fixed: entry i belongs to filter index i + 1, and ChooseSaveAsType's result is cast
// to SaveAsType, so ".dxf" at position 5 must be type 6.
constexpr std::array<const char*, kSaveAsTypeCount> kTypeExtensions{
    ".z55", ".qv70", ".qv60", ".qvd", ".zst", ".dxf", ".dwg", ".bmp"};

std::size_t FileNameStart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The last period of the file-name part, or npos.
std::size_t ExtensionStart(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    // A period in a folder name does not count: in "/jobs.old/plan" it stands at 5 while the name
    // starts at 10, so the answer is npos.
    return dot == std::string::npos || dot < FileNameStart(path) ? std::string::npos : dot;
}

std::string LowerExtension(const std::string& path)
{
    const std::size_t dot = ExtensionStart(path);
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
    // The unsigned char parameter matters, as tolower is undefined for the negative values that
    // UTF-8 bytes have in a signed char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

void ReportSaveFailure(CZandrelDoc& doc, const std::string& path, const std::string& reason)
{
    doc.UserInteraction().ShowMessage(AFX_IDP_FAILED_TO_SAVE_DOC,
                                      FileMessageText(AFX_IDP_FAILED_TO_SAVE_DOC, path, reason));
}

// A writer of another program's format, installed by its subsystem; without one the save
// says so and writes nothing.
bool SaveForeign(CZandrelDoc& doc, const CForeignFormats::SaveFunction& save, const std::string& path)
{
    if (!save) {
        ReportSaveFailure(doc, path, "Files of this type cannot be saved in this build.");
        return false;
    }
    try {
        // A writer that returns false without throwing gets no message here.
        return save(doc, path);
    } catch (const std::exception& e) {
        ReportSaveFailure(doc, path, e.what() != nullptr ? e.what() : "");
        return false;
    }
}

} // namespace

std::string SaveAsTypeExtension(int filterIndex)
{
    if (filterIndex < 1 || filterIndex > kSaveAsTypeCount)
        return {};
    return kTypeExtensions[std::size_t(filterIndex - 1)];
}

std::string SaveAsInitialName(const std::string& title, bool savedAsStationery, bool saveByExtension)
{
    std::string name = title;
    // For stationery, or when a plain Save may not go by extension, one ending is dropped here and
    // another below, so "plan.v2.dwg" becomes "plan.z55". Otherwise only the last goes, and
    // "plan.v2.z55" keeps its name.
    if (savedAsStationery || !saveByExtension)
        if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
            name.resize(dot);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
        name.resize(dot);
    return name + ".z55";
}

std::string NameForSaveAsType(const std::string& name, int filterIndex)
{
    const std::string ext = SaveAsTypeExtension(filterIndex);
    if (ext.empty())
        return name;
    // Replaces a known or unknown ending alike: "plan.dxf" with filter 1 becomes "plan.z55".
    const std::size_t dot = ExtensionStart(name);
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

SaveAsChoice ChooseSaveAsType(const std::string& path, int filterIndex)
{
    const std::string ext = LowerExtension(path);
    // A known extension typed by the user wins over the filter: "plan.DXF" with filter 1 keeps its
    // path and gives type 6. Any other ending counts as part of the name, so "plan.v2" with filter
    // 1 becomes "plan.v2.z55".
    const auto named = std::find(kTypeExtensions.begin(), kTypeExtensions.end(), ext);
    if (!ext.empty() && named != kTypeExtensions.end())
        return {path, int(named - kTypeExtensions.begin()) + 1};
    return {path + SaveAsTypeExtension(filterIndex), filterIndex};
}

// An empty answer makes DoSave ask for a name. That covers an untitled drawing and a file that is
// gone or may not be written; the error_code keeps a failing file query from throwing.
std::string PathForDirectSave(const std::string& pathName)
{
    std::error_code failed;
    if (pathName.empty() || !std::filesystem::is_regular_file(pathName, failed) ||
        ::access(pathName.c_str(), W_OK) != 0)
        return {};
    return pathName;
}

bool CZandrelDoc::OnFileSave()
{
    return DoSave(PathForDirectSave(GetPathName()));
}

bool CZandrelDoc::SaveStationery(const std::string& path)
{
    try {
        // The palette references are resolved in a copy made through the archive itself, so
        // the copy holds exactly what the file would.
        CMemFile image;
        {
            CArchive ar(&image, CArchive::store);
            Serialize(ar);
            // The archive is closed before the bytes are detached, so that whatever it still
            // buffers reaches the image.
            ar.Close();
        }
        std::vector<std::uint8_t> bytes = image.Detach();
        CMemFile source(bytes.data(), bytes.size());
        CArchive in(&source, CArchive::load);
        CZandrelDoc copy;
        copy.Serialize(in);
        copy.TakeSettingsBesideRecord(*this);
        // Resolving in the copy leaves the open drawing's own palette references as they were.
        for (auto& layer : copy.m_layers)
            layer->ResolvePaletteRefs(copy);
        copy.StoreNativeFile(path);
        return true;
    } catch (const std::exception& e) {
        ReportSaveFailure(*this, path, e.what() != nullptr ? e.what() : "");
        return false;
    }
}

bool CZandrelDoc::DoSave(const std::string& path)
{
    UpdateAllViews(nullptr, kHintEndTextEdit);

    // A plain Save writes only the formats it can write again without losing anything: the
    // program's own file, the sister formats of their own writers, stationery saved as such.
    const std::string ext = LowerExtension(path);
    if (!path.empty() && m_saveByExtension && ext != ".qvd" && ext != ".zdw") {
        // Another window or program wrote the file since this drawing read or wrote it.
        if (path == GetPathName() && ChangedOnDisk() &&
            !UserInteraction().AskYesNo(IDS_CHANGED_ON_DISK, false))
            return false;
        // Stays empty when no direct writer fits, for example for ".dxf" or for a ".zst" not saved
        // as stationery, and Save As follows. A writer that ran and failed gives false instead,
        // which ends the save without asking for another name.
        std::optional<bool> written;
        if (ext == ".zst" && m_savedAsStationery)
            written = SaveStationery(path);
        else if (ext == ".qv60")
            written = SaveForeign(*this, ForeignFormats().saveQV60, path);
        else if (ext == ".qv70")
            written = SaveForeign(*this, ForeignFormats().saveQV70, path);
        else if (ext == ".z55")
            written = SaveZ55(path);
        if (written) {
            if (*written) {
                SetModifiedFlag(false);
                // The new stamp keeps the next Save from taking this write for a change made
                // elsewhere.
                if (path == GetPathName())
                    m_diskStamp = ReadFileStamp(path);
            }
            return *written;
        }
    }

    const std::optional<CDocUserInteraction::SaveAsAnswer> answer =
        UserInteraction().AskSaveAs(std::filesystem::path(GetPathName()).parent_path().string(),
                                    SaveAsInitialName(GetTitle(), m_savedAsStationery, m_saveByExtension));
    if (!answer || answer->path.empty())
        return false;
    const SaveAsChoice choice = ChooseSaveAsType(answer->path, answer->filterIndex);
    const int type = choice.type;
    const std::string& chosen = choice.path;
    // Two windows on one file would each replace what the other saved.
    if (UserInteraction().IsOpenInAnotherWindow(*this, chosen)) {
        std::string text = LoadString(IDS_OPEN_IN_ANOTHER_WINDOW);
        if (const std::size_t mark = text.find("%s"); mark != std::string::npos)
            text.replace(mark, 2, std::filesystem::path(chosen).filename().string());
        UserInteraction().ShowMessage(IDS_OPEN_IN_ANOTHER_WINDOW, text);
        return false;
    }

    bool written = false;
    switch (static_cast<SaveAsType>(type)) {
    case SaveAsType::Z55:
    case SaveAsType::QV70:
    case SaveAsType::QV60:
        if (type == int(SaveAsType::Z55))
            written = SaveZ55(chosen);
        else
            written = SaveForeign(*this, type == int(SaveAsType::QV70) ? ForeignFormats().saveQV70
                                                                        : ForeignFormats().saveQV60,
                                  chosen);
        if (written) {
            // The drawing now belongs to the chosen file, and a later Save may write there
            // directly.
            SetModifiedFlag(false);
            SetPathName(chosen);
            m_saveByExtension = true;
            m_savedAsStationery = false;
        }
        return written;
    case SaveAsType::Qvd:
        // The question comes before the writer runs, so a No leaves the disk untouched.
        if (GetQvdLosses().Any() && !UserInteraction().AskYesNo(IDS_QVD_LOSES_DATA, false))
            return false;
        written = SaveQvd(chosen);
        if (written)
            m_saveByExtension = true;
        return written;
    case SaveAsType::Stationery:
        written = SaveStationery(chosen);
        if (written) {
            SetPathName(chosen);
            SetModifiedFlag(false);
            // DoSave writes a ".zst" directly only while this is set.
            m_savedAsStationery = true;
        }
        return written;
    // This and the two cases below only hand back the writer's result; the path and the Save flags
    // are not changed here.
    case SaveAsType::Dxf:
        return WriteDXF(chosen);
    case SaveAsType::Dwg:
        return SaveForeign(*this, ForeignFormats().exportDWG, chosen);
    case SaveAsType::Bmp:
        return SaveDrawingBmp(*this, chosen);
    }
    return false;
}

// True means that the caller may go on, either because nothing is unsaved or because the user gave
// the changes up.
bool CZandrelDoc::SaveModified()
{
    // A text being typed is part of what is asked about and saved.
    UpdateAllViews(nullptr, kHintEndTextEdit);
    if (!IsModified())
        return true;
    // The drawing by its title, saved or not: its file's name, or the untitled name.
    const std::string name = GetTitle();
    std::string text = LoadString(AFX_IDP_ASK_TO_SAVE);
    if (const std::size_t mark = text.find("%1"); mark != std::string::npos)
        text.replace(mark, 2, name);
    switch (UserInteraction().AskSaveChanges(text)) {
    case SaveChangesAnswer::Yes:
        // A failed save or a cancelled Save As gives false too, so the changes are not lost after
        // a Yes.
        return OnFileSave();
    case SaveChangesAnswer::No:
        return true;
    case SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

bool SaveAllModified(const std::vector<CZandrelDoc*>& documents)
{
    // Stops at the first refusal. Documents saved before it stay saved, and later ones are not
    // asked about; null entries are skipped.
    for (CZandrelDoc* document : documents)
        if (document != nullptr && !document->SaveModified())
            return false;
    return true;
}
