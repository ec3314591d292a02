#pragma once

// The file dialogs of Open, Import Image, Load Layer and Export File, on the desktop's file
// chooser, and Load Layer's layer chooser.

#include "view/ImportCommands.h"

class wxWindow;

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

// The Open command's chooser over every type the program opens; the path chosen (UTF-8), or
// nothing when cancelled.
std::optional<std::string> AskFileToOpen(wxWindow* parent);
