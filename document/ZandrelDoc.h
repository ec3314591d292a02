#pragma once

// The drawing document: everything one drawing consists of (layers with their shapes and
// vertex links, reports, saved views, fill palette, colours, dash styles, current attributes,
// dimension settings, units and scales, zoom, page and drawing size, view flags), the
// operations that change it, and its native archive. Every change marks the document
// modified and tells the observers (views) with an update hint. Headless: the questions it
// asks go through CDocUserInteraction.

#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "dimensions/units/DimUnit.h"
#include "dimensions/units/ScaleUnitsSettings.h"
#include "document/AngleSnap.h"
#include "document/DocFirstView.h"
#include "document/DocObserver.h"
#include "document/DocUserInteraction.h"
#include "document/DrawingSize.h"
#include "document/FilletChamferSettings.h"
#include "document/Layer.h"
#include "document/PrinterSettings.h"
#include "document/QVReport.h"
#include "document/SavedView.h"
#include "document/ScaleTable.h"
#include "document/ToolDocument.h"
#include "document/VersionDoc.h"
#include "document/ZoomState.h"
#include "geometry/DocZoom.h"
#include "geometry/Mapper.h"
#include "platform/drawing/GdiObject.h"
#include "platform/files/FileStamp.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "shapes/ShapeDocument.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CArchive;
class CChangedShapes;
class CFile;

class CZandrelDoc : public CVersionDoc, public CToolDocument {
    ZANDREL_DYNCREATE(CZandrelDoc, CObject)

    CZandrelDoc();
    ~CZandrelDoc() override;
    CZandrelDoc(const CZandrelDoc&) = delete;
    CZandrelDoc& operator=(const CZandrelDoc&) = delete;

    // ---- framework ----
    // The native archive record, stored or loaded by the archive's direction. A failed load
    // raises the archive exception and leaves this document as it was.
    void Serialize(CArchive& ar) override;
    // The two halves of a load, for a caller that reads more of the archive before the
    // drawing is replaced: ReadIncoming reads the record into a document of its own (this
    // one untouched; a damaged archive raises its exception), TakeIncoming makes it this
    // document's drawing.
    std::unique_ptr<CZandrelDoc> ReadIncoming(CArchive& ar);
    void TakeIncoming(CZandrelDoc& incoming);
    // Deletes the layers (shapes and links with them), saved views and reports, and the
    // colour palette; the active layer becomes -1.
    void DeleteContents();

    // Reads a drawing archive (stationery or a version-4 drawing) from a file. File and
    // archive errors raise their exceptions; the document is then unchanged.
    void LoadNativeFile(const std::string& path);
    // Opens a drawing of the archive format (stationery, .zdw) into this new drawing: the
    // new-drawing values first, then the archive; with the application default "RemoveLinks"
    // every vertex link goes. False when the resource check refused the drawing; file and
    // archive errors raise their exceptions.
    bool OnOpenDocument(const std::string& path);
    // Writes the archive (stationery) beside the file first and puts it in the file's place only
    // when the whole write succeeded, so a failure leaves the previous file as it was.
    void StoreNativeFile(const std::string& path);
    // WriteFileReplacing for the Save As formats: a failure is reported (61696 when the file
    // cannot be created, else 61698, with what went wrong) and answers false.
    bool WriteFileReported(const std::string& path, const std::function<void(CFile&)>& write);

    // The program's own big-endian drawing file (.z55). Saving does not change the document;
    // a failure is reported (61696 when the file cannot be created, else 61698) and answers
    // false, the previous file intact. Loading answers false, the document unchanged, when
    // the file cannot be opened or is not a whole .z55 file; damage found inside records or
    // resources afterwards raises the archive exception (the caller opens into a fresh
    // document).
    bool SaveZ55(const std::string& path);
    bool LoadZ55(const std::string& path);

