#pragma once

// A report window: a page of the main window's container, like a drawing window, showing one
// report of a drawing in its view (the report editor or the report preview). It draws its own
// scroll bars, with a row of buttons at the left end of the horizontal one, and hands the bars
// to the view. It watches the drawing: it takes the report's new title, finds the report again
// after an undo restore, and closes when the report goes, or with the drawing's window.

#include "app/ChildFrame.h"
#include "document/DocObserver.h"

#include <cstdint>
#include <string>
#include <vector>

class CMacButton;
class CQVReport;
class CReportScrollView;
class wxScrollBar;
class wxScrollEvent;

class CReportFrame : public CChildFrame, public CDocObserver {
public:
    ~CReportFrame() override;

    // Null once the window has let go of its drawing (it is closing).
    CZandrelDoc* GetReportDocument() const { return m_document; }
    CQVReport* GetReport() const { return m_report; }
    CReportScrollView* GetView() const { return m_view; }
    // The view (a child of this window): placed in the window, given its scroll bars, and
    // first on the command route. A resize that came before it is laid out now.
    void SetView(CReportScrollView* view);

    // Places the view, the bars and the buttons for the client size.
    void LayOut();
    // The drawing window is closing: the view goes at once, and this window after it.
    void ReleaseDocument();

    void AddCommandTargets(std::vector<CCmdTarget*>& route) override;
    // The window of the drawing whose report this is (null once it has let go of it).
    CChildFrame* GetDrawingFrame() override;
    void OnDocumentUpdate(CZandrelDoc& document, CDocObserver* sender, int hint,
                          const DocHintPayload& payload) override;

protected:
    CReportFrame(CMainFrame* mainFrame, CZandrelDoc& document, CQVReport& report, int buttonAreaWidth);
    // A button of the row, left to right, with the caption of string captionId.
    CMacButton* AddButton(int id, unsigned captionId);
    virtual void OnButton(int id) = 0;
    // The view was given (or taken away).
    virtual void OnViewChanged() {}
    // The window's title for the report.
    virtual std::string TitleOf(const CQVReport& report) const = 0;
    void UpdateTitle();
    CMainFrame* GetMainFrame() const { return m_main; }

private:
    void OnSize(wxSizeEvent& event);
    void OnBarScroll(wxScrollEvent& event);

    CMainFrame* m_main;
    CZandrelDoc* m_document;
    CQVReport* m_report;
    std::int32_t m_rememberedId = 0;
    wxScrollBar* m_horizontal = nullptr;
    wxScrollBar* m_vertical = nullptr;
    wxWindow* m_sizeBox = nullptr;
    std::vector<CMacButton*> m_buttons;
    int m_buttonAreaWidth;
    CReportScrollView* m_view = nullptr;
    bool m_layoutWaiting = false;
};

// The report windows of a drawing (every drawing when null), the most recently active first.
std::vector<CReportFrame*> ReportFrames(const CMainFrame& mainFrame, const CZandrelDoc* document = nullptr);
// The drawing's window is closing: its report windows close with it.
void CloseReportFrames(const CMainFrame& mainFrame, const CZandrelDoc& document);
