/*
 * Decides with plain arithmetic on client pixels what the caption band shows and what a point on
 * it or on the window's edge means. LayoutCaption serves painting, while HitCaption,
 * CaptionCommand and HitFrameEdge serve clicks. Nothing is stored between calls, so callers must
 * pass the current sizes each time.
 */
#include "app/ribbon/CaptionLayout.h"
#include "view/CommandIds.h"

namespace {

constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;

// The quick commands need this much beside the title (their icons, separators and buttons).
constexpr int kQuickCommandsRoom = 256;
// Without them the title needs this much beside it (the icon and the three buttons).
constexpr int kTitleRoom = 172;
constexpr int kQuickTitleLeft = 140;
constexpr int kPlainTitleLeft = 28;

} // namespace

CaptionLayout LayoutCaption(int clientWidth, int titleWidth, int shortTitleWidth)
{
    // For a width of 500, a title of 200 leaves 300, enough for the quick commands. A title of 300
    // leaves 200: no quick commands, but 200 - 172 is not negative, so the full title stays. A
    // title of 400 gives way to the short one if that is at most 328 wide, otherwise to none.
    CaptionLayout layout;
    layout.titleRight = clientWidth - 3 * kCaptionButtonSize;
    if (clientWidth - titleWidth >= kQuickCommandsRoom) {
        layout.quickCommands = true;
        layout.titleLeft = kQuickTitleLeft;
        return layout;
    }
    layout.titleLeft = kPlainTitleLeft;
    if (clientWidth - titleWidth - kTitleRoom < 0)
        layout.title = clientWidth - shortTitleWidth - kTitleRoom < 0 ? CaptionLayout::Title::None
                                                                      : CaptionLayout::Title::Short;
    return layout;
}

CaptionAction HitCaption(int x, int y, int clientWidth)
{
    if (y < 0 || y >= kCaptionHeight || x < 0 || x >= clientWidth)
        return CaptionAction::None;
    // Each place is 28 wide and starts at its icon's left. These come before the window buttons,
    // so they win where a narrow band makes the two overlap.
    if (x >= 52 && x <= 79)
        return CaptionAction::Save;
    if (x >= 80 && x <= 107)
        return CaptionAction::Undo;
    if (x >= 108 && x <= 135)
        return CaptionAction::Redo;
    if (y < kCaptionButtonSize) {
        // At least 1 inside the band: in a width of 1000, x 960 to 999 is Close and x 920 to 959
        // is MaximizeRestore.
        const int fromRight = clientWidth - x;
        if (fromRight <= kCaptionButtonSize)
            return CaptionAction::Close;
        if (fromRight <= 2 * kCaptionButtonSize)
            return CaptionAction::MaximizeRestore;
        if (fromRight <= 3 * kCaptionButtonSize)
            return CaptionAction::Minimize;
    }
    return CaptionAction::Move;
}

UINT CaptionCommand(CaptionAction action)
{
    switch (action) {
    case CaptionAction::Save:
        return ID_FILE_SAVE;
    case CaptionAction::Undo:
        return ID_EDIT_UNDO;
    case CaptionAction::Redo:
        return ID_EDIT_REDO;
    default:
        return 0;
    }
}

FrameZone HitFrameEdge(int x, int y, int width, int height)
{
    // Corners are 17 long but only 8 deep: in a width of 800 at y 3, x 0 to 16 is TopLeft and x
    // 783 onwards TopRight, while x 3 at y 10 is Left.
    const bool left = x < kResizeCorner;
    const bool right = x >= width - kResizeCorner;
    if (y < kResizeEdge)
        return left ? FrameZone::TopLeft : right ? FrameZone::TopRight : FrameZone::Top;
    if (y >= height - kResizeEdge)
        return left ? FrameZone::BottomLeft : right ? FrameZone::BottomRight : FrameZone::Bottom;
    if (x < kResizeEdge)
        return FrameZone::Left;
    if (x >= width - kResizeEdge)
        return FrameZone::Right;
    return FrameZone::Client;
}