    // The older big-endian drawing file shared with the sister product (.qvd, version 6).
    // Saving does not change the document (a custom scale is written at the nearest table
    // scale not above it, from a converted copy); a failure is reported as SaveZ55 does and
    // answers false, the previous file intact. Loading hands files of the sister product's
    // 6.0 and 7.0 formats to their readers (CUnsupportedFileException while none is
    // installed) and other container versions to LoadZ55; it answers false, the document
    // unchanged, when the file is not a whole drawing file, and raises the archive exception
    // for damage found inside records or resources (the caller opens into a fresh document).
    bool SaveQvd(const std::string& path);
    bool LoadQvd(const std::string& path);
    // What a .qvd file cannot hold of this drawing, so that Save As can warn before writing.
    struct QvdLosses {
        bool opacity = false;   // a pen or fill that is not opaque
        bool gradients = false; // a gradient fill, written as a plain colour
        bool patterns = false;  // a pattern past the 71 the format numbers, written as a colour
        bool Any() const { return opacity || gradients || patterns; }
    };
    QvdLosses GetQvdLosses() const;
    // Imports a drawing of the older sister product (.kfx) into this new drawing: false when
    // the file is not one (or its page size is 0), the document then as it was; damage found
    // inside raises the archive exception.
    bool LoadKfx(const std::string& path);
    // The sister product's 6.0 and 7.0 files, through the installed readers
    // (document/ForeignFormats.h); CUnsupportedFileException while none is installed.
    bool LoadQV60(const std::string& path, int flag);
    bool LoadQV70(const std::string& path, int flag);
    // Saves the drawing as a 6.0 (7.0) file of the sister product (formats/qv60/QV60Writer.cpp).
    // The document does not change; a failure is reported as SaveZ55 does and answers false,
    // the previous file intact. utf8Path: the library store's paths (all paths are UTF-8 here).
    bool SaveQV60(const std::string& path, bool utf8Path = false);
    bool SaveQV70(const std::string& path, bool utf8Path = false);

    // The drawing as ASCII DXF (exchange/DxfWriter.cpp), an export: the document does not
    // change. Written beside the file and put in its place only when whole; a failure is
    // reported as WriteFileReported does and answers false, the previous file intact.
    bool WriteDXF(const std::string& path);
    // The same onto an open file; a failure raises the file's exception.
    void WriteDXF(CFile& file);
    // Imports the model space of a DXF drawing into this new drawing (exchange/OpenDWGio.cpp),
    // dwgUnits of the file making a foot, or a metre: 1 done, 0 failed (the user was told why
    // unless the file gave nothing), -1 cancelled by the user or because the drawing does not
    // fit at the chosen scale (then told so).
    int ImportDWG(const std::string& path, double dwgUnits, bool perMetre);

    // Save (path: the drawing's own file) or Save As (empty path) by file type, through the
    // user interaction's Save As dialog; true when the drawing was written. A failed write
    // keeps the previous file (document/SaveDispatch.cpp).
    bool DoSave(const std::string& path);
    // File Save: a direct save when the drawing's file exists and may be written, else Save As.
    bool OnFileSave();
    // File Save As.
    bool OnFileSaveAs() { return DoSave({}); }
    // Writes the drawing as stationery (the native archive) with its palette colours and
    // patterns stored in the shapes, from a copy: the drawing itself does not change. A failure
    // is reported and answers false, the previous file intact.
    bool SaveStationery(const std::string& path);
    // Before the drawing closes: a changed drawing asks whether to save it (61699). True when
    // it may close: saved, its changes declined, or nothing changed; false when the user
    // cancelled or the save did not happen (the drawing then stays open).
    bool SaveModified();

    // The document's path and, from its file name, its title; with addToRecent the path
    // goes to the recent-file list through the application's hook. The file as it is now is
    // the one the drawing read or wrote (see ChangedOnDisk).
    void SetPathName(const std::string& path, bool addToRecent = true);
    // Whether the drawing's file is another than the one it last read or wrote (replaced or
    // changed since by another window or program): a plain Save asks before it replaces it.
    bool ChangedOnDisk() const;
    // Where documents report the paths they take (the application's recent-file list); an
    // empty hook reports nowhere.
    static void SetRecentFileHook(std::function<void(const std::string&)> hook);

