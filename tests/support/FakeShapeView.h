/*
 * Answers the shapes' view calls from members and keeps their requests for a test to read
 * afterwards. Panel texts gather until cleared, and invalidations gather for the life of the view.
 * The selection list instead follows the current state, shrinking on a deselect.
 */
#pragma once

// A stand-in for the drawing view in shape tests: a 1:1 mapper, a document, and a record of
// the panel texts, invalidations and selection changes the shapes ask for.

#include "geometry/Mapper.h"
#include "platform/drawing/DC.h"
#include "shapes/QuietShapeView.h"
#include "support/ScriptedTrackEvents.h"

#include <memory>
#include <vector>

namespace testsupport {

class CFakeShapeView : public CQuietShapeView {
public:
    struct PanelText {
        int field;
        int labelCode;
        Fixed value;
    };

    // The document is borrowed, so it must outlive its use here.
    explicit CFakeShapeView(CShapeDocument* document = nullptr) : document(document) {}

    CShapeDocument* GetShapeDocument() override { return document; }
    CMapper& GetMapper() override { return mapper; }
    std::unique_ptr<CDC> CreateClientDC() override
    {
        // Each call makes a separate DC, sized to match GetDrawingAreaSize.
        auto dc = std::make_unique<CDC>();
        dc->CreateImage(64, 64);
        return dc;
    }
    void SetHandleDrag(bool dragging) override { handleDrag = dragging; }
    void SetPanelFieldText(int field, int labelCode, Fixed value) override
    {
        // Appends, so setting one field twice leaves two entries, the newest last.
        panel.push_back({field, labelCode, value});
    }
    void ClearPanelFields() override { panel.clear(); }
    void InvalidateShape(CQVShape* shape, bool) override { invalidated.push_back(shape); }
    void SelectShape(CQVShape* shape, bool, bool) override { selected.push_back(shape); }
    // Removes every entry for the shape, so one deselect undoes two selects; an unselected shape
    // changes nothing.
    void DeselectShape(CQVShape* shape, bool) override { std::erase(selected, shape); }
    CLinkVertexList* GetActiveLinkList() override { return links; }
    void SetCursorLabel(int stringId) override { cursorLabel = stringId; }
    void GetDrawingAreaSize(SIZE* out) override { *out = {64, 64}; }
    CTrackEventSource& GetTrackEvents() override { return events; }

    CShapeDocument* document;
    CMapper mapper;
    CLinkVertexList* links = nullptr;
    CScriptedTrackEvents events; // empty: a drag ends at once
    bool handleDrag = false;
    // Holds just the latest label, unlike the lists below.
    int cursorLabel = 0;
    std::vector<PanelText> panel;
    std::vector<CQVShape*> invalidated;
    std::vector<CQVShape*> selected;
};

} // namespace testsupport
