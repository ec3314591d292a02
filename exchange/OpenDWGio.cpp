// The import driver: reading the file, the transform from the file's units to document points,
// the layers, the entity dispatch and the unsupported-object warnings; then the imported
// drawing placed on its pages.

#include "exchange/OpenDWGio.h"

#include "document/DocObserver.h"
#include "document/DocUserInteraction.h"
#include "document/ForeignFormats.h"
#include "document/Layer.h"
#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "exchange/DwgUnitsChoice.h"
#include "exchange/DxfExtents.h"
#include "exchange/DxfTokenizer.h"
#include "exchange/HostAppServices.h"
#include "exchange/ImportMeasureView.h"
#include "platform/text/CharSet.h"
#include "platform/text/StringTable.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVShape.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

// Mapped coordinates must stay inside this many points either way.
constexpr double kCoordinateLimit = 32767.0;

// Points per foot or per metre of the document's units.
double BaseFactor(std::int32_t unitsCode, bool perMetre)
{
    if (unitsCode < 1027)
        return perMetre ? 2800.0 : 853.44;
    if (unitsCode == 16386)
        return perMetre ? 2821.522309711286 : 860.0;
    return perMetre ? 2834.6456692913384 : 864.0;
}

// value x 65536 + 0.5 truncated, held inside the Fixed range (a value beyond it has already
// cancelled the import; nothing meaningful is lost).
Fixed ToFixed(double value)
{
    const double raw = value * 65536.0 + 0.5;
    if (std::isnan(raw))
        return 0;
    if (raw >= 2147483647.0)
        return std::numeric_limits<Fixed>::max();
    if (raw <= -2147483648.0)
        return std::numeric_limits<Fixed>::min();
    return Fixed(raw);
}

// An edge rounded to whole points as Fixed rounds, in 64 bits.
std::int64_t RoundedEdge(Fixed v)
{
    const std::int64_t x = v >= 0 ? std::int64_t(v) + 0x7FFF : std::int64_t(v) - 0x7FFF;
    return x & ~std::int64_t(0xFFFF);
}

int PagesFor(std::int64_t low, std::int64_t high, std::int32_t pageSize)
{
    const std::int64_t points = (RoundedEdge(Fixed(high)) >> 16) - (RoundedEdge(Fixed(low)) >> 16);
    const std::int64_t pages = points / std::max<std::int32_t>(pageSize, 1) + 1;
    return int(std::clamp<std::int64_t>(pages, 1, 0x7FFF));
}

} // namespace

COpenDWGio::COpenDWGio() = default;
COpenDWGio::~COpenDWGio() = default;

bool COpenDWGio::Import(CZandrelDoc* doc, const std::string& path)
{
    if (doc == nullptr)
        return false;
    m_doc = doc;
    CDocUserInteraction& user = doc->UserInteraction();
    CHostAppServicesEx host(&user);
    try {
        if (!ReadAndConvert(host, path))
            return false;
        if (m_overflow)
            user.ShowMessage(kIdsImportScaleTooBig, LoadString(kIdsImportScaleTooBig));
        if (!m_lostCharacters.empty() && !m_cancelled)
            user.ShowMessage(kIdsCharactersNotRead,
                             UnkeptCharactersMessage(kIdsCharactersNotRead, m_lostCharacters));
        return !m_cancelled;
    } catch (const CProtectedDrawingError&) {
        // Not a damaged file but one that cannot be read at all: the open says so once, with
        // the file's name.
        m_db = nullptr;
        throw;
    } catch (const CDxfReadError& e) {
        user.ShowMessage(0, e.GetErrorMessage());
    } catch (const UserBreak&) {
        m_cancelled = true;
    } catch (...) {
        user.ShowMessage(kIdsUnknownOpenError, LoadString(kIdsUnknownOpenError));
    }
    m_db = nullptr;
    return false;
}

namespace {

// A reference to a block the file lacks: the database drops these, so the import does too.
bool ReferencesMissingBlock(const CDxfDatabase& db, const DxfEntity& entity)
{
    const auto* insert = DxfCast<DxfInsert>(entity);
    return insert != nullptr && db.FindBlock(insert->blockName) == nullptr;
}

// Ends the second read of model space once the import is cancelled.
struct StopReading {};

} // namespace

