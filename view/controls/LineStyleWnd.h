#pragma once

// The pen sample of the view's strip: a line drawn with the drawing's current pen across the
// window, unscaled by the zoom, with its width as a label. A click asks the parent for the pen
// picker (command 32999).

#include "shapes/attributes/ShapeAttributes.h"
#include "view/controls/SwatchWnd.h"

#include <string>

class CToolDocument;

class CLineStyleWnd : public CSwatchWnd {
public:
    static constexpr UINT kCommand = 32999;

    CLineStyleWnd(wxWindow* parent, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    void SetDocument(CToolDocument* document);
    CToolDocument* GetDocument() const { return m_document; }
    // Shows the pen when its kind or width differs from the pen shown; other changes wait.
    void SetPenModel(const PenModel& pen);
    const PenModel& GetPenModel() const { return m_pen; }
    int GetRepaintCount() const { return m_repaints; }

    // The label: " N" or " " before the width text ("H", ".5", ".75" or the points), " " after.
    static std::string PenLabel(const PenModel& pen);

protected:
    void OnDraw(CDC* dc) override;

private:
    CToolDocument* m_document = nullptr;
    PenModel m_pen;
    int m_repaints = 0;
};
