/*
 * Reads and writes the shape records of an object stream in the 6.0 or the 7.0 layout. Each
 * serialize method serves both directions, the archive's mode deciding whether a value is filled
 * or written, so the order of its calls is the file layout. LoadRecord reads the head, turns the
 * type id into its 6.0 number, picks the class, lets the object read itself and then reads the
 * trailer. StoreRecord mirrors that order and finally patches the length into the head, at the
 * position PhQVShape::serialize left in the converter's recordStart.
 */
#include "formats/qv60/QV60Records.h"

#include "platform/Exception.h"
#include "platform/files/File.h"

namespace formatQV60 {

namespace {

// The number of points is fixed by the array's type and is not in the file. Changing the size of
// such an array in the header therefore shifts every value that follows it in the record.
template <std::size_t N> void Points(archive& ar, std::array<DDBPoint, N>& points)
{
    for (auto& p : points)
        p.serialize(ar);
}

// The bytes of a text after their count; a count beyond the block fails before anything is
// sized, one the text does not hold fails the store.
void TextBytes(archive& ar, std::int64_t length, std::string& bytes)
{
    if (ar.IsLoading()) {
        // A negative length becomes a huge unsigned count here, -1 for example 2^64 - 1, so the
        // same check covers it.
        ar.CheckCount(std::uint64_t(length), 1);
        // The string must have its full size before Bytes fills it through data().
        bytes.assign(std::size_t(length), '\0');
    } else if (length < 0 || std::uint64_t(length) > bytes.size()) {
        ThrowBadResourceData();
    }
    ar.Bytes(reinterpret_cast<std::uint8_t*>(bytes.data()), std::size_t(length));
}

// The low 32 bits of a stored count are the count.
std::uint64_t Low32(std::uint64_t count)
{
    // Only the use of a count is masked: 0x100000005 means 5 elements. The field itself is read
    // and written with all 64 bits, so the upper half survives a round trip.
    return count & 0xFFFFFFFFu;
}

} // namespace

void PhQVShape::serialize(archive& ar)
{
    // Only storing handles the head here. When loading, LoadRecord has to read it first, because
    // the type id decides which class to create.
    if (ar.IsStoring()) {
        // StoreRecord measures the body from this position and patches the length relative to it,
        // so it must be taken before the first byte of the head.
        if (auto* conv = dynamic_cast<converter*>(&ar))
            conv->recordStart = std::int64_t(ar.GetFile()->GetPosition());
        // typeId holds the 6.0 number in memory, so a horizontal dimension, 81, goes out as 65 in
        // a 7.0 file. A type 7.0 lacks raises here, before any byte of the record is written.
        std::uint32_t id = ar.IsV70() ? TypeToV70(typeId) : typeId;
        ar.Value(id);
        // This length is provisional; the real one is known only after the trailer has been
        // written.
        ar.Value(bodyLength);
        ar.Value(headReserved);
    }
    ar.Scaled(datumV);
    ar.Scaled(datumH);
    ar.Scaled(datumW);
    ar.Value(objectId);
    ar.Value(parentId);
    ar.Value(areaLabelFlag);
    ar.Value(propListMode);
    ar.Value(objectInfoFlag);
    ar.Value(rotation);
    pen.serialize(ar);
    ar.Value(shapeFlags);
    ar.Value(shapeReserved1);
    ar.Value(shapeReserved2);
    ar.Value(shapeReserved3);
    ar.Value(shapeReserved4);
}

void PhQVFillShape::serialize(archive& ar)
{
    PhQVShape::serialize(ar);
    fill.serialize(ar);
    ar.Value(fillShapeFlag);
    ar.Value(fillShapeLong);
    ar.Value(fillShapeByte);
    ar.Value(fillShapeShort);
}

void PhQVLine::serialize(archive& ar)
{
    PhQVShape::serialize(ar);
    ar.Value(lineKind);
    ar.Value(lineReal);
    lineStart.serialize(ar);
    lineEnd.serialize(ar);
    ar.Value(lineShort);
    ar.Value(lineLong);
}

// Builds on the line record and not on PhQVDimension, so it has neither a fill nor a font part.
void PhQVDim::serialize(archive& ar)
{
    PhQVLine::serialize(ar);
    ar.Value(dimLineFlags);
    ar.Value(dimLineReal);
    ar.Value(dimTextId);
    ar.Value(dimLineRef2);
}

void PhQVPolygon::serialize(archive& ar)
{
    PhQVFillShape::serialize(ar);
    ar.Value(closed);
    ar.Value(pointCount);
    // The size comes from pointCount and not from the vector, so code that fills points for
    // storing must set the count as well. The same holds for the other counted arrays.
    ar.Array(points, Low32(pointCount), kDDBPointBytes);
    ar.Value(polygonRef);
    ar.Value(polygonFlag);
    ar.Value(polygonShort);
    ar.Value(polygonLong);
}

void PhQVSplineShape::serialize(archive& ar)
{
    PhQVFillShape::serialize(ar);
    ar.Value(closed);
    ar.Value(pointCount);
    ar.Array(points, Low32(pointCount), kDDBPointBytes);
}

void PhQVBezierShape::serialize(archive& ar)
{
    PhQVFillShape::serialize(ar);
    ar.Value(closed);
    ar.Value(segmentCount);
    // Neighbouring segments share an end point: 2 segments take 3 x 2 + 1 = 7 points, and 0
    // segments still take one. The sum is made in 64 bits, so even the largest 32-bit count does
    // not overflow.
    ar.Array(points, 3 * Low32(segmentCount) + 1, kDDBPointBytes);
}

// Only type 30 changes its meaning in 7.0; PhQVCubic keeps the segment count in both versions. A
// stored 7 means 7 points in a 7.0 file but 7 segments, 22 points, in a 6.0 file. Before storing
// to 7.0, segmentCount must therefore hold the number of points.
void PhQVSpecificBezier::serialize(archive& ar)
{
    if (!ar.IsV70()) {
        PhQVBezierShape::serialize(ar);
        return;
    }
    PhQVFillShape::serialize(ar);
    ar.Value(closed);
    ar.Value(segmentCount);
    ar.Array(points, Low32(segmentCount), kDDBPointBytes);
}

void PhQVParallelPolygon::serialize(archive& ar)
{
    PhQVFillShape::serialize(ar);
    ar.Value(closed);
    ar.Value(vertexCount);
    // Four vertices take 12 points.
    ar.Array(points, 3 * Low32(vertexCount), kDDBPointBytes);
    parallel.serialize(ar);
    ar.Value(parallelRef);
}

void PhQVRectangle::serialize(archive& ar)
{
    PhQVFillShape::serialize(ar);
    Points(ar, corners);
    ar.Value(rectRef);
}

void PhQVRndRectangle::serialize(archive& ar)
{
    PhQVRectangle::serialize(ar);
    ar.Value(cornerKind);
    cornerRadii.serialize(ar);
    ar.Value(rndLong);
    ar.Value(rndFlag);
    ar.Value(rndShort);
}

std::size_t PhQVCircle::PointCount(std::int32_t kind)
{
    switch (kind) {
    case 0:
        return 2;
    case 1:
        return 3;
    case 2:
        return 4;
    // An unknown kind is not refused: it has no points, and circleRef follows directly after the
    // radius.
    default:
        return 0;
    }
}

void PhQVCircle::serialize(archive& ar)
{
    PhQVFillShape::serialize(ar);
    ar.Value(circleKind);
    ar.Scaled(radius);
    // The array has no count of its own in the file, so circleKind must have been read before this
    // line.
    ar.Array(circlePoints, PointCount(circleKind), kDDBPointBytes);
    ar.Value(circleRef);
    ar.Value(circleFlag);
    ar.Value(circleShort);
    ar.Value(circleLong);
}

void PhQVEllipse::serialize(archive& ar)
{
    PhQVFillShape::serialize(ar);
    ar.Value(ellipseKind);
    centre.serialize(ar);
    ar.Scaled(radiusV);
    ar.Scaled(radiusH);
    ar.Value(ellipseRef);
    ar.Value(ellipseFlag);
    ar.Value(ellipseShort);
    ar.Value(ellipseLong);
}

void PhQVProtoArc::serialize(archive& ar)
{
    PhQVFillShape::serialize(ar);
    ar.Scaled(arcRadii);
    ar.Value(arcAngle1);
    ar.Value(arcAngle2);
    ar.Value(arcReversed);
    arcStart.serialize(ar);
    arcEnd.serialize(ar);
    arcThird.serialize(ar);
    ar.Value(arcKind);
    arcCentre.serialize(ar);
    ar.Value(arcRef);
    ar.Value(arcShort);
    ar.Value(arcLong);
}

void PhQVArc::serialize(archive& ar)
{
    PhQVProtoArc::serialize(ar);
    ar.Value(arcRef2);
}

// The values before the colour take 14 bytes and the colour the other 6 of kTextScriptBytes. A
// field added here needs that constant changed too.
void PhQVTextScript::serialize(archive& ar)
{
    ar.Value(runStart);
    ar.Value(runHeight);
    ar.Value(runAscent);
    ar.Value(runFontId);
    ar.Value(runStyle);
    ar.Value(runFiller);
    ar.Value(runSize);
    runColor.serialize(ar);
}

void PhQVText::serialize(archive& ar)
{
    PhQVFillShape::serialize(ar);
    // The 7.0 record ends after the text bytes. The 6.0 fields it lacks, the style runs among
    // them, keep their values when loading and are dropped when storing.
    if (ar.IsV70()) {
        ar.Value(textFlag);
        ar.Value(textShort);
        Points(ar, textCorners);
        ar.Value(textLength);
        TextBytes(ar, textLength, textBytes);
        return;
    }
    ar.Value(textKind);
    ar.Scaled(textBounds);
    ar.Value(textFlag);
    ar.Value(textFlag2);
    ar.Value(textReal);
    ar.Value(textLong);
    ar.Value(textShort);
    ar.Scaled(textRect2);
    ar.Scaled(textRect3);
    ar.Value(textLength);
    // In 6.0 the corners stand between the length and the bytes, whereas in 7.0 they come before
    // both. That is why the two layouts are written out separately.
    Points(ar, textCorners);
    TextBytes(ar, textLength, textBytes);
    ar.Value(runCount);
    ar.Array(runs, std::uint64_t(runCount), kTextScriptBytes);
    ar.Value(textRef);
    ar.Value(textShort2);
}

void PhQVBitmap::serialize(archive& ar)
{
    PhQVFillShape::serialize(ar);
    Points(ar, bitmapCorners);
    ar.Value(sourceRect);
    ar.Value(bitmapIndex);
    ar.Value(bitmapReal);
    ar.Value(bitmapRef);
}

void PhQVGroup::serialize(archive& ar)
{
    PhQVShape::serialize(ar);
    ar.Value(memberCount);
    // The member count is used with all its 64 bits, unlike the point counts; each member is an
    // 8-byte value.
    ar.Array(members, memberCount, 8);
    ar.Value(groupRef);
}

void PhQVMetaPoly::serialize(archive& ar)
{
    PhQVFillShape::serialize(ar);
    ar.Scaled(metaPoint);
    ar.Value(closed);
    ar.Value(metaLong1);
    ar.Value(metaLong2);
    ar.Value(memberCount);
    ar.Array(members, memberCount, 8);
    ar.Value(metaRef);
    ar.Value(metaFlag);
    ar.Value(metaShort);
}

void PhQVParallelLine::serialize(archive& ar)
{
    PhQVShape::serialize(ar);
    parallel.serialize(ar);
    ar.Value(parallelRef);
    ar.Value(parallelShort);
    Points(ar, parallelPoints);
    ar.Value(parallelLong);
    ar.Value(parallelShort2);
}

void PhQVDimension::serialize(archive& ar)
{
    PhQVFillShape::serialize(ar);
    ar.Value(dimFlags);
    // The return ends only the font part. The derived dimension classes go on with their own
    // values in both versions.
    if (ar.IsV70()) {
        ar.String(dimFontName);
        ar.Value(dimFontPoints);
        return;
    }
    ar.Value(dimFontId);
    ar.Value(dimFontSize);
}

// The label has two places: 7.0 keeps it within the format, 6.0 puts it at the very end behind
// labelFlag. Both fill labelText, so code using the record need not know the version.
void PhQVAssocDim::serialize(archive& ar)
{
    PhQVDimension::serialize(ar);
    ar.Value(dimReal);
    const bool v70 = ar.IsV70();
    if (v70)
        format.SerializeLabelled(ar, labelText);
    else
        format.serialize(ar);
    standard.serialize(ar);
    ar.Scaled(dimLengths);
    ar.String(valueText);
    ar.String(tolerance1Text);
    ar.String(tolerance2Text);
    ar.Value(dimRef);
    if (v70)
        return;
    ar.Value(labelFlag);
    // With a flag of 0 or below no text is in the file. A labelText to be stored in 6.0 is lost
    // unless labelFlag is set above 0.
    if (labelFlag > 0)
        ar.String(labelText);
}

void PhQVLineDim::serialize(archive& ar)
{
    PhQVAssocDim::serialize(ar);
    Points(ar, dimPoints);
    ar.Value(lineDimKind);
    ar.Value(lineDimReal1);
    ar.Value(lineDimReal2);
    ar.Value(lineDimRef);
}

void PhQVCenterDim::serialize(archive& ar)
{
    PhQVAssocDim::serialize(ar);
    centre.serialize(ar);
    ar.Scaled(markSize);
    ar.Value(centreRef);
}

void PhQVAngularDim::serialize(archive& ar)
{
    PhQVAssocDim::serialize(ar);
    Points(ar, dimPoints);
    ar.Scaled(angleLength);
    ar.Value(angleReal1);
    ar.Value(angleReal2);
    ar.Value(angleShort1);
    ar.Value(angleReal3);
    ar.Value(angleReal4);
    ar.Value(angleShort2);
    ar.Value(angleReal5);
    ar.Value(angleRef);
}

void PhQVDimStr::serialize(archive& ar)
{
    PhQVDimension::serialize(ar);
    anchor.serialize(ar);
    offset.serialize(ar);
    ar.Value(ownerId);
    ar.String(strText);
    ar.Value(strRef);
}

void PhQVArea::serialize(archive& ar)
{
    PhQVDimension::serialize(ar);
    ar.Value(areaReal);
    ar.Value(ownerId);
    areaPoint.serialize(ar);
    ar.String(areaText);
    ar.Value(areaShort);
    ar.Value(areaLong);
    ar.Value(areaRef1);
    ar.Value(areaRef2);
}

// One loop serves both directions, because the indices are 64 bits wide in the file and 32 in
// memory and cannot go through Array directly.
void PhQVWall::serialize(archive& ar)
{
    PhQVFillShape::serialize(ar);
    ar.Value(segmentCount);
    const std::uint64_t count = Low32(segmentCount);
    if (ar.IsLoading()) {
        // Each segment takes two 8-byte indices, 16 bytes. Checking first keeps a damaged count
        // from sizing the vector.
        ar.CheckCount(count, 16);
        segments.assign(std::size_t(count), {});
    } else if (count > segments.size()) {
        ThrowBadResourceData();
    }
    for (std::size_t i = 0; i < std::size_t(count); ++i) {
        // The locals widen the indices with their sign, so -1 is stored as a 64-bit -1. When
        // loading, Value overwrites them and the result is narrowed back to 32 bits.
        std::int64_t start = segments[i].start;
        std::int64_t end = segments[i].end;
        ar.Value(start);
        ar.Value(end);
        segments[i] = {std::int32_t(start), std::int32_t(end)};
    }
    ar.Value(wallPointCount);
    ar.Array(wallPoints, Low32(wallPointCount), kDDBPointBytes);
    wallParallel.serialize(ar);
    ar.Value(wallRef);
}

namespace {

// 7.0 type ids and the 6.0 ids their records have in memory, where they differ.
constexpr std::pair<std::uint32_t, std::uint32_t> kRenumbered[] = {
    {12, kFreeSpline},
    {32, kBezier},
    {41, kText},
    {65, kLineDimHorizontal},
    {66, kLineDimVertical},
    {67, kLineDimSlope},
    {68, kLineDimPerpendicular},
    {69, kRadialDim},
    {70, kDiameterDim},
    {71, kCenterDim},
    {72, kAngularDim},
    {74, kArea},
    {79, kDimStr},
};

} // namespace

// The renumbered types are looked up first, 41 giving kText for example. Any other id must be one
// of those listed in the switch, which mean the same in both versions.
std::uint32_t TypeFromV70(std::uint32_t id70)
{
    for (const auto& [v70, v60] : kRenumbered) {
        if (id70 == v70)
            return v60;
        // A renumbered type's 6.0 number is no valid id in a 7.0 file: 65 becomes 81, but a stored
        // 81 is refused.
        if (id70 == v60)
            ThrowBadResourceData();
    }
    switch (id70) {
    case kLine:
    case kLine2:
    case kPolygonFree:
    case kPolygon:
    case kRectCentred:
    case kRectCornered:
    case kRndRect:
    case kPolySpline:
    case kCircle:
    case kArc1:
    case kArc2:
    case kArc3:
    case kEllipse:
    case kCubic:
    case kBitmap:
    case kGroup:
    case kMetaPoly:
    case kHatch:
    case kDimLine:
    case kWall:
        return id70;
    default:
        ThrowBadResourceData();
    }
}

std::uint32_t TypeToV70(std::uint32_t id)
{
    for (const auto& [v70, v60] : kRenumbered)
        if (id == v60)
            return v70;
    // Parallel lines and polygons have no 7.0 record of their own; they have to be turned into
    // walls before they are stored.
    if (id == kParallelLine || id == kParallelPolygon)
        ThrowBadResourceData();
    // Ids outside the table pass unchanged and unchecked, so an unknown one is not caught here.
    return id;
}

// Expects the 6.0 number, so a 7.0 id must go through TypeFromV70 first. The wall, 103, has no
// case and raises like an unknown id; LoadRecord creates it itself.
std::unique_ptr<PhQVShape> CreateRecord(std::int32_t typeId)
{
    switch (typeId) {
    case kLine:
    case kLine2:
        return std::make_unique<PhQVLine>();
    case kPolygonFree:
    case kPolygon:
        return std::make_unique<PhQVPolygon>();
    case kRectCentred:
    case kRectCornered:
        return std::make_unique<PhQVRectangle>();
    case kRndRect:
        return std::make_unique<PhQVRndRectangle>();
    case kFreeSpline:
        return std::make_unique<PhQVFreeSpline>();
    case kPolySpline:
        return std::make_unique<PhQVPolySpline>();
    case kCircle:
        return std::make_unique<PhQVCircle>();
    case kArc1:
    case kArc2:
    case kArc3:
        return std::make_unique<PhQVArc>();
    case kEllipse:
        return std::make_unique<PhQVEllipse>();
    case kBezier:
        return std::make_unique<PhQVSpecificBezier>();
    case kCubic:
        return std::make_unique<PhQVCubic>();
    case kText:
        return std::make_unique<PhQVText>();
    case kBitmap:
        return std::make_unique<PhQVBitmap>();
    case kGroup:
        return std::make_unique<PhQVGroup>();
    case kMetaPoly:
        return std::make_unique<PhQVMetaPoly>();
    case kHatch:
        return std::make_unique<PhQVHatch>();
    case kLineDimHorizontal:
    case kLineDimVertical:
    case kLineDimSlope:
    case kLineDimPerpendicular:
    case kRadialDim:
    case kDiameterDim:
        return std::make_unique<PhQVLineDim>();
    case kCenterDim:
        return std::make_unique<PhQVCenterDim>();
    case kAngularDim:
        return std::make_unique<PhQVAngularDim>();
    case kDimLine:
        return std::make_unique<PhQVDim>();
    case kArea:
        return std::make_unique<PhQVArea>();
    case kDimStr:
        return std::make_unique<PhQVDimStr>();
    case kParallelLine:
        return std::make_unique<PhQVParallelLine>();
    case kParallelPolygon:
        return std::make_unique<PhQVParallelPolygon>();
    default:
        ThrowBadResourceData();
    }
}

void PhPropListElem::serialize(archive& ar)
{
    ar.Value(propTag);
    ar.Value(propValue1);
    ar.Value(propValue2);
    // When storing, this is the number written. When loading, the next line replaces it with the
    // number from the file.
    auto count = std::int32_t(propBytes.size());
    ar.Value(count);
    // The test must come before the cast below, which would turn a negative count into a huge one.
    if (count < 0)
        ThrowBadResourceData();
    ar.Array(propBytes, std::uint64_t(count), 1);
}

// Expects the archive at the first byte of a head. The body length is kept in the record but does
// not limit the reading here; the fields alone decide where the record ends.
std::unique_ptr<PhQVShape> LoadRecord(archive& ar, RecordTrailer& trailer)
{
    const std::uint32_t typeId = ar.IsV70() ? TypeFromV70(ar.ReadU32()) : ar.ReadU32();
    const std::uint32_t bodyLength = ar.ReadU32();
    const std::uint32_t headReserved = ar.ReadU32();
    // A wall is accepted only from a 7.0 archive. In a 6.0 one, type 103 reaches CreateRecord and
    // raises.
    auto record =
        typeId == kWall && ar.IsV70() ? std::make_unique<PhQVWall>() : CreateRecord(std::int32_t(typeId));
    record->typeId = typeId;
    record->bodyLength = bodyLength;
    record->headReserved = headReserved;
    record->serialize(ar);
    // Clears what an earlier record left when the caller reuses the trailer, since both parts
    // below are optional.
    trailer = {};
    if (record->objectInfoFlag != 0) {
        for (auto& text : trailer.info)
            ar.String(text);
    }
    // Both flags were read as part of the record, so the trailer can be read only after serialize.
    // In any other mode there is not even a count in the file.
    if (record->propListMode == 0 || record->propListMode == 1) {
        const std::uint64_t count = ar.ReadU64();
        ar.Array(trailer.properties, count, kPropListElemMinBytes);
    }
    return record;
}

// The flags in the record decide what is written: info is ignored when objectInfoFlag is 0, and so
// is labelId when propListMode is neither 0 nor 1.
void StoreRecord(converter& conv, PhQVShape& record, const std::array<std::string, 5>& info,
                 std::int64_t labelId)
{
    record.serialize(conv);
    if (record.objectInfoFlag != 0) {
        for (std::string text : info)
            conv.String(text);
    }
    if (record.propListMode == 0 || record.propListMode == 1) {
        // A negative extraItemCount counts as none. With neither label nor extra items the list is
        // empty, but its count of 0 is still written, as LoadRecord expects one.
        std::vector<PhPropListElem> elements(
            std::size_t((labelId != 0 ? 1 : 0) + std::max(conv.extraItemCount, 0)));
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (i == 0 && labelId != 0) {
                elements[i].propTag = 102;
                elements[i].propValue2 = labelId;
            } else {
                // The tag follows the position in the whole list. Two extra items get 600 and 601
                // without a label, but 601 and 602 behind one.
                elements[i].propTag = std::int32_t(600 + i);
            }
        }
        std::uint64_t count = elements.size();
        conv.Value(count);
        conv.Array(elements, count, kPropListElemMinBytes);
    }
    // The length covers the body and the trailer but not the 12-byte head: a record that starts at
    // 1000 and ends at 1300 has length 288. It must be taken after the last trailer byte.
    std::uint32_t length =
        std::uint32_t(conv.GetFile()->GetPosition() - std::uint64_t(conv.recordStart) - 12);
    record.bodyLength = length;
    // The length is the second 32-bit value of the head, so it lies 4 bytes after the start,
    // behind the type id.
    WriteBack(conv, std::uint64_t(conv.recordStart) + 4, [&] { conv.Value(length); });
}

} // namespace formatQV60
