#pragma once

// The editing tools' shape-operation contexts, one of each slot in every drawing view.

#include "view/ZandrelView.h"

// The context of one slot; null for a slot whose operation does not exist.
std::unique_ptr<COperationContext> MakeOperationContext(OperationSlot slot);
// Every view made from now on gets its contexts from MakeOperationContext.
void InstallOperationContexts();
