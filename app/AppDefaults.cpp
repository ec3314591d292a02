#include "app/ZandrelApp.h"
#include "platform/ApplicationRecord.h"
#include "platform/RecentFileList.h"
#include "platform/SettingsStore.h"
#include "document/ZandrelDoc.h"

void CZandrelApp::ReadApplicationDefaults()
{
    AppRecord().ReadApplicationDefaults(AppSettings());
}

void CZandrelApp::WriteApplicationDefaults()
{
    AppRecord().WriteApplicationDefaults(AppSettings());
}

void CZandrelApp::ReadDocumentDefaultFlags()
{
    AppRecord().ReadDocumentDefaultFlags(AppSettings());
}

void CZandrelApp::LoadRecentFileList()
{
    m_recentFiles = std::make_unique<CRecentFileList>(AppSettings(), 4);
    m_recentFiles->ReadList();
    CZandrelDoc::SetRecentFileHook([list = m_recentFiles.get()](const std::string& path) { list->Add(path); });
}
