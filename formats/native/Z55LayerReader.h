#pragma once

// Reads the object records of one layer's data block of a .z55 file into the layer: one
// shape per record, members of groups and parts of meta-polygons first as shapes of the
// layer, then the groups and meta-polygons assembled from them once the layer's records are
// read. One reader serves a whole file: it counts the records that became shapes (the
// sequence numbers the file's vertex links name) over all layers.
//
// Bad data: a record shorter than its type needs, a count that runs past its record, a
// record or block that runs past the layer's data, text runs out of order or past the text
// raise CArchiveException (end of file or bad format); whatever was read before stays in
// the layer. A bitmap record naming no bitmap of the file makes no shape. A parent id that
// would make a shape its own ancestor (itself, each other, a descendant) leaves the shape a
// shape of the layer.

#include "geometry/LongPoint.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class CResourceDataReader;
class CDib;
class CLayer;
class CQVArea;
class CQVDimLine;
class CQVDimStr;
class CQVGroupShape;
class CQVShape;
class CQVText;
class CShapeDocument;
struct DimStandard;
class CZ55Context;

class CZ55LayerReader {
public:
    // The file's vertex links, waiting for the shapes their sequence numbers name (the link
    // groups' reader): each shape made is handed over with its sequence number, and after a
    // layer's records the links resolved so far move into the layer. Either may be empty.
    struct LinkHooks {
        std::function<void(std::uint32_t sequence, CQVShape* shape)> resolveShape;
        std::function<void(CLayer& layer)> takeResolved;
    };
    // The bitmaps of the file's bitmap list. read makes bitmap number (0 <= number < count)
    // from its block and gives the left and top of the block's bounds; a block it cannot
    // read raises CArchiveException.
    struct BitmapSource {
        int count = 0;
        std::function<std::unique_ptr<CDib>(int number, POINT& boundsOrigin)> read;
    };

    explicit CZ55LayerReader(CZ55Context& context);
    ~CZ55LayerReader();
    CZ55LayerReader(const CZ55LayerReader&) = delete;
    CZ55LayerReader& operator=(const CZ55LayerReader&) = delete;

    void SetLinkHooks(LinkHooks hooks) { m_links = std::move(hooks); }
    void SetBitmapSource(BitmapSource source) { m_bitmaps = std::move(source); }
    // The records are those of a .qvd file, read in their widened .z55 form.
    void SetQvdRecords(bool qvd) { m_qvdRecords = qvd; }

    // block: the layer's whole data block (its u32 record count first, ignored here);
    // recordCount: the count of the layer's "LAYI" entry. The shapes are inserted in front
    // of the layer's shapes, so a layer written back to front reads in its order.
    void ReadLayer(std::span<const std::uint8_t> block, std::uint32_t recordCount, CLayer& layer);

    // Records of the file read so far that became shapes of a layer.
    std::uint32_t GetSequence() const { return m_sequence; }

private:
    class CRecord;

    void ReadRecord(CResourceDataReader& in, CLayer& layer);
    // The shape of a record by its type word; null for records that make none.
    std::unique_ptr<CQVShape> MakeShape(CRecord& record, std::uint16_t type);
    std::unique_ptr<CQVShape> MakeText(CRecord& record);
    // The text behind a text record and its extra data: characters and style runs.
    void ReadTextBody(CQVText& text, CResourceDataReader& in);
    std::unique_ptr<CQVShape> MakeBitmap(CRecord& record);
    // Dimension records: centre marks, dimension lines, area labels and the texts of both.
    // An area label's own record makes no shape; its text record makes the label, which
    // joins its owner (after the layer when the owner comes later). Linear, radial and
    // angular dimensions are laid out again from their points (the records keep no text
    // placement), with the label that may follow them.
    std::unique_ptr<CQVShape> ReadDimension(CRecord& record, CResourceDataReader& in, std::uint16_t type);
    std::unique_ptr<CQVShape> ReadDimText(CRecord& record);
    // Lays a text read from a record out at one pixel per point of the document's zoom (see
    // LayOutReadText).
    void LayOutText(CQVDimStr& text, const DimStandard* standard = nullptr) const;
    void ApplyHeader(CQVShape& shape, const CRecord& record, std::uint16_t type);
    // After the layer's records: meta-polygons take their parts' edges, groups their
    // members; empty ones leave the layer.
    void Assemble(CLayer& layer);
    void ClearTables();

    CZ55Context& m_context;
    LinkHooks m_links;
    BitmapSource m_bitmaps;
    std::uint32_t m_sequence = 0;
    bool m_qvdRecords = false;

    // Per layer, while its records are read.
    struct Entry {
        CQVShape* shape;
        std::uint32_t parentId;
    };
    std::vector<Entry> m_read;                                 // shapes made, in reading order
    std::unordered_map<std::uint32_t, CQVShape*> m_shapesById; // the first shape of each id
    std::unordered_map<std::uint32_t, CQVGroupShape*> m_groupsById;
    std::unordered_map<std::uint32_t, CQVShape*> m_metaPolysById;
    // Run character sets of the text record being read (the extra data's items 600 on).
    std::vector<std::uint8_t> m_runCharSets;
    // Area labels waiting for their text record, by id, with their owners' ids.
    struct PendingArea {
        std::unique_ptr<CQVArea> label;
        std::uint32_t ownerId;
    };
    std::unordered_map<std::uint32_t, PendingArea> m_areaLabelsById;
    // Area labels made whose owners had not been read yet.
    std::vector<std::pair<CQVArea*, std::uint32_t>> m_unattached;
    std::unordered_map<std::uint32_t, CQVDimLine*> m_dimLinesById;
};

// Lays a dimension text read from a file out at one pixel per point of the document's zoom
// (plainly without a document), with the gap and tolerance spacing of the dimension's standard
// when it is a dimension's value, as the dimension measured it when it was made.
void LayOutReadText(CQVDimStr& text, const CShapeDocument* document, const DimStandard* standard = nullptr);
