#pragma once

// The Library grid's thumbnails, each scaled once to the picture's place in its cell and kept,
// so that painting the grid only copies pixels. The files are read, decoded and scaled on a
// worker thread, a batch at a time; the batch comes back to the user-interface thread through
// the host's post. Only the user-interface thread calls this class or touches its pictures.

#include "platform/BackgroundBuilder.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CGpBitmap;

// The size a thumbnail of w x h pixels is drawn at in a cell: as large as fits, its proportions
// kept. Nothing (0 x 0) for a thumbnail of no size.
SIZE FitThumbnail(SIZE cell, std::int32_t w, std::int32_t h);

// The thumbnail file read, decoded and scaled to the size; null when the file cannot be read as
// a picture or the size is empty. Safe on any thread.
std::unique_ptr<CGpBitmap> ReadScaledThumbnail(const std::string& file, SIZE size);

class CLibraryThumbnailCache {
public:
    using Post = std::function<void(std::function<void()>)>;

    // One picture wanted: its thumbnail file (also its key here) and the size to scale it to.
    struct Wanted {
        std::string file;
        SIZE size{0, 0};
    };

    // `post` queues a closure for the user-interface thread (called on the worker); `arrived`
    // runs on the user-interface thread after a batch was stored.
    CLibraryThumbnailCache(Post post, std::function<void()> arrived);
    ~CLibraryThumbnailCache();
    CLibraryThumbnailCache(const CLibraryThumbnailCache&) = delete;
    CLibraryThumbnailCache& operator=(const CLibraryThumbnailCache&) = delete;

    // Forgets every picture (another library is shown); a batch on its way is dropped.
    void Clear();
    // Forgets the pictures of files no longer wanted (items deleted).
    void Forget(const std::vector<std::string>& files);
    // The picture of the file, null while none has arrived or when the file has none.
    const CGpBitmap* Find(const std::string& file) const;
    // A picture (or the knowledge that there is none) of the file at the size is here.
    bool Has(const std::string& file, SIZE size) const;
    // Starts the worker on the pictures (the first ones first) unless a batch is under way: its
    // arrival is the moment to ask again.
    void Request(std::vector<Wanted> wanted);
    bool IsBusy() const { return m_scaler.IsBusy(); }

private:
    struct Entry {
        SIZE size{0, 0};
        std::unique_ptr<CGpBitmap> picture; // null: the file has no picture
    };
    struct Batch {
        std::uint64_t generation = 0;
        std::vector<Wanted> wanted;
        bool operator==(const Batch& other) const { return generation == other.generation; }
    };
    struct Scaled {
        std::vector<std::unique_ptr<CGpBitmap>> pictures; // one for each wanted file, in order
    };

    void Arrived(const Batch& batch, std::unique_ptr<Scaled> scaled);

    std::function<void()> m_arrived;
    std::unordered_map<std::string, Entry> m_entries;
    std::uint64_t m_generation = 0; // counts the requests; Clear drops what earlier ones bring
    std::uint64_t m_cleared = 0;    // the first generation after the last Clear
    CBackgroundBuilder<Scaled, Batch> m_scaler;
};
