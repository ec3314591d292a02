#pragma once

// What the Rotate Options, Contract/Expand and Move Object dialogs show and give back, without
// their windows. Numbers are shown and read in the C locale.

#include "geometry/LongPoint.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CZandrelDoc;
class CZandrelView;

// Rotate Options: the angle in the fields the drawing's angle display asks for: degrees,
// minutes and seconds (display 2 and up), degrees and minutes (1), decimal degrees (0), or
// units of a turn divided into -display parts (below 0).
class CRotateOptionsModel {
public:
    enum About { kAboutCentre = 0, kAboutDatum = 1, kAboutPoint = 2 };

    CRotateOptionsModel(Fixed angle, int angleDisplay, int decimals);

    // 3, 2 or 1 fields.
    int GetFieldCount() const;
    const std::string& GetFieldText(int field) const { return m_fields[std::size_t(field)]; }
    void SetFieldText(int field, std::string text) { m_fields[std::size_t(field)] = std::move(text); }
    // The angle the fields give, to the nearest 1/65536 degree and within a turn, as every
    // angle field reads (CDimUnit::ParseAngle).
    Fixed ReadAngle() const;

    bool clockwise = false;
    int about = kAboutCentre;

private:
    int m_display;
    std::vector<std::string> m_fields;
};

// Contract and Expand share factors that last while the program runs.
struct ContractExpandFactors {
    double x = 1.5;
    double y = 1.5;
    bool linked = true;
};
ContractExpandFactors& SharedContractExpandFactors();

class CContractExpandModel {
public:
    explicit CContractExpandModel(bool contract);

    bool IsContract() const { return m_contract; }
    // "Contract" / "Expand", and the prompt above the fields.
    std::string GetTitle() const;
    std::string GetPrompt() const;

    const std::string& GetText(bool y) const { return y ? m_y : m_x; }
    // A field's text changed: while linked the other field takes it.
    void Type(bool y, const std::string& text);
    bool IsLinked() const { return m_linked; }
    // Ticking Linked copies the field edited last into the other.
    void SetLinked(bool linked);

    // OK: false (the dialog stays, "Enter a number.") when a field does not read as a
    // number; otherwise the shared factors take the values, those not above zero as 1.
    bool Ok();
    // Cancel keeps what was typed too (unreadable fields aside), with the same rule.
    void Cancel();

private:
    void Store(bool strict, bool* ok);

    bool m_contract;
    std::string m_x;
    std::string m_y;
    bool m_linked;
    bool m_lastEditedX = true;
};

// Move Object: where the selection is (absolute) or how far it goes (relative), whether a copy
// goes, and to which layer.
class CMoveObjectModel {
public:
    CMoveObjectModel(const LongPoint& origin, int targetLayer) : m_origin(origin), m_target(targetLayer) {}

    bool IsRelative() const { return m_relative; }
    void SetRelative(bool relative) { m_relative = relative; }
    // What the X and Y fields show: the origin, or 0, 0 for an offset.
    LongPoint GetShown() const { return m_relative ? LongPoint{0, 0} : m_origin; }
    const LongPoint& GetOrigin() const { return m_origin; }
    // The offset the typed values stand for.
    LongPoint ReadOffset(const LongPoint& typed) const;

    bool copy = false;
    int GetTargetLayer() const { return m_target; }
    void SetTargetLayer(int index) { m_target = index; }

    // Apply (or Apply Reverse): the selection moves at once, one undo step; the origin is
    // taken again. False when the view refused the move.
    bool Apply(CZandrelView& view, const LongPoint& typed, bool reverse);

    // The layer menu: visible layers by name; those of another scale than the active layer's
    // are greyed (enabled false). Command: 1103 + the layer's index.
    struct LayerItem {
        int command;
        std::string name;
        bool enabled;
    };
    static std::vector<LayerItem> LayerMenu(const CZandrelDoc& document);
    // The layer name is a button only when another visible layer shares the active scale.
    static bool CanChooseLayer(const CZandrelDoc& document);
    // The layer a move goes to when the dialog opens: the drawing's active layer (0 without a
    // drawing).
    static int ActiveLayerOf(const CZandrelDoc* document);
    // The name of the drawing's layer index; nothing without a drawing or for an index out of range.
    static std::optional<std::string> LayerName(const CZandrelDoc* document, int index);

private:
    LongPoint m_origin;
    int m_target;
    bool m_relative = false;
};

// The dialogs that serve the view's commands, installed by the dialog layer; a command whose
// dialog is missing is disabled.
struct RotateOptionsChoice {
    Fixed angle = 0;
    bool clockwise = false;
    int about = CRotateOptionsModel::kAboutCentre;
};
using RotateOptionsDialogRunner =
    std::function<std::optional<RotateOptionsChoice>(std::int32_t angleUnits, Fixed angle)>;
RotateOptionsDialogRunner& RotateOptionsDialog();
// True on OK; the factors are then in SharedContractExpandFactors.
using ContractExpandDialogRunner = std::function<bool(bool contract)>;
ContractExpandDialogRunner& ContractExpandDialog();
// Apply && Close: the offset, copy flag and layer of the last move, which the view makes.
struct MoveObjectChoice {
    LongPoint offset;
    bool copy = false;
    int layer = 0;
};
using MoveObjectDialogRunner =
    std::function<std::optional<MoveObjectChoice>(CZandrelView&, const LongPoint& origin)>;
MoveObjectDialogRunner& MoveObjectDialog();