    void SetModifiedFlag(bool modified = true) override
    {
        m_modified = modified;
        ++m_changeCount;
    }
    bool IsModified() const { return m_modified; }
    // Grows with every change the drawing reports (a modified mark set or cleared, a change
    // hint sent to the views), so a window can tell cheaply that nothing changed since it looked.
    std::uint64_t GetChangeCount() const { return m_changeCount; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }
    const std::string& GetPathName() const { return m_pathName; }

    void AddObserver(CDocObserver* observer);
    void RemoveObserver(CDocObserver* observer);
    void UpdateAllViews(CDocObserver* sender, int hint, const DocHintPayload& payload = {});
    // The active layer's shape index follows the change hints (see CLayer::NoteShapeChanged).
    void NoteHintForShapeIndex(int hint, const DocHintPayload& payload);

    // Who answers the document's questions: this document's answerer when set, else the
    // application's.
    void SetUserInteraction(CDocUserInteraction* interaction) { m_interaction = interaction; }
    CDocUserInteraction& UserInteraction() const override;

    // The first view of the drawing, or none (not owned; the view removes itself).
    void SetFirstView(CDocFirstView* view) { m_firstView = view; }
    CDocFirstView* GetFirstView() const { return m_firstView; }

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
    CLayer* GetActiveLayer() const override;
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
    void AddShapes(const CQVShapeArray& list, CQVShape* replaced = nullptr) override;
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
    const CDimUnit& GetDimUnit() const override { return m_dimUnit; }
    std::int16_t GetDimUnitSystem() const override { return m_englishUnits ? 0 : 1; }
    const PenModel& GetCurrentPen() const override { return m_pen; }
    const FillModel& GetCurrentFill() const override { return m_fill; }
    const ParallelAttr& GetCurrentParallel() const override { return m_parallel; }
    const DimStandard& GetDimStandard() const override { return m_dimStandard; }
    // The format of kind 0 linear, 1 radial, 2 angular; raises the invalid-argument exception
    // for another kind.
    const DimFormat& GetDimFormat(int kind) const override;
    const std::array<BYTE, 2>& GetDimEndMarks() const override { return m_dimEndMarks; }
    bool GetHideText() const override { return m_hideText; }
    bool GetShowRulers() const override { return m_showRulers; }
    const CZoomState& GetZoomState() const override { return m_zoom; }
    LongPoint GetOrigin() const override { return m_origin; }
    void SetOrigin(const LongPoint& origin) override { m_origin = origin; }
    // The point fits the drawing limit of 4095 points when the drawing grows to hold it.
    bool FitsDrawingLimit(const LongPoint& point) const;
    // The largest zoom shift the drawing width allows; a zoom above it comes down (hint 2).
    void UpdateMaxZoom();

    // ---- new drawings and saved defaults ----
    // Fills a new drawing from the saved document defaults or the built-in values (Alt held:
    // built-in values only). False when the application's resource check fails.
    bool OnNewDocument();

    // One callback per group of saved defaults, storing or reading by the archive's
    // direction; reading answers whether the group was taken.
    bool SerializeDimEndMarks(CArchive& ar);
    bool SerializeDimFormats(CArchive& ar);
    bool SerializeDimStandards(CArchive& ar);
    bool SerializeDrawAndPageSetup(CArchive& ar);
    bool SerializeFieldNames(CArchive& ar);
    bool SerializeFillPatternsColors(CArchive& ar);
    bool SerializeLineSettings(CArchive& ar);
    bool SerializeScaleAndLayerSetup(CArchive& ar);
    bool SerializeTextSettings(CArchive& ar);

    using DefaultsCallback = bool (CZandrelDoc::*)(CArchive&);
    // Reads the group's binary value "<group>Data" of the section "DocumentDefaults" through
    // the callback; false when there is no such value or the group was not taken.
    bool LoadDocumentDefaults(const char* group, DefaultsCallback callback);
    // Stores every group whose flag is set.
    void StoreDocumentDefaults();