bool COpenDWGio::ReadAndConvert(CHostAppServicesEx& host, const std::string& path)
{
    // The first read: entities measured as they arrive and then dropped, except those whose
    // extents need the blocks, which may come later in the file.
    const CDxfDatabase noBlocks;
    DxfExtentsUnion extents;
    std::vector<std::unique_ptr<DxfEntity>> needBlocks;
    std::size_t entities = 0;
    bool isDxf = false;
    const std::unique_ptr<CDxfDatabase> db = host.readFile(
        path,
        [&](std::unique_ptr<DxfEntity> entity) {
            if (DxfExtentsNeedBlocks(*entity)) {
                needBlocks.push_back(std::move(entity));
                return;
            }
            ++entities;
            ++m_expectedShapes[entity->layer];
            extents.Add(DxfEntityExtents(noBlocks, *entity));
            NoteLinkedColumns(*entity);
        },
        isDxf);
    if (!db)
        return false;
    if (isDxf) {
        for (const auto& entity : needBlocks)
            if (!ReferencesMissingBlock(*db, *entity)) {
                ++entities;
                ++m_expectedShapes[entity->layer];
                extents.Add(DxfEntityExtents(*db, *entity));
            }
        needBlocks.clear();
    } else {
        entities = db->modelSpace.size();
        for (const auto& entity : db->modelSpace)
            extents.Add(DxfEntityExtents(*db, *entity));
    }

    // The conversion goes on under the meter: block expansions can take long.
    CHostProgressMeter* meter = host.newProgressMeter();
    meter->setLimit(int(std::min<std::size_t>(entities / 1000 + 1, INT_MAX)));
    meter->start();
    m_meter = meter;
    try {
        BeginModelSpace(*db, extents.box);
        if (isDxf) {
            try {
                host.readModelSpace(path, [&](std::unique_ptr<DxfEntity> entity) {
                    if (ReferencesMissingBlock(*db, *entity))
                        return;
                    ConvertEntity(*entity);
                    if (m_cancelled)
                        throw StopReading();
                });
            } catch (const StopReading&) {
            }
        } else {
            for (auto& entity : db->modelSpace) {
                ConvertEntity(*entity);
                entity.reset();
                if (m_cancelled)
                    break;
            }
        }
        EndModelSpace();
    } catch (...) {
        DropCollectedShapes();
        m_expectedShapes.clear();
        m_meter = nullptr;
        m_db = nullptr;
        meter->stop();
        throw;
    }
    m_expectedShapes.clear();
    m_meter = nullptr;
    m_db = nullptr; // it goes now
    meter->stop();
    return true;
}

void COpenDWGio::ConvertDatabase(CDxfDatabase& db, bool freeEntities)
{
    DxfExtentsUnion extents;
    for (const auto& entity : db.modelSpace)
        extents.Add(DxfEntityExtents(db, *entity));
    BeginModelSpace(db, extents.box);
    try {
        for (auto& entity : db.modelSpace) {
            ConvertEntity(*entity);
            if (freeEntities)
                entity.reset();
            if (m_cancelled)
                break;
        }
    } catch (...) {
        DropCollectedShapes();
        throw;
    }
    EndModelSpace();
}

void COpenDWGio::NoteLinkedColumns(const DxfEntity& entity)
{
    const DxfMText* mtext = DxfCast<DxfMText>(entity);
    if (mtext == nullptr || mtext->columns.type == 0 || !(mtext->columns.width > 0))
        return;
    for (const std::string& handle : mtext->linkedColumns)
        if (!handle.empty() && handle != mtext->handle)
            m_linkedColumnWidths.emplace(handle, mtext->columns.width);
}

