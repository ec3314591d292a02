// Block references and multiple inserts become groups of their blocks' converted entities,
// the block's placement composed onto the import's transform. Expansion is bounded: a block
// met again inside itself, nesting past kMaxBlockDepth, a grid of more than kMaxInsertCells
// cells and an import past its object limit each stop with one warning.

#include "exchange/OpenDWGio.h"

#include "document/Layer.h"
#include "shapes/QVGroupShape.h"

#include <algorithm>
#include <numbers>

namespace {

// Object coordinates of a reference cell into the outer transform: the block's origin to 0,
// scaled, turned counter-clockwise, moved to the cell point, then through the reference's
// object coordinate system.
Matrix2D CellTransform(const Matrix2D& outer, const DxfInsert& insert, const DxfPoint& cell,
                       const DxfPoint& base)
{
    Matrix2D m, step;
    MatrixSetTranslation(m, -base.x, -base.y);
    MatrixSetScale(step, insert.scaleX, insert.scaleY);
    MatrixMultiply(m, m, step);
    MatrixSetRotation(step, -insert.rotation * std::numbers::pi / 180);
    MatrixMultiply(m, m, step);
    MatrixSetTranslation(step, cell.x, cell.y);
    MatrixMultiply(m, m, step);
    const DxfPoint ax = DxfOcsToWcs(insert.extrusion, {1, 0, 0});
    const DxfPoint ay = DxfOcsToWcs(insert.extrusion, {0, 1, 0});
    Matrix2D ocs;
    ocs.a = ax.x, ocs.b = ax.y, ocs.c = ay.x, ocs.d = ay.y;
    MatrixMultiply(m, m, ocs);
    MatrixMultiply(m, m, outer);
    return m;
}

} // namespace

// The translator state a reference changes, put back when it is done.
struct COpenDWGio::BlockState {
    explicit BlockState(const COpenDWGio& io)
        : transform(io.m_transform), group(io.m_currentGroup), blockColor(io.m_blockColor),
          currentLayer(io.m_currentLayer), blockLayer(io.m_blockLayer), blockRef(io.m_currentBlockRef),
          targetLayer(io.m_targetLayer), pointsPerUnit(io.m_pointsPerUnit)
    {
    }
    void Restore(COpenDWGio& io) const
    {
        io.m_transform = transform;
        io.m_currentGroup = group;
        io.m_blockColor = blockColor;
        io.m_currentLayer = currentLayer;
        io.m_blockLayer = blockLayer;
        io.m_currentBlockRef = blockRef;
        io.m_targetLayer = targetLayer;
        io.m_pointsPerUnit = pointsPerUnit;
    }

    Matrix2D transform;
    CQVGroupShape* group;
    std::uint16_t blockColor;
    const DxfLayer* currentLayer;
    const DxfLayer* blockLayer;
    const DxfInsert* blockRef;
    CLayer* targetLayer;
    double pointsPerUnit;
};

bool COpenDWGio::MayExpand(const DxfBlock& block)
{
    if (m_cancelled)
        return false;
    if (std::find(m_blockStack.begin(), m_blockStack.end(), &block) != m_blockStack.end()) {
        ReportUnsupported(kIdsBlockInsideItself);
        return false;
    }
    if (int(m_blockStack.size()) >= kMaxBlockDepth) {
        ReportUnsupported(kIdsBlockNestedTooDeep);
        return false;
    }
    if (m_converted >= m_objectLimit) {
        ReportUnsupported(kIdsTooManyObjects);
        return false;
    }
    return true;
}

bool COpenDWGio::ExpandBlock(const DxfBlock& block, const DxfInsert& insert, const DxfPoint& cell)
{
    if (!MayExpand(block))
        return false;
    const Matrix2D outer = m_transform;
    m_transform = CellTransform(outer, insert, cell, block.basePoint);
    m_blockStack.push_back(&block);
    for (const auto& entity : block.entities) {
        if (m_cancelled || m_converted >= m_objectLimit)
            break;
        ConvertEntity(*entity);
    }
    m_blockStack.pop_back();
    m_transform = outer;
    if (m_converted >= m_objectLimit)
        ReportUnsupported(kIdsTooManyObjects);
    return true;
}

void COpenDWGio::ConvertAttributes(const DxfInsert& insert)
{
    for (const auto& attribute : insert.attributes) {
        if (m_cancelled)
            break;
        ConvertEntity(*attribute);
    }
}

