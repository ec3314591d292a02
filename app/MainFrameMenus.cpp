// The main window's menus: the drawing menu the program icon pops up, with its drawing
// submenus rebuilt at each opening, the ribbon items' drop-downs, the Text menu of the tool
// palette and the keys of the drawing windows.

#include "app/MainFrame.h"

#include "app/AcceleratorTable.h"
#include "app/ChildFrame.h"
#include "app/Manual.h"
#include "app/reports/ReportEditFrame.h"
#include "app/reports/ReportEditView.h"
#include "app/ZandrelApp.h"
#include "document/ZandrelDoc.h"
#include "platform/text/CodePage.h"
#include "platform/settings/RecentFileList.h"
#include "platform/text/StringTable.h"
#include "platform/wx/WxCmdUI.h"
#include "view/controls/ColorMenu.h"
#include "view/controls/ColumnMenu.h"
#include "view/CommandIds.h"
#include "view/controls/LineStyleMenu.h"
#include "view/controls/PatternMenu.h"
#include "view/ZandrelView.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <filesystem>

namespace {

constexpr UINT ID_HELP_MENU = 41211;
constexpr UINT ID_HELP_TOPICS = 57667;
constexpr UINT ID_PRINT_SPECIAL = 40106;
constexpr UINT ID_PASTE_OPTIONS = 40200;
constexpr UINT ID_RESHAPE = 40212;
constexpr UINT ID_ZOOM = 40500;
constexpr int kFileMenuPrintSpecial = 17;
constexpr int kEditMenuPasteOptions = 9;
constexpr int kEditMenuReshape = 24;
constexpr int kViewMenuZoom = 0;
// Where the ribbon's drop-downs open, from the cursor.
constexpr int kDropDownDx = 18;
constexpr int kDropDownDy = 9;

// A popup item of a model popup, or null.
const MenuItem* PopupAt(const MenuItem& menu, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= menu.items.size() || !menu.items[index].IsPopup())
        return nullptr;
    return &menu.items[index];
}

bool HasColumns(const MenuItem& popup)
{
    for (const MenuItem& item : popup.items)
        if (item.columnBreak)
            return true;
    return false;
}

} // namespace

CZandrelDoc* CMainFrame::GetActiveDrawing() const
{
    CChildFrame* child = MDIGetActive();
    return child != nullptr && child->GetActiveView() != nullptr ? child->GetDocument() : nullptr;
}

DrawingMenuData CMainFrame::MenuDataOf(const CZandrelDoc& document)
{
    DrawingMenuData data;
    for (const auto& view : document.m_savedViews)
        data.savedViews.push_back(ToUtf8(view->GetMenuText()));
    for (const auto& report : document.m_reports)
        data.reports.push_back({ToUtf8(report->title), report->IsLinked()});
    std::vector<std::string> names;
    document.GetSnapGridNames(names);
    for (const std::string& name : names)
        data.snapGrids.push_back(ToUtf8(name));
    names.clear();
    document.GetAngleSnapNames(names);
    for (const std::string& name : names)
        data.angleSnaps.push_back(ToUtf8(name));
    return data;
}

MenuItem CMainFrame::GetMenu() const
{
    MenuItem menu = m_menu;
    if (const CZandrelDoc* drawing = GetActiveDrawing())
        ApplyDrawingSubmenus(menu, MenuDataOf(*drawing));
    // The recent files go above Exit.
    const int file = FindFileMenu(menu);
    auto* app = dynamic_cast<CZandrelApp*>(wxTheApp);
    if (file >= 0 && app != nullptr && app->RecentFiles() != nullptr &&
        !app->RecentFiles()->Entries().empty()) {
        std::vector<MenuItem>& items = menu.items[file].items;
        const auto& entries = app->RecentFiles()->Entries();
        std::vector<MenuItem> recent;
        for (std::size_t i = 0; i < entries.size(); ++i)
            recent.push_back(MenuItem::Command(ID_FILE_MRU_FILE1 + static_cast<UINT>(i),
                                               "&" + std::to_string(i + 1) + " " +
                                                   std::filesystem::path(entries[i]).filename().string()));
        recent.push_back(MenuItem::Separator());
        items.insert(items.end() - 1, recent.begin(), recent.end());
    }
    // A report editor's commands, while one is the active window.
    if (dynamic_cast<CReportEditFrame*>(MDIGetActive()) != nullptr)
        menu.items.push_back(ReportEditMenu());
    return menu;
}

