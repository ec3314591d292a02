#pragma once

// The readers and writers of other programs' drawing files that live in higher layers (the
// sister product's 6.0 and 7.0 files, DXF and DWG). Each subsystem installs its entries at
// start; an entry that is not installed makes the call fail with CUnsupportedFileException,
// before anything of the document changes.

#include "platform/Exception.h"

#include <functional>
#include <optional>
#include <string>

class CZandrelDoc;

// A file of a kind this build cannot read or write; the message says which.
class CUnsupportedFileException : public CException {
public:
    explicit CUnsupportedFileException(std::string message) : CException(std::move(message)) {}
};

// The drawing units chosen for a DWG import: units per foot, or per metre.
struct DwgUnits {
    double unitsValue = 1.0;
    bool perMetre = false;
};

// The unit a DWG or DXF file's header names, as the units dialog proposes it.
struct DwgFileUnit {
    std::string name; // "millimetre"
    DwgUnits units;   // that unit's number per foot or per metre
};

struct CForeignFormats {
    // Reads the file into the drawing; flag is 0 from the open dispatch and the .qvd reader.
    using LoadFunction = std::function<bool(CZandrelDoc& doc, const std::string& path, int flag)>;
    using SaveFunction = std::function<bool(CZandrelDoc& doc, const std::string& path)>;
    // 1 success, 0 failure, -1 cancelled.
    using ImportDwgFunction =
        std::function<int(CZandrelDoc& doc, const std::string& path, double unitsValue, bool perMetre)>;
    // The modal units dialog of a DWG or DXF import, given the new drawing's units system, the
    // file's kind as the dialog names it ("DWG", "DXF") and the unit its header names, if any;
    // nothing when cancelled.
    using DwgUnitsDialog = std::function<std::optional<DwgUnits>(bool englishUnits, const std::string& fileKind,
                                                                 const std::optional<DwgFileUnit>& fileUnit)>;
    // The Document Scale & Units dialog for the new drawing of an import, which offers the
    // "Automatic" scale; false when cancelled.
    using ImportScaleDialog = std::function<bool(CZandrelDoc& doc)>;

    LoadFunction loadQV60;
    LoadFunction loadQV70;
    SaveFunction saveQV60;
    SaveFunction saveQV70;
    SaveFunction writeDXF;
    SaveFunction exportDWG;
    ImportDwgFunction importDWG;
    DwgUnitsDialog dwgUnitsDialog;
    // Optional: until it is installed the drawing keeps its new-drawing scale and units.
    ImportScaleDialog importScaleDialog;
};

// The entries of this process; all empty until their subsystems install them.
CForeignFormats& ForeignFormats();
