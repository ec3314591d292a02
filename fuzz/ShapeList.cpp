// Reads shape-list data (what the clipboard, duplication and drops carry) from arbitrary bytes.
// A refusal is clean; a block that reads must hold only shapes whose links name its own shapes.
// Crashes, leaks, hangs and huge allocations are the faults this looks for.

#include "document/ShapeListData.h"
#include "shapes/QVShape.h"

#include <cstdlib>
#include <unordered_set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CShapeListData read;
    if (!ReadShapeList({data, size}, read))
        return 0;
    std::unordered_set<const CQVShape*> shapes;
    for (const auto& shape : read.shapes) {
        std::vector<CQVShape*> leaves;
        shape->CollectShapes(leaves);
        shapes.insert(shape.get());
        shapes.insert(leaves.begin(), leaves.end());
    }
    for (const auto& link : read.links)
        if (!shapes.contains(link->shape))
            std::abort();
    return 0;
}
