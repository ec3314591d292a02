/*
 * Keeps a list of symbols in memory and moves it to and from an archive file. Opening reads into a
 * second, temporary library and takes over its contents only once the whole read has succeeded;
 * saving writes through a replacing writer, and Revert is an open after a question. Gradients live
 * in numbered slots that shapes refer to by position, so reading, taking over and emptying must
 * keep the symbols, fill list and slots in step. The current symbol is a plain pointer into the
 * owned list and has to be cleared whenever its entry goes.
 */
#include "library/SymbolLibraryDoc.h"

#include "dimensions/units/DimUnit.h"
#include "document/FileMessage.h"
#include "geometry/DrawPrim.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/files/FileReplacing.h"
#include "platform/text/StringTable.h"
#include "platform/text/UntitledName.h"
#include "shapes/QVShape.h"

#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <ctime>
#include <filesystem>
#include <locale.h>

namespace {

constexpr UINT kIdsCannotCreate = 61696;
constexpr UINT kIdsFailedToSave = 61698;
constexpr UINT kIdsRevertQuestion = 1139;
constexpr UINT kIdsSavedAt = 1140;
constexpr std::int32_t kFileVersion = 2;

// String 1140, "(was last saved at %X on %A, %B %d, %Y)", for the file's modification time, in
// the C locale whatever the user's; empty when the file cannot be asked.
std::string LastSavedText(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return {};
    std::tm local{};
    const std::time_t when = st.st_mtime;
    if (localtime_r(&when, &local) == nullptr)
        return {};
    // A locale object of its own leaves the process-wide locale alone, which setlocale would
    // change for every thread. It must be freed once the text is formatted.
    locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (c == locale_t(0))
        return {};
    char text[256];
    const std::string format = LoadString(kIdsSavedAt);
    const std::size_t n = strftime_l(text, sizeof text, format.c_str(), &local, c);
    freelocale(c);
    // strftime_l answers 0 when the result does not fit in 256 bytes and leaves the buffer
    // undefined, so the length it returned decides what is read: an overlong text comes back
    // empty.
    return std::string(text, n);
}

} // namespace

// ---- CSymLibEntry ---------------------------------------------------------------------------

CSymLibEntry::CSymLibEntry(CQVShape* shape, std::int32_t resolutionCode, std::int32_t scaleIndex)
    : m_shape(shape), m_resolutionCode(resolutionCode), m_scaleIndex(scaleIndex)
{
}

CSymLibEntry::~CSymLibEntry()
{
    delete m_shape;
}

void CSymLibEntry::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<const CObject*>(m_shape) << m_resolutionCode << m_scaleIndex;
        return;
    }
    CQVShape* shape = nullptr;
    ar >> shape;
    // Owned at once, so an exception from any later read frees the new shape.
    std::unique_ptr<CQVShape> owned(shape);
    if (!owned)
        throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
    std::int32_t resolutionCode = 0;
    std::int32_t scaleIndex = 0;
    ar >> resolutionCode >> scaleIndex;
    // Within what the drawing code draws, as a drawing's shapes are read.
    owned->BringIntoDrawableRange();
    // The old shape goes only after every read has succeeded; a failed read leaves the entry with
    // its former shape and numbers.
    delete m_shape;
    m_shape = owned.release();
    m_resolutionCode = resolutionCode;
    m_scaleIndex = scaleIndex;
}

// ---- CSymbolLibraryDoc ----------------------------------------------------------------------

CSymbolLibraryDoc::CSymbolLibraryDoc()
{
    m_version = kFileVersion;
    m_patternCount = 0;
    m_gradientCount = 0;
}

CSymbolLibraryDoc::~CSymbolLibraryDoc() = default;

void CSymbolLibraryDoc::Serialize(CArchive& ar)
{
    ar.m_pDocument = this;
    if (ar.IsStoring()) {
        m_version = kFileVersion;
        ar << kFileVersion;
        ar.WriteCount(m_symbols.size());
        for (const std::unique_ptr<CSymLibEntry>& entry : m_symbols)
            ar << static_cast<const CObject*>(entry.get());
        ar << std::int32_t(m_fillList.size());
        for (const CPackedItem& item : m_fillList)
            ar << item;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    // Set before the symbols are read, because the shapes look up the version in the document to
    // choose their record layout.
    m_version = version;
    // Nothing more is read for a negative number. OnOpenDocument finds it in m_version and starts
    // over with pass 1.
    if (version < 0)
        return;
    // A later layout's shape records would be misread.
    if (version > kFileVersion)
        throw CArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    ReadSymbols(ar);
    if (version >= 2)
        ReadFillList(ar);
}

void CSymbolLibraryDoc::ReadSymbols(CArchive& ar)
{
    const std::uint64_t count = ar.ReadCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        CSymLibEntry* entry = nullptr;
        ar >> entry;
        std::unique_ptr<CSymLibEntry> owned(entry);
        if (!owned)
            throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
        // Entries are added one by one as they are read; no memory is reserved from the count,
        // which is only the file's claim.
        m_symbols.push_back(std::move(owned));
    }
}