std::unique_ptr<CQVShape> COpenDWGio::ConvertBlockReference(const DxfEntity& entity)
{
    const DxfInsert* insert = DxfCast<DxfInsert>(entity);
    if (insert == nullptr || entity.kind == DxfKind::MInsert || m_db == nullptr)
        return nullptr;
    const DxfBlock* block = m_db->FindBlock(insert->blockName);
    if (block == nullptr)
        return nullptr;

    auto group = std::make_unique<CQVGroupShape>();
    const BlockState saved(*this);
    m_blockColor = MapColor(entity.color, entity.layer == "0");
    m_currentGroup = group.get();
    m_currentBlockRef = insert;
    if (entity.layer != "0")
        m_blockLayer = m_currentLayer;
    m_pointsPerUnit *= (insert->scaleX + insert->scaleY) / 2;

    ExpandBlock(*block, *insert, insert->insertion);
    m_transform = saved.transform;
    ConvertAttributes(*insert);
    saved.Restore(*this);

    if (group->GetMembers().empty())
        return nullptr;
    group->UpdateExtents();
    group->SetDatumType(kDatumDefault);
    // At model-space level the reference goes behind what its layer holds so far.
    if (m_currentGroup != nullptr)
        m_currentGroup->AddHead(group.release());
    else if (m_collecting)
        m_behind[m_targetLayer].push_back(std::move(group));
    else
        m_targetLayer->m_shapes.push_back(group.release());
    return nullptr;
}

std::unique_ptr<CQVShape> COpenDWGio::ConvertMInsert(const DxfEntity& entity)
{
    if (entity.kind != DxfKind::MInsert || m_db == nullptr)
        return nullptr;
    const auto& insert = static_cast<const DxfInsert&>(entity);
    const DxfBlock* block = m_db->FindBlock(insert.blockName);
    if (block == nullptr)
        return nullptr;

    auto group = std::make_unique<CQVGroupShape>();
    const BlockState saved(*this);
    if (entity.layer != "0")
        m_blockLayer = m_currentLayer;
    m_pointsPerUnit *= (insert.scaleX + insert.scaleY) / 2;
    const std::uint16_t color = MapColor(entity.color, entity.layer == "0");

    const double angle = insert.rotation * std::numbers::pi / 180, cs = std::cos(angle), sn = std::sin(angle);
    // A grid without rows or without columns has no cells (and is not walked through).
    const std::int64_t rows = std::max(insert.rows, 0);
    const std::int64_t columns = rows > 0 ? std::max(insert.columns, 0) : 0;
    std::int64_t cells = 0;
    for (std::int64_t i = 0; i < columns && !m_cancelled; ++i) {
        for (std::int64_t j = 0; j < rows && !m_cancelled && i < columns; ++j) {
            if (cells++ == kMaxInsertCells) {
                ReportUnsupported(kIdsTooManyInsertCells);
                i = columns;
                break;
            }
            m_blockColor = color;
            m_currentGroup = group.get();
            m_currentBlockRef = &insert;
            const double u = double(i) * insert.columnSpacing, v = double(j) * insert.rowSpacing;
            const DxfPoint cell{insert.insertion.x + u * cs - v * sn, insert.insertion.y + u * sn + v * cs,
                                0};
            ExpandBlock(*block, insert, cell);
            // The file places the attributes at the first cell; each cell shows them at its own.
            const DxfPoint first = DxfOcsToWcs(insert.extrusion, insert.insertion);
            const DxfPoint here = DxfOcsToWcs(insert.extrusion, cell);
            Matrix2D shift;
            MatrixSetTranslation(shift, here.x - first.x, here.y - first.y);
            MatrixMultiply(m_transform, shift, saved.transform);
            ConvertAttributes(insert);
            m_transform = saved.transform;
            m_blockColor = saved.blockColor;
            m_currentGroup = saved.group;
            m_currentLayer = saved.currentLayer;
            m_currentBlockRef = saved.blockRef;
            m_targetLayer = saved.targetLayer;
            if (m_converted >= m_objectLimit)
                i = columns;
        }
    }
    saved.Restore(*this);

    // The insert's own pen would recolour every member: the group keeps its members' pens.
    if (!group->GetMembers().empty())
        Place(std::move(group));
    return nullptr;
}
