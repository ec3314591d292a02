/*
 * Edits a small bitmap pattern through a dialog and a zoomed pixel window that share one model:
 * the dialog owns it, the pixel window holds a reference to it. Mouse positions become pattern
 * pixels and go to the model, while the buttons call model commands, the plain ones through member
 * pointers. Changes to the pattern or the colour end in RefreshPattern, which reads the model back
 * into the buttons and invalidates the painted windows. Painting then asks the model again, so no
 * window keeps its own copy of the pixels. The document supplies only the colours and the patterns
 * on offer, and both menus do nothing without it.
 */
#include "dialogs/EditPatternDlg.h"

#include "dialogs/ChooseColorDlg.h"
#include "geometry/drawing/DrawDocument.h"
#include "platform/drawing/DC.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/PaintedWnd.h"
#include "platform/wx/WxStringTable.h"
#include "platform/wx/WxTrackEventSource.h"
#include "view/controls/ColorMenu.h"
#include "view/controls/ControlPaint.h"
#include "view/controls/PatternToolPictures.h"

#include <wx/bitmap.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>

namespace {

// Side of the square pixel window in screen pixels; the preview below it has the same width.
constexpr int kGrid = 192;
constexpr UINT kIdsPatternColor = 1111;
constexpr UINT kFirstColorId = 47000;
constexpr int kEyedropperCursor = 201;
constexpr int kFloodFillCursor = 141;
constexpr int kShiftCursor = 140;

// The values are given by position, so their order must stay the one Keys expects: Shift, Control,
// Alt.
CEditPatternModel::Keys KeysOf(const wxMouseEvent& event)
{
    return {event.ShiftDown(), event.ControlDown(), event.AltDown()};
}

// The pattern as a picture for a menu item, each pixel a square of `zoom` screen pixels.
wxBitmap PatternPicture(const CDib& dib, int zoom)
{
    const int w = int(dib.Width()), h = int(dib.Height());
    wxImage image(w * zoom, h * zoom);
    for (int y = 0; y < h * zoom; ++y)
        for (int x = 0; x < w * zoom; ++x) {
            // Integer division repeats each pattern pixel: at zoom 2, image columns 6 and 7 both
            // read pattern column 3.
            const COLORREF c = PatternBitmaps::ColorOf(dib, x / zoom, y / zoom);
            image.SetRGB(x, y, GetRValue(c), GetGValue(c), GetBValue(c));
        }
    return wxBitmap(image);
}

// One of the editor's pictures, its brush cells in the colour, transparent where it has no cell.
wxImage ToolImage(int id, COLORREF brush)
{
    constexpr int n = PatternToolPictures::kSize;
    wxImage image(n, n);
    // SetAlpha below needs an alpha channel, which a new wxImage does not have.
    image.InitAlpha();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const std::optional<COLORREF> c = PatternToolPictures::Pixel(id, x, y, brush);
            // A cell without a colour becomes black, which is not seen because its alpha makes it
            // fully transparent.
            const COLORREF rgb = c.value_or(0);
            image.SetRGB(x, y, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
            image.SetAlpha(x, y, c ? wxIMAGE_ALPHA_OPAQUE : wxIMAGE_ALPHA_TRANSPARENT);
        }
    return image;
}

} // namespace

CEditPatternWnd::CEditPatternWnd(CEditPatternDlg* dialog, CEditPatternModel& model)
    : CSurfaceWindow(dialog, CEditPatternDlg::kPixels, wxDefaultPosition, wxSize(kGrid, kGrid)),
      m_dialog(dialog), m_model(model)
{
    SetMinSize(wxSize(kGrid, kGrid));
    Bind(wxEVT_LEFT_DOWN, &CEditPatternWnd::OnLeftDown, this);
    // A second press on a pixel soon after the first comes as a double click: a press all the same.
    Bind(wxEVT_LEFT_DCLICK, &CEditPatternWnd::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CEditPatternWnd::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CEditPatternWnd::OnLeftUp, this);
    // When the capture is taken away no button-up follows, so the model is told here that the
    // stroke is over. wxWidgets also expects a window that captures the mouse to handle this
    // event.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_model.ButtonUp(); });
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        // Alt may have been pressed or released while the pointer was elsewhere, so the cursor is
        // chosen anew on entry.
        UpdateCursor();
        event.Skip();
    });
    UpdateCursor();
}

