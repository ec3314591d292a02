// Program entry: the application object lives in CZandrelApp.
#include <wx/wx.h>

class CZandrelMinimalApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Zandrel");
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(CZandrelMinimalApp);
