#pragma once

// The string ids of the texts the symbol library window and the symbol tool window show on their
// controls (the string table holds them in each edition's language).

#include "platform/WinTypes.h"

constexpr UINT kIdsSymbolUnscaled = 65100;
constexpr UINT kIdsSymbolCenter = 65101;
constexpr UINT kIdsSymbolFind = 65102;
constexpr UINT kIdsSymbolRename = 65103;
constexpr UINT kIdsSymbolNameLabel = 65104; // then "Field 2:" to "Field 5:" at the next four ids
constexpr UINT kIdsSymbolPlace = 65109;
constexpr UINT kIdsSymbolCut = 65110;
constexpr UINT kIdsSymbolCopy = 65111;
constexpr UINT kIdsSymbolPaste = 65112;
constexpr UINT kIdsSaveAs = 3040;
