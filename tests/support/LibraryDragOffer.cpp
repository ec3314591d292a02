// A second program for the library drag tests: a small window that, once the left button is
// pressed in it and the pointer moves, drags the given text in the program's private library
// item format, as another instance of the program would, or a file as the file manager does.
// Its exit status tells how the drop went: 10 plus the drag result (10: error, 11: refused,
// 12: copied, 13: moved, 15: cancelled); 2 for bad arguments. Its window is named "Drag Offer"
// once it is ready for the press.
//
//   library_drag_offer <payload> <x> <y>   (the window's place on the screen; "%p" in the
//                                           payload becomes this program's process id; a
//                                           payload "file:<path>" drags that file or folder)

#include "library/LibraryDragPayload.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

class CDragOfferFrame : public wxFrame {
public:
    CDragOfferFrame(const std::string& payload, const wxPoint& at)
        : wxFrame(nullptr, wxID_ANY, "Drag Offer (starting)", at, wxSize(160, 120)), m_payload(payload)
    {
        auto* panel = new wxPanel(this);
        panel->SetBackgroundColour(*wxGREEN);
        // The window takes its name once its panel has painted: a test that finds it by that name
        // presses into a panel that is laid out and handling events, not into a window only mapped
        // (a press there would never start the drag).
        panel->Bind(wxEVT_PAINT, [this, panel](wxPaintEvent&) {
            wxPaintDC dc(panel);
            if (!m_named && panel->GetSize() == GetClientSize()) {
                m_named = true;
                SetTitle("Drag Offer");
            }
        });
        panel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { m_pressed = e.GetPosition(); });
        panel->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            if (!e.LeftIsDown() || m_dragging || (e.GetPosition() - m_pressed).x < 4)
                return;
            m_dragging = true;
            wxCustomDataObject item{wxDataFormat(kLibraryItemFormat)};
            item.SetData(m_payload.size(), m_payload.data());
            wxFileDataObject file;
            const bool isFile = m_payload.rfind("file:", 0) == 0;
            if (isFile)
                file.AddFile(wxString::FromUTF8(m_payload.substr(5)));
            wxDropSource source(isFile ? static_cast<wxDataObject&>(file) : item, this);
            const wxDragResult result = source.DoDragDrop(wxDrag_CopyOnly);
            // The status is the report; the toolkit's teardown is of no interest here.
            std::_Exit(10 + int(result));
        });
    }

private:
    std::string m_payload;
    wxPoint m_pressed;
    bool m_dragging = false;
    bool m_named = false;
};

class CDragOfferApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc != 4)
            std::_Exit(2);
        long x = 0, y = 0;
        if (!argv[2].ToLong(&x) || !argv[3].ToLong(&y))
            std::_Exit(2);
        std::string payload = argv[1].utf8_string();
        if (const std::size_t at = payload.find("%p"); at != std::string::npos)
            payload.replace(at, 2, std::to_string(::getpid()));
        (new CDragOfferFrame(payload, wxPoint(int(x), int(y))))->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(CDragOfferApp);
