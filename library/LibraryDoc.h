#pragma once

// The document of the Library window: the list of libraries the user has opened and which one
// is selected. The list is kept in the settings store (section "Library": "Count", then "Path1"
// ... "PathN"), rewritten after every change.

#include "platform/files/Object.h"

#include <string>
#include <vector>

class CLibraryDoc;

// Hint sent when the list of opened libraries changed.
constexpr int kHintLibraryListChanged = 20180328;

class CLibraryDocObserver {
public:
    virtual void OnLibraryDocUpdate(CLibraryDoc& document, int hint) = 0;

protected:
    ~CLibraryDocObserver() = default;
};

class CLibraryDoc : public CObject {
    ZANDREL_DYNCREATE(CLibraryDoc, CObject)

    CLibraryDoc() = default;

    // Replaces the list with the stored one, keeping only entries that name existing folders
    // (duplicates stay).
    void LoadLibraryList();
    // Stores the list as it is.
    void SaveLibraryList() const;
    // Adds a folder (trailing "/" removed) unless it is listed already (compared after
    // normalising the path; letter case counts). A library path gets its folder and items folder
    // when they are missing; any other folder is added as it is, as a container. The list is
    // stored after an addition.
    void AddLibrary(const std::string& path);
    int GetLibraryCount() const { return int(m_libraryPaths.size()); }
    // The path at the index; the default library folder below 0; CInvalidArgException at or past
    // the count.
    std::string GetLibraryPath(int index) const;
    // The folder's name without the library suffix; "Library" below 0.
    std::string GetLibraryName(int index) const;
    void SetSelectedLibrary(int index) { m_selectedLibrary = index; }
    int GetSelectedLibrary() const { return m_selectedLibrary; }
    // Takes the selected library off the list (its folder stays), stores the list and tells the
    // observers. Nothing without a selection.
    void RemoveSelectedLibrary();

    void AddObserver(CLibraryDocObserver* observer);
    void RemoveObserver(CLibraryDocObserver* observer);
    // Tells the observers (hint kHintLibraryListChanged after an addition, say).
    void UpdateAllViews(int hint);

    std::vector<std::string> m_libraryPaths; // UTF-8, without trailing separator
    int m_selectedLibrary = -1;

private:
    std::vector<CLibraryDocObserver*> m_observers;
};
