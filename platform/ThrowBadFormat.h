#pragma once

// The readers' one way of giving up on data that breaks the rules of its file's format.

#include "platform/Exception.h"

[[noreturn]] inline void ThrowBadFormat()
{
    throw CArchiveException(CArchiveException::badFormat);
}
