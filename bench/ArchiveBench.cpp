// Storing and loading many small objects, as undo snapshots and deep copies do.

#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A small object with members of several kinds, so that each one stored or loaded passes through
// integer, double, bool and string transfers.
class CBenchShape : public CObject {
    ZANDREL_SERIAL(CBenchShape, CObject, 1)
    std::int32_t m_colour = 0x00FF00;
    double m_x = 1.5, m_y = -2.25;
    bool m_filled = true;
    std::string m_label = "shape label";
    void Serialize(CArchive& ar) override
    {
        // Both branches must name the members in the same order, as the values are read back in
        // the sequence they were written.
        if (ar.IsStoring())
            ar << m_colour << m_x << m_y << m_filled << m_label;
        else
            ar >> m_colour >> m_x >> m_y >> m_filled >> m_label;
    }
};

std::vector<std::unique_ptr<CBenchShape>> MakeShapes(std::int64_t n)
{
    std::vector<std::unique_ptr<CBenchShape>> shapes;
    for (std::int64_t i = 0; i < n; ++i)
        shapes.push_back(std::make_unique<CBenchShape>());
    return shapes;
}

void BM_StoreObjects(benchmark::State& state)
{
    // Made before the loop, so building the shapes is not timed.
    const auto shapes = MakeShapes(state.range(0));
    for (auto _ : state) {
        CMemFile file(0x40000);
        CArchive ar(&file, CArchive::store);
        // The count goes first because the loading side reads it before the objects.
        ar.WriteCount(shapes.size());
        for (const auto& shape : shapes)
            ar << shape.get();
        // Closed before the length is asked for, so that what the archive still buffers is in the
        // file.
        ar.Close();
        benchmark::DoNotOptimize(file.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreObjects)->Arg(1000)->Arg(100000);

void BM_LoadObjects(benchmark::State& state)
{
    const auto shapes = MakeShapes(state.range(0));
    CMemFile stored;
    {
        // The block ends the archive before Detach takes the bytes from the file.
        CArchive ar(&stored, CArchive::store);
        ar.WriteCount(shapes.size());
        for (const auto& shape : shapes)
            ar << shape.get();
    }
    const std::vector<std::uint8_t> bytes = stored.Detach();
    for (auto _ : state) {
        // The cast only satisfies the constructor's pointer type; the archive on this file just
        // loads, so every iteration reads the same bytes.
        CMemFile file(const_cast<std::uint8_t*>(bytes.data()), bytes.size());
        CArchive ar(&file, CArchive::load);
        const std::uint64_t count = ar.ReadCount();
        std::vector<std::unique_ptr<CObject>> read;
        read.reserve(count);
        // The vector owns the objects read, so freeing them at the end of each iteration is part
        // of the measured time.
        for (std::uint64_t i = 0; i < count; ++i)
            read.emplace_back(ar.ReadObject(RUNTIME_CLASS(CBenchShape)));
        benchmark::DoNotOptimize(read.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadObjects)->Arg(1000)->Arg(100000);

} // namespace
