#pragma once

// Save and Save As of a drawing (CZandrelDoc::DoSave): which writer a plain Save may use
// without asking, the name the Save As dialog starts with, and the writer of each file type
// of the dialog. The pieces the dialog itself needs are here too.

#include <string>
#include <vector>

class CZandrelDoc;

// The Save As file types, 1-based as the dialog numbers them.
enum class SaveAsType {
    Z55 = 1,
    QV70 = 2,
    QV60 = 3,
    Qvd = 4,
    Stationery = 5,
    Dxf = 6,
    Dwg = 7,
    Bmp = 8,
};
constexpr int kSaveAsTypeCount = 8;

// The extension of the type (".qv70"), or "" for an index outside 1 to 8.
std::string SaveAsTypeExtension(int filterIndex);

// The name the Save As dialog starts with, made from the drawing's title: a stationery title, or
// any title of a drawing that may not save by extension, loses its extension first; then the last
// extension becomes ".z55" ("plan.qv60" gives "plan.z55", stationery "plan.old.zst" "plan.z55").
std::string SaveAsInitialName(const std::string& title, bool savedAsStationery, bool saveByExtension);

// The name in the dialog's box after the type changed: its extension replaced by the type's
// ("plan.z55" with type 3 gives "plan.qv60"); a name without one gets it.
std::string NameForSaveAsType(const std::string& name, int filterIndex);

// What Save As writes for the name it was given and the type chosen in its list: a name that
// ends in the extension of a type the program writes takes that type, whatever the list shows
// ("dims10.dxf" with the list at type 1 writes DXF); any other name gets the listed type's
// extension added ("plan" or "plan.old" with type 1 give "plan.z55", "plan.old.z55").
struct SaveAsChoice {
    std::string path;
    int type = 0;
};
SaveAsChoice ChooseSaveAsType(const std::string& path, int filterIndex);

// The path a plain Save may write without asking: the drawing's own path when it names a file
// that exists and may be written; empty otherwise (Save As then asks).
std::string PathForDirectSave(const std::string& pathName);

// Before the drawings close together (Close All, the program's end): each changed one asks in
// turn; false as soon as one is kept open (the drawings asked before it stay saved).
bool SaveAllModified(const std::vector<CZandrelDoc*>& documents);