void COpenDWGio::BeginModelSpace(const CDxfDatabase& db, const std::optional<DxfExtents>& extents)
{
    m_db = &db;
    // The texts in columns of older files name their further columns, which may come later.
    for (const auto& entity : db.modelSpace)
        NoteLinkedColumns(*entity);
    for (const auto& block : db.blocks)
        for (const auto& entity : block->entities)
            NoteLinkedColumns(*entity);
    ComputeTransform(extents);
    int n = 0;
    // The file's first layer, its layer "0", becomes the drawing's first; the others are added
    // in the order of their names.
    m_layerZero = !db.layers.empty() && db.layers.front().name == "0" ? &m_doc->GetLayer(0) : nullptr;
    for (const DxfLayer& layer : db.layers)
        ConvertLayer(layer, n++);
    m_doc->m_activeLayer = 0;

    m_currentLayer = nullptr;
    m_blockLayer = nullptr;
    m_currentBlockRef = nullptr;
    m_collecting = true;
}

void COpenDWGio::EndModelSpace()
{
    PutCollectedShapes();

    // Every DXF and DWG file has a layer "0": when nothing of the drawing lies on it and the
    // file has other layers, it is the format's, not the drawing's.
    CLayer* const zero = m_layerZero;
    const bool dropZero = m_doc->GetLayerCount() > 1 && zero != nullptr && zero->m_shapes.empty();
    if (dropZero)
        std::erase_if(m_doc->m_layers, [zero](const auto& layer) { return layer.get() == zero; });

    // The first layer becomes the active layer, shown even when the file hides it. Without the
    // format's layer "0" the first one is only the first by name: the file's current layer
    // then, where it names one of the drawing's.
    int active = 0;
    const DxfLayer* current = dropZero && m_db != nullptr ? m_db->FindLayer(m_db->currentLayer) : nullptr;
    for (int i = 0; current != nullptr && i < m_doc->GetLayerCount(); ++i)
        if (m_doc->GetLayer(i).m_name == current->name) {
            active = i;
            break;
        }
    m_doc->m_activeLayer = active;
    CLayer& first = m_doc->GetLayer(active);
    m_doc->m_activeLayerWasHidden = first.m_hidden;
    first.m_hidden = false;
}

void COpenDWGio::PutCollectedShapes()
{
    for (const auto& [layer, from] : m_collectedFrom) {
        auto& shapes = layer->m_shapes;
        const auto first = shapes.begin() + std::ptrdiff_t(from);
        std::reverse(first, shapes.end());
        std::rotate(shapes.begin(), first, shapes.end());
        layer->InvalidateShapeIndex();
    }
    m_collectedFrom.clear();
    for (auto& [layer, shapes] : m_behind) {
        for (auto& shape : shapes)
            layer->m_shapes.push_back(shape.release());
    }
    m_behind.clear();
    m_collecting = false;
}

void COpenDWGio::DropCollectedShapes()
{
    for (const auto& [layer, from] : m_collectedFrom) {
        auto& shapes = layer->m_shapes;
        for (std::size_t i = from; i < shapes.size(); ++i)
            delete shapes[i];
        shapes.resize(from);
        layer->InvalidateShapeIndex();
    }
    m_collectedFrom.clear();
}

void COpenDWGio::ComputeTransform(const CDxfDatabase& db)
{
    DxfExtentsUnion extents;
    for (const auto& entity : db.modelSpace)
        extents.Add(DxfEntityExtents(db, *entity));
    ComputeTransform(extents.box);
}

