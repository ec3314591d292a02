#pragma once

// Whole version-6.0 files built from records, for the reader's tests, its fuzz seeds and its
// benchmark: a header, the blobs by slot, the layers with their object streams and the bitmap
// table with its chunks.

#include "formats/qv60/QV60Archive.h"
#include "formats/qv60/QV60DocRecords.h"
#include "formats/qv60/QV60Header.h"
#include "formats/qv60/QV60Layout.h"
#include "formats/qv60/QV60Records.h"
#include "platform/files/MemFile.h"

#include <map>
#include <memory>
#include <vector>

namespace qv60test {

using Bytes = std::vector<std::uint8_t>;
using Records = std::vector<std::unique_ptr<formatQV60::PhQVShape>>;

// A layer's object stream: the record count, then each record with an empty trailer.
inline Bytes LayerStream(Records& records, bool v70 = false)
{
    CMemFile file;
    formatQV60::converter conv(&file, v70);
    std::uint64_t count = records.size();
    conv.Value(count);
    for (auto& record : records) {
        conv.recordStart = std::int64_t(file.GetPosition());
        formatQV60::StoreRecord(conv, *record, {});
    }
    return file.Detach();
}

// Big-endian values of a file's bytes, a blob reference by its slot, and the blob it names.
inline std::uint32_t Big32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b.at(at)) << 24 | std::uint32_t(b.at(at + 1)) << 16 |
           std::uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}

inline formatQV60::BlobRef Slot(const Bytes& file, std::uint32_t slot)
{
    return {Big32(file, slot), Big32(file, slot + 4)};
}

inline Bytes Blob(const Bytes& file, std::uint32_t slot)
{
    const formatQV60::BlobRef r = Slot(file, slot);
    return Bytes(file.begin() + r.blobOffset, file.begin() + r.blobOffset + r.blobLength);
}

struct FileLayer {
    formatQV60::LayerStruct entry;
    Bytes stream;
};

struct FileBitmap {
    formatQV60::PhBitmapIOStruct entry;
    Bytes chunk; // empty: no chunk
};

struct FileBuilder {
    formatQV60::PhHeader header;
    std::map<std::uint32_t, Bytes> blobs; // by slot
    std::vector<FileLayer> layers;
    bool layerBlob = true;
    std::vector<FileBitmap> bitmaps;
    bool v70 = false; // a 7.0 file: its header, records and layer table (chunks as given)

    FileBuilder(bool version70 = false) : v70(version70)
    {
        if (v70) {
            header.head.fileTag = formatQV60::kFileTag70;
            header.head.fileVersion = formatQV60::kFileVersion70;
        }
    }

    FileLayer& AddLayer(Records records, const std::string& name = "Layer")
    {
        FileLayer layer;
        layer.entry.layerName = name;
        layer.entry.layerScale = {1, 1};
        layer.entry.layerFlags = formatQV60::LayerStruct::kShown | formatQV60::LayerStruct::kNotGreyed |
                                 formatQV60::LayerStruct::kAlwaysSet;
        layer.entry.recordCount = std::int64_t(records.size());
        layer.stream = LayerStream(records, v70);
        layers.push_back(std::move(layer));
        return layers.back();
    }

    Bytes Build()
    {
        using namespace formatQV60;
        CMemFile file;
        archive ar(&file, v70);
        PhHeader h = header;
        StoreHeader(ar, h);
        const Bytes zeros(kFirstBlobOffset - kBlobTableOffset, 0);
        file.Write(zeros.data(), zeros.size());
        for (FileLayer& layer : layers) {
            layer.entry.streamOffset = std::int64_t(file.GetPosition());
            layer.entry.streamLength = std::int64_t(layer.stream.size());
            file.Write(layer.stream.data(), layer.stream.size());
        }
        if (layerBlob && !layers.empty()) {
            CMemFile blob;
            archive out(&blob, v70);
            auto count = std::uint32_t(layers.size());
            out.Value(count);
            for (FileLayer& layer : layers)
                layer.entry.serialize(out);
            blobs[kLayerListBlob] = blob.Detach();
        }
        if (!bitmaps.empty()) {
            for (FileBitmap& bitmap : bitmaps) {
                if (bitmap.chunk.empty())
                    continue;
                bitmap.entry.chunkOffset = std::int32_t(file.GetPosition());
                bitmap.entry.chunkLength = std::int32_t(bitmap.chunk.size());
                file.Write(bitmap.chunk.data(), bitmap.chunk.size());
            }
            CMemFile blob;
            archive out(&blob);
            auto count = std::uint32_t(bitmaps.size());
            out.Value(count);
            for (FileBitmap& bitmap : bitmaps)
                bitmap.entry.serialize(out);
            blobs[kBitmapTableBlob] = blob.Detach();
        }
        for (const auto& [slot, bytes] : blobs)
            AppendBlob(ar, bytes, slot);
        return file.Detach();
    }
};

} // namespace qv60test
