/*
 * Keeps the list of library folders, stores it in the application settings and tells observers
 * when it changes. LoadLibraryList fills m_libraryPaths from the settings; AddLibrary and
 * RemoveSelectedLibrary change it and write it back at once. Removal also notifies the observers,
 * while AddLibrary leaves that to its caller. A negative index stands for the default library,
 * which has no entry of its own in the stored list.
 */
#include "library/LibraryDoc.h"

#include "library/FolderHelpers.h"
#include "library/LibraryStore.h"
#include "platform/Exception.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* kSection = "Library";
constexpr const char* kCountKey = "Count";
// A damaged count must not make the list walk millions of keys.
constexpr int kMaxStoredLibraries = 10000;

std::string PathKey(int i)
{
    // Stored keys count from 1: index 0 is "Path1".
    return "Path" + std::to_string(i + 1);
}

// The form two paths are compared in: lexically normal, without a trailing "/".
std::string ComparablePath(const std::string& path)
{
    // "/a/./b/../c/" becomes "/a/c". The file system is not asked, so a link and its target
    // compare as different.
    return RemoveTrailingSeparators(std::filesystem::path(path).lexically_normal().string());
}

} // namespace

void CLibraryDoc::LoadLibraryList()
{
    m_libraryPaths.clear();
    const CSettingsStore& store = AppSettings();
    const int count = std::clamp(store.GetProfileInt(kSection, kCountKey, 0), 0, kMaxStoredLibraries);
    for (int i = 0; i < count; ++i) {
        std::string path = store.GetProfileString(kSection, PathKey(i));
        // A folder missing now is left out, and so is no longer in the list that the next
        // SaveLibraryList writes.
        if (IsFolder(path))
            m_libraryPaths.push_back(std::move(path));
    }
}

void CLibraryDoc::SaveLibraryList() const
{
    CSettingsStore& store = AppSettings();
    store.DeleteProfileEntry(kSection, {});
    store.WriteProfileInt(kSection, kCountKey, GetLibraryCount());
    for (int i = 0; i < GetLibraryCount(); ++i)
        store.WriteProfileString(kSection, PathKey(i), m_libraryPaths[std::size_t(i)]);
}

void CLibraryDoc::AddLibrary(const std::string& given)
{
    const std::string path = RemoveTrailingSeparators(given);
    if (path.empty())
        return;
    // Serves only the search for duplicates; the list keeps the path as given, less its trailing
    // separators.
    const std::string key = ComparablePath(path);
    for (const std::string& listed : m_libraryPaths) {
        if (ComparablePath(listed) == key)
            return;
    }
    // A container is listed as it is. A library path gets its folders made, and is listed even if
    // that fails.
    if (IsLibraryPath(path)) {
        std::error_code ignored;
        if (!IsFolder(path))
            std::filesystem::create_directory(path, ignored);
        const std::string items = path + "/" + kItemsFolderName;
        if (!IsFolder(items))
            std::filesystem::create_directory(items, ignored);
    }
    m_libraryPaths.push_back(path);
    SaveLibraryList();
}

std::string CLibraryDoc::GetLibraryPath(int index) const
{
    if (index < 0)
        return GetDefaultLibraryFolder();
    if (index >= GetLibraryCount())
        throw CInvalidArgException();
    return m_libraryPaths[std::size_t(index)];
}

std::string CLibraryDoc::GetLibraryName(int index) const
{
    if (index < 0)
        return "Library";
    std::string path = GetLibraryPath(index);
    // The cut relies on IsLibraryPath accepting only paths that end in the suffix.
    if (IsLibraryPath(path))
        path.resize(path.size() - std::char_traits<char>::length(kLibrarySuffix));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void CLibraryDoc::RemoveSelectedLibrary()
{
    // A negative selection is the default library, which cannot be removed.
    if (m_selectedLibrary < 0 || m_selectedLibrary >= GetLibraryCount())
        return;
    m_libraryPaths.erase(m_libraryPaths.begin() + m_selectedLibrary);
    SaveLibraryList();
    UpdateAllViews(kHintLibraryListChanged);
}

void CLibraryDoc::AddObserver(CLibraryDocObserver* observer)
{
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CLibraryDoc::RemoveObserver(CLibraryDocObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void CLibraryDoc::UpdateAllViews(int hint)
{
    // A copy is walked so that an observer may add or remove observers while it is called. One
    // removed during the round is still called, so it must live until the round ends.
    const std::vector<CLibraryDocObserver*> observers = m_observers;
    for (CLibraryDocObserver* observer : observers)
        observer->OnLibraryDocUpdate(*this, hint);
}