    // ---- units, scales and snap grids ----
    ScaleRatio GetTableScale(bool english, int index) const
    {
        return CScaleTable::GetTableScale(english, index);
    }
    // The first index of the current table whose ratio is not above first : second, or -1.
    int FindScaleIndex(const ScaleRatio& scale) const
    {
        return CScaleTable::FindScaleIndex(m_englishUnits, scale);
    }
    int FindCustomScaleIndex() const { return FindScaleIndex(m_customScale); }
    // The default scale (and the active layer's) that shows a drawing of that size in points
    // within 4095 points, as large as possible.
    void SetDefaultScaleForSize(std::int32_t size);
    double GetUnitsPerInch() const { return CScaleTable::GetUnitsPerInch(m_unitsCode); }
    double GetResolutionRatio(std::int32_t newCode) const
    {
        return CScaleTable::GetResolutionRatio(newCode, m_resolutionCode);
    }
    // Applies units, angle display, places and the default scale, rescaling the layers that
    // follow the default scale or change resolution. False when a layer could not be rescaled
    // (message 1035) or has no equivalent scale in the new units (the failure message).
    bool SetScaleAndUnits(const ScaleUnitsSettings& settings);
    // The units, angle display, places and default scale the drawing has, as SetScaleAndUnits
    // takes them; no standard (the defaults of the units) and no custom scale.
    ScaleUnitsSettings GetScaleUnitsSettings() const;
    // The snap-grid choices of the active layer's scale; false when its scale has none.
    bool GetSnapGridNames(std::vector<std::string>& names) const;
    // The step of a choice (1-based) in document units; 0/1 for none.
    void GetSnapGridStep(std::int32_t choice, std::int64_t& num, std::int64_t& den) const override;

    // ---- angle snap ----
    void GetAngleSnapNames(std::vector<std::string>& names) const;
    std::int32_t GetAngleUnits() const override { return m_angleSnap.GetAngleDisplay(); }
    void ConstrainToAngleSnap(LongPoint& end, const LongPoint& start, bool toggle) const override
    {
        m_angleSnap.Constrain(end, start, toggle);
    }

    // ---- drawing size and zoom ----
    // Grows the drawing to hold every shape (never shrinks); without apply only answers
    // whether it holds them. Hint 4 when it grew.
    bool GrowDrawingSizeToShapes(bool apply);
    // The same for shapes of these extents only.
    bool GrowDrawingSizeToExtents(const LongRect& extents, bool apply);
    // Whether the drawing holds, without growing, every shape the operation changed or added.
    bool HoldsChangedShapes(const CChangedShapes& changes);
    void GrowDrawingSizeToRect(const LongRect& rect);
    SIZE GetPrintablePageSize() { return m_printerSettings.GetPrintablePageSize(); }
    // Empties the saved views and marks the drawing modified.
    void DeleteSavedViews();
    SIZE GetZoomedDrawingSize() const { return m_size.GetZoomedDrawingSize(GetDocZoom()); }
    SIZE GetZoomedPageSize() const { return m_size.GetZoomedPageSize(GetDocZoom()); }
    double GetFitScale(SIZE size) const;
    // Changes the zoom within its limits; hint 2 when it changed.
    void ZoomBy(double multiplier, std::int32_t steps, std::int32_t scrollX, std::int32_t scrollY);
    std::int32_t FixedToZoomedPixels(Fixed v) const { return ::FixedToZoomedPixels(GetDocZoom(), v); }
    POINT DocPointToPixels(const LongPoint& p) const { return ::DocPointToPixels(GetDocZoom(), p); }
    RECT DocRectToPixels(const LongRect& r) const { return ::DocRectToPixels(GetDocZoom(), r); }
    LongPoint PixelPointToDoc(POINT p) const { return ::PixelPointToDoc(GetDocZoom(), p); }
    LongRect PixelRectToDoc(const RECT& r) const { return ::PixelRectToDoc(GetDocZoom(), r); }
    Fixed PixelsToFixed(std::int32_t n) const { return ::PixelsToFixed(GetDocZoom(), n); }
    Fixed ZoomFixed(Fixed v) const { return ::ZoomFixed(GetDocZoom(), v); }
    Fixed UnzoomFixed(Fixed v) const { return ::UnzoomFixed(GetDocZoom(), v); }
    std::int32_t ScaleByZoom(std::int32_t n) const { return ::ScaleByZoom(GetDocZoom(), n); }
    double ZoomValue(float x) const { return ::ZoomValue(GetDocZoom(), x); }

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
    // Set for every drawing; cleared for the window-less documents of library items, which
    // take no print ticket, no printer page size and no view hints from the files they read.
    bool m_usesPrinter = true;

