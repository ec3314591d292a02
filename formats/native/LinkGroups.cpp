/*
 * Saves the links between shape vertices as numbered groups and rebuilds them on reading. The
 * writer drops links without a sequence number, splits the rest into runs of equal key and packs
 * each run according to its key and first vertex. The reader works in stages: ReadAll makes links
 * that know just a sequence number, ResolveShape attaches a shape once its number is known, and
 * TakeResolved moves the finished links to a layer. A group's id becomes the key of its links,
 * negated for dimensions.
 */
#include "formats/native/LinkGroups.h"

#include "document/Layer.h"
#include "document/links/LinkVertex.h"
#include "formats/native/ResourceData.h"
#include "platform/Exception.h"
#include "shapes/records/RecordContext.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::uint16_t kGroupVersion = 944;
// Group ids are signed 16-bit numbers from kFirstId to 32767, both included, hence the + 1.
constexpr std::size_t kMaxGroups =
    std::size_t(std::numeric_limits<std::int16_t>::max()) - linkgroups::kFirstId + 1;

// Borrows the link from the list being written, so it is valid only while that list is unchanged.
struct LiveLink {
    const CLinkVertex* link;
    std::int32_t sequence;
};

} // namespace

// ---- writing ----------------------------------------------------------------------------

void CLinkGroupWriter::CloseGroup(std::uint32_t kind, std::span<const Item> items)
{
    // Lets AddLayer close a group at each change of key, even before the first one has been
    // opened.
    if (items.empty())
        return;
    if (m_groups.size() >= kMaxGroups)
        throw CQvdLimitException("The drawing has too many vertex link groups to be saved in this format.");
    // The head takes 4 + 2 + 2 + 12 + 4 = 24 bytes and an item 12, so a group of two items has 48.
    CResourceDataWriter out;
    out.PutType("QV40");
    out.PutU16(kGroupVersion);
    out.PutU16(0);
    out.PutZeros(12);
    out.PutU32(kind);
    for (const Item& item : items) {
        out.PutI32(item.sequence);
        out.PutI32(item.vertex);
        out.PutI32(item.flag);
    }
    m_groups.push_back(out.Detach());
}

void CLinkGroupWriter::AddLayer(const CLinkVertexList& links, const SequenceOf& sequenceOf)
{
    std::vector<LiveLink> live;
    for (const auto& link : links) {
        const int sequence = sequenceOf(*link);
        // Dropped before runs are measured, so a dimension with one of its three links missing
        // counts as a run of 2 and is left out.
        if (sequence >= 0)
            live.push_back({link.get(), sequence});
    }

    std::vector<Item> open;
    std::uint32_t openKind = linkgroups::kVertexGroup;
    bool skipRun = false; // the rest of the current key's links are left out
    for (std::size_t i = 0; i < live.size(); ++i) {
        const CLinkVertex& link = *live[i].link;
        const std::int32_t seq = live[i].sequence;
        // Compares neighbours only: links of one key must be adjacent in the list, or they are
        // split into several groups.
        const bool sameKey = i > 0 && live[i - 1].link->key == link.key;
        if (!sameKey) {
            // Has to precede the new key's setup, which changes openKind.
            CloseGroup(openKind, open);
            open.clear();
            skipRun = false;
            std::size_t runEnd = i + 1;
            while (runEnd < live.size() && live[runEnd].link->key == link.key)
                ++runEnd;
            const std::size_t run = runEnd - i;
            if (link.key < 0) {
                // The dimension v, then the edge's vertices e1 and e2; written at once.
                skipRun = true;
                if (run < 3)
                    continue;
                const Item v0{seq, link.vertex, 0};
                const Item v1{seq, link.vertex, 1};
                const Item e1{live[i + 1].sequence, live[i + 1].link->vertex, 0};
                const Item e2{live[i + 2].sequence, live[i + 2].link->vertex, 0};
                const Item first[] = {e1, v1};
                const Item second[] = {e2, v1};
                // ReadGroup walks the last three items backwards and so gets v, e1, e2, the order
                // this branch expects on the next save.
                const Item triple[] = {v0, {e2.sequence, e2.vertex, 1}, {e1.sequence, e1.vertex, 1}, v1};
                CloseGroup(linkgroups::kVertexGroup, first);
                CloseGroup(linkgroups::kVertexGroup, second);
                CloseGroup(linkgroups::kDimensionTriple, triple);
                continue;
            }
            if (link.vertex == linkgroups::kWholeShape) {
                if (run < 2) {
                    skipRun = true;
                    continue;
                }
                const std::int32_t partner = live[i + 1].sequence;
                // Three pairs, for vertices 2, 1 and 0, go out ahead of the group that holds the
                // pair itself.
                for (std::int32_t vertex = 2; vertex >= 0; --vertex) {
                    const Item pair[] = {{seq, vertex, 0}, {partner, 0, 1}};
                    CloseGroup(linkgroups::kVertexGroup, pair);
                }
                openKind = linkgroups::kShapePair;
                // The partner comes first, then both links follow from the code below. With
                // negative vertices, shapes 4 and 9 give (9, 0, 0), (4, 0, 1), (9, 0, 1), and
                // ReadGroup takes the last two.
                open.push_back({partner, 0, 0});
            } else {
                openKind = linkgroups::kVertexGroup;
            }
        } else if (skipRun) {
            continue;
        }
        if (link.vertex < 0)
            open.push_back({seq, 0, 1});
        else
            open.push_back({seq, link.vertex, 0});
    }
    // No change of key follows the last run, so it is closed here.
    CloseGroup(openKind, open);
}