void CSymbolLibraryDoc::ReadFillList(CArchive& ar)
{
    std::int32_t count = 0;
    ar >> count;
    if (count < 0)
        throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
    // An entry takes at least 4 bytes, so a count of 1000 needs 4000 more. The product is formed
    // in 64 bits because a large count times 4 would overflow 32; the check above keeps a negative
    // count from turning into a huge one.
    ar.RequireBytes(std::uint64_t(count) * 4);
    for (std::int32_t i = 0; i < count; ++i) {
        CPackedItem item;
        ar >> item;
        if (item.GetKind() == CPackedItem::kGradient) {
            // The shapes name gradients by their place in the file, so every one needs a slot.
            if (m_gradientCount >= kGradientSlots)
                throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
            // Only gradients use up a number: gradient, pattern, gradient gives slots 0 and 1.
            const int slot = m_gradientCount;
            GetGradientSlots()[std::size_t(slot)] = *item.GetGradient();
            SetGradientCount(slot + 1);
            item.SetIndex(*this, slot);
        }
        // A pattern entry keeps owning the bitmap it read.
        m_fillList.push_back(std::move(item));
    }
}

void CSymbolLibraryDoc::ReadFile(const std::string& path, int pass)
{
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
    const std::uint64_t length = file.GetLength();
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    ar.m_strFileName = path;
    // An empty file leaves m_version as the constructor set it, not negative, so no second pass
    // follows.
    if (length == 0)
        return;
    // Too short for a version number: only a bare symbol array (00 00 is an empty one).
    if (pass == 0 && length < 4)
        pass = 1;
    if (pass == 0) {
        Serialize(ar);
        return;
    }
    // The constructor left the current version here; the shapes of a bare array must be read as
    // version 1.
    m_version = 1;
    ReadSymbols(ar);
}

bool CSymbolLibraryDoc::OnNewDocument()
{
    if (!UserInteraction().CheckResources())
        return false;
    DeleteContents();
    m_version = kFileVersion;
    m_title = NextUntitledName();
    m_modified = false;
    return true;
}

bool CSymbolLibraryDoc::OnOpenDocument(const std::string& path)
{
    // Read into a library of its own, so a damaged file leaves this one as it was.
    auto incoming = std::make_unique<CSymbolLibraryDoc>();
    try {
        incoming->ReadFile(path, 0);
        if (incoming->m_version < 0) {
            // The second pass needs a fresh library, since the first has stored the negative
            // version in this one.
            incoming = std::make_unique<CSymbolLibraryDoc>();
            incoming->ReadFile(path, 1);
        }
    } catch (const std::exception& e) {
        ReportLoadError(e);
        return false;
    }
    TakeContentsFrom(*incoming);
    // The version read mattered only while reading; from here on the library counts as the current
    // layout.
    m_version = kFileVersion;
    m_modified = false;
    SetPathName(path);
    return true;
}

void CSymbolLibraryDoc::TakeContentsFrom(CSymbolLibraryDoc& other)
{
    DeleteContents();
    m_symbols = std::move(other.m_symbols);
    const int gradients = other.GetGradientCount();
    // Copied slot for slot, so the index in a shape still finds the same gradient.
    for (int i = 0; i < gradients; ++i)
        GetGradientSlots()[std::size_t(i)] = other.GetGradientSlots()[std::size_t(i)];
    SetGradientCount(gradients);
    for (CPackedItem& item : other.m_fillList) {
        // An entry that names a slot was tied to the other library by SetIndex, and that library
        // is about to go. It is therefore made anew for the same number here: slot 2 stays slot 2.
        // An entry that owns its data gets -1 and is moved whole.
        const int slot = item.Owns() ? -1 : item.GetIndex(other);
        if (item.GetKind() == CPackedItem::kGradient && slot >= 0) {
            CPackedItem entry(CPackedItem::kGradient);
            entry.SetIndex(*this, slot);
            m_fillList.push_back(std::move(entry));
        } else {
            m_fillList.push_back(std::move(item));
        }
    }
    other.m_fillList.clear();
}

void CSymbolLibraryDoc::ReportLoadError(const std::exception& e)
{
    std::string text = LoadString(kStrFailedToOpen);
    if (e.what() != nullptr && *e.what() != 0)
        text += "\n" + std::string(e.what());
    UserInteraction().ShowMessage(kStrFailedToOpen, text);
}

