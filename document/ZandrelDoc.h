#pragma once

// The drawing document: everything one drawing consists of (layers with their shapes and
// vertex links, reports, saved views, fill palette, colours, dash styles, current attributes,
// dimension settings, units and scales, zoom, page and drawing size, view flags), the
// operations that change it, and its native archive. Every change marks the document
// modified and tells the observers (views) with an update hint. Headless: the questions it
// asks go through CDocUserInteraction.

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "dimensions/DimUnit.h"
#include "document/AngleSnap.h"
#include "document/DocObserver.h"
#include "document/DocUserInteraction.h"
#include "document/DrawingSize.h"
#include "document/Layer.h"
#include "document/PrinterSettings.h"
#include "document/QVReport.h"
#include "document/SavedView.h"
#include "document/ZoomState.h"
#include "geometry/DocZoom.h"
#include "geometry/Mapper.h"
#include "platform/GdiObject.h"
#include "shapes/ShapeAttributes.h"
#include "shapes/ShapeDocument.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CArchive;

// The fill palette and the version of the records being archived.
class CVersionDoc : public CObject, public CShapeDocument {
public:
    CVersionDoc();
    ~CVersionDoc() override;

    int GetDocVersion() const override { return m_version; }
    std::span<CPackedDIB> GetPatternSlots() override { return m_patterns; }
    int GetPatternCount() const override { return m_patternCount; }
    std::span<CGradientPack> GetGradientSlots() override { return m_gradients; }
    int GetGradientCount() const override { return m_gradientCount; }
    CPackedItemArray& GetFillList() override { return m_fillList; }
    std::span<std::int32_t> GetPatternHashes() override { return m_patternHashes; }
    void SetPatternCount(int count) override;
    void SetGradientCount(int count) override;

    // Recomputes the hash of pattern slot i from its bitmap.
    void UpdatePatternHash(int i);

    std::int32_t m_version = kCurrentVersion;
    std::vector<CPackedDIB> m_patterns;        // kPatternSlots
    std::vector<std::int32_t> m_patternHashes; // one per slot
    std::int32_t m_patternCount = 71;
    std::vector<CGradientPack> m_gradients; // kGradientSlots
    std::int32_t m_gradientCount = 8;
    CPackedItemArray m_fillList;
};

class CZandrelDoc : public CVersionDoc, public CDocZoomSource {
    ZANDREL_DYNCREATE(CZandrelDoc, CObject)

    CZandrelDoc();
    ~CZandrelDoc() override;
    CZandrelDoc(const CZandrelDoc&) = delete;
    CZandrelDoc& operator=(const CZandrelDoc&) = delete;

    // ---- framework ----
    // The native archive record, stored or loaded by the archive's direction. A failed load
    // raises the archive exception and leaves this document as it was.
    void Serialize(CArchive& ar) override;
    // Deletes the layers (shapes and links with them), saved views and reports, and the
    // colour palette; the active layer becomes -1.
    void DeleteContents();

    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    bool IsModified() const { return m_modified; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }
    const std::string& GetPathName() const { return m_pathName; }

    void AddObserver(CDocObserver* observer);
    void RemoveObserver(CDocObserver* observer);
    void UpdateAllViews(CDocObserver* sender, int hint, const DocHintPayload& payload = {});

    // Who answers the document's questions: this document's answerer when set, else the
    // application's.
    void SetUserInteraction(CDocUserInteraction* interaction) { m_interaction = interaction; }
    CDocUserInteraction& UserInteraction() const;

    // ---- interfaces of the drawing code ----
    const CPalette* GetColorPalette() const override;
    const BYTE* GetDashTable() const override { return m_dashStyles.data(); }
    bool GetHideFills() const override { return m_hideFills; }
    DocZoom GetDocZoom() const override { return m_zoom.GetDocZoom(m_showRulers); }
    bool IsEnglishUnits() const override { return m_englishUnits; }
    std::int32_t GetResolutionCode() const override { return m_resolutionCode; }

    // ---- layers ----
    int GetLayerCount() const { return int(m_layers.size()); }
    // The layer at i; raises the invalid-argument exception for an index out of range.
    CLayer& GetLayer(int i) const;
    CLayer* GetActiveLayer() const;
    int GetActiveLayerIndex() const { return m_activeLayer; }
    int FindLayer(const CLayer* layer) const;
    // The layer holding the shape at its top level, or -1.
    int FindShapeLayer(const CQVShape* shape) const;

    bool SetActiveLayer(int i);
    void ActivateNextLayer();
    void ActivatePreviousLayer();
    int GetFirstVisibleLayer() const;
    int GetLastVisibleLayer() const;
    int CountVisibleLayers() const;
    // A new top layer that becomes active; with a taken name the user is asked for another
    // (none when they cancel). Without a name the first free "Layer-%d".
    CLayer* AddLayer(const std::string* name = nullptr);
    // A new layer inserted by name order, the active index unchanged (importers).
    CLayer* AddLayerSorted(const std::string& name);
    void DeleteLayer(int i);
    bool IsLayerNameUnique(const std::string& name) const;
    // Appends a layer made elsewhere (readers of other formats); it does not become active.
    CLayer& AppendLayer(std::unique_ptr<CLayer> layer);

