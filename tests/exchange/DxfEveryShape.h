#pragma once

// A drawing with every shape class that writes DXF, for the tests of what the writers make of it.

#include "DxfTestSupport.h"

#include <memory>

namespace dxftest {

// Every shape class that writes DXF, once with each pen family, on the first layer ("Shapes");
// lines with every end mark on the second ("Marks"); texts, a group, a wall and a meta-polygon
// on the third ("Texts/groups", the active one).
std::unique_ptr<CZandrelDoc> EveryKindOfShape(CRecordedUser& user);

} // namespace dxftest
