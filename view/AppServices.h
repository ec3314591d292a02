#pragma once

// What the drawing view asks of the application object: a few settings, the layer-button
// images and the Layers window. The application installs its own; until then the settings
// store answers with the application's defaults, the images are drawn here and there is no
// Layers window to refresh.

#include "document/ShapeListData.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <memory>

class CDC;
class CQVShape;

class CAppServices {
public:
    CAppServices();
    virtual ~CAppServices() = default;

    // Copy Attributes (and an Alt-click with Apply Attributes): keeps the shape's attributes for
    // Apply Attributes. A group gives only its object information and makes fill, pen and
    // parallel fill unavailable until a single shape is picked again, a shape without a fill
    // makes the fill unavailable; each part keeps whether the user chose to apply it.
    void CopyAttributes(CQVShape& shape);
    PickedAttributes& GetPickedAttributes() { return m_picked; }

    // New drawings open scrolled to their centre ("DocumentDefaults", "OpenAtCenter").
    virtual bool GetOpenAtCenter() = 0;
    // The view shows the cursor position in its status text ("ShowCursorPosition").
    virtual bool GetShowCursorPosition() = 0;
    virtual void SetShowCursorPosition(bool show) = 0;
    // The views draw a crosshair at the cursor ("CrossCursor").
    virtual bool GetCrossCursor() = 0;

    // One of the layer buttons' images 0 to 7 (pick layer, layer menu, next up, next down,
    // each normal then disabled), 13 pixels wide and 18 high; null when there is none.
    virtual CDC* GetLayerButtonImage(int index) = 0;

    // Refreshes the Layers window from the active drawing and redraws it at once, when that
    // window exists and is shown.
    virtual void RefreshLayersWindow() = 0;

    // The mirror tool's option, kept while the program runs: 0 mirrors the shapes, 1 mirrors
    // copies of them and leaves the shapes.
    int GetMirrorMode() const { return m_mirrorMode; }
    void SetMirrorMode(int mode) { m_mirrorMode = mode; }

private:
    PickedAttributes m_picked;
    int m_mirrorMode = 0;
};

// Settings from the settings store with the application's defaults, images drawn once, no
// Layers window.
class CDefaultAppServices : public CAppServices {
public:
    CDefaultAppServices();
    ~CDefaultAppServices() override;

    bool GetOpenAtCenter() override;
    bool GetShowCursorPosition() override;
    void SetShowCursorPosition(bool show) override;
    bool GetCrossCursor() override;
    CDC* GetLayerButtonImage(int index) override;
    void RefreshLayersWindow() override {}

private:
    std::unique_ptr<CDC> m_images[8];
};

// The application's services (not owned); null puts the default back.
CAppServices& AppServices();
void SetAppServices(CAppServices* services);