    // ---- reports ----
    // A new report with its default rows, appended; with a taken name the user is asked for
    // another (none when they cancel). Without a name the first free "Untitled Report-%d".
    CQVReport* AddReport(const std::string* name = nullptr);
    // Hint 21, then the report leaves the list; the caller deletes it.
    std::unique_ptr<CQVReport> DeleteReport(int i);
    bool IsReportNameUnique(const std::string& name) const;
    CQVReport* FindReport(std::int32_t id) const;

    // ---- layer order ----
    void MergeLayers(int count, const int* indexes);
    void MoveLayers(std::vector<int>& indexes, int destination);
    void MoveLayer(int from, int to);
    void NotifyLayersChanged();
    void OffsetAllShapes(const LongPoint& offset);

    // ---- shapes of the active layer ----
    // Front of the active layer, or in replaced's place (replaced is deleted); hint 7.
    void AddShape(CQVShape* shape, CQVShape* replaced) override;
    void AddShapes(const CQVShapeArray& list, CQVShape* replaced = nullptr);
    // Takes the shape and its links out of the active layer and deletes it (when it is there).
    void DeleteShape(CQVShape* shape) override;
    int CountActiveLayerShapes(bool deep) const;
    void GetExtents(LongRect& out, bool withoutPen) const;

    // ---- other services ----
    // "title - layer - scale" for a drawing frame; empty without an active layer.
    std::string GetFrameTitle() const;
    void AttachFillBitmap(int index, CBitmap& bitmap, int opacity) override;
    // The scale of index in the table of the units in use; -1 the custom scale. An index
    // outside the table gives 1 : 1.
    ScaleRatio GetScale(int index) const;
    ScaleRatio GetActiveLayerScale() const override;
    const TextParams& GetCurrentTextParams() const override { return m_textParams; }
    std::string FormatArea(double area) const override { return m_dimUnit.FormatArea(area); }
    // The point fits the drawing limit of 4095 points when the drawing grows to hold it.
    bool FitsDrawingLimit(const LongPoint& point) const;
    // The largest zoom shift the drawing width allows; a zoom above it comes down (hint 2).
    void UpdateMaxZoom();

    // ---- fields ----
    // Units and scales
    std::int32_t m_unitsCode = 0x4404;
    bool m_hideMetricUnits = false;
    std::int32_t m_places = 0;
    std::int32_t m_anglePlaces = 0;
    CDimUnit m_dimUnit;
    bool m_englishUnits = true;
    std::int32_t m_resolutionCode = 72;
    std::int32_t m_defaultScaleIndex = 0;
    ScaleRatio m_customScale{1, 1};
    CAngleSnap m_angleSnap;

    // View state shared by every view
    bool m_snapToObject = false;
    bool m_hidePageBreaks = false;
    bool m_hideGridLines = false;
    bool m_showRulers = false;
    bool m_standardRulers = false;
    bool m_hideText = false;
    bool m_hideFills = false;
    LongPoint m_origin{0, 0};
    CZoomState m_zoom; // zoom, previous zoom and scroll position, maximum shift

    // Page, drawing size and printing
    // Page size, pages across and down, print order, last page first, registration marks,
    // page size from printer.
    CDrawingSize m_size;
    CPrinterSettings m_printerSettings;

    // Layers
    std::vector<std::unique_ptr<CLayer>> m_layers; // 0 is the bottom layer
    std::int32_t m_activeLayer = -1;
    bool m_activeLayerWasHidden = false;
    std::vector<std::unique_ptr<CQVReport>> m_reports;
    std::vector<std::unique_ptr<CSavedView>> m_savedViews;

    // Attributes for new shapes and palettes
    PenModel m_pen;
    FillModel m_fill;
    ParallelAttr m_parallel{kAttrColor};
    TextParams m_textParams;
    DimStandard m_dimStandard;
    std::array<DimFormat, 3> m_dimFormats; // linear, radial, angular
    std::array<BYTE, 2> m_dimEndMarks{0, 0};
    std::array<std::string, 5> m_fieldNames;
    CPalette m_palette;
    std::array<BYTE, 256> m_dashStyles{};

    // Slide show and saving
    std::int32_t m_slideSeconds = 0;
    bool m_slideMasterLayer = false;
    bool m_saveByExtension = false;
    bool m_savedAsStationery = false;

private:
    // Hides the active layer again when it is shown only because it is active.
    void RehideActiveLayer();
    // Shows the active layer when it is hidden, remembering that it was.
    void ShowActiveLayer();
    std::unique_ptr<CLayer> NewLayer(const std::string& name) const;
    void StoreRecord(CArchive& ar);
    // Reads the record into this freshly made document.
    void LoadRecord(CArchive& ar, const CPackedItemArray& fillListKinds);
    // Puts the values read into a file right after a load: indexes, terms, sizes and zooms
    // that the rest of the program relies on.
    void ValidateLoaded();
    // Takes the record's fields of a loaded document; the fill list and the slots' addresses
    // stay this document's.
    void TakeRecordFrom(CZandrelDoc& other, bool withGradients);

    std::string m_title;
    std::string m_pathName;
    bool m_modified = false;
    std::vector<CDocObserver*> m_observers;
    CDocUserInteraction* m_interaction = nullptr;
};
