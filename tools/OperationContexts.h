#pragma once

// The editing tools' shape-operation contexts, one of each slot in every drawing view.

#include "view/ZandrelView.h"

#include <memory>

// The context of one slot.
std::unique_ptr<COperationContext> MakeOperationContext(OperationSlot slot);
// Every view made from now on gets its contexts from MakeOperationContext.
void InstallOperationContexts();