// The pitch is a cell plus the background line after it, so a point on that line belongs to the
// cell before it. With a cell of 23 the pitch is 24: x 23 gives 0, 24 gives 1, -1 and -24 give -1,
// and -25 gives -2. The result is not clamped, so it can lie outside the pattern on either side.
wxPoint CEditPatternWnd::PixelAt(const wxPoint& client) const
{
    const int pitch = m_model.GetCell() + 1;
    // Integer division would put the first pixel to the left of 0 at both sides of it.
    const auto cell = [pitch](int v) { return v < 0 ? -1 - (-1 - v) / pitch : v / pitch; };
    return {cell(client.x), cell(client.y)};
}

// The reverse of PixelAt: with a cell of 23, pixel 2 gives 2 * 24 + 11 = 59, and PixelAt turns 59
// back into 2.
wxPoint CEditPatternWnd::CellCentre(int x, int y) const
{
    const int pitch = m_model.GetCell() + 1;
    return {x * pitch + m_model.GetCell() / 2, y * pitch + m_model.GetCell() / 2};
}

// Alt is tested first, so the eyedropper wins over the tool's own cursor. The key's state is read
// at the moment of the call and not from an event, so this can be called from anywhere, and has to
// be called whenever the tool, the brush colour or Alt changes.
void CEditPatternWnd::UpdateCursor()
{
    const CEditPatternModel::Tool tool = m_model.GetTool();
    if (wxGetKeyState(WXK_ALT) && tool != CEditPatternModel::Tool::Shift)
        SetCursor(AppCursor(kEyedropperCursor));
    else if (tool == CEditPatternModel::Tool::Blend)
        SetCursor(MakeBrushCursor());
    else if (tool == CEditPatternModel::Tool::Fill)
        SetCursor(AppCursor(kFloodFillCursor));
    else if (tool == CEditPatternModel::Tool::Shift)
        SetCursor(AppCursor(kShiftCursor));
    else
        SetCursor(wxCursor(wxCURSOR_ARROW));
}

// The IsOk test makes the first call build the cursor even when the brush is black, the value the
// remembered colour starts with. The reference returned is to the member, which a later call with
// another colour replaces.
const wxCursor& CEditPatternWnd::MakeBrushCursor()
{
    // Made again only when the brush has changed colour.
    if (!m_brushCursor.IsOk() || m_brushCursorColor != m_model.GetBrushColor()) {
        m_brushCursorColor = m_model.GetBrushColor();
        wxImage image = ToolImage(PatternToolPictures::kBrushCursor, m_brushCursorColor);
        // The hot spot must be set on the image before the cursor is made, since wxCursor reads it
        // from the image's options in its constructor.
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, int(PatternToolPictures::kBrushHotSpot.x));
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, int(PatternToolPictures::kBrushHotSpot.y));
        m_brushCursor = wxCursor(image);
    }
    return m_brushCursor;
}

// The background is filled first, and the lines between the cells are simply what the cells leave
// uncovered. With a cell of 23, column 1 fills from 24 up to 47, which leaves the line at 23 in
// the background colour.
void CEditPatternWnd::OnDraw(CDC* dc)
{
    const wxSize size = GetClientSize();
    dc->FillSolidRect(RECT{0, 0, size.x, size.y}, GetSysColor(COLOR_BTNFACE));
    const int cell = m_model.GetCell();
    for (int y = 0; y < m_model.GetSize(); ++y)
        for (int x = 0; x < m_model.GetSize(); ++x)
            dc->FillSolidRect(
                RECT{x * (cell + 1), y * (cell + 1), x * (cell + 1) + cell, y * (cell + 1) + cell},
                m_model.GetPixel(x, y));
}

// The mouse is captured only when the model asks for it by returning true. A capture already held
// is not taken twice, because each CaptureMouse needs its own ReleaseMouse and OnLeftUp releases
// once. The refresh does not depend on the result: a press that starts no stroke may still have
// changed the model.
void CEditPatternWnd::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint p = PixelAt(event.GetPosition());
    if (m_model.ButtonDown(p.x, p.y, KeysOf(event)) && !HasCapture())
        CaptureMouse();
    m_dialog->RefreshPattern();
}

// Without a stroke in progress the move is ignored. During one the capture keeps moves coming from
// outside the window, so the model can be given pixels beyond the pattern, negative ones too. The
// windows are repainted only when the model reports a change.
void CEditPatternWnd::OnMotion(wxMouseEvent& event)
{
    if (!m_model.IsTracking())
        return;
    const wxPoint p = PixelAt(event.GetPosition());
    if (m_model.MoveTo(p.x, p.y, KeysOf(event)))
        m_dialog->RefreshPattern();
}

