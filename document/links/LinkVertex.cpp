/*
 * Keeps the vertex links of a layer as one flat list in which a group is a run of neighbours with
 * equal keys. Edits either delete links and then sweep out groups too small to mean anything, or
 * rewrite the shape and vertex of links in place, which leaves the grouping alone. The working
 * mark lets copy, paste and replace passes tell handled links from the rest. What has to be known
 * about a shape comes through a table of functions, which must be installed before links are
 * archived. Loading builds new links aside and appends them only when all were read.
 */
#include "document/links/LinkVertex.h"

#include "platform/Exception.h"
#include "platform/files/Archive.h"

#include <algorithm>

namespace {

LinkShapeServices& Services()
{
    // A local static exists from the first call on, so the table can be installed from another
    // file's start-up code whatever the order of initialisation.
    static LinkShapeServices services;
    return services;
}

bool IsLocked(const CQVShape* shape)
{
    // Both a null shape and a table not yet installed count as not locked.
    const auto& services = Services();
    return shape != nullptr && services.isLocked != nullptr && services.isLocked(shape);
}

} // namespace

void SetLinkShapeServices(const LinkShapeServices& services)
{
    // Replaces the whole table; a member left null in the argument is null afterwards, even if it
    // was set before.
    Services() = services;
}

const LinkShapeServices& GetLinkShapeServices()
{
    return Services();
}

void CLinkVertex::Serialize(CArchive& ar)
{
    const auto& services = Services();
    // Tested before anything is written or read, so a missing function leaves no half record.
    // Storing needs only asObject, but both are required in either direction.
    if (services.asObject == nullptr || services.fromObject == nullptr)
        throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
    if (ar.IsStoring()) {
        ar << std::int32_t(key);
        ar << services.asObject(shape);
        ar << std::int32_t(vertex);
        return;
    }
    std::int32_t storedKey = 0;
    ar >> storedKey;
    // The layer's shapes come before its links, so a valid link names a shape read
    // already; the link does not own it. A new object here would belong to nobody, and a
    // link without a shape or to something else than a shape would be followed blindly
    // later: refuse them (the archive frees a new one).
    const auto mapCount = ar.GetMapCount();
    CObject* object = ar.ReadReference(services.shapeClass);
    // The archive's map grows when it meets a new object, so an unchanged count shows that the
    // reference led back to one already read.
    if (ar.GetMapCount() != mapCount)
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    CQVShape* linked = object != nullptr ? services.fromObject(object) : nullptr;
    if (linked == nullptr)
        throw CArchiveException(CArchiveException::badClass, ar.m_strFileName);
    std::int32_t storedVertex = 0;
    ar >> storedVertex;
    // The members are set only after every read and test has passed; an exception above leaves the
    // link as it was.
    key = storedKey;
    shape = linked;
    vertex = storedVertex;
    // Marked so that the passes that work on marked links, such as TakeMarkedFrom and
    // ReplaceMarkedShape, pick up what was just read.
    mark = true;
}

CLinkVertex& CLinkVertexList::AddTail(std::unique_ptr<CLinkVertex> link)
{
    m_links.push_back(std::move(link));
    return *m_links.back();
}

CLinkVertex& CLinkVertexList::AddTail(int key, CQVShape* shape, int vertex, bool mark)
{
    return AddTail(std::make_unique<CLinkVertex>(key, shape, vertex, mark));
}

template <class Pred> void CLinkVertexList::EraseIf(Pred pred)
{
    // The order of the remaining links is kept, which the adjacency of groups depends on. Callers
    // follow up with RemoveDanglingLinks, as an erased link may leave its group too small.
    std::erase_if(m_links, [&](const std::unique_ptr<CLinkVertex>& link) { return pred(*link); });
}

// start must be a valid index. Only neighbours are compared, so links of one key that lie apart
// count as separate groups, and two touching groups of the same key count as one.
std::size_t CLinkVertexList::GroupEnd(std::size_t start) const
{
    std::size_t end = start + 1;
    while (end < m_links.size() && m_links[end]->key == m_links[start]->key)
        ++end;
    return end;
}

