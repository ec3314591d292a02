// The drawing as ASCII DXF: the header, the line types made from the 16 dash styles, the
// layers, a fixed text style and an empty BLOCKS section around the entities that every shape
// writes itself. Records are formatted one by one and gathered in a fixed buffer before each
// write to the file, so memory stays bounded whatever the size of the drawing.

#include "document/ZandrelDoc.h"

#include "document/DocUserInteraction.h"
#include "exchange/DxfLayerNames.h"
#include "geometry/DrawPrim.h"
#include "platform/files/BufferedWriteFile.h"
#include "platform/text/CharSet.h"
#include "shapes/QVShape.h"
#include "shapes/records/DxfKeyword.h"
#include "shapes/records/DxfText.h"

#include <algorithm>
#include <cstdint>

namespace {

// Integers of the document's records carry no padding; the shapes' do.
constexpr int kUnpadded = 0;

// A difference of two extents as the 32-bit value it gives, worked out without overflow: the
// empty drawing's (0x80000001 - 0x7FFFFFFF) is 2.
std::int32_t ExtentSpan(std::int32_t low, std::int32_t high)
{
    return std::int32_t(std::uint32_t(std::int64_t(high) - low));
}

} // namespace

bool CZandrelDoc::WriteDXF(const std::string& path)
{
    return WriteFileReported(path, [&](CFile& file) { WriteDXF(file); });
}

void CZandrelDoc::WriteDXF(CFile& file)
{
    std::vector<std::string> utf8Names;
    utf8Names.reserve(m_layers.size());
    for (const auto& layer : m_layers)
        utf8Names.push_back(layer->m_name);
    // The layer names in the code page the header declares.
    std::u32string lost;
    const std::vector<std::string> layerNames = MakeDxfLayerNames(utf8Names, CP_ACP, &lost);
    if (!lost.empty())
        UserInteraction().ShowMessage(kIdsCharactersNotSaved,
                                      UnkeptCharactersMessage(kIdsCharactersNotSaved, lost));

    // The drawing's extents, once: the header states them and every entity is placed by them.
    LongRect extents;
    GetExtents(extents, true);

    CBufferedWriteFile buffered(file);
    WriteDXFHeader(buffered, layerNames, extents);
    WriteDXFTables(buffered, layerNames);
    WriteDXFBlocks(buffered);
    WriteDXFEntities(buffered, layerNames, extents);
    CDxfText().Group(0, "EOF").WriteTo(buffered);
    buffered.Close();
}

void CZandrelDoc::WriteDXFHeader(CFile& file, const std::vector<std::string>& layerNames,
                                 const LongRect& extents) const
{
    const double units = GetUnitsPerInch();
    const bool activeExists = m_activeLayer >= 0 && std::size_t(m_activeLayer) < layerNames.size();

    CDxfText dxf;
    dxf.Keyword(0, 196, kDxfHeaderWords).Keyword(2, 195, kDxfHeaderWords).WriteTo(file);
    dxf.Group(999, "Quorvane 4.0").WriteTo(file);
    dxf.Keyword(9, 101, kDxfHeaderWords).Group(1, "AC1006").WriteTo(file);
    // Readers decode the names and texts by this; they are in the edition's code page.
    dxf.Group(9, "$DWGCODEPAGE")
        .Group(3, GetEdition() == Edition::Japanese ? "dos932" : "ANSI_1252")
        .WriteTo(file);
    dxf.Keyword(9, 110, kDxfHeaderWords)
        .Group(8, activeExists ? layerNames[std::size_t(m_activeLayer)] : std::string("0"))
        .WriteTo(file);
    dxf.Keyword(9, 148, kDxfHeaderWords).Group(10, 0.0).Group(20, 0.0).WriteTo(file);
    dxf.Keyword(9, 147, kDxfHeaderWords)
        .Group(10, ExtentSpan(extents.left, extents.right) / 65536.0 / units)
        .Group(20, ExtentSpan(extents.top, extents.bottom) / 65536.0 / units)
        .WriteTo(file);
    dxf.Keyword(0, 194, kDxfHeaderWords).WriteTo(file);
}