// A link whose mark is still set counts as having no number and is left out.
void CLinkGroupWriter::AddLayer(CRecordContext& context)
{
    AddLayer(context.GetLinks(), [&context](const CLinkVertex& link) {
        return link.mark ? -1 : context.GetShapeNumber(link.shape);
    });
}

// ---- reading ----------------------------------------------------------------------------

CLinkGroupReader::CLinkGroupReader(std::uint64_t recordLimit) : m_recordLimit(recordLimit)
{
}

CLinkGroupReader::~CLinkGroupReader() = default;

void CLinkGroupReader::Add(int key, std::uint32_t sequence, int vertex)
{
    auto link = std::make_unique<CLinkVertex>(key, nullptr, vertex, false);
    // Stores the index the link is about to get in m_links, so this line must stay before the
    // push_back.
    m_bySequence.emplace_back(sequence, m_links.size());
    m_links.push_back({std::move(link), sequence});
    m_sorted = false;
}

void CLinkGroupReader::ReadGroup(std::int16_t id, std::span<const std::uint8_t> data)
{
    CResourceDataReader in(data);
    in.Skip(linkgroups::kHeadBytes - 4);
    const std::uint32_t kind = in.TakeU32();
    struct ReadItem {
        std::uint32_t sequence;
        std::int32_t vertex;
        std::uint32_t flag;
    };
    // Rounds down, so a partial item at the end is ignored.
    const std::size_t n = in.GetRemaining() / linkgroups::kItemBytes;
    std::vector<ReadItem> items;
    items.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        ReadItem item;
        item.sequence = in.TakeU32();
        item.vertex = in.TakeI32();
        item.flag = in.TakeU32();
        items.push_back(item);
    }
    const auto named = [&](const ReadItem& item) { return item.sequence < m_recordLimit; };

    switch (kind) {
    case 0:
    case 3: {
        // Kind 3 carries three trailing items that are not links.
        const std::size_t used = kind == 3 ? (n >= 3 ? n - 3 : 0) : n;
        std::vector<const ReadItem*> members;
        for (std::size_t i = 0; i < used; ++i)
            if (items[i].flag == 0 && named(items[i]))
                members.push_back(&items[i]);
        // One member alone links nothing. Flagged items and numbers at or past the record limit
        // were already left out.
        if (members.size() < 2)
            return;
        for (const ReadItem* item : members)
            Add(id, item->sequence, item->vertex);
        return;
    }
    case 2:
        // The count is tested first because n - 2 would wrap for a shorter group.
        if (n < 2 || !named(items[n - 2]) || !named(items[n - 1]))
            return;
        Add(id, items[n - 2].sequence, linkgroups::kWholeShape);
        Add(id, items[n - 1].sequence, linkgroups::kWholeShape);
        return;
    case 1:
    case 4:
        if (n < 3 || !named(items[n - 1]) || !named(items[n - 2]) || !named(items[n - 3]))
            return;
        for (std::size_t back = 1; back <= 3; ++back)
            Add(-int(id), items[n - back].sequence, items[n - back].vertex);
        return;
    default:
        return;
    }
}

void CLinkGroupReader::ReadAll(
    const std::function<std::optional<std::span<const std::uint8_t>>(std::int16_t id)>& find)
{
    // The counter is an int because a 16-bit one could not get past 32767 to end the loop.
    for (int id = linkgroups::kFirstId; id <= std::numeric_limits<std::int16_t>::max(); ++id) {
        const auto data = find(std::int16_t(id));
        if (!data)
            return;
        ReadGroup(std::int16_t(id), *data);
    }
}

void CLinkGroupReader::ResolveShape(std::uint32_t sequence, CQVShape* shape)
{
    if (!m_sorted) {
        std::sort(m_bySequence.begin(), m_bySequence.end());
        m_sorted = true;
    }
    // Index 0 sorts before any other for the same number, so this finds the first link of the
    // sequence.
    auto it = std::lower_bound(m_bySequence.begin(), m_bySequence.end(),
                               std::pair<std::uint32_t, std::size_t>(sequence, 0));
    for (; it != m_bySequence.end() && it->first == sequence; ++it) {
        CLinkVertex* link = m_links[it->second].link.get();
        // A link may have moved to a layer already, so null is tested before the mark. If a
        // sequence number comes twice, the first shape keeps the link.
        if (link == nullptr || link->mark)
            continue;
        link->shape = shape;
        link->mark = true;
        m_resolved.push_back(it->second);
    }
}

void CLinkGroupReader::TakeResolved(CLinkVertexList& list)
{
    // Links were resolved in the order of the shapes. Sorting by index restores the order of the
    // groups, which brings links of one key together again as AddLayer needs.
    std::sort(m_resolved.begin(), m_resolved.end());
    for (const std::size_t index : m_resolved)
        list.AddTail(std::move(m_links[index].link));
    m_resolved.clear();
    list.RemoveDanglingLinks();
}

void CLinkGroupReader::TakeResolved(CLayer& layer)
{
    TakeResolved(layer.m_links);
    std::int64_t largest = layer.m_nextLinkKey;
    // Dimension keys are negative, so -140 counts as 140. The 64-bit value keeps abs defined for
    // the smallest 32-bit key, and the result is capped at the 32-bit maximum.
    for (const auto& link : layer.m_links)
        largest = std::max<std::int64_t>(largest, std::abs(std::int64_t(link->key)));
    layer.m_nextLinkKey =
        std::int32_t(std::min<std::int64_t>(largest, std::numeric_limits<std::int32_t>::max()));
}
