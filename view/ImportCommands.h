#pragma once

// Pictures and layers brought into a drawing, and the drawing leaving as a picture: files
// dropped on a view, Import Image, Load Layer and Export File. The logic is headless; the
// file dialogs and the layer chooser come from the installed CImportDialogs, and until the
// application installs them those commands are disabled.

#include "platform/WinTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CZandrelDoc;
class CZandrelView;

// The desktop's side of the commands: the file dialogs (paths in UTF-8) and the layer chooser.
class CImportDialogs {
public:
    virtual ~CImportDialogs() = default;
    // The user's pictures folder, where the dialogs open the first time; empty when none.
    virtual std::string PicturesFolder() = 0;
    // Import Image's Open dialog in the folder; nothing when cancelled.
    virtual std::optional<std::string> AskImageFile(const std::string& folder) = 0;
    // Load Layer's Open dialog; nothing when cancelled.
    virtual std::optional<std::string> AskLayerFile() = 0;
    // The layer chooser on a drawing read for Load Layer, given its title and its layers' names
    // by index: the chosen layer's index, or nothing when cancelled.
    virtual std::optional<int> AskLayerToLoad(const std::string& title,
                                              const std::vector<std::string>& layerNames) = 0;
    // Export File's Save dialog in the folder with the name filled in; nothing when cancelled.
    virtual std::optional<std::string> AskExportFile(const std::string& folder, const std::string& name) = 0;
};

// The installed dialogs (not owned), or null.
CImportDialogs* GetImportDialogs();
void SetImportDialogs(CImportDialogs* dialogs);

// Files dropped at a client point of the view: BMP files (sized as their pixels show at the
// view's zoom) and TIFF files (one point per pixel) become bitmap shapes at the drop point
// snapped to the grid, each in turn on the active layer, the last one selected. Other files
// are skipped; a TIFF file that cannot be read is reported (1029) and the others still land.
// A drop outside the client area places nothing. One undo step when something was placed;
// the number of pictures placed.
int DropFilesOnView(CZandrelView& view, POINT client, const std::vector<std::string>& paths);

// An image file of any format the image library reads, one point per pixel, its top-left at
// the view's last press (not snapped), selected alone. A file that cannot be read is reported
// and places nothing. One undo step when placed.
bool ImportImageFile(CZandrelView& view, const std::string& path);

// Picks a layer of a drawing read for Load Layer, given its title and its layers' names by
// index: the layer's index, or nothing.
using LoadLayerChooser =
    std::function<std::optional<int>(const std::string& title, const std::vector<std::string>& layerNames)>;

// Load Layer of a file: a BMP or TIFF picture becomes a new top layer named after the file,
// holding the picture at (0, 0); any other file is read as a drawing, converted to this
// drawing's units and scales, and the layer `choose` picks from it is copied in as a new
// greyed top layer, its colours and fills as they looked there. The new layer becomes
// active. A file that cannot be read, a refused conversion, a cancelled choice or rename
// leave the drawing as it was. One undo step when a layer was added.
bool LoadLayerFile(CZandrelView& view, const std::string& path, const LoadLayerChooser& choose);

// The commands themselves, through the installed dialogs (nothing without them). The folders
// of Import Image and Export File are kept in the settings ("Settings", "ImageImportFolder"
// and "ImageExportFolder").
void ImportImage(CZandrelView& view);
void LoadLayer(CZandrelView& view);
void ExportFile(CZandrelDoc& document);

constexpr const char* kImageImportFolderKey = "ImageImportFolder";
constexpr const char* kImageExportFolderKey = "ImageExportFolder";
