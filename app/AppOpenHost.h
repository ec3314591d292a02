#pragma once

// The open dispatch's view of the main window: its drawing windows are the open drawings, and
// a drawing that opened gets a new drawing window.

#include "app/OpenDispatch.h"

class CMainFrame;

class CAppOpenHost : public COpenHost {
public:
    explicit CAppOpenHost(CMainFrame& mainFrame);

    std::vector<CZandrelDoc*> OpenDocuments() const override;
    void ActivateDocument(CZandrelDoc& document) override;
    CZandrelDoc* ShowDocument(std::unique_ptr<CZandrelDoc> document) override;

private:
    CMainFrame& m_mainFrame;
};
