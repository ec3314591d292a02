#pragma once

// What the Edit Object Info and Attribute Options dialogs show and do, apart from their windows.

#include "shapes/attributes/ShapeAttributes.h"

#include <array>
#include <functional>
#include <list>
#include <string>

class CQVShape;
class CZandrelDoc;
class wxWindow;

// Edit Object Info: the drawing's five field names, the texts to edit (the one unlocked
// selected shape's, else empty) and how many unlocked shapes are selected.
struct ObjectInfoForm {
    std::array<std::string, 5> labels;
    std::array<std::string, 5> texts;
    int count = 0;
};
ObjectInfoForm MakeObjectInfoForm(const CZandrelDoc& document, const std::list<CQVShape*>& selection);
// OK: one unlocked shape takes all five texts, empty ones included; several take only the texts
// typed. Locked shapes and dimension texts never change.
void ApplyObjectInfoForm(const ObjectInfoForm& form, const std::list<CQVShape*>& selection);

// Attribute Options: a check box per part; a part that was not captured (marker below 0) is
// disabled and keeps its marker on OK.
struct AttributeOptionsForm {
    bool fill = false, pen = false, info = false, parallelFill = false;
    bool fillEnabled = false, penEnabled = false, parallelFillEnabled = false;
};
AttributeOptionsForm MakeAttributeOptionsForm(const PickedAttributes& picked);
void ApplyAttributeOptionsForm(const AttributeOptionsForm& form, PickedAttributes& picked);

// The dialogs' runners, installed by the dialogs layer; empty until then. True on OK.
using AttributeOptionsRunner =
    std::function<bool(wxWindow* parent, CZandrelDoc& document, PickedAttributes& picked, int mode)>;
AttributeOptionsRunner& AttributeOptionsDialog();

// The Font dialog's runner: edits the font; true on OK.
using FontRunner = std::function<bool(wxWindow* parent, LOGFONTA& font)>;
FontRunner& FontDialog();
