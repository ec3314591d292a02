#pragma once

// Helpers of the .z55 document tests: new drawings, saving to and opening from bytes, the
// container of saved bytes, scripted answers and recorded hints.

#include "support/MessageRecorder.h"
#include "support/TestSupport.h"

#include "document/ZandrelDoc.h"
#include "formats/native/DrawingContainer.h"
#include "formats/native/QvdWriter.h"
#include "formats/native/Z55Reader.h"
#include "formats/native/Z55Writer.h"
#include "geometry/drawing/DrawDocument.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace z55test {

using Bytes = std::vector<std::uint8_t>;

inline LongPoint P(double x, double y)
{
    return LongPoint{DoubleToFixed(x), DoubleToFixed(y)};
}

// A new drawing with the built-in settings, one layer.
inline std::unique_ptr<CZandrelDoc> NewDocument()
{
    auto doc = std::make_unique<CZandrelDoc>();
    EXPECT_TRUE(doc->OnNewDocument());
    return doc;
}

inline Bytes SaveToBytes(CZandrelDoc& doc)
{
    CMemFile file;
    CZ55Writer(doc).Write(file);
    return file.Detach();
}

// False when the file is refused; exceptions of damaged contents pass on.
inline bool LoadFromBytes(CZandrelDoc& doc, Bytes bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    return CZ55Reader(doc).Read(file);
}

inline Bytes SaveQvdBytes(CZandrelDoc& doc)
{
    CMemFile file;
    CQvdWriter(doc).Write(file);
    return file.Detach();
}

inline bool LoadQvdBytes(CZandrelDoc& doc, Bytes bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    return CZ55Reader(doc, CZ55Reader::Format::kQvd).Read(file);
}

inline CDrawingContainer ReadContainer(Bytes bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CDrawingContainer container;
    EXPECT_TRUE(container.Read(file, kZ55HeaderSize, 55));
    return container;
}

inline COLORREF ResolvedColor(const CZandrelDoc& doc, std::int32_t value)
{
    return ResolvePaletteColor(doc.GetColorPalette(), COLORREF(value));
}

using CScriptedUser = testsupport::CMessageRecorder;

class CHintRecorder : public CDocObserver {
public:
    struct Hint {
        int hint;
        std::optional<POINT> point;
    };
    void OnDocumentUpdate(CZandrelDoc&, CDocObserver*, int hint, const DocHintPayload& payload) override
    {
        hints.push_back({hint, payload.point});
    }
    std::vector<Hint> hints;
};

} // namespace z55test
