/*
 * Builds a new context object for each operation slot and registers the function that does so as
 * the views' context factory, so an extra slot needs its own case here.
 */
#include "tools/OperationContexts.h"

#include "tools/AddContext.h"
#include "tools/AttachContext.h"
#include "tools/ChamferContext.h"
#include "tools/FilletContext.h"
#include "tools/SubContext.h"
#include "tools/TrimContext.h"

std::unique_ptr<COperationContext> MakeOperationContext(OperationSlot slot)
{
    switch (slot) {
    case OperationSlot::Attach:
        return std::make_unique<CAttachContext>();
    case OperationSlot::Add:
        return std::make_unique<CAddContext>();
    case OperationSlot::Subtract:
        return std::make_unique<CSubContext>();
    case OperationSlot::Trim:
        return std::make_unique<CTrimContext>();
    case OperationSlot::Fillet:
        return std::make_unique<CFilletContext>();
    case OperationSlot::Chamfer:
        return std::make_unique<CChamferContext>();
    }
    // Reached only by a value outside the listed slots, which yields a null pointer.
    return nullptr;
}

void InstallOperationContexts()
{
    SetOperationContextFactory(&MakeOperationContext);
}
