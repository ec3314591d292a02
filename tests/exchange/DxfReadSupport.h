#pragma once

// Helpers of the DXF reader tests: DXF text from groups, reading bytes or a fixture, and a dump
// of model space in the form tests/data/dxf/ezdxf_dump.py prints.

#include "support/TestSupport.h"

#include "exchange/DxfReader.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dxftest {

// ASCII DXF from (code, value) pairs, LF line ends.
inline std::string DxfFrom(const std::vector<std::pair<int, std::string>>& groups)
{
    std::string text;
    for (const auto& [code, value] : groups)
        text += std::to_string(code) + "\n" + value + "\n";
    return text;
}

// A whole file with the entities given as groups (no header: code page 1252).
inline std::string EntitiesFile(const std::vector<std::pair<int, std::string>>& entities)
{
    std::vector<std::pair<int, std::string>> groups = {{0, "SECTION"}, {2, "ENTITIES"}};
    groups.insert(groups.end(), entities.begin(), entities.end());
    groups.insert(groups.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return DxfFrom(groups);
}

inline std::unique_ptr<CDxfDatabase> ReadBytes(std::string bytes)
{
    CMemFile file(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    return ReadDxf(file);
}

// The error message of reading the bytes; empty when they read.
inline std::string ReadError(std::string bytes)
{
    try {
        ReadBytes(std::move(bytes));
    } catch (const CDxfReadError& e) {
        return e.GetErrorMessage();
    }
    return {};
}

inline std::string FixtureBytes(const std::string& name)
{
    const std::vector<unsigned char> bytes = testsupport::ReadFileBytes(testsupport::DataPath("dxf/" + name));
    return std::string(bytes.begin(), bytes.end());
}

struct DumpRecord {
    std::string type;
    std::string layer;
    int color = 0;
    std::string text;
    std::vector<double> numbers;
};

// Model space as ezdxf_dump.py's "entities" mode prints it.
std::vector<DumpRecord> Dump(const CDxfDatabase& db);

} // namespace dxftest
