/*
 * Keeps a list of report titles in step with the document's own reports, one index serving both.
 * Adding or deleting goes through the document first and then through Refresh, which rereads the
 * titles and selects again; Rename patches its one title in place. Load copies a report from
 * another drawing by way of memory, and LoadFromFile opens that drawing as a temporary document,
 * asks the chooser for a report and hands over to Load.
 */
#include "reports/ReportFormats.h"

#include "document/DocUserInteraction.h"
#include "document/FileMessage.h"
#include "document/QVReport.h"
#include "document/ZandrelDoc.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"

#include <filesystem>

namespace {

constexpr UINT kAskDelete = 65007;
constexpr UINT kNameTaken = 6113;
constexpr int kHintReportRenamed = 20;

} // namespace

CReportFormats::CReportFormats(CZandrelDoc& document) : m_document(document)
{
    // In a drawing without reports index 0 is out of range, so Refresh turns it into -1.
    Refresh(0);
    m_listEnabled = !m_titles.empty();
}

void CReportFormats::Refresh(int select)
{
    m_titles.clear();
    for (const auto& report : m_document.m_reports)
        m_titles.push_back(report->title);
    Select(select < int(m_titles.size()) ? select : -1);
}

void CReportFormats::Select(int index)
{
    m_selection = index >= 0 && index < int(m_titles.size()) ? index : -1;
    m_name = m_selection >= 0 ? m_titles[std::size_t(m_selection)] : std::string();
    // The name was just reset to the chosen title, so there is nothing to rename until SetName is
    // called.
    m_renameEnabled = false;
}

void CReportFormats::SetName(const std::string& name)
{
    m_name = name;
    // Typing the old title back still enables Rename, which then returns without a change.
    m_renameEnabled = m_selection >= 0 && !m_name.empty();
}

void CReportFormats::New()
{
    m_document.AddReport();
    m_listEnabled = true;
    // Chooses the last entry, which relies on AddReport appending.
    Refresh(int(m_document.m_reports.size()) - 1);
}

std::string CReportFormats::DeleteQuestion() const
{
    std::string text = LoadString(kAskDelete);
    if (const std::size_t mark = text.find("%s"); mark != std::string::npos && m_selection >= 0)
        text.replace(mark, 2, ToUtf8(m_titles[std::size_t(m_selection)]));
    return text;
}

void CReportFormats::Delete()
{
    if (m_selection < 0)
        return;
    m_document.DeleteReport(m_selection);
    Refresh(-1);
}

void CReportFormats::Rename()
{
    if (!m_renameEnabled || m_selection < 0)
        return;
    CQVReport& report = *m_document.m_reports[std::size_t(m_selection)];
    // Comes before the uniqueness test, which gets just the name and so cannot be told to leave
    // this report out.
    if (m_name == report.title)
        return;
    if (!m_document.IsReportNameUnique(m_name)) {
        m_document.UserInteraction().ShowMessage(kNameTaken, LoadString(kNameTaken));
        return;
    }
    report.title = m_name;
    m_titles[std::size_t(m_selection)] = m_name;
    m_renameEnabled = false;
    m_document.SetModifiedFlag(true);
    m_document.UpdateAllViews(nullptr, kHintReportRenamed);
}

bool CReportFormats::Load(CZandrelDoc& source, int index)
{
    if (index < 0 || index >= int(source.m_reports.size()))
        return false;
    CQVReport& from = *source.m_reports[std::size_t(index)];
    CQVReport* copy = m_document.AddReport(&from.title);
    if (copy == nullptr)
        return false;
    // The records written below then carry the accepted title; with the old one, reading them back
    // could undo the new name.
    from.title = copy->title;
    // A full copy through the report's own records, read back into the new report.
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        from.Serialize(ar);
        // Close flushes the archive's buffer into the file, which has to happen before the file is
        // rewound and read.
        ar.Close();
    }
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load, 4096);
        copy->Serialize(ar);
        ar.Close();
    }
    // Two copies of one report must not share an id: editors find their report by it.
    copy->id = CQVReport::NewId();
    m_listEnabled = true;
    Refresh(int(m_document.m_reports.size()) - 1);
    return true;
}

bool CReportFormats::LoadFromFile(const std::string& path, const ReportChooser& choose)
{
    CZandrelDoc source;
    // Questions and messages raised while reading reach the same user as those of the receiving
    // drawing.
    source.SetUserInteraction(&m_document.UserInteraction());
    const std::string ext = std::filesystem::path(path).extension().string();
    // A damaged or unreadable file is told about, and leaves the drawing's reports as they were.
    std::string reason;
    bool failed = false;
    try {
        bool read = false;
        if (EqualNoCase(ext, ".zdw") || EqualNoCase(ext, ".zst"))
            read = source.OnOpenDocument(path);
        else
            read = source.OnNewDocument() && source.LoadQvd(path);
        if (!read)
            return false;
    } catch (const CUserException&) {
        // Ends without a message, unlike the two handlers below.
        return false;
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the one for std::exception, its base class, which would
        // otherwise take the exception.
        failed = true;
        reason = "Not enough memory.";
    } catch (const std::exception& e) {
        failed = true;
        reason = e.what();
    }
    if (failed) {
        m_document.UserInteraction().ShowMessage(kStrFailedToOpen,
                                                 FileMessageText(kStrFailedToOpen, path, reason));
        return false;
    }
    source.SetPathName(path, false);
    std::vector<std::string> reportTitles;
    for (const auto& report : source.m_reports)
        reportTitles.push_back(report->title);
    // A missing chooser counts as no choice; an index past the end is refused by Load.
    const int chosen = choose ? choose(source.GetTitle(), reportTitles) : -1;
    return chosen >= 0 && Load(source, chosen);
}

CQVReport* CReportFormats::GetChosenReport() const
{
    // Tests against the document's reports, not m_titles, which may be out of date if reports
    // changed since the last Refresh.
    return m_selection >= 0 && m_selection < int(m_document.m_reports.size())
               ? m_document.m_reports[std::size_t(m_selection)].get()
               : nullptr;
}
