#pragma once

// String table ids that more than one file of the interface loads: titles, messages, undo names
// and tool hints. Ids that one file alone uses stay in that file.

#include "platform/WinTypes.h"

constexpr UINT IDR_MAINFRAME = 128; // the main window's title
constexpr UINT IDS_PRODUCT_NAME = 135;

constexpr UINT kUndoDuplicate = 507;
constexpr UINT kUndoDropData = 563;

constexpr UINT IDS_MERGE_SAME_SCALE = 652;
constexpr UINT IDS_CANNOT_DELETE_LAST = 1000;
constexpr UINT IDS_NOT_UNDOABLE = 1001;
constexpr UINT kIdsProtectedFill = 1002;
constexpr UINT kStrIncompatible = 1024;
constexpr UINT kStrMoveBeyond = 1030;
// "The operation was not completed. The maximum drawing size will be exceeded."
constexpr UINT kStrDrawingTooBig = 1035;
constexpr UINT kStrDamagedShapeData = 1059;
constexpr UINT kHintEdge = 6102; // a tool that needs an edge was given none
constexpr UINT kStrScaleText = 41218;
