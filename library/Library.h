#pragma once

// One opened folder in memory: the items of a library folder, or of every library folder below
// a container folder, sorted by name, with a search filter. The loader fills it; afterwards the
// item grid addresses items by visible position: while no filter is set position i is item i,
// otherwise the i-th item that matched it.

#include "library/LibraryItem.h"
#include "platform/files/Object.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CLibrary : public CObject {
public:
    CLibrary();
    ~CLibrary() override;
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;

    // Adds the items of one library folder: every folder of its items folder named by an id.
    // An item already present (same id) only has its name read again.
    void Load(const std::string& path);
    // Sorts the items by name, letter case ignored.
    void Sort();
    // Writes the whole library when m_path is a library path (a container is never written):
    // its folders as needed, then every item in order. CLibraryException when the library folder
    // cannot be made; an item's failure stops the save and passes on.
    void Save();
    // Takes an item whose m_thumbnail holds a full-size picture: the item gets a new id and a
    // thumbnail of at most 300 x 300 pixels on white, and is appended. CLibraryException
    // (invalid bitmap), the library unchanged, for a picture without pixels.
    void AddItem(std::unique_ptr<CLibraryItem> item);
    // Removes the items with these ids and deletes their folders. An item whose folder is still
    // there afterwards (or lies outside a library's items folder) stays listed; its id is
    // returned.
    std::vector<std::string> RemoveItems(const std::vector<std::string>& ids);
    // Appends the ids of the items at the visible positions.
    void GetItemIds(std::vector<std::string>& ids, const std::vector<std::int32_t>& positions) const;
    int GetItemCount() const;
    // The item at a visible position; CInvalidArgException out of range.
    CLibraryItem* GetItem(int position) const;
    // Sets the search text and rebuilds the visible list; an empty text shows every item.
    void SetFilter(const std::string& text);
    const std::string& GetFilter() const { return m_filter; }
    // Index (or -1) and item (or null) whose id equals the text, letter case ignored.
    int FindItemIndex(const std::string& id) const;
    CLibraryItem* FindItem(const std::string& id) const;
    void DeleteAllItems();

    // Destroys the library once nobody holds its lock any more.
    static void Release(std::unique_ptr<CLibrary> library);
    // Save under the library's lock.
    void RequestSave();

    std::vector<std::unique_ptr<CLibraryItem>> m_items; // in display order
    std::string m_filter;                               // UTF-8, empty when no search is active
    std::vector<std::int32_t> m_visible;                // ascending indexes into m_items
    std::mutex m_mutex;
    std::string m_path;                    // a library folder or a container folder
    std::atomic<std::uint8_t> m_loaded{0}; // set by the loader once the library is built
};

// Fills the library from a folder: a library folder's items, or those of every library folder
// below a container (links are not followed, and the walk stops 16 levels down).
void LoadLibrariesInFolder(CLibrary& library, const std::string& path);
