/*
 * Keeps one program-wide services pointer; the setter returns the previous one, so a caller can
 * put it back.
 */
#include "shapes/DimensionServices.h"

namespace {
CDimensionServices* g_dimensionServices = nullptr;
}

CDimensionServices* GetDimensionServices()
{
    return g_dimensionServices;
}

CDimensionServices* SetDimensionServices(CDimensionServices* services)
{
    CDimensionServices* previous = g_dimensionServices;
    g_dimensionServices = services;
    return previous;
}
