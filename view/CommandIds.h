#pragma once

// Command ids that more than one window sends or handles. Ids that one file alone uses stay in
// that file.

#include "platform/WinTypes.h"

constexpr UINT ID_FILE_NEW_DRAWING = 40100;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_MRU_FILE1 = 57616; // the first file of the recent-files list
constexpr UINT kCmdPrintSetup = 57606;
constexpr UINT kCmdRevert = 40104;

constexpr UINT kCmdClear = 57632;
constexpr UINT kCmdCopy = 57634;
constexpr UINT kCmdCut = 57635;
constexpr UINT kCmdPaste = 57637;

constexpr UINT kCmdFont = 40300;
constexpr UINT kCmdFindReplace = 40702;

constexpr UINT ID_BRING_TO_FRONT = 508; // Layer Setup's Bring to Front
