#include "platform/wx/WxTrackEventSource.h"

#include "platform/wx/SurfaceWindow.h"
#include "platform/wx/WxKeyState.h"

#include "platform/drawing/CursorPictures.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <array>
#include <map>
#include <memory>

namespace {

// While nothing is waiting after an idle pass, the loop sleeps this long in the window
// system instead of spinning.
constexpr int kIdleWaitMs = 10;

unsigned MouseFlags(const wxMouseState& state)
{
    unsigned flags = 0;
    if (state.LeftIsDown())
        flags |= MK_LBUTTON;
    if (state.RightIsDown())
        flags |= MK_RBUTTON;
    if (state.MiddleIsDown())
        flags |= MK_MBUTTON;
    if (state.ShiftDown())
        flags |= MK_SHIFT;
    if (state.ControlDown())
        flags |= MK_CONTROL;
    return flags;
}

// The system's "no" cursor, as views ask for it over a tool that has no cursor of its own.
constexpr int kSystemNoCursor = 32648;

// A cursor from the program's picture of it.
wxCursor MakeCursor(const CursorPicture& picture)
{
    constexpr int size = CursorPicture::kSize;
    wxImage image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t c = picture.cells[std::size_t(y)][std::size_t(x)];
            const unsigned char v = c == CursorPicture::kBlack ? 0 : c == CursorPicture::kWhite ? 255 : 1;
            image.SetRGB(x, y, v, c == CursorPicture::kClear ? 2 : v, c == CursorPicture::kClear ? 3 : v);
        }
    image.SetMaskColour(1, 2, 3);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, int(picture.hotSpot.x));
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, int(picture.hotSpot.y));
    return wxCursor(image);
}

} // namespace

const wxCursor& AppCursor(int cursorId)
{
    // Made once on first use and kept to the end: the window system frees them at exit.
    static auto* cursors = new std::map<int, wxCursor>;
    auto found = cursors->find(cursorId);
    if (found != cursors->end())
        return found->second;
    wxCursor cursor;
    CursorPicture picture;
    if (GetCursorPicture(cursorId, picture))
        cursor = MakeCursor(picture);
    else if (cursorId == kSystemNoCursor)
        cursor = wxCursor(wxCURSOR_NO_ENTRY);
    else if (cursorId == kCursorHidden)
        cursor = wxCursor(wxCURSOR_BLANK);
    else
        cursor = wxCursor(wxCURSOR_ARROW);
    return cursors->emplace(cursorId, cursor).first->second;
}

int VirtualKeyFromWx(int code)
{
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return code;
    if (code >= 'a' && code <= 'z')
        return code - 'a' + 'A';
    switch (code) {
    case WXK_ESCAPE:
        return VK_ESCAPE;
    case WXK_BACK:
        return VK_BACK;
    case WXK_TAB:
        return VK_TAB;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return VK_RETURN;
    case WXK_SHIFT:
        return VK_SHIFT;
    case WXK_CONTROL:
        return VK_CONTROL;
    case WXK_ALT:
        return VK_MENU;
    case WXK_LEFT:
        return VK_LEFT;
    case WXK_UP:
        return VK_UP;
    case WXK_RIGHT:
        return VK_RIGHT;
    case WXK_DOWN:
        return VK_DOWN;
    case WXK_DELETE:
        return VK_DELETE;
    case WXK_SPACE:
        return VK_SPACE;
    case WXK_HOME:
        return VK_HOME;
    case WXK_END:
        return VK_END;
    default:
        return 0;
    }
}

CWxTrackEventSource::CWxTrackEventSource(wxWindow* window) : m_window(window)
{
    wxEvtHandler::AddFilter(this);
}

CWxTrackEventSource::~CWxTrackEventSource()
{
    wxEvtHandler::RemoveFilter(this);
    if (m_heldCapture && m_window->HasCapture())
        m_window->ReleaseMouse();
}

void CWxTrackEventSource::Pump(bool wait)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoopBase> own;
    std::unique_ptr<wxEventLoopActivator> activate;
    if (loop == nullptr) {
        // A loop run outside the application's event loop (start-up, a test) brings its own.
        own.reset(wxTheApp ? wxTheApp->GetTraits()->CreateEventLoop() : nullptr);
        if (!own)
            return;
        loop = own.get();
        activate = std::make_unique<wxEventLoopActivator>(loop);
    }
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
    // Nothing more once another window took the pointer: the loop ends before the view sees
    // the events that come after that window.
    while (m_queue.empty() && !m_captureLost && loop->Pending())
        loop->Dispatch();
    if (wait && m_queue.empty() && !m_captureLost)
        loop->DispatchTimeout(kIdleWaitMs);
}

bool CWxTrackEventSource::PeekEvent(TrackEvent& event)
{
    // What the loop drew for the event before is on the screen before it reads the next one.
    if (auto* surface = dynamic_cast<CSurfaceWindow*>(m_window))
        surface->PresentClientDrawing();
    const auto lost = [&] {
        if (!m_captureLost)
            return false;
        m_queue.clear();
        event = {TrackEvent::CaptureChanged, GetCursorPos()};
        return true;
    };
    if (lost())
        return true;
    if (m_queue.empty())
        Pump(m_idleSinceEvent);
    if (lost())
        return true;
    if (m_queue.empty()) {
        m_idleSinceEvent = true;
        return false;
    }
    m_idleSinceEvent = false;
    event = m_queue.front();
    m_queue.pop_front();
    NoteKeysOf(event);
    return true;
}