// A press need not have captured the mouse, and ReleaseMouse may be called only by a window that
// holds it, hence the test. The model hears of the release in both cases.
void CEditPatternWnd::OnLeftUp(wxMouseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
    m_model.ButtonUp();
}

// The model is set up before the body runs, because the pixel window takes a reference to it.
// RefreshPattern comes last since it uses the size buttons, the command buttons and all three
// painted windows, which must exist by then.
CEditPatternDlg::CEditPatternDlg(const CDib& bitmap, CDrawDocument* document, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(11450)), m_model(bitmap), m_document(document)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_pixels = new CEditPatternWnd(this, m_model);
    left->Add(m_pixels, 0, wxBOTTOM, 8);
    // Each preview pixel takes the pattern pixel at its own position modulo the pattern's size:
    // with a pattern 32 wide, preview column 70 shows column 6.
    m_preview = new CPaintedWnd(this, kPreview, wxSize(kGrid, 64), face, [this](CDC& dc, const wxSize& size) {
        const CDib& dib = m_model.GetCurrent();
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                dc.SetPixelV(x, y, PatternBitmaps::ColorOf(dib, x % dib.Width(), y % dib.Height()));
    });
    left->Add(m_preview, 0);

    auto* right = new wxBoxSizer(wxVERTICAL);
    wxRadioButton* sizes[3] = {};
    right->Add(RadioRow(this, {}, {{kSize8, "8x8"}, {kSize16, "16x16"}, {kSize32, "32x32"}}, sizes), 0,
               wxBOTTOM, 4);
    for (int i = 0; i < 3; ++i) {
        m_sizes[std::size_t(i)] = sizes[i];
        sizes[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) {
            // Button i stands for the size 8 << i, that is 8, 16 and 32. Choosing the size the
            // pattern already has leaves it untouched.
            if (m_model.GetSize() == 8 << i)
                return;
            m_model.Resize(8 << i);
            RefreshPattern();
        });
    }
    auto* scale = new wxCheckBox(this, kScale, LoadWxString(11451));
    // SetValue sends no event, so the model is not told here; the mark must agree with the setting
    // the model starts with.
    scale->SetValue(true);
    scale->Bind(wxEVT_CHECKBOX, [this, scale](wxCommandEvent&) { m_model.SetScale(scale->GetValue()); });
    right->Add(scale, 0, wxBOTTOM, 6);

    auto* commands = new wxGridSizer(2, 4, 4);
    // Makes one command button in the grid. With a null edit no handler is bound, and the caller
    // binds its own to the button returned. The handler copies the member pointer, as it runs long
    // after this helper's variables are gone.
    const auto button = [&](int id, const wxString& label, void (CEditPatternModel::*edit)()) {
        auto* b = new wxButton(this, id, label);
        if (edit != nullptr)
            b->Bind(wxEVT_BUTTON, [this, edit](wxCommandEvent&) { Command(edit); });
        commands->Add(b, 0, wxEXPAND);
        return b;
    };
    button(kClear, LoadWxString(11453), &CEditPatternModel::Clear);
    button(kFill, LoadWxString(11454), &CEditPatternModel::FillAll);
    button(kStamp, LoadWxString(11455), nullptr)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ChooseStamp();
    });
    right->Add(commands, 0, wxEXPAND | wxBOTTOM, 6);

    auto* transforms = new wxBoxSizer(wxHORIZONTAL);
    const struct {
        int id;
        int picture;
        wxString tip;
        void (CEditPatternModel::*edit)();
    } transformButtons[] = {
        {kInvert, PatternToolPictures::kInvert, LoadWxString(11456), &CEditPatternModel::Invert},
        {kMirrorLeftRight, PatternToolPictures::kMirrorLeftRight, LoadWxString(11457),
         &CEditPatternModel::MirrorLeftRight},
        {kMirrorTopBottom, PatternToolPictures::kMirrorTopBottom, LoadWxString(11458),
         &CEditPatternModel::MirrorTopBottom},
    };
    for (const auto& t : transformButtons) {
        auto* b = new wxBitmapButton(this, t.id, wxBitmap(ToolImage(t.picture, RGB(255, 255, 255))));
        b->SetToolTip(t.tip);
        // The member pointer is copied into the handler because the table ends with the
        // constructor.
        b->Bind(wxEVT_BUTTON, [this, edit = t.edit](wxCommandEvent&) { Command(edit); });
        transforms->Add(b, 0, wxRIGHT, 2);
    }
    right->Add(transforms, 0, wxBOTTOM, 6);

    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    const struct {
        int id;
        int picture;
        wxString tip;
        CEditPatternModel::Tool tool;
    } toolButtons[] = {
        {kPencil, PatternToolPictures::kPencil, LoadWxString(11459), CEditPatternModel::Tool::Pencil},
        {kBlend, PatternToolPictures::kBlend, LoadWxString(11460), CEditPatternModel::Tool::Blend},
        {kFloodFill, PatternToolPictures::kFloodFill, LoadWxString(11461), CEditPatternModel::Tool::Fill},
        {kShift, PatternToolPictures::kShift, LoadWxString(11462), CEditPatternModel::Tool::Shift}};
    for (std::size_t i = 0; i < 4; ++i) {
        auto* t = new wxBitmapToggleButton(this, toolButtons[i].id,
                                           wxBitmap(ToolImage(toolButtons[i].picture, RGB(255, 255, 255))));
        t->SetToolTip(toolButtons[i].tip);
        m_tools[i] = t;
        t->Bind(wxEVT_TOGGLEBUTTON, [this, i, tool = toolButtons[i].tool](wxCommandEvent&) {
            // Choosing the blend brush again reloads it with the current colour.
            if (tool == CEditPatternModel::Tool::Blend && m_model.GetTool() == tool)
                m_model.SetColor(m_model.GetColor());
            m_model.SetTool(tool);
            // Makes the four toggle buttons act as one group. The clicked button is set too: a
            // click on the tool already in use would otherwise leave it popped out. SetValue sends
            // no event, so this does not call the handlers again.
            for (std::size_t k = 0; k < m_tools.size(); ++k)
                m_tools[k]->SetValue(k == i);
            m_pixels->UpdateCursor();
        });
        tools->Add(t, 0, wxRIGHT, 2);
    }
    // Only the button is set here, so the first entry of the table must be the tool the model
    // starts with.
    m_tools[0]->SetValue(true);
    right->Add(tools, 0, wxEXPAND | wxBOTTOM, 6);

    auto* colorRow = new wxBoxSizer(wxHORIZONTAL);
    // The black fill shows as a frame one pixel wide: in a sample of 32 by 24 the colour takes the
    // inner 30 by 22.
    m_sample = new CPaintedWnd(this, kColorSample, wxSize(32, 24), face, [this](CDC& dc, const wxSize& size) {
        dc.FillSolidRect(RECT{0, 0, size.x, size.y}, RGB(0, 0, 0));
        dc.FillSolidRect(RECT{1, 1, size.x - 1, size.y - 1}, m_model.GetColor());
    });
    m_sample->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { ChooseColor(); });
    colorRow->Add(m_sample, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* other = new wxButton(this, kOther, LoadWxString(11452));
    other->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // An empty result leaves the colour as it is. Unlike a click on the sample, this way of
        // choosing needs no document.
        if (const std::optional<COLORREF> chosen = CChooseColorDlg::Ask(m_model.GetColor(), this)) {
            m_model.SetColor(*chosen);
            RefreshPattern();
        }
    });
    colorRow->Add(other, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // A single ampersand would mark a mnemonic; the doubled one shows as "B & W".
    m_blackAndWhite = new wxButton(this, kBlackAndWhite, "B && W");
    m_blackAndWhite->Bind(wxEVT_BUTTON,
                          [this](wxCommandEvent&) { Command(&CEditPatternModel::ToBlackAndWhite); });
    colorRow->Add(m_blackAndWhite, 0, wxALIGN_CENTER_VERTICAL);
    right->Add(colorRow, 0, wxBOTTOM, 6);

    auto* history = new wxBoxSizer(wxHORIZONTAL);
    m_undo = new wxButton(this, kUndo, LoadWxString(10021));
    m_undo->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Command(&CEditPatternModel::Undo); });
    m_revert = new wxButton(this, kRevert, LoadWxString(10002));
    m_revert->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Command(&CEditPatternModel::Revert); });
    history->Add(m_undo, 0, wxRIGHT, 4);
    history->Add(m_revert, 0);
    right->Add(history, 0);

    auto* fields = new wxBoxSizer(wxHORIZONTAL);
    fields->Add(left, 0, wxRIGHT, 12);
    fields->Add(right, 0);
    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));

    // Ctrl+Z undoes; Alt changes the pixel window's cursor at once.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // The char hook sees the key before the control with the focus does, so Ctrl+Z works
        // wherever the focus is. It does not go through the Undo button and reaches the model even
        // while that button is grey. Returning without Skip ends the key's journey here.
        if (event.ControlDown() && (event.GetKeyCode() == 'Z' || event.GetKeyCode() == 'z')) {
            Command(&CEditPatternModel::Undo);
            return;
        }
        if (event.GetKeyCode() == WXK_ALT)
            m_pixels->UpdateCursor();
        event.Skip();
    });
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ALT)
            m_pixels->UpdateCursor();
        event.Skip();
    });
    RefreshPattern();
}

