#pragma once

// A report row as the shapes compare against it: six column criteria (1-5 the object
// information fields Name and F2-F5; 0, 6 and 128 no criterion) and six texts.

#include <cstdint>
#include <string>

class CReportRowValues {
public:
    static constexpr int kColumns = 6;

    virtual ~CReportRowValues() = default;
    virtual std::int16_t GetCriterion(int column) const = 0;
    virtual const std::string& GetText(int column) const = 0;
};