// Rebuilds the list from the groups worth keeping. With the keys 5, 5, -2, -2, 7 only the two
// links of 5 survive: -2 is a dimension group short of a link, and 7 stands alone.
void CLinkVertexList::RemoveDanglingLinks()
{
    Links kept;
    kept.reserve(m_links.size());
    for (std::size_t start = 0; start < m_links.size();) {
        const std::size_t end = GroupEnd(start);
        const std::size_t size = end - start;
        const bool dangling = size == 1 || (size == 2 && m_links[start]->key < 0);
        if (!dangling)
            for (std::size_t i = start; i < end; ++i)
                kept.push_back(std::move(m_links[i]));
        start = end;
    }
    // The links not moved to kept are destroyed here, so references to them end with this call.
    m_links = std::move(kept);
}

bool CLinkVertexList::RemoveShapeLinks(const CQVShape* shape)
{
    bool tiedToLocked = false;
    // The groups are examined before anything is erased, because afterwards nothing would show
    // which ones held the shape. One locked hit settles the answer and ends the loop.
    for (std::size_t start = 0; start < m_links.size() && !tiedToLocked;) {
        const std::size_t end = GroupEnd(start);
        const auto first = m_links.begin() + std::ptrdiff_t(start);
        const auto last = m_links.begin() + std::ptrdiff_t(end);
        const bool holdsShape =
            std::any_of(first, last, [&](const auto& link) { return link->shape == shape; });
        if (holdsShape)
            tiedToLocked = std::any_of(first, last, [](const auto& link) { return IsLocked(link->shape); });
        start = end;
    }
    EraseIf([&](const CLinkVertex& link) { return link.shape == shape; });
    RemoveDanglingLinks();
    return tiedToLocked;
}

void CLinkVertexList::RemoveLink(const CQVShape* shape, int vertex, bool allKinds)
{
    // Taking one link from a dimension group of three leaves two, and the sweep below then drops
    // the whole group.
    EraseIf([&](const CLinkVertex& link) {
        return link.shape == shape && link.vertex == vertex && (allKinds || link.key > 0);
    });
    RemoveDanglingLinks();
}

void CLinkVertexList::RemoveVertex(const CQVShape* shape, int vertex, int n)
{
    // The links at vertex must go first; otherwise the loop would move them down along with the
    // higher ones. Removing vertex 4 with n = 1 deletes the links at 4 and turns 5 into 4.
    RemoveLink(shape, vertex, true);
    for (auto& link : m_links)
        if (link->shape == shape && link->vertex >= vertex)
            link->vertex -= n;
}

void CLinkVertexList::ShiftVertexIndexes(const CQVShape* shape, int vertex, int n)
{
    for (auto& link : m_links)
        if (link->shape == shape && link->vertex >= vertex)
            link->vertex += n;
}

void CLinkVertexList::SwapVertexIndexes(const CQVShape* shape, int a, int b)
{
    for (auto& link : m_links) {
        if (link->shape != shape)
            continue;
        if (link->vertex == a)
            link->vertex = b;
        else if (link->vertex == b)
            link->vertex = a;
    }
}

void CLinkVertexList::SplitShape(const CQVShape* shape, int splitVertex, CQVShape* first, CQVShape* second)
{
    for (auto& link : m_links)
        if (link->shape == shape)
            link->shape = link->vertex < splitVertex ? first : second;
}

void CLinkVertexList::ReplaceShape(const CQVShape* oldShape, CQVShape* newShape)
{
    for (auto& link : m_links)
        if (link->shape == oldShape)
            link->shape = newShape;
}

// The mark stops a link from being replaced twice in a series of calls. To exchange A and B,
// replace A by B and then B by A: the links that came from A are marked by then and stay on B. The
// marks must be cleared beforehand, for example with SetAllMarks(false).
void CLinkVertexList::ReplaceShapeAndMark(const CQVShape* oldShape, CQVShape* newShape)
{
    for (auto& link : m_links)
        if (link->shape == oldShape && !link->mark) {
            link->shape = newShape;
            link->mark = true;
        }
}