void COpenDWGio::ComputeTransform(const std::optional<DxfExtents>& extents)
{
    double minX = -100, minY = -100, maxX = 700, maxY = 500;
    if (extents)
        minX = extents->min.x, minY = extents->min.y, maxX = extents->max.x, maxY = extents->max.y;

    const double base = BaseFactor(m_doc->m_unitsCode, m_perMetre);
    CLayer& layer0 = m_doc->GetLayer(0);
    ScaleRatio scale = m_doc->GetScale(layer0.m_scaleIndex);
    // Only the scale list's last entry, "Automatic", asks for a fitted scale; a custom ratio
    // such as 1 : 65535 is a scale like any other.
    const std::int32_t automatic = CScaleTable::GetCount(m_doc->m_englishUnits);
    if (layer0.m_scaleIndex == automatic) {
        // "Automatic": the largest listed scale that shows the drawing within the page limit.
        const double width = maxX - minX, height = maxY - minY;
        const double size = std::abs(height) > std::abs(width) ? height : width;
        const double points = std::abs(size) * base / m_dwgUnits;
        m_doc->SetDefaultScaleForSize(points >= 2147483647.0 ? std::numeric_limits<std::int32_t>::max()
                                                             : std::int32_t(points));
        scale = m_doc->GetScale(layer0.m_scaleIndex);
    }
    if (scale.first <= 0 || scale.second <= 0 || layer0.m_scaleIndex == automatic)
        scale = ScaleRatio{1, 1};

    m_pointsPerUnit = double(scale.first) / (double(scale.second) * m_dwgUnits) * base;
    m_lineWeightFactor = m_pointsPerUnit * 72 * 0.0003937007874015748;

    Matrix2D translation, scaling;
    MatrixSetTranslation(translation, -minX, -maxY);
    MatrixSetScale(scaling, m_pointsPerUnit, -m_pointsPerUnit);
    MatrixMultiply(m_transform, translation, scaling);
    if (!(minX < maxX) || !(minY < maxY))
        m_transform.tx = m_transform.ty = 0;
}

void COpenDWGio::ConvertLayer(const DxfLayer& layer, int n)
{
    m_layerCache.clear(); // a layer's name may change
    if (n == 0) {
        if (!layer.name.empty())
            m_doc->GetLayer(0).m_name = layer.name;
        return;
    }
    CLayer* added = m_doc->AddLayerSorted(layer.name);
    added->m_hidden = layer.IsOff() || layer.frozen;
    added->m_greyed = layer.frozen;
}

CLayer* COpenDWGio::FindLayer(const std::string& name) const
{
    for (int i = 0; i < m_doc->GetLayerCount(); ++i)
        if (m_doc->GetLayer(i).m_name == name)
            return &m_doc->GetLayer(i);
    return &m_doc->GetLayer(0);
}

// In the order they are asked. Block references and texts place their shapes themselves and
// hand nothing back.
const COpenDWGio::Converter COpenDWGio::s_converters[] = {
    &COpenDWGio::ConvertArc,         &COpenDWGio::ConvertCircle,       &COpenDWGio::ConvertEllipse,
    &COpenDWGio::ConvertSpline,      &COpenDWGio::ConvertLwPolyline,   &COpenDWGio::Convert2dPolyline,
    &COpenDWGio::ConvertLine,        &COpenDWGio::ConvertPoint,        &COpenDWGio::ConvertMInsert,
    &COpenDWGio::ConvertBlockReference, &COpenDWGio::ConvertText,      &COpenDWGio::ConvertMText,
    &COpenDWGio::ConvertDimension,   &COpenDWGio::ConvertLeader,       &COpenDWGio::ConvertFace,
    &COpenDWGio::Convert3dPolyline,  &COpenDWGio::ReportOtherKinds,
};

void COpenDWGio::CountEntity()
{
    ++m_converted;
    if (m_meter != nullptr && m_converted % 1000 == 0)
        m_meter->meterProgress();
}

void COpenDWGio::ConvertEntity(const DxfEntity& entity)
{
    CountEntity();
    // Table names match without regard to case, so the entity's layer is found through its
    // record: "walls" lands on the layer made from "WALLS".
    // A drawing holds few layers and many entities: each name is looked up once.
    if (m_layerCacheDb != m_db || m_layerCacheCount != m_doc->GetLayerCount()) {
        m_layerCache.clear();
        m_layerCacheDb = m_db;
        m_layerCacheCount = m_doc->GetLayerCount();
    }
    auto [cached, added] = m_layerCache.try_emplace(entity.layer);
    if (added) {
        const DxfLayer* record = m_db != nullptr ? m_db->FindLayer(entity.layer) : nullptr;
        cached->second = {record, FindLayer(record != nullptr ? record->name : entity.layer)};
        // Room for the layer's shapes at once, rather than growing its list step by step.
        if (const auto expected = m_expectedShapes.find(entity.layer); expected != m_expectedShapes.end()) {
            auto& shapes = cached->second.layer->m_shapes;
            if (m_collecting)
                shapes.reserve(shapes.size() + expected->second);
            m_expectedShapes.erase(expected);
        }
    }
    m_currentLayer = cached->second.record;
    m_targetLayer = cached->second.layer;
    for (const Converter converter : s_converters) {
        std::unique_ptr<CQVShape> shape = (this->*converter)(entity);
        if (shape) {
            ApplyEntityAttributes(*shape, entity, false, false);
            Place(std::move(shape));
            break;
        }
    }
}

