#pragma once

// The dimension classes are linked into the test and install their services at start;
// CScopedDimensionServices replaces them for the length of a test (null: none at all).

#include "dimensions/DimensionClasses.h"
#include "shapes/DimensionServices.h"

namespace testsupport {

class CScopedDimensionServices {
public:
    explicit CScopedDimensionServices(CDimensionServices* services)
        : m_previous(SetDimensionServices(services))
    {
    }
    ~CScopedDimensionServices() { SetDimensionServices(m_previous); }
    CScopedDimensionServices(const CScopedDimensionServices&) = delete;
    CScopedDimensionServices& operator=(const CScopedDimensionServices&) = delete;

private:
    CDimensionServices* m_previous;
};

} // namespace testsupport
