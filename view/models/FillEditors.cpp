#include "view/models/FillEditors.h"

#include "document/DocObserver.h"
#include "document/DocUserInteraction.h"
#include "document/ZandrelDoc.h"
#include "geometry/DrawPrim.h"
#include "platform/images/Dib.h"
#include "platform/text/StringTable.h"
#include "view/StringIds.h"

#include <memory>
#include <optional>

namespace {

CFillEditors* g_fillEditors = nullptr;

constexpr UINT kIdsFillSlotsFull = 1062;
constexpr UINT kNewPatternBitmap = 5001;
constexpr int kProtectedEntries = 2;
constexpr int kDashRecordBytes = 16;

void Changed(CZandrelDoc& document)
{
    document.UpdateAllViews(nullptr, kHintRepaintAll);
    document.SetModifiedFlag(true);
}

// Edits a copy of the pattern in the slot as a bitmap; the edited bitmap, or null on Cancel.
std::unique_ptr<CDib> EditedPattern(CZandrelDoc& document, CFillEditors& editors, int slot)
{
    std::unique_ptr<CDib> bitmap = document.GetPatternSlots()[std::size_t(slot)].CreateDIBSection();
    if (!bitmap || !editors.EditPattern(document, *bitmap))
        return nullptr;
    return bitmap;
}

// Fills the next free pattern slot with the bitmap and appends its fill-list entry.
void AppendPattern(CZandrelDoc& document, const CDib& bitmap)
{
    const int slot = document.GetPatternCount();
    document.GetPatternSlots()[std::size_t(slot)].SetBitmap(bitmap);
    document.UpdatePatternHash(slot);
    document.SetPatternCount(slot + 1);
    CPackedItem entry(CPackedItem::kPattern);
    entry.SetIndex(document, slot);
    document.GetFillList().push_back(std::move(entry));
    Changed(document);
}

// Edits a copy of the pattern in the slot and, on OK, keeps the result as a new pattern;
// whether it did.
bool AppendEditedPattern(CZandrelDoc& document, CFillEditors& editors, int slot)
{
    std::unique_ptr<CDib> bitmap = EditedPattern(document, editors, slot);
    if (!bitmap)
        return false;
    AppendPattern(document, *bitmap);
    return true;
}

// Runs the gradient editor on the next free gradient slot, already filled, as a new gradient:
// kept (and on "Apply to selected" given to the selected shapes) or cleared again.
bool EditNewGradient(CZandrelDoc& document, CFillEditors& editors)
{
    const int slot = document.GetGradientCount();
    CGradientPack& gradient = document.GetGradientSlots()[std::size_t(slot)];
    const int result = editors.EditGradient(document, gradient, true);
    if (result != CFillEditors::kOK && result != CFillEditors::kApplyToSelected) {
        gradient.Clear();
        return false;
    }
    document.SetGradientCount(slot + 1);
    CPackedItem entry(CPackedItem::kGradient);
    entry.SetIndex(document, slot);
    document.GetFillList().push_back(std::move(entry));
    if (result == CFillEditors::kApplyToSelected)
        document.UpdateAllViews(nullptr, kHintApplyNewestFill);
    return true;
}

// Whether a slot is free; when every one is in use, the user is told so.
bool HasFreeSlot(int count, std::size_t slots)
{
    if (count >= 0 && std::size_t(count) < slots)
        return true;
    AppUserInteraction().ShowMessage(kIdsFillSlotsFull, LoadString(kIdsFillSlotsFull));
    return false;
}

bool HasFreePatternSlot(CZandrelDoc& document)
{
    return HasFreeSlot(document.GetPatternCount(), document.GetPatternSlots().size());
}

bool HasFreeGradientSlot(CZandrelDoc& document)
{
    return HasFreeSlot(document.GetGradientCount(), document.GetGradientSlots().size());
}

struct FillSlot {
    int kind;
    int slot;
};

// The kind and slot of fill-list entry index; none for an index outside the list, an entry
// without a slot of the drawing's, or a protected entry (with its message).
std::optional<FillSlot> EditableSlot(CZandrelDoc& document, int index)
{
    if (index < kProtectedEntries) {
        AppUserInteraction().ShowMessage(kIdsProtectedFill, LoadString(kIdsProtectedFill));
        return std::nullopt;
    }
    CPackedItemArray& fills = document.GetFillList();
    if (std::size_t(index) >= fills.size())
        return std::nullopt;
    const CPackedItem& entry = fills[std::size_t(index)];
    const int slot = entry.GetIndex(document);
    if (slot < 0)
        return std::nullopt;
    return FillSlot{entry.GetKind(), slot};
}

} // namespace

