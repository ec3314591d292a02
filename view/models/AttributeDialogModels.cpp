/*
 * Moves values between shapes or picked attributes and the plain forms that two dialogs edit. Each
 * Make function fills a form and its Apply counterpart writes the form back. ApplyObjectInfoForm
 * relies on the count taken when the form was made, so it should get the same selection.
 */
#include "view/models/AttributeDialogModels.h"

#include "dimensions/QVDimStr.h"
#include "document/ZandrelDoc.h"
#include "shapes/QVShape.h"

namespace {

bool Editable(const CQVShape* shape)
{
    return !shape->locked && dynamic_cast<const CQVDimStr*>(shape) == nullptr;
}

} // namespace

ObjectInfoForm MakeObjectInfoForm(const CZandrelDoc& document, const std::list<CQVShape*>& selection)
{
    ObjectInfoForm form;
    form.labels = document.m_fieldNames;
    const CQVShape* first = nullptr;
    for (const CQVShape* shape : selection)
        if (!shape->locked) {
            // Dimension texts are counted here as well, though Editable keeps them from being
            // changed.
            if (form.count++ == 0)
                first = shape;
        }
    if (form.count == 1)
        first->GetValueStrings(form.texts);
    return form;
}

void ApplyObjectInfoForm(const ObjectInfoForm& form, const std::list<CQVShape*>& selection)
{
    if (form.count == 1) {
        for (CQVShape* shape : selection)
            if (!shape->locked) {
                if (Editable(shape))
                    shape->SetValueStrings(form.texts);
                // The first unlocked shape is the one the form was filled from, so the search ends
                // even when it may not be edited.
                return;
            }
        return;
    }
    for (CQVShape* shape : selection) {
        if (!Editable(shape))
            continue;
        CQVShape::InfoStrings texts;
        // Starting from the shape's own texts keeps those whose field was left empty; an empty
        // field therefore cannot erase a text here.
        shape->GetValueStrings(texts);
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (!form.texts[i].empty())
                texts[i] = form.texts[i];
        shape->SetValueStrings(texts);
    }
}

AttributeOptionsForm MakeAttributeOptionsForm(const PickedAttributes& picked)
{
    AttributeOptionsForm form;
    form.fill = picked.applyFill > 0;
    form.pen = picked.applyPen > 0;
    // Unlike the other markers, this one has no disabled state: a negative value reads as on, and
    // OK overwrites it with 0 or 1.
    form.info = picked.applyInfo != 0;
    form.parallelFill = picked.applyParallelFill > 0;
    form.fillEnabled = picked.applyFill >= 0;
    form.penEnabled = picked.applyPen >= 0;
    form.parallelFillEnabled = picked.applyParallelFill >= 0;
    return form;
}

void ApplyAttributeOptionsForm(const AttributeOptionsForm& form, PickedAttributes& picked)
{
    const auto set = [](std::int16_t& marker, bool on) {
        if (marker >= 0)
            marker = on ? 1 : 0;
    };
    set(picked.applyFill, form.fill);
    set(picked.applyPen, form.pen);
    set(picked.applyParallelFill, form.parallelFill);
    picked.applyInfo = form.info ? 1 : 0;
}

AttributeOptionsRunner& AttributeOptionsDialog()
{
    static AttributeOptionsRunner runner;
    return runner;
}

FontRunner& FontDialog()
{
    static FontRunner runner;
    return runner;
}
