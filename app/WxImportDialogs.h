#pragma once

// The file dialogs and the layer chooser of Import Image, Load Layer and Export File, on the
// desktop's file chooser.

#include "view/ImportCommands.h"

class CWxImportDialogs : public CImportDialogs {
public:
    std::string PicturesFolder() override;
    std::optional<std::string> AskImageFile(const std::string& folder) override;
    std::optional<std::string> AskLayerFile() override;
    std::optional<int> AskLayerToLoad(const std::string& title,
                                      const std::vector<std::string>& layerNames) override;
    std::optional<std::string> AskExportFile(const std::string& folder, const std::string& name) override;
};

// Installs the dialogs for the drawing windows' import and export commands.
void InstallImportDialogs();