// Runs a model command that takes no arguments and then refreshes, so the buttons' state cannot
// lag behind the pattern.
void CEditPatternDlg::Command(void (CEditPatternModel::*edit)())
{
    (m_model.*edit)();
    RefreshPattern();
}

// The size buttons are set from the model, so they follow it whichever command set the size; for
// 16 only the button with i = 1 is on. SetValue sends no event, so Resize is not run from here.
// The cursor is renewed because the blend brush may have a new colour. InvalidateRect(nullptr)
// only marks a whole window; the painting follows later.
void CEditPatternDlg::RefreshPattern()
{
    const int size = m_model.GetSize();
    for (int i = 0; i < 3; ++i)
        m_sizes[std::size_t(i)]->SetValue(size == 8 << i);
    m_blackAndWhite->Enable(!m_model.IsMonochrome());
    m_undo->Enable(m_model.CanUndo());
    m_revert->Enable(m_model.CanRevert());
    m_pixels->UpdateCursor();
    m_pixels->InvalidateRect(nullptr);
    m_preview->InvalidateRect(nullptr);
    m_sample->InvalidateRect(nullptr);
}

void CEditPatternDlg::ChooseColor()
{
    if (m_document == nullptr)
        return;
    const CPalette* palette = m_document->GetColorPalette();
    if (palette == nullptr)
        return;
    CColorMenu menu;
    menu.Create(palette, kIdsPatternColor, kFirstColorId);
    const int cell = menu.SelectItem(this);
    // Cells count from 1 and palette entries from 0. In a palette of 16, cell 16 is the last
    // accepted and reads entry 15; below 1 nothing was chosen.
    if (cell < 1 || cell > palette->GetEntryCount())
        return;
    PALETTEENTRY entry{};
    palette->GetPaletteEntries(UINT(cell - 1), 1, &entry);
    m_model.SetColor(RGB(entry.peRed, entry.peGreen, entry.peBlue));
    RefreshPattern();
}

