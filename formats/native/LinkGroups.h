#pragma once

// Vertex links in the big-endian drawing files. Each "Link" resource (ids 256, 257, ...) is
// one group: a 24-byte head ending in the group's kind, then 12-byte items {sequence
// number, vertex, flag}, where the sequence number is the running number of the linked
// shape's record in the file. Kinds: 0 a vertex group, 2 a whole-shape pair (vertex -3),
// 4 a dimension tied to an edge (the dimension and the edge's two vertices).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CLayer;
class CLinkVertex;
class CLinkVertexList;
class CQVShape;
class CRecordContext;

namespace linkgroups {
constexpr std::int16_t kFirstId = 256;
constexpr std::size_t kHeadBytes = 24;
constexpr std::size_t kItemBytes = 12;
constexpr std::uint32_t kVertexGroup = 0;
constexpr std::uint32_t kShapePair = 2;
constexpr std::uint32_t kDimensionTriple = 4;
// The vertex value of a link that ties a shape as a whole.
constexpr int kWholeShape = -3;
} // namespace linkgroups

// Turns the working link lists of the layers being written into groups, numbered over all
// layers in the order they close.
class CLinkGroupWriter {
public:
    // The sequence number of a link's shape, or -1 when its shape wrote no record.
    using SequenceOf = std::function<int(const CLinkVertex& link)>;

    // Drains one layer's working list (links of a group adjacent, as the layer keeps them).
    // Links whose shape wrote no record are dropped; a dimension group without its three
    // links, or a whole-shape link without its partner, is dropped whole. Raises
    // CQvdLimitException when the groups outgrow the 16-bit resource ids.
    void AddLayer(const CLinkVertexList& links, const SequenceOf& sequenceOf);
    // The same for the context's working list after the layer's records: a link its shape's
    // record has unmarked carries that record's sequence number.
    void AddLayer(CRecordContext& context);

    // The data of every group; group i has the id kFirstId + i.
    const std::vector<std::vector<std::uint8_t>>& GetGroups() const { return m_groups; }

private:
    struct Item {
        std::int32_t sequence;
        std::int32_t vertex;
        std::int32_t flag;
    };
    void CloseGroup(std::uint32_t kind, std::span<const Item> items);

    std::vector<std::vector<std::uint8_t>> m_groups;
};

// The links read from a file's groups, waiting for their shapes: the reader hands each shape
// it makes to ResolveShape with its sequence number, and after a layer's records moves the
// links resolved in that layer into the layer.
class CLinkGroupReader {
public:
    // Sequence numbers at or above recordLimit (the file's record count) name no shape and
    // are dropped on reading.
    explicit CLinkGroupReader(std::uint64_t recordLimit);
    ~CLinkGroupReader();
    CLinkGroupReader(const CLinkGroupReader&) = delete;
    CLinkGroupReader& operator=(const CLinkGroupReader&) = delete;

    // Reads one group: kind 0 (and 3 without its last three items) gives a link per item
    // of flag 0 under the key id, dropped when fewer than two; kind 2 two whole-shape links
    // from the last two items under the key id; kind 1 or 4 the dimension and its two edge
    // vertices from the last three items, in that order, under the key -id. A group too
    // short for its kind, or naming a record past the limit, gives nothing. Data shorter
    // than the head raise CArchiveException.
    void ReadGroup(std::int16_t id, std::span<const std::uint8_t> data);
    // Reads the groups of ids kFirstId, kFirstId + 1, ... until find answers none.
    void ReadAll(const std::function<std::optional<std::span<const std::uint8_t>>(std::int16_t id)>& find);

    int GetLinkCount() const { return int(m_links.size()); }

    // The links naming this sequence number name the shape and are marked.
    void ResolveShape(std::uint32_t sequence, CQVShape* shape);
    // Moves the links resolved since the last call to the end of the list, in the order they
    // were read, then drops the groups left dangling there.
    void TakeResolved(CLinkVertexList& list);
    // The same into a layer, whose key counter then lies above every key it holds.
    void TakeResolved(CLayer& layer);

private:
    struct Pending {
        std::unique_ptr<CLinkVertex> link;
        std::uint32_t sequence;
    };
    void Add(int key, std::uint32_t sequence, int vertex);

    std::uint64_t m_recordLimit;
    std::vector<Pending> m_links;                                    // in reading order
    std::vector<std::pair<std::uint32_t, std::size_t>> m_bySequence; // sorted when m_sorted
    bool m_sorted = true;
    std::vector<std::size_t> m_resolved;
};
