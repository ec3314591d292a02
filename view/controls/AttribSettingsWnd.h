#pragma once

// An attribute chooser of the ribbon's Properties page: a picture with the selection's fill or
// pen swatch laid into it, or the selection's opacity as a percentage. The view's update
// handlers feed it at idle time; a click sends its command (a picker, or the opacity bar).

#include "platform/drawing/GdiObject.h"
#include "platform/wx/SurfaceWindow.h"
#include "view/controls/AttribSettingsDisplay.h"
#include "view/controls/AttribSettingsState.h"

class CAttribSettingsWnd : public CSurfaceWindow, public CAttribSettingsDisplay {
public:
    // The pictures are control bitmaps (plain, base, two masks); background 0 is the button
    // face; mode 0 swatch, 1 opacity. The window takes its size from the plain picture.
    CAttribSettingsWnd(wxWindow* parent, UINT command, UINT plainId, UINT baseId, UINT firstMaskId,
                       UINT secondMaskId, COLORREF background, int mode);

    // --- CAttribSettingsDisplay ---
    void SetSwatch(int style, std::unique_ptr<CDib> swatch) override;
    RECT GetSwatchRect() const override;
    void FixSwatchRect() override;
    bool SetOpacity(int opacity) override;

    // Shows the swatch unmasked inside the rectangle of the picture.
    void SetRectangleDisplay(const RECT& rect);
    const CAttribSettingsState& GetState() const { return m_state; }
    // The opacity chooser's percentage text.
    const std::string& GetText() const { return m_state.GetText(); }
    // The composed picture, as painted.
    ChooserImage ComposePicture() const;

protected:
    void OnDraw(CDC* dc) override;

private:
    RECT ClientRect() const;

    CAttribSettingsState m_state;
    ChooserImage m_plain, m_base, m_firstMask, m_secondMask;
};
