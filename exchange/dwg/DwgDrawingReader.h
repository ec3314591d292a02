#pragma once

// The drawing of a framed R13-R2000 file read into the DXF reader's database: the line types,
// layers and text styles from the header's control objects in their order (layer "0" first),
// the blocks, and the entities of each block and of model space in the order of
// their owner's list (texts, block references with their attributes, dimensions and leaders
// among them). Paper space is not read.

#include "exchange/DxfDatabase.h"
#include "exchange/dwg/DwgFile.h"
#include "exchange/dwg/DwgHeaderVariables.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

struct DwgEntityRecord;

// Throws "The DWG file is damaged near byte N." where a table, a block's list of entities or a
// polyline's vertices is broken: a missing or repeated handle, a link that never reaches the
// list's end, an object of the wrong kind. onStep runs once per kDwgProgressObjects objects.
std::unique_ptr<CDxfDatabase> ReadDwgDrawing(const CDwgFile& file, const DwgHeader& header,
                                             const std::function<void()>& onStep = {});

// Follows an owner's list of entities from first to last by each entity's next link (handle + 1
// where it stores none), calling each on every entity. read(handle, from) reads one entity and
// throws as damaged near byte `from` when the file lacks it. visited holds every entity read
// in the drawing so far: meeting one again (a link back into a list, to itself, or into
// another list) fails as damaged, so no walk loops or reads an object twice.
void FollowDwgEntityList(std::uint64_t first, std::uint64_t last, std::uint64_t from,
                         std::set<std::uint64_t>& visited,
                         const std::function<DwgEntityRecord(std::uint64_t handle, std::uint64_t from)>& read,
                         const std::function<void(DwgEntityRecord&)>& each);
// The same over an R2004 and later owner's list of handles (owned objects, in order).
void FollowDwgOwnedList(const std::vector<std::uint64_t>& owned, std::uint64_t from,
                        std::set<std::uint64_t>& visited,
                        const std::function<DwgEntityRecord(std::uint64_t handle, std::uint64_t from)>& read,
                        const std::function<void(DwgEntityRecord&)>& each);