void CWxTrackEventSource::NoteKeysOf(const TrackEvent& event)
{
    if ((event.kind == TrackEvent::KeyDown || event.kind == TrackEvent::KeyUp) && event.key != 0) {
        m_keysAsRead[event.key] = event.kind == TrackEvent::KeyDown;
    } else if (event.IsPointerEvent()) {
        m_keysAsRead[VK_SHIFT] = (event.flags & MK_SHIFT) != 0;
        m_keysAsRead[VK_CONTROL] = (event.flags & MK_CONTROL) != 0;
    }
}

void CWxTrackEventSource::DispatchEvent(const TrackEvent&)
{
    // Only events the loop reads are queued; wx has dispatched all others already.
}

bool CWxTrackEventSource::OnIdle(long)
{
    return wxTheApp != nullptr && wxTheApp->ProcessIdle();
}

bool CWxTrackEventSource::IsKeyDown(int key) const
{
    if (IsTracking())
        if (const auto read = m_keysAsRead.find(key); read != m_keysAsRead.end())
            return read->second;
    return IsWxKeyDown(key);
}

POINT CWxTrackEventSource::GetCursorPos() const
{
    const wxPoint p = m_window->ScreenToClient(wxGetMousePosition());
    return {p.x, p.y};
}

void CWxTrackEventSource::PostMouseMove(POINT client, unsigned flags)
{
    m_queue.push_back({TrackEvent::MouseMove, client, 0, flags});
}

void CWxTrackEventSource::SetCapture()
{
    // A loop that lost the capture may have left without giving it back.
    if (m_captureLost)
        m_captureDepth = 0;
    m_captureLost = false;
    if (m_captureDepth++ > 0)
        return;
    m_queue.clear();
    m_keysAsRead.clear();
    m_idleSinceEvent = false;
    if (!m_window->HasCapture()) {
        m_window->CaptureMouse();
        m_heldCapture = true;
    }
}

void CWxTrackEventSource::ReleaseCapture()
{
    if (m_captureDepth == 0 || --m_captureDepth > 0)
        return;
    m_captureLost = false;
    // A capture taken away by the system is not released again.
    if (m_heldCapture && m_window->HasCapture())
        m_window->ReleaseMouse();
    m_heldCapture = false;
    // What the loop left unread belonged to it.
    m_queue.clear();
}

void CWxTrackEventSource::SetCursor(int cursorId)
{
    m_window->SetCursor(AppCursor(cursorId));
}

POINT CWxTrackEventSource::ToClient(wxWindow* from, wxPoint point) const
{
    if (from != nullptr && from != m_window)
        point = m_window->ScreenToClient(from->ClientToScreen(point));
    return {point.x, point.y};
}

bool CWxTrackEventSource::QueueMouseEvent(wxMouseEvent& mouse)
{
    TrackEvent event;
    event.client = ToClient(dynamic_cast<wxWindow*>(mouse.GetEventObject()), mouse.GetPosition());
    event.flags = MouseFlags(mouse);
    const wxEventType type = mouse.GetEventType();
    if (type == wxEVT_MOTION)
        event.kind = TrackEvent::MouseMove;
    else if (type == wxEVT_LEFT_UP)
        event.kind = TrackEvent::LButtonUp;
    else if (type == wxEVT_LEFT_DOWN) {
        event.kind = TrackEvent::LButtonDown;
        // The capture sends every press here; the one that fell on another window says so.
        wxWindow* under = wxFindWindowAtPoint(wxGetMousePosition());
        event.otherWindow = under != nullptr && under != m_window;
    } else if (type == wxEVT_LEFT_DCLICK)
        event.kind = TrackEvent::LButtonDblClk;
    else if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK)
        event.kind = TrackEvent::RButtonDown;
    else if (type == wxEVT_RIGHT_UP)
        event.kind = TrackEvent::RButtonUp;
    else if (type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_UP || type == wxEVT_MIDDLE_DCLICK)
        event.kind = TrackEvent::OtherButton;
    else if (type == wxEVT_ENTER_WINDOW || type == wxEVT_LEAVE_WINDOW)
        return false; // the window keeps its hover bookkeeping
    else
        return true; // the wheel and the extra buttons: taken by the loop, which ignores them
    m_queue.push_back(event);
    return true;
}

int CWxTrackEventSource::FilterEvent(wxEvent& event)
{
    if (!IsTracking())
        return Event_Skip;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOUSE_CAPTURE_LOST) {
        if (event.GetEventObject() != m_window)
            return Event_Skip;
        // The window that took it (a dialog, a message) gets every event from now on; the
        // loops beneath it end when they read on.
        m_heldCapture = false;
        m_captureLost = true;
        m_queue.clear();
        return Event_Processed;
    }
    // A command would run inside the gesture's loop, on a drawing the gesture is changing.
    if (type == wxEVT_MENU)
        return Event_Processed;
    if (event.IsKindOf(wxCLASSINFO(wxMouseEvent))) {
        if (event.GetEventObject() != m_window)
            return Event_Skip;
        return QueueMouseEvent(static_cast<wxMouseEvent&>(event)) ? Event_Processed : Event_Skip;
    }
    // A key press reaches wx first as the top-level window's hook event; taken there, it never
    // becomes a key-down event of its own.
    if (type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP) {
        auto& key = static_cast<wxKeyEvent&>(event);
        TrackEvent queued;
        queued.kind = type == wxEVT_KEY_UP ? TrackEvent::KeyUp : TrackEvent::KeyDown;
        queued.key = VirtualKeyFromWx(key.GetKeyCode());
        if (type == wxEVT_KEY_UP)
            NoteKeyUp(queued.key);
        else
            queued.repeat = NoteKeyDown(queued.key);
        queued.client = GetCursorPos();
        queued.flags = MouseFlags(wxGetMouseState());
        m_queue.push_back(queued);
        return Event_Processed;
    }
    if (type == wxEVT_CHAR)
        return Event_Processed; // the loop has read the key already
    return Event_Skip;
}