std::unique_ptr<wxMenu> CMainFrame::CreateWxMenu(const MenuItem& popup)
{
    auto menu = std::make_unique<wxMenu>();
    for (const MenuItem& item : popup.items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            menu->AppendSeparator();
            break;
        case MenuItem::Kind::Popup: {
            if (HasColumns(item)) {
                // GTK menus have no columns: a long list pops up as a window of its own.
                wxMenuItem* entry = menu->Append(wxID_ANY, wxString::FromUTF8(item.text + "..."));
                const MenuItem list = item;
                menu->Bind(
                    wxEVT_MENU,
                    [this, list](wxCommandEvent&) {
                        CallAfter([this, list] { ShowColumnMenuAtCursor(list); });
                    },
                    entry->GetId());
                break;
            }
            std::unique_ptr<wxMenu> sub = CreateWxMenu(item);
            menu->AppendSubMenu(sub.release(), wxString::FromUTF8(item.text));
            break;
        }
        case MenuItem::Kind::Picker: {
            // The picker pops up at the cursor when its item is chosen.
            wxMenuItem* entry = menu->Append(wxID_ANY, wxString::FromUTF8(item.text + "..."));
            const MenuItem picker = item;
            menu->Bind(
                wxEVT_MENU,
                [this, picker](wxCommandEvent&) {
                    CallAfter([this, picker] { ShowPickerAtCursor(picker); });
                },
                entry->GetId());
            break;
        }
        case MenuItem::Kind::Command: {
            // A command whose update handler ticks or unticks it (justification, Hide Text, the
            // grids...) is a check item; the others show no box for a tick.
            const int id = WxIdFromCommand(item.id);
            wxUpdateUIEvent probe(id);
            probe.SetEventObject(menu.get());
            ProcessWindowEvent(probe);
            wxMenuItem* entry = menu->Append(id, wxString::FromUTF8(item.text), wxEmptyString,
                                             probe.GetSetChecked() ? wxITEM_CHECK : wxITEM_NORMAL);
            if (item.grayed)
                entry->Enable(false);
            break;
        }
        }
    }
    return menu;
}

void CMainFrame::RunPopup(wxMenu& menu, const wxPoint& screen)
{
    // The items ask the command route whether they are enabled as the menu opens; a chosen
    // command comes to this frame as a menu command.
    PopupMenu(&menu, ScreenToClient(screen));
}

void CMainFrame::PopupKeptMenu(const wxPoint& screen)
{
    const MenuItem model = GetMenu();
    wxMenu menu;
    for (const MenuItem& popup : model.items) {
        std::unique_ptr<wxMenu> sub = CreateWxMenu(popup);
        menu.AppendSubMenu(sub.release(), wxString::FromUTF8(popup.text));
    }
    RunPopup(menu, screen);
}

