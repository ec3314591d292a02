/*
 * Moves the application defaults and new-drawing flags between a settings store and the members
 * app and doc. Two tables pair each stored name with a pointer to the member that holds it, and
 * the read and write loops run over those tables. The application values are written together, the
 * document flags one at a time by name. AppRecord hands out one shared instance.
 */
#include "platform/settings/ApplicationRecord.h"

#include "platform/settings/SettingsStore.h"

#include <cstring>

// The array size is repeated in the header; a size above the number of entries would leave
// trailing ones with a null name that the loops still visit.
const NamedValue<ApplicationDefaults> CApplicationRecord::kApplicationValues[10] = {
    {"CrossCursor", &ApplicationDefaults::crossCursor},
    {"WindowAtStartUp", &ApplicationDefaults::windowAtStartUp},
    {"HideLineStyles", &ApplicationDefaults::hideLineStyles},
    {"ShowCursorPosition", &ApplicationDefaults::showCursorPosition},
    {"ToolDisplay", &ApplicationDefaults::toolDisplay},
    {"ToolSaveLocation", &ApplicationDefaults::toolSaveLocation},
    {"ZoomLineWeights", &ApplicationDefaults::zoomLineWeights},
    {"LinkedDimensions", &ApplicationDefaults::linkedDimensions},
    {"RemoveLinks", &ApplicationDefaults::removeLinks},
    {"ClickToStartPoly", &ApplicationDefaults::clickToStartPoly},
};

const NamedValue<DocumentDefaultFlags> CApplicationRecord::kDocumentFlags[14] = {
    {"DimEndMarks", &DocumentDefaultFlags::dimEndMarks},
    {"DimFormats", &DocumentDefaultFlags::dimFormats},
    {"DimStandards", &DocumentDefaultFlags::dimStandards},
    {"DrawAndPageSetup", &DocumentDefaultFlags::drawAndPageSetup},
    {"FieldNames", &DocumentDefaultFlags::fieldNames},
    {"FillPatternsColors", &DocumentDefaultFlags::fillPatternsColors},
    {"HideGridLines", &DocumentDefaultFlags::hideGridLines},
    {"HidePageBreaks", &DocumentDefaultFlags::hidePageBreaks},
    {"LineSettings", &DocumentDefaultFlags::lineSettings},
    {"OpenAtCenter", &DocumentDefaultFlags::openAtCenter},
    {"ScaleAndLayerSetup", &DocumentDefaultFlags::scaleAndLayerSetup},
    {"ShowRulers", &DocumentDefaultFlags::showRulers},
    {"SnapToObject", &DocumentDefaultFlags::snapToObject},
    {"TextSettings", &DocumentDefaultFlags::textSettings},
};

void CApplicationRecord::ReadApplicationDefaults(const CSettingsStore& store)
{
    // Fallbacks come from a fresh record, not from app, so reading again resets a value the store
    // lacks instead of keeping the running one.
    const ApplicationDefaults builtIn;
    for (const auto& value : kApplicationValues)
        app.*value.field = store.GetProfileInt(kApplicationSection, value.name, builtIn.*value.field);
}

void CApplicationRecord::WriteApplicationDefaults(CSettingsStore& store) const
{
    for (const auto& value : kApplicationValues)
        store.WriteProfileInt(kApplicationSection, value.name, app.*value.field);
}

void CApplicationRecord::ReadDocumentDefaultFlags(const CSettingsStore& store)
{
    // With SnapToObject missing from the store, for example, doc.snapToObject becomes 1.
    const DocumentDefaultFlags builtIn;
    for (const auto& flag : kDocumentFlags)
        doc.*flag.field = store.GetProfileInt(kDocumentSection, flag.name, builtIn.*flag.field);
}

void CApplicationRecord::WriteDocumentDefaultFlag(CSettingsStore& store, const char* name, int value)
{
    // The match is case-sensitive; a name outside the table changes no member but is still written
    // to the store below.
    for (const auto& flag : kDocumentFlags)
        if (std::strcmp(flag.name, name) == 0)
            doc.*flag.field = value;
    store.WriteProfileInt(kDocumentSection, name, value);
}

CApplicationRecord& AppRecord()
{
    static CApplicationRecord record;
    return record;
}