void COpenDWGio::Place(std::unique_ptr<CQVShape> shape)
{
    shape->UpdateExtents();
    shape->SetDatumType(kDatumDefault);
    if (m_currentGroup != nullptr)
        m_currentGroup->AddHead(shape.release());
    else if (m_collecting) {
        m_collectedFrom.try_emplace(m_targetLayer, m_targetLayer->m_shapes.size());
        m_targetLayer->m_shapes.push_back(shape.release());
    }
    else
        m_targetLayer->InsertShape(0, shape.release());
}

DoublePoint COpenDWGio::MapDouble(double x, double y) const
{
    DoublePoint p{x, y};
    MatrixTransformPoint(m_transform, p);
    return p;
}

LongPoint COpenDWGio::MapPoint(double x, double y, bool check)
{
    const DoublePoint p = MapDouble(x, y);
    // Not-a-number counts as beyond the range.
    const auto inside = [](double v) { return v < kCoordinateLimit && v > -kCoordinateLimit; };
    if (check && !(inside(p.x) && inside(p.y))) {
        m_overflow = true;
        m_cancelled = true;
    }
    return {ToFixed(p.x), ToFixed(p.y)};
}

namespace {

// Whether the kind is reported for the first time in this import; it is remembered then.
template <typename Kind> bool FirstReport(std::vector<Kind>& reported, const Kind& kind)
{
    if (std::find(reported.begin(), reported.end(), kind) != reported.end())
        return false;
    reported.push_back(kind);
    return true;
}

} // namespace

void COpenDWGio::ReportUnsupported(UINT id)
{
    if (!m_warningsOn || !FirstReport(m_reportedKinds, id))
        return;
    std::string kind;
    LoadString(id, kind);
    AskAboutKind(kind);
}

void COpenDWGio::ReportUnsupportedName(const std::string& typeName)
{
    if (!m_warningsOn || !FirstReport(m_reportedNames, typeName))
        return;
    // The name comes from the file: only its plain characters, and not too many, are shown.
    std::string kind;
    for (const char c : typeName) {
        if (kind.size() == 64)
            break;
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == ' ')
            kind += c;
    }
    AskAboutKind(kind.empty() ? "object" : kind);
}

void COpenDWGio::AskAboutKind(const std::string& kind)
{
    std::string message = LoadString(kIdsUnsupportedObject);
    // "An underlay", not "A underlay": the article follows the kind's first sound, as far as
    // its first letter tells it.
    const bool vowel = !kind.empty() && std::string_view("AEIOUaeiou").find(kind[0]) != std::string_view::npos;
    if (vowel && message.rfind("A %s", 0) == 0)
        message.insert(1, "n");
    if (const std::size_t at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, kind);
    switch (m_doc->UserInteraction().AskUnsupportedObject(message)) {
    case UnsupportedObjectAnswer::StopReading:
        m_cancelled = true;
        break;
    case UnsupportedObjectAnswer::DontShowAgain:
        m_warningsOn = false;
        break;
    case UnsupportedObjectAnswer::Continue:
        break;
    }
}

