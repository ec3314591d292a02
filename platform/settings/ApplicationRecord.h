#pragma once

// The application's defaults as the running program holds them: ten start-up and display
// values ("ApplicationDefaults") and fourteen new-drawing flags ("DocumentDefaults"). They are
// read from the settings store once at start; code below the application (pen widths, dash
// display, the readers, the views) asks this record, never the store, so a menu toggle changes
// only the running values until the Application Defaults dialog is confirmed.

class CSettingsStore;

struct ApplicationDefaults {
    int crossCursor = 1;
    int windowAtStartUp = 0; // 0 a new drawing, 1 the Open dialog, 2 nothing
    int hideLineStyles = 0;
    int showCursorPosition = 0;
    int toolDisplay = 0;
    int toolSaveLocation = 0;
    int zoomLineWeights = 0;
    int linkedDimensions = 1;
    int removeLinks = 0;
    int clickToStartPoly = 0;

    bool operator==(const ApplicationDefaults&) const = default;
};

struct DocumentDefaultFlags {
    int dimEndMarks = 0;
    int dimFormats = 0;
    int dimStandards = 0;
    int drawAndPageSetup = 0;
    int fieldNames = 0;
    int fillPatternsColors = 0;
    int hideGridLines = 0;
    int hidePageBreaks = 0;
    int lineSettings = 0;
    int openAtCenter = 0;
    int scaleAndLayerSetup = 0;
    int showRulers = 1;
    int snapToObject = 1;
    int textSettings = 0;

    bool operator==(const DocumentDefaultFlags&) const = default;
};

// One entry of a table of named integer values, in the order they are read and written.
template <class Record>
struct NamedValue {
    const char* name;
    int Record::*field;
};

class CApplicationRecord {
public:
    static constexpr const char* kApplicationSection = "ApplicationDefaults";
    static constexpr const char* kDocumentSection = "DocumentDefaults";

    // The ten values; a missing value keeps its built-in default.
    void ReadApplicationDefaults(const CSettingsStore& store);
    void WriteApplicationDefaults(CSettingsStore& store) const;
    // The fourteen flags.
    void ReadDocumentDefaultFlags(const CSettingsStore& store);
    // Writes one flag and keeps it here too.
    void WriteDocumentDefaultFlag(CSettingsStore& store, const char* name, int value);

    // The tables, in the store's order.
    static const NamedValue<ApplicationDefaults> kApplicationValues[10];
    static const NamedValue<DocumentDefaultFlags> kDocumentFlags[14];

    ApplicationDefaults app;
    DocumentDefaultFlags doc;
};

// The record of this process: built-in defaults until the application reads its settings.
CApplicationRecord& AppRecord();