    // Layers
    std::vector<std::unique_ptr<CLayer>> m_layers; // 0 is the bottom layer
    std::int32_t m_activeLayer = -1;
    bool m_activeLayerWasHidden = false;
    std::vector<std::unique_ptr<CQVReport>> m_reports;
    std::vector<std::unique_ptr<CSavedView>> m_savedViews;
    // Shapes, handles and the text editor are painted only while set: an import clears it while
    // it fills the drawing.
    bool m_shapesReady = true;

    // Attributes for new shapes and palettes
    PenModel m_pen;
    FillModel m_fill;
    ParallelAttr m_parallel{kAttrColor};
    TextParams m_textParams;
    DimStandard m_dimStandard;
    std::array<DimFormat, 3> m_dimFormats; // linear, radial, angular
    std::array<BYTE, 2> m_dimEndMarks{0, 0};
    FilletChamferSettings m_filletChamfer;
    std::array<std::string, 5> m_fieldNames;
    CPalette m_palette;
    std::array<BYTE, 256> m_dashStyles{};

    // Slide show and saving
    std::int32_t m_slideSeconds = 0;
    bool m_slideMasterLayer = false;
    bool m_saveByExtension = false;
    // The drawing's file as it last read or wrote it (none: no file yet).
    std::optional<FileStamp> m_diskStamp;
    bool m_savedAsStationery = false;

private:
    void BuildBuiltInFills();
    void BuildBuiltInPalette();
    void SetBuiltInDashStyles();
    void SetBuiltInFieldNames();
    void MakeDefaultLayerAndUnits();

    // Hides the active layer again when it is shown only because it is active.
    void RehideActiveLayer();
    // Shows the active layer when it is hidden, remembering that it was.
    void ShowActiveLayer();
    std::unique_ptr<CLayer> NewLayer(const std::string& name) const;
    // The sections of the DXF file, in this order. layerNames are the layers' names as the
    // file holds them, by layer index.
    void WriteDXFHeader(CFile& file, const std::vector<std::string>& layerNames, const LongRect& extents) const;
    void WriteDXFTables(CFile& file, const std::vector<std::string>& layerNames) const;
    void WriteDXFLineTypes(CFile& file) const;
    void WriteDXFLayers(CFile& file, const std::vector<std::string>& layerNames) const;
    void WriteDXFBlocks(CFile& file) const;
    void WriteDXFEntities(CFile& file, const std::vector<std::string>& layerNames, const LongRect& extents) const;
    void StoreRecord(CArchive& ar);
    // Reads the record into this freshly made document.
    void LoadRecord(CArchive& ar, const CPackedItemArray& fillListKinds);
    // The settings behind the fill list, when the record has them.
    void LoadSettingsTrailer(CArchive& ar);
    // The settings a file keeps behind the record's fill list (which undo steps leave alone).
    void TakeSettingsBesideRecord(const CZandrelDoc& other);
    // Puts the values read into a file right after a load: indexes, terms, sizes and zooms
    // that the rest of the program relies on.
    void ValidateLoaded();
    // Takes the record's fields of a loaded document; the slots' addresses stay this
    // document's, and so does the fill list unless the record carried one.
    void TakeRecordFrom(CZandrelDoc& other, bool withGradients);

    std::string m_title;
    std::string m_pathName;
    bool m_modified = false;
    std::uint64_t m_changeCount = 0;
    std::vector<CDocObserver*> m_observers;
    CDocUserInteraction* m_interaction = nullptr;
    CDocFirstView* m_firstView = nullptr;
    // Set by a load whose record ended with the fill list (files written before it was stored
    // there, and the sister product's, keep the fill list the new drawing built).
    bool m_fillListInRecord = false;
    // Set by a load whose record carried the settings behind the fill list.
    bool m_settingsInRecord = false;
    // Set by a load whose settings behind the fill list were damaged (they were left as a new
    // drawing has them).
    bool m_settingsDamaged = false;
};
