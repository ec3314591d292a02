// Reads arbitrary bytes as a resource block and as a whole drawing container. Whatever is
// accepted must write back to a block that reads to the same entries; the saved views and
// reports of an accepted block read or fail with an archive exception.

#include "formats/native/ResourceBlock.h"
#include "document/QVReport.h"
#include "document/SavedView.h"
#include "formats/native/DrawingContainer.h"
#include "formats/native/ReportResources.h"
#include "formats/native/ViewResource.h"
#include "platform/Exception.h"
#include "platform/files/MemFile.h"
#include "platform/images/Dib.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Writes every entry to a new block, reads that back and aborts unless it has as many entries and
// the same data under each type and id.
void CheckRewrite(const CResourceBlock& block)
{
    CMemFile out;
    // One running total serves all the calls, so it is set to zero once per block and not per
    // entry.
    std::uint32_t total = 0;
    for (const CResourceBlock::Entry& entry : block.GetEntries())
        WriteResource(out, total, block.GetData(entry), entry.type, entry.id);
    const CResourceBlock again(out.Detach());
    if (again.GetEntries().size() != block.GetEntries().size())
        std::abort();
    // Both sides are looked up by type and id, so entries sharing a pair are all compared through
    // the one FindResource picks. The count check above is what notices a lost duplicate.
    for (const CResourceBlock::Entry& entry : block.GetEntries()) {
        const auto data = again.FindResource(entry.type, entry.id);
        const auto first = block.FindResource(entry.type, entry.id);
        // The null tests come before the dereferences, and the four-iterator equal also fails on
        // differing lengths.
        if (!data || !first || !std::equal(data->begin(), data->end(), first->begin(), first->end()))
            std::abort();
    }
}

// Each read has its own try, so bad views do not keep the reports from being read. An exception
// let out here would also meet the caller's badFormat test, which aborts on any other cause.
void ReadViewsAndReports(const CResourceBlock& block)
{
    try {
        if (const auto views = block.FindResource(kViewResourceType, kViewResourceId))
            ReadViewResource(*views);
    } catch (const CArchiveException&) {
    }
    try {
        CZ55Context context(nullptr, nullptr);
        ReadReportResources(block, context);
    } catch (const CArchiveException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const CResourceBlock block(std::vector<std::uint8_t>(data, data + size));
        CheckRewrite(block);
        ReadViewsAndReports(block);
    } catch (const CArchiveException& e) {
        // A refused block must name badFormat as its cause; any other archive exception is a
        // failure.
        if (e.m_cause != CArchiveException::badFormat)
            std::abort();
    }

    // The container pass runs on the same bytes even when they were refused as a bare block.
    std::vector<std::uint8_t> bytes(data, data + size);
    CMemFile file(bytes.data(), bytes.size());
    CDrawingContainer container;
    if (container.Read(file, kZ55HeaderSize, 55)) {
        // The block must start at or after the header, and its length plus the trailer must end
        // within the file.
        if (container.GetBlockStart() < kZ55HeaderSize ||
            container.GetBlockStart() + container.GetResources().GetLength() + kResourceTrailerSize >
                container.GetFileLength())
            std::abort();
        CheckRewrite(container.GetResources());
    }
    return 0;
}
