/*
 * Carries the show's choices between the drawing and the dialog, steps through the layers and
 * paints a slide. One stored number holds both mode and pace: m_slideSeconds is 0 for a manual
 * show and the interval otherwise. SlideShowStart turns it into a choice, SlideShowPlay checks the
 * choice and writes it back, and a model built from the drawing copies it. Ticks, clicks and keys
 * change only the current layer and return what the window must do; painting is a separate static
 * call.
 */
#include "view/models/SlideShowModel.h"

#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "view/controls/IntegerText.h"

#include <algorithm>

namespace {

constexpr int kProposedSeconds = 2;
constexpr int kMinSeconds = 1;
constexpr int kMaxSeconds = 999;

} // namespace

SlideShowChoice SlideShowStart(const CZandrelDoc& document)
{
    SlideShowChoice choice;
    choice.automatic = document.m_slideSeconds != 0;
    choice.master = document.m_slideMasterLayer && document.GetLayerCount() >= 2;
    choice.seconds = std::to_string(document.m_slideSeconds != 0 ? document.m_slideSeconds : kProposedSeconds);
    choice.masterEnabled = document.GetLayerCount() != 1;
    return choice;
}

std::optional<DialogMessage> SlideShowPlay(CZandrelDoc& document, const SlideShowChoice& choice)
{
    const std::optional<long> seconds = ReadWholeInt(choice.seconds);
    if (std::optional<DialogMessage> message = CheckInteger(seconds, kMinSeconds, kMaxSeconds))
        return message;
    // Manual mode stores 0 whatever was typed, so the next SlideShowStart proposes 2 again.
    document.m_slideSeconds = choice.automatic ? std::int32_t(*seconds) : 0;
    document.m_slideMasterLayer = choice.master && document.GetLayerCount() >= 2;
    return std::nullopt;
}

// FirstSlide reads m_master, so m_master must stay declared before m_layer, as members are
// initialised in declaration order.
CSlideShowModel::CSlideShowModel(int interval, bool master, int layerCount)
    : m_interval(interval), m_master(master && layerCount >= 2), m_layerCount(layerCount), m_layer(FirstSlide())
{
}

CSlideShowModel::CSlideShowModel(const CZandrelDoc& document)
    : CSlideShowModel(document.m_slideSeconds, document.m_slideMasterLayer, document.GetLayerCount())
{
}

CSlideShowModel::Action CSlideShowModel::Tick()
{
    // With three layers the slides run 0, 1, 2, 0; with a master they run 1, 2, 1.
    m_layer = m_layer + 1 < m_layerCount ? m_layer + 1 : FirstSlide();
    return Action::Repaint;
}

CSlideShowModel::Action CSlideShowModel::LeftClick()
{
    // A click advances as the right arrow does.
    return KeyDown(Key::Right);
}

CSlideShowModel::Action CSlideShowModel::KeyDown(Key key)
{
    switch (key) {
    case Key::Escape:
    case Key::CtrlBreak:
    case Key::CtrlPause:
        return Action::Close;
    case Key::Left:
        if (m_interval != 0)
            return Action::None;
        if (m_layer <= FirstSlide())
            return Action::Close;
        --m_layer;
        return Action::Repaint;
    case Key::Right:
        // A timed show ignores the arrows, and the left click too, since it comes through here.
        if (m_interval != 0)
            return Action::None;
        // Stepping past the last slide by hand ends the show, whereas Tick wraps round.
        if (m_layer + 1 >= m_layerCount)
            return Action::Close;
        ++m_layer;
        return Action::Repaint;
    default:
        return Action::None;
    }
}

void CSlideShowModel::Draw(CDC& dc, CZandrelDoc& document, SIZE size, int layer, bool master)
{
    dc.FillSolidRect(RECT{0, 0, size.cx, size.cy}, RGB(255, 255, 255));
    const double factor = std::min(document.GetFitScale(size), 1.0);
    CFactorMapper mapper(factor, LongPoint{0, 0}, &document);
    CDrawContext context(&dc, &mapper, &document);
    CPalette* previous = dc.SelectPalette(&document.m_palette, FALSE);
    dc.RealizePalette();
    // An index outside the drawing's layers paints nothing and leaves the white ground.
    const auto draw = [&](int index) {
        if (index >= 0 && index < document.GetLayerCount())
            document.GetLayer(index).Draw(context, true, false, nullptr);
    };
    if (master)
        draw(0);
    draw(layer);
    dc.SelectPalette(previous, FALSE);
}

SlideShowRunner& SlideShowCommand()
{
    static SlideShowRunner runner;
    return runner;
}