void CMainFrame::ShowRibbonItemMenu(UINT itemId)
{
    const wxPoint at = wxGetMousePosition() + wxPoint(kDropDownDx, kDropDownDy);
    const MenuItem model = GetMenu();
    const int file = FindFileMenu(model);
    const MenuItem* fileMenu = PopupAt(model, file);
    auto submenuOf = [&](int popupOffset, int index) -> const MenuItem* {
        const MenuItem* popup = PopupAt(model, file + popupOffset);
        return popup != nullptr ? PopupAt(*popup, index) : nullptr;
    };

    const MenuItem* drop = nullptr;
    switch (itemId) {
    case 33020:
    case 42000:
    case 43000:
    case 47000: {
        // The drawing's lists: only with a drawing and its view.
        if (GetActiveDrawing() == nullptr)
            return;
        if (const MenuItem* picker = model.Find(itemId);
            picker != nullptr && picker->kind == MenuItem::Kind::Picker)
            ShowPickerAtCursor(*picker);
        return;
    }
    case 33750:
    case 40900: {
        const CZandrelDoc* drawing = GetActiveDrawing();
        if (drawing == nullptr)
            return;
        drop = submenuOf(kLayoutMenuOffset, itemId == 33750 ? 3 : 4);
        break;
    }
    case ID_PRINT_SPECIAL:
        drop = fileMenu != nullptr ? PopupAt(*fileMenu, kFileMenuPrintSpecial) : nullptr;
        break;
    case ID_PASTE_OPTIONS:
        drop = submenuOf(1, kEditMenuPasteOptions);
        break;
    case ID_RESHAPE:
        drop = submenuOf(1, kEditMenuReshape);
        break;
    case ID_ZOOM:
        drop = submenuOf(kViewMenuOffset, kViewMenuZoom);
        break;
    case ID_HELP_MENU:
        drop = PopupAt(model, kHelpMenuIndex);
        break;
    case ID_FILE_MRU_FILE1: {
        auto* app = dynamic_cast<CZandrelApp*>(wxTheApp);
        if (app == nullptr || app->RecentFiles() == nullptr)
            return;
        MenuItem recent = MenuItem::Popup({}, {});
        const auto& entries = app->RecentFiles()->Entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            recent.items.push_back(MenuItem::Command(ID_FILE_MRU_FILE1 + static_cast<UINT>(i),
                                                     "&" + std::to_string(i + 1) + " " + entries[i]));
        std::unique_ptr<wxMenu> menu = CreateWxMenu(recent);
        RunPopup(*menu, at);
        return;
    }
    default:
        return;
    }
    if (drop == nullptr)
        return;
    std::unique_ptr<wxMenu> menu = CreateWxMenu(*drop);
    RunPopup(*menu, at);
}

void CMainFrame::ShowPickerAtCursor(const MenuItem& picker)
{
    CZandrelDoc* drawing = GetActiveDrawing();
    if (drawing == nullptr)
        return;
    // Built from the drawing at each opening, so the lists are always the drawing's own.
    switch (picker.id) {
    case 33020: {
        CLineStyleMenu menu;
        menu.Create(drawing->GetDashTable(), picker.id, false);
        menu.TrackPopup(this);
        break;
    }
    case 47000: {
        CColorMenu menu;
        menu.Create(&drawing->m_palette, picker.titleId, picker.id);
        menu.TrackPopup(this);
        break;
    }
    case 42000:
    case 43000: {
        CPackedItemArray& fills = drawing->GetFillList();
        CPatternMenu menu;
        menu.Create(fills.data(), static_cast<int>(fills.size()), picker.titleId, picker.id);
        menu.TrackPopup(this);
        break;
    }
    default:
        break;
    }
}

void CMainFrame::ShowColumnMenuAtCursor(const MenuItem& list)
{
    CColumnMenu menu;
    for (const MenuItem& item : list.items)
        menu.AppendCommand(item.id, item.text, item.grayed);
    menu.TrackPopup(this, CPickerMenu::CursorPos());
}

std::unique_ptr<wxMenu> CMainFrame::CreateTextMenu()
{
    const MenuItem* text = PopupAt(m_menu, FindFileMenu(m_menu) + 2);
    return text != nullptr ? CreateWxMenu(*text) : nullptr;
}

void CMainFrame::InstallAccelerators()
{
    SetAcceleratorTable(MakeAcceleratorTable(MainAccelerators()));
}

void CMainFrame::InstallMenuCommands()
{
    InstallFindReplaceCommand();
    InstallLayerCommands();
    InstallLibraryCommands();
    // The attribute palette is the ribbon's properties page; the toolbar items are kept for
    // their places in the menu.
    OnCommand(40522, [] {});
    OnUpdate(40522, [](CCmdUI&) {});
    OnCommand(64204, [] {});
    OnCommand(64205, [] {});
    // Both items of the Help menu open the manual, which begins with its contents (Online Manual
    // shares its id with the ribbon's drop-down of the Help menu).
    OnCommand(ID_HELP_MENU, [] { OpenManual(); });
    OnCommand(ID_HELP_TOPICS, [] { OpenManual(); });
    InstallPaletteCommands();
    // The status bar shows the prompt of the menu item under the pointer (the first line of
    // its command's string) and "Ready" again when the menu closes.
    Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& event) {
        std::string prompt;
        if (const std::optional<UINT> command = CommandFromWxId(event.GetMenuId()))
            if (LoadString(*command, prompt))
                prompt = prompt.substr(0, prompt.find('\n'));
        SetStatusPrompt(prompt);
    });
    Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
        SetStatusPrompt({});
        event.Skip();
    });
}
