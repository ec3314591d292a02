#pragma once

// The fill swatch of the view's strip: the current fill of the drawing (none, a palette colour,
// a pattern or a gradient). A click asks the parent for the fill picker (command 32998).

#include "shapes/attributes/ShapeAttributes.h"
#include "view/controls/SwatchWnd.h"

class CToolDocument;

class CFillWnd : public CSwatchWnd {
public:
    static constexpr UINT kCommand = 32998;

    CFillWnd(wxWindow* parent, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Binds to a drawing (null: none) and shows its current fill.
    void SetDocument(CToolDocument* document);
    CToolDocument* GetDocument() const { return m_document; }
    void SetFill(const FillModel& fill);
    const FillModel& GetFill() const { return m_fill; }

protected:
    void OnDraw(CDC* dc) override;

private:
    CToolDocument* m_document = nullptr;
    FillModel m_fill;
};