std::unique_ptr<CQVShape> COpenDWGio::ReportOtherKinds(const DxfEntity& entity)
{
    static constexpr std::pair<DxfKind, UINT> kReported[] = {
        {DxfKind::Ray, kIdsRay},
        {DxfKind::XLine, kIdsConstructionLine},
        {DxfKind::Region, kIdsRegion},
        {DxfKind::Hatch, kIdsHatch},
        {DxfKind::Image, kIdsImage},
        {DxfKind::PolygonMesh, kIdsPolygonMesh},
        {DxfKind::PolyFaceMesh, kIdsPolyfaceMesh},
        {DxfKind::Tolerance, kIdsTolerance},
        {DxfKind::Solid3d, kIdsSolid3d},
        {DxfKind::OleFrame, kIdsFrame},
        {DxfKind::Body, kIdsBody},
        {DxfKind::MLine, kIdsMultiLine},
    };
    for (const auto& [kind, id] : kReported)
        if (DxfIsKindOf(entity.kind, kind)) {
            ReportUnsupported(id);
            return nullptr;
        }
    if (entity.kind != DxfKind::Other)
        return nullptr;
    // Kinds the reader keeps only by their name: none of them becomes a shape, so none may
    // vanish without a word.
    static constexpr std::pair<std::string_view, UINT> kNamed[] = {
        {"MESH", kIdsMesh},
        {"SHAPE", kIdsShapeObject},
        {"VIEWPORT", kIdsViewport},
        {"ARCALIGNEDTEXT", kIdsArcAlignedText},
        {"MULTILEADER", kIdsMultiLeader},
        {"MLEADER", kIdsMultiLeader},
        {"PDFUNDERLAY", kIdsUnderlay},
        {"DWFUNDERLAY", kIdsUnderlay},
        {"DGNUNDERLAY", kIdsUnderlay},
    };
    for (const auto& [name, id] : kNamed)
        if (entity.typeName == name) {
            ReportUnsupported(id);
            return nullptr;
        }
    ReportUnsupportedName(entity.typeName);
    return nullptr;
}

void PlaceImportedDrawing(CZandrelDoc& doc)
{
    LongRect extents;
    doc.GetExtents(extents, true);
    const bool hasShapes = extents.right >= extents.left || extents.bottom >= extents.top;
    if (hasShapes) {
        // The drawing's top-left corner goes to the page area's, a point of margin allowed;
        // beyond 4096 points the pages stop growing.
        constexpr std::int64_t kLow = -0x10000, kHigh = 0x10000000;
        std::int64_t left = extents.left, top = extents.top, right = extents.right, bottom = extents.bottom;
        if (RoundedEdge(extents.left) < kLow)
            left = kLow;
        if (RoundedEdge(extents.top) < kLow)
            top = kLow;
        if (RoundedEdge(extents.right) > kHigh)
            right = kHigh;
        if (RoundedEdge(extents.bottom) > kHigh)
            bottom = kHigh;
        if (!(right < left && bottom < top)) {
            doc.OffsetAllShapes(LongPoint{Fixed(-left), Fixed(-top)});
            doc.m_size.pagesAcross = PagesFor(left, right, doc.m_size.pageWidth);
            doc.m_size.pagesDown = PagesFor(top, bottom, doc.m_size.pageHeight);
        }
    }
    // Placed, what lies far beyond the pages comes within what the drawing code draws exactly.
    for (int i = 0; i < doc.GetLayerCount(); ++i)
        doc.GetLayer(i).BringShapesIntoDrawableRange();
    doc.UpdateAllViews(nullptr, kHintDrawingSize);
    doc.UpdateAllViews(nullptr, kHintRepaintAll);
    doc.SetModifiedFlag(true);
}

int CZandrelDoc::ImportDWG(const std::string& path, double dwgUnits, bool perMetre)
{
    // The units divide every length: none of 0 or less, and none that is not a number.
    if (!(dwgUnits > 0) || !std::isfinite(dwgUnits)) {
        UserInteraction().ShowMessage(kIdsValueAboveZero, LoadString(kIdsValueAboveZero));
        return 0;
    }
    COpenDWGio translator;
    translator.SetUnits(dwgUnits, perMetre);
    if (!translator.Import(this, path))
        return translator.IsCancelled() ? -1 : 0;
    PlaceImportedDrawing(*this);
    return 1;
}

void InstallDxfImport()
{
    ForeignFormats().importDWG = [](CZandrelDoc& doc, const std::string& path, double unitsValue,
                                    bool perMetre) { return doc.ImportDWG(path, unitsValue, perMetre); };
}
