#pragma once

// Saving and opening a drawing of lines in a file format beside the same work on a .z55 file,
// turn about in each iteration: the Time column is the format's alone (manual time),
// ns_per_line its cost per line and ratio_to_z55 its time over the .z55 file's. Saves write
// into a buffer allocated and touched before timing, as a save to disk writes through a small
// buffer that stays in memory; opens read bytes already in memory into a new document. Every
// save must write the bytes of a save made before timing and every open must give a drawing
// of all its lines, or the run stops with an error.

#include "LineDrawing.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "formats/native/Z55Reader.h"
#include "formats/native/Z55Writer.h"
#include "platform/files/MemFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace formatbench {

using Clock = std::chrono::steady_clock;
using Save = std::function<void(CZandrelDoc&, CFile&)>;
using Open = std::function<bool(CZandrelDoc&, std::span<const std::uint8_t>)>;

inline void SaveZ55(CZandrelDoc& doc, CFile& file)
{
    CZ55Writer(doc).Write(file);
}

inline bool OpenZ55(CZandrelDoc& doc, std::span<const std::uint8_t> bytes)
{
    CMemFile file(const_cast<std::uint8_t*>(bytes.data()), bytes.size());
    return CZ55Reader(doc).Read(file);
}

inline std::vector<std::uint8_t> SavedBytes(CZandrelDoc& doc, const Save& save)
{
    CMemFile file(0x100000);
    save(doc, file);
    return file.Detach();
}

// One save of the drawing into a buffer touched before timing; the seconds it took, or a
// negative number when it did not write the expected bytes.
class CTimedSave {
public:
    CTimedSave(CZandrelDoc& doc, Save save) : m_doc(doc), m_save(std::move(save))
    {
        m_expected = SavedBytes(doc, m_save);
        m_buffer.assign(m_expected.size() * 2 + 0x100000, 0);
    }

    double Run(bool compareBytes)
    {
        CMemFile file;
        file.Attach(m_buffer.data(), m_buffer.size(), 0x100000);
        const auto start = Clock::now();
        m_save(m_doc, file);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const bool same =
            file.GetData() == m_buffer.data() && file.GetLength() == m_expected.size() &&
            (!compareBytes || std::memcmp(m_buffer.data(), m_expected.data(), m_expected.size()) == 0);
        return same ? seconds : -1;
    }

private:
    CZandrelDoc& m_doc;
    Save m_save;
    std::vector<std::uint8_t> m_expected;
    std::vector<std::uint8_t> m_buffer;
};

// One open of the bytes into a new document; the seconds it took, or a negative number when
// the drawing did not come back with all its lines.
inline double TimedOpen(benchmark::State& state, std::span<const std::uint8_t> bytes, const Open& open,
                        int lines)
{
    state.PauseTiming();
    auto doc = std::make_unique<CZandrelDoc>();
    doc->OnNewDocument();
    state.ResumeTiming();
    const auto start = Clock::now();
    const bool opened = open(*doc, bytes);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    const bool whole =
        opened && doc->m_layers.size() == 1 && doc->GetLayer(0).m_shapes.size() == std::size_t(lines);
    doc.reset();
    state.ResumeTiming();
    return whole ? seconds : -1;
}

inline void Report(benchmark::State& state, int lines, double seconds, double baseline)
{
    state.counters["ns_per_line"] = seconds * 1e9 / double(state.iterations()) / lines;
    state.counters["ratio_to_z55"] = seconds / baseline;
    state.SetItemsProcessed(state.iterations() * lines);
}

inline void SaveAgainstZ55(benchmark::State& state, const Save& save)
{
    const int lines = int(state.range(0));
    const std::unique_ptr<CZandrelDoc> doc = MakeLineDrawing(lines);
    CTimedSave foreign(*doc, save);
    CTimedSave native(*doc, SaveZ55);
    double seconds = 0;
    double baseline = 0;
    bool first = true;
    for (auto _ : state) {
        const double s = foreign.Run(first);
        const double b = native.Run(first);
        if (s < 0 || b < 0) {
            state.SkipWithError("a save did not write the bytes of the first save");
            return;
        }
        first = false;
        state.SetIterationTime(s);
        seconds += s;
        baseline += b;
    }
    Report(state, lines, seconds, baseline);
}

inline void OpenAgainstZ55(benchmark::State& state, const Save& save, const Open& open)
{
    const int lines = int(state.range(0));
    std::vector<std::uint8_t> foreign, native;
    {
        const std::unique_ptr<CZandrelDoc> doc = MakeLineDrawing(lines);
        foreign = SavedBytes(*doc, save);
        native = SavedBytes(*doc, SaveZ55);
    }
    double seconds = 0;
    double baseline = 0;
    for (auto _ : state) {
        const double s = TimedOpen(state, foreign, open, lines);
        const double b = TimedOpen(state, native, OpenZ55, lines);
        if (s < 0 || b < 0) {
            state.SkipWithError("an open did not give every line");
            return;
        }
        state.SetIterationTime(s);
        seconds += s;
        baseline += b;
    }
    Report(state, lines, seconds, baseline);
}

} // namespace formatbench