bool CSymbolLibraryDoc::OnSaveDocument(const std::string& path)
{
    bool created = false;
    try {
        WriteFileReplacing(path, [&](CFile& file) {
            // Tells the two messages apart: a failure before the writer is called means the file
            // could not be created, a later one that saving failed.
            created = true;
            CArchive ar(&file, CArchive::store);
            ar.m_strFileName = path;
            Serialize(ar);
            // Closed inside the writer, so an exception from closing counts as a failed save.
            ar.Close();
        });
    } catch (const std::exception& e) {
        const UINT id = created ? kIdsFailedToSave : kIdsCannotCreate;
        std::string text = LoadString(id);
        if (e.what() != nullptr && *e.what() != 0)
            text += "\n" + std::string(e.what());
        UserInteraction().ShowMessage(id, text);
        return false;
    }
    SetPathName(path);
    m_modified = false;
    return true;
}

void CSymbolLibraryDoc::DeleteContents()
{
    m_current = nullptr;
    m_symbols.clear();
    // Emptied with the symbols, so a library read again numbers its gradients from 0 as the
    // shapes expect.
    m_fillList.clear();
    if (m_gradientCount > 0) {
        // Only the slots in use are reset; a count of 3 clears 0, 1 and 2.
        for (int i = 0; i < m_gradientCount; ++i)
            GetGradientSlots()[std::size_t(i)] = CGradientPack();
        m_gradientCount = 0;
    }
}

int CSymbolLibraryDoc::CountObjects(bool deep) const
{
    if (!deep)
        return GetSymbolCount();
    int count = 0;
    // A group of two shapes and a single shape count 3 + 1 = 4 deep, but 2 as symbols.
    for (const std::unique_ptr<CSymLibEntry>& entry : m_symbols)
        count += entry->m_shape != nullptr ? entry->m_shape->CountShapes() : 0;
    return count;
}

bool CSymbolLibraryDoc::OnFileRevert()
{
    if (!CanRevert())
        return false;
    std::string question = LoadString(kIdsRevertQuestion);
    // Put in by position and not through a format call, so a % in the title stays plain text.
    if (const std::size_t at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, m_title);
    question += LastSavedText(m_pathName);
    if (!UserInteraction().AskOkCancel(question))
        return false;
    // This passes a reference to the member that SetPathName assigns. It works because nothing
    // changes m_pathName before that, and assigning a string to itself is harmless.
    if (!OnOpenDocument(m_pathName))
        return false;
    // A copy, so an observer may add or remove observers during its call without upsetting the
    // loop.
    const std::vector<CSymbolLibraryObserver*> observers = m_observers;
    for (CSymbolLibraryObserver* observer : observers)
        observer->OnInitialUpdate(*this);
    return true;
}

CSymLibEntry* CSymbolLibraryDoc::GetSymbol(int i) const
{
    if (i < 0 || i >= GetSymbolCount())
        throw CInvalidArgException();
    return m_symbols[std::size_t(i)].get();
}

void CSymbolLibraryDoc::AddSymbol(std::unique_ptr<CSymLibEntry> entry)
{
    // Taken before the move, which empties entry. The pointer stays good when the vector grows, as
    // the entries themselves do not move.
    m_current = entry.get();
    m_symbols.push_back(std::move(entry));
    m_modified = true;
}

void CSymbolLibraryDoc::DeleteSymbol(int i)
{
    // Throws for a bad index before anything has changed.
    CSymLibEntry* entry = GetSymbol(i);
    if (entry == m_current)
        m_current = nullptr;
    // Later symbols move down by one: after deleting 1 of four, the former 2 and 3 are 1 and 2.
    m_symbols.erase(m_symbols.begin() + i);
    m_modified = true;
}

void CSymbolLibraryDoc::SetPathName(const std::string& path)
{
    m_pathName = path;
    // The extension stays in the title: parts/doors.zsy gives doors.zsy.
    m_title = std::filesystem::path(path).filename().string();
}

CDocUserInteraction& CSymbolLibraryDoc::UserInteraction() const
{
    return m_interaction != nullptr ? *m_interaction : AppUserInteraction();
}

void CSymbolLibraryDoc::AddObserver(CSymbolLibraryObserver* observer)
{
    // Adding an observer twice has no effect, so it is told once per Revert.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CSymbolLibraryDoc::RemoveObserver(CSymbolLibraryObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

const BYTE* CSymbolLibraryDoc::GetDashTable() const
{
    return kDefaultDashTable.data();
}

void CSymbolLibraryDoc::AddShape(CQVShape* shape, CQVShape*)
{
    // The caller gives up the shape and must not use it after this call.
    delete shape;
}

const TextParams& CSymbolLibraryDoc::GetCurrentTextParams() const
{
    // One object shared by all libraries; the reference stays valid after this library is gone.
    static const TextParams kDefault{};
    return kDefault;
}

std::string CSymbolLibraryDoc::FormatArea(double area) const
{
    return GetDimUnit().FormatArea(area);
}

const CDimUnit& CSymbolLibraryDoc::GetDimUnit() const
{
    static const CDimUnit kUnit;
    return kUnit;
}