void CLinkVertexList::ReplaceMarkedShape(const CQVShape* oldShape, CQVShape* newShape)
{
    for (auto& link : m_links)
        if (link->shape == oldShape && link->mark) {
            link->shape = newShape;
            link->mark = false;
        }
}

void CLinkVertexList::MoveVertexLink(const CQVShape* oldShape, int oldVertex, CQVShape* newShape,
                                     int newVertex)
{
    for (auto& link : m_links)
        if (link->shape == oldShape && link->vertex == oldVertex) {
            link->shape = newShape;
            link->vertex = newVertex;
        }
}

void CLinkVertexList::AppendCopiesOfMarked(const CLinkVertexList& other)
{
    // Collected first: other may be this list.
    Links copies;
    for (const auto& link : other.m_links)
        if (link->mark)
            copies.push_back(std::make_unique<CLinkVertex>(*link));
    for (auto& copy : copies)
        m_links.push_back(std::move(copy));
}

// Ownership passes with the pointers, so references to the moved links stay valid unless the final
// sweep drops them. Called on the list itself, it only does the sweep.
void CLinkVertexList::TakeMarkedFrom(CLinkVertexList& other)
{
    if (&other != this) {
        Links taken;
        for (auto& link : other.m_links)
            if (link->mark)
                taken.push_back(std::move(link));
        // Moving left null pointers behind; they must go before other is used again, since its
        // other methods follow each pointer untested.
        std::erase(other.m_links, nullptr);
        for (auto& link : taken)
            m_links.push_back(std::move(link));
    }
    RemoveDanglingLinks();
}

bool CLinkVertexList::FindLink(const CQVShape* shape, int vertex, CQVShape** otherShape) const
{
    if (otherShape != nullptr)
        *otherShape = nullptr;
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const CLinkVertex& link = *m_links[i];
        // Only -1 stands for any vertex; the whole-shape vertex -3 is compared like a handle
        // index.
        if (link.shape != shape || (vertex != -1 && link.vertex != vertex))
            continue;
        std::size_t groupStart = i;
        // The match may lie in the middle of its group, so the group's first link is found by
        // walking back.
        while (groupStart > 0 && m_links[groupStart - 1]->key == link.key)
            --groupStart;
        const CLinkVertex* other = nullptr;
        if (groupStart != i)
            other = m_links[groupStart].get();
        else if (i + 1 < m_links.size() && m_links[i + 1]->key == link.key)
            other = m_links[i + 1].get();
        if (other == nullptr)
            return false;
        if (otherShape != nullptr)
            *otherShape = other->shape;
        return true;
    }
    return false;
}

void CLinkVertexList::GetLinkedVertices(std::vector<int>& outIndexes, const CQVShape* shape, int vertex) const
{
    const auto found = std::find_if(m_links.begin(), m_links.end(), [&](const auto& link) {
        return link->key > 0 && link->shape == shape && link->vertex == vertex;
    });
    if (found == m_links.end())
        return;
    const int key = (*found)->key;
    // The whole list is scanned for the key, so the vertex asked for is in the result as well.
    // Results are added to what outIndexes already holds.
    for (const auto& link : m_links)
        if (link->key == key && link->shape == shape)
            outIndexes.push_back(link->vertex);
}

void CLinkVertexList::SetAllMarks(bool mark)
{
    for (auto& link : m_links)
        link->mark = mark;
}

void CLinkVertexList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(m_links.size());
        for (const auto& link : m_links)
            ar << static_cast<const CObject*>(link.get());
        return;
    }
    const std::uint64_t count = ar.ReadCount();
    Links read;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Each link is its own object: null or a reference back to a link read before
        // would be owned twice.
        const auto mapCount = ar.GetMapCount();
        std::unique_ptr<CObject> object(ar.ReadObject(RUNTIME_CLASS(CLinkVertex)));
        if (object == nullptr || ar.GetMapCount() == mapCount) {
            // The object is either null or already owned by an earlier entry of read; letting the
            // pointer delete it would free it twice.
            object.release();
            throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        }
        read.emplace_back(static_cast<CLinkVertex*>(object.release()));
    }
    // Links already in the list stay, and the new ones follow them.
    for (auto& link : read)
        m_links.push_back(std::move(link));
}
