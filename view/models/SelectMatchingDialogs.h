#pragma once

// What the Select Special and Object Information dialogs show and give back, apart from their
// windows: the kind and sub-kind lists, which controls are enabled, what the pickers choose, the
// swatch pictures, and the criteria handed to the view. Every opening starts from the initial
// criteria; nothing is kept between uses.

#include "view/models/SelectMatchingCriteria.h"

#include "platform/WinTypes.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDC;
class CDrawDocument;
class wxWindow;

// The controls of the Select Special dialog.
namespace SelectMatchingControl {
constexpr int kKindList = 1101;
constexpr int kSubKindList = 1102;
constexpr int kPenOn = 182;
constexpr int kPenColor = 1103;
constexpr int kPenPattern = 1104;
constexpr int kPenColorSwatch = 1105;
constexpr int kPenPatternSwatch = 1106;
constexpr int kFillOn = 181;
constexpr int kFillColor = 1107;
constexpr int kFillPattern = 1108;
constexpr int kFillColorSwatch = 1109;
constexpr int kFillPatternSwatch = 1110;
constexpr int kWeightOn = 1111;
constexpr int kWeightSwatch = 1112;
constexpr int kDashOn = 1113;
constexpr int kDashSwatch = 1114;
constexpr int kObjectInfo = 191;
} // namespace SelectMatchingControl

// The first command ids of the pickers: a colour or pattern cell's id is the first id + 1 +
// its index (the "none" cell before them cannot be chosen), a dash row's the first id + row.
constexpr UINT kSelectMatchingColorBase = 47000;
constexpr UINT kSelectMatchingPatternBase = 42000;
constexpr UINT kSelectMatchingDashBase = 33000;
constexpr UINT kSelectMatchingWeightBase = 1; // cell i is base + i

class CSelectMatchingDlgModel {
public:
    // The pen width codes of the line-weight menu's cells, top to bottom: 0.24, 0.5 and 0.75
    // point, then whole points.
    static constexpr std::array<int, 11> kWeightCodes{129, 161, 193, 1, 2, 3, 5, 7, 9, 11, 13};

    CSelectMatchingDlgModel() = default;

    // "All", "Text", "General Shape", "Dimension" (UTF-8).
    static std::vector<std::string> KindTexts();

    // A choice in the kind list: "General Shape" and "Dimension" fill and show the sub-kind
    // list with its first row chosen; the others hide it.
    void ChooseKind(int kind);
    void ChooseSubKind(int row);
    bool IsSubKindShown() const { return !m_subKinds.empty(); }
    // The sub-kind list's rows (UTF-8); empty while hidden.
    const std::vector<std::string>& GetSubKindTexts() const { return m_subKinds; }

    // A tick of one of the four check boxes, or a choice of one of the four radio buttons.
    void Click(int controlId, bool checked);
    bool IsChecked(int controlId) const;
    // Whether a radio button or swatch takes clicks now.
    bool IsEnabled(int controlId) const;

    // The command id chosen in a swatch's picker. The "none" cell of the colours and
    // patterns chooses nothing; a line-weight cell chooses kWeightCodes[cell].
    void ChooseFromPicker(int swatchId, UINT commandId);
    // The command id of a swatch's picker cell that shows the current value (the one marked);
    // 0 when no cell shows it.
    UINT GetMarkedId(int swatchId) const;

    // The object-information criteria, as the Object Information dialog sets them.
    void SetObjectInfo(const std::array<bool, 5>& on, const std::array<std::string, 5>& text);

    const SelectMatchingCriteria& GetCriteria() const { return m_criteria; }

private:
    SelectMatchingCriteria m_criteria;
    std::vector<std::string> m_subKinds;
};

// Object Information: for each of the five fields a label (the drawing's field name and ":"),
// an on flag and the exact text looked for.
class CSelectObjectInfoDlgModel {
public:
    // `fieldNames` and `text` in the edition's code page.
    CSelectObjectInfoDlgModel(const std::array<std::string, 5>& fieldNames, const std::array<bool, 5>& on,
                              const std::array<std::string, 5>& text);

    // UTF-8.
    const std::string& GetLabel(int field) const { return m_labels[std::size_t(field)]; }
    const std::string& GetText(int field) const { return m_utf8[std::size_t(field)]; }
    bool IsOn(int field) const { return m_on[std::size_t(field)]; }

    void SetOn(int field, bool on) { m_on[std::size_t(field)] = on; }
    void SetText(int field, const std::string& utf8) { m_utf8[std::size_t(field)] = utf8; }

    const std::array<bool, 5>& GetFlags() const { return m_on; }
    // The texts in the edition's code page, for comparing with the shapes' fields.
    std::array<std::string, 5> GetTexts() const;

private:
    std::array<std::string, 5> m_labels;
    std::array<bool, 5> m_on{};
    std::array<std::string, 5> m_utf8;
};

// Paints a swatch of the dialog (a colour, a pattern of the drawing's fill list, a line
// weight or a dash style) showing the criteria's current value.
void PaintSelectMatchingSwatch(CDC& dc, int swatchId, const RECT& rect,
                               const SelectMatchingCriteria& criteria, CDrawDocument& document);

// The dialog that drawing windows ask with: installed at start-up by the dialog's layer. It
// shows the drawing's colours, fills and dash styles and its object-information field names.
// Answers the criteria chosen with "Select", nothing when cancelled.
using SelectMatchingDialogRunner = std::function<std::optional<SelectMatchingCriteria>(
    wxWindow*, CDrawDocument& document, const std::array<std::string, 5>& fieldNames)>;
SelectMatchingDialogRunner& SelectMatchingDialog();