void CZandrelDoc::WriteDXFTables(CFile& file, const std::vector<std::string>& layerNames) const
{
    CDxfText dxf;
    dxf.Keyword(0, 507, kDxfTableWords).Keyword(2, 510, kDxfTableWords).WriteTo(file);
    WriteDXFLineTypes(file);
    WriteDXFLayers(file, layerNames);
    dxf.Group(0, "TABLE")
        .Group(2, "STYLE")
        .Group(5, "17F09")
        .Group(100, "AcDbSymbolTable")
        .Group(70, 1, 6)
        .WriteTo(file);
    dxf.Group(0, "STYLE")
        .Group(5, "17F17")
        .Group(100, "AcDbSymbolTableRecord")
        .Group(100, "AcDbTextStyleTableRecord")
        .Group(2, "STANDARD")
        .Group(70, 0, 6)
        .Group(40, "0.0")
        .Group(41, "1.0")
        .Group(50, "0.0")
        .Group(71, 0, 6)
        .Group(42, "8.0")
        .Group(3, "txt")
        .Group(4, "BIGFONT")
        .WriteTo(file);
    dxf.Group(0, "ENDTAB").WriteTo(file);
    dxf.Keyword(0, 503, kDxfTableWords).WriteTo(file);
}

void CZandrelDoc::WriteDXFLineTypes(CFile& file) const
{
    CDxfText dxf;
    dxf.Keyword(0, 509, kDxfTableWords)
        .Keyword(2, 505, kDxfTableWords)
        .Group(70, kDashStyles, kUnpadded)
        .WriteTo(file);
    for (int i = 0; i < kDashStyles; ++i) {
        // A row from a file may say anything: at most 14 lengths, ended by the first 255, so
        // the row's 16 bytes are never left.
        const BYTE* row = m_dashStyles.data() + std::size_t(i) * kDashRowBytes;
        int count = 0;
        int total = 0;
        while (count < std::min<int>(row[0], kMaxDashLengths) && row[1 + count] != kDashEnd)
            total += row[1 + count++];

        dxf.Keyword(0, 505, kDxfTableWords);
        if (i == 0)
            dxf.Keyword(2, 701, kDxfLineTypes);
        else
            dxf.LineType(2, i);
        dxf.Group(70, 64, kUnpadded)
            .Group(3, i == 0 ? "Solid Line" : "CUSTOM")
            .Group(72, 65, kUnpadded)
            .Group(73, count, kUnpadded)
            .Group(40, total / 72.0);
        // Dashes positive, gaps negative.
        for (int k = 0; k < count; ++k)
            dxf.Group(49, (k % 2 == 0 ? 1 : -1) * row[1 + k] / 72.0);
        dxf.WriteTo(file);
    }
    dxf.Keyword(0, 504, kDxfTableWords).WriteTo(file);
}

void CZandrelDoc::WriteDXFLayers(CFile& file, const std::vector<std::string>& layerNames) const
{
    CDxfText dxf;
    dxf.Keyword(0, 509, kDxfTableWords)
        .Keyword(2, 506, kDxfTableWords)
        .Group(70, int(std::int16_t(layerNames.size())), kUnpadded)
        .WriteTo(file);
    // Hidden and greyed layers alike: the file keeps every layer visible.
    for (const std::string& name : layerNames) {
        dxf.Keyword(0, 506, kDxfTableWords)
            .Group(2, name)
            .Group(70, 0, kUnpadded)
            .Group(62, 7, kUnpadded)
            .Keyword(6, 701, kDxfLineTypes)
            .WriteTo(file);
    }
    dxf.Keyword(0, 504, kDxfTableWords).WriteTo(file);
}

void CZandrelDoc::WriteDXFBlocks(CFile& file) const
{
    CDxfText()
        .Keyword(0, 624, kDxfEntityWords)
        .Keyword(2, 621, kDxfEntityWords)
        .Keyword(0, 622, kDxfEntityWords)
        .WriteTo(file);
}

void CZandrelDoc::WriteDXFEntities(CFile& file, const std::vector<std::string>& layerNames,
                                   const LongRect& extents) const
{
    CDxfText().Keyword(0, 624, kDxfEntityWords).Keyword(2, 623, kDxfEntityWords).WriteTo(file);

    const double units = GetUnitsPerInch();
    // The resolution code as Fixed, a tenth of it for the metric tables (wrapping, as the
    // shapes do not read it).
    const std::uint32_t code = std::uint32_t(m_resolutionCode);
    const Fixed resolution = Fixed(m_englishUnits ? code * 65536u : code * 6554u);
    const CPalette* palette = GetColorPalette();

    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        // Back to front: a later entity of a DXF file lies over the earlier ones, so readers
        // (ours included) keep the layer's stacking order.
        const std::vector<CQVShape*>& shapes = m_layers[i]->m_shapes;
        for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
            (*it)->WriteDXF(&file, layerNames[i], extents, units, m_zoom.shift, resolution, palette);
    }
    CDxfText().Keyword(0, 622, kDxfEntityWords).WriteTo(file);
}