// Menu ids count the bitmaps made, not the slots, so an id always matches an index in the list
// even when a slot gives no bitmap. If slot 1 of three gives none, the items read "1" and "3" with
// ids 0 and 1 above the base, and choosing "3" takes the second bitmap, made from slot 2.
void CEditPatternDlg::ChooseStamp()
{
    if (m_document == nullptr || m_document->GetPatternCount() == 0)
        return;
    // The drawing's patterns, each as its picture.
    wxMenu menu;
    std::vector<std::unique_ptr<CDib>> patterns;
    const std::span<CPackedDIB> slots = m_document->GetPatternSlots();
    for (int i = 0; i < m_document->GetPatternCount() && std::size_t(i) < slots.size(); ++i) {
        std::unique_ptr<CDib> dib = slots[std::size_t(i)].CreateDIBSection();
        if (!dib)
            continue;
        auto* item =
            new wxMenuItem(&menu, wxID_HIGHEST + 1 + int(patterns.size()), wxString::Format("%d", i + 1));
        // Patterns up to 8 pixels wide are doubled, so an 8 wide one appears as 16, like a 16 wide
        // one. The bitmap is set before Append because some platforms do not show one set
        // afterwards.
        item->SetBitmap(PatternPicture(*dib, dib->Width() <= 8 ? 2 : 1));
        menu.Append(item);
        patterns.push_back(std::move(dib));
    }
    // A dismissed menu returns wxID_NONE, which is negative, so the difference is negative as well
    // and nothing is stamped.
    const int chosen = GetPopupMenuSelectionFromUser(menu) - (wxID_HIGHEST + 1);
    if (chosen < 0 || std::size_t(chosen) >= patterns.size())
        return;
    m_model.Stamp(*patterns[std::size_t(chosen)]);
    RefreshPattern();
}