CFillEditors* GetFillEditors()
{
    return g_fillEditors;
}

void SetFillEditors(CFillEditors* editors)
{
    g_fillEditors = editors;
}

bool NewPattern(CZandrelDoc& document, CFillEditors& editors)
{
    if (!HasFreePatternSlot(document))
        return false;
    const int slot = document.GetPatternCount();
    if (!document.GetPatternSlots()[std::size_t(slot)].LoadBitmapResource(kNewPatternBitmap))
        return false;
    return AppendEditedPattern(document, editors, slot);
}

bool NewGradient(CZandrelDoc& document, CFillEditors& editors)
{
    if (!HasFreeGradientSlot(document))
        return false;
    CGradientPack& gradient = document.GetGradientSlots()[std::size_t(document.GetGradientCount())];
    gradient.Clear();
    gradient.positions = {0.0, 1.0};
    gradient.colours = {RGB(255, 255, 255), RGB(0, 0, 0)};
    return EditNewGradient(document, editors);
}

bool EditFill(CZandrelDoc& document, CFillEditors& editors, int index)
{
    const std::optional<FillSlot> target = EditableSlot(document, index);
    if (!target)
        return false;
    const int slot = target->slot;
    if (target->kind == CPackedItem::kPattern) {
        std::unique_ptr<CDib> bitmap = EditedPattern(document, editors, slot);
        if (!bitmap)
            return false;
        document.GetPatternSlots()[std::size_t(slot)].SetBitmap(*bitmap);
        document.UpdatePatternHash(slot);
        Changed(document);
        return true;
    }
    if (target->kind == CPackedItem::kGradient)
        return editors.EditGradient(document, document.GetGradientSlots()[std::size_t(slot)], false) !=
               CFillEditors::kCancel;
    return false;
}

bool DuplicateFill(CZandrelDoc& document, CFillEditors& editors, int index)
{
    const std::optional<FillSlot> target = EditableSlot(document, index);
    if (!target)
        return false;
    const int slot = target->slot;
    if (target->kind == CPackedItem::kPattern)
        return HasFreePatternSlot(document) && AppendEditedPattern(document, editors, slot);
    if (target->kind == CPackedItem::kGradient) {
        if (!HasFreeGradientSlot(document))
            return false;
        auto slots = document.GetGradientSlots();
        CGradientPack& copy = slots[std::size_t(document.GetGradientCount())];
        copy.Clear();
        copy = slots[std::size_t(slot)];
        return EditNewGradient(document, editors);
    }
    return false;
}

bool EditDashStyle(CZandrelDoc& document, CFillEditors& editors, int index)
{
    if (index < 0 || index >= kDashStyles)
        return false;
    if (!editors.EditLineStyle(document, document.m_dashStyles.data() + index * kDashRecordBytes))
        return false;
    Changed(document);
    return true;
}

bool CanEditFill(CZandrelDoc& document, const CFillEditors& editors, int index)
{
    if (index < kProtectedEntries)
        return true;
    CPackedItemArray& fills = document.GetFillList();
    if (index < 0 || std::size_t(index) >= fills.size())
        return false;
    switch (fills[std::size_t(index)].GetKind()) {
    case CPackedItem::kPattern:
        return editors.Provides(CFillEditors::Editor::Pattern);
    case CPackedItem::kGradient:
        return editors.Provides(CFillEditors::Editor::Gradient);
    default:
        return false;
    }
}
