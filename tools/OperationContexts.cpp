#include "tools/OperationContexts.h"

#include "tools/ChamferContext.h"
#include "tools/FilletContext.h"
#include "tools/TrimContext.h"

std::unique_ptr<COperationContext> MakeOperationContext(OperationSlot slot)
{
    switch (slot) {
    // Trim, fillet and chamfer.
    case OperationSlot::Trim:
        return std::make_unique<CTrimContext>();
    case OperationSlot::Fillet:
        return std::make_unique<CFilletContext>();
    case OperationSlot::Chamfer:
        return std::make_unique<CChamferContext>();
    default:
        break;
    }
    return nullptr;
}

void InstallOperationContexts()
{
    SetOperationContextFactory(&MakeOperationContext);
}
