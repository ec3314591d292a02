/*
 * Scales thumbnail files on a worker and keeps the results by file name for painting. Request
 * numbers a batch and hands it to the worker, whose closure fills one picture slot for each wanted
 * file. Arrived then stores the slots and runs the owner's callback. The map and the two
 * generation counters are not used by the worker closure, so they need no lock.
 */
#include "view/library/LibraryThumbnailCache.h"

#include "library/LibraryStore.h"
#include "platform/drawing/Graphics.h"

#include <algorithm>

SIZE FitThumbnail(SIZE cell, std::int32_t w, std::int32_t h)
{
    if (w <= 0 || h <= 0 || cell.cx <= 0 || cell.cy <= 0)
        return SIZE{0, 0};
    // The smaller ratio keeps both sides inside the cell: 100 x 50 in a cell of 50 x 40 gives s =
    // 0.5 and 50 x 25. The casts round down, so a very thin picture can end with a side of 0,
    // which ReadScaledThumbnail answers with null.
    const double s = std::min(double(cell.cx) / w, double(cell.cy) / h);
    return SIZE{int(w * s), int(h * s)};
}

std::unique_ptr<CGpBitmap> ReadScaledThumbnail(const std::string& file, SIZE size)
{
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    const std::unique_ptr<CGpBitmap> original = ReadThumbnailFile(file, int(std::max(size.cx, size.cy)));
    if (!original || original->Width() <= 0 || original->Height() <= 0)
        return nullptr;
    auto scaled = std::make_unique<CGpBitmap>(int(size.cx), int(size.cy));
    {
        CGraphics graphics(scaled->Surface());
        graphics.SetInterpolationMode(InterpolationMode::HighQuality);
        graphics.DrawImage(*original, GpRectF{0, 0, float(size.cx), float(size.cy)}, 0, 0, float(original->Width()),
                           float(original->Height()));
    }
    cairo_surface_flush(scaled->Surface());
    return scaled;
}

CLibraryThumbnailCache::CLibraryThumbnailCache(Post post, std::function<void()> arrived)
    : m_arrived(std::move(arrived)),
      m_scaler(
          [](const Batch& batch) {
              auto scaled = std::make_unique<Scaled>();
              scaled->pictures.reserve(batch.wanted.size());
              for (const Wanted& wanted : batch.wanted)
                  scaled->pictures.push_back(ReadScaledThumbnail(wanted.file, wanted.size));
              return scaled;
          },
          std::move(post),
          [this](const Batch& batch, std::unique_ptr<Scaled> scaled) { Arrived(batch, std::move(scaled)); })
{
}

CLibraryThumbnailCache::~CLibraryThumbnailCache() = default;

void CLibraryThumbnailCache::Clear()
{
    m_entries.clear();
    // A batch under way carries a number no higher than m_generation, so Arrived drops it. After
    // three requests the mark is 4: batch 3 is dropped, batch 4 is stored.
    m_cleared = m_generation + 1;
}

void CLibraryThumbnailCache::Forget(const std::vector<std::string>& files)
{
    for (const std::string& file : files)
        m_entries.erase(file);
}

const CGpBitmap* CLibraryThumbnailCache::Find(const std::string& file) const
{
    const auto found = m_entries.find(file);
    return found == m_entries.end() ? nullptr : found->second.picture.get();
}

bool CLibraryThumbnailCache::Has(const std::string& file, SIZE size) const
{
    const auto found = m_entries.find(file);
    // Another size counts as missing, although Find still returns the old picture until the new
    // one replaces it.
    return found != m_entries.end() && found->second.size.cx == size.cx && found->second.size.cy == size.cy;
}

void CLibraryThumbnailCache::Request(std::vector<Wanted> wanted)
{
    // A list that comes while the worker is busy is dropped, not queued.
    if (wanted.empty() || m_scaler.IsBusy())
        return;
    m_scaler.Request(Batch{++m_generation, std::move(wanted)});
}

void CLibraryThumbnailCache::Arrived(const Batch& batch, std::unique_ptr<Scaled> scaled)
{
    if (batch.generation >= m_cleared) {
        // A batch that failed as a whole (out of memory) leaves its files without pictures, so
        // that they are not asked for again and again.
        for (std::size_t i = 0; i < batch.wanted.size(); ++i) {
            Entry& entry = m_entries[batch.wanted[i].file];
            entry.size = batch.wanted[i].size;
            entry.picture = scaled && i < scaled->pictures.size() ? std::move(scaled->pictures[i]) : nullptr;
        }
    }
    // Runs for a dropped batch too, since requests made while it was under way were ignored and
    // must be made again.
    m_arrived();
}
