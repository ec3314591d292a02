#pragma once

// The document tests' two-handle box as a plain shape pointer, for a test that only hands it to
// a drawing and so need not include the box's class (BoxShape.h) or any shape header.

#include "geometry/Fixed.h"

class CQVShape;

namespace doctest {

// A box from (left, top) to (right, bottom) that no click hits (a CBoxShape, made in BoxShape.cpp).
CQVShape* NewBoxShape(Fixed left, Fixed top, Fixed right, Fixed bottom);

} // namespace doctest
