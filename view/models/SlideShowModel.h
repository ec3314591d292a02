#pragma once

// The slide show's logic, apart from its windows: one layer per slide, advanced by the user
// (interval 0) or by a timer, optionally over the bottom layer as a master slide, which is
// then no slide of its own. The dialog's choices live in the document while it is open.

#include "platform/WinTypes.h"

#include <functional>
#include <optional>
#include <string>

class CDC;
class CZandrelDoc;
struct DialogMessage;

// What the Slide Show dialog shows and how Play stores it.
struct SlideShowChoice {
    bool automatic = false; // "Automatically: Every " rather than "Manually"
    bool master = false;    // "Use Layer-1 As A Master Slide"
    std::string seconds;    // the seconds field as typed
    bool masterEnabled = true; // the master box is greyed for a drawing of one layer
};

// The dialog's starting values for the drawing: manual mode proposes 2 seconds, and the master
// box is only checked when the drawing has a layer to show over the master.
SlideShowChoice SlideShowStart(const CZandrelDoc& document);
// Checks the seconds (1 to 999, in either mode: a disabled field is still checked) and stores
// the choice in the drawing; the message when the dialog must stay open.
std::optional<DialogMessage> SlideShowPlay(CZandrelDoc& document, const SlideShowChoice& choice);

class CSlideShowModel {
public:
    enum class Action { None, Repaint, Close };
    enum class Key { Escape, CtrlBreak, CtrlPause, Left, Right, Other };

    // The interval and master as the drawing holds them, the first slide shown.
    CSlideShowModel(int interval, bool master, int layerCount);
    explicit CSlideShowModel(const CZandrelDoc& document);

    int GetInterval() const { return m_interval; }
    bool HasMaster() const { return m_master; }
    int GetLayer() const { return m_layer; }

    // The timer: the next slide, round to the first after the last.
    Action Tick();
    Action LeftClick();
    Action RightClick() { return Action::Close; }
    Action KeyDown(Key key);

    // Paints the slide over white: the drawing reduced to fit the size, never enlarged, from
    // the top left; the master first, then the slide's layer, each as the active layer.
    static void Draw(CDC& dc, CZandrelDoc& document, SIZE size, int layer, bool master);

private:
    int FirstSlide() const { return m_master ? 1 : 0; }

    int m_interval;
    bool m_master;
    int m_layerCount;
    int m_layer;
};

// The Slide Show command of the drawing windows, installed by the dialogs' layer; disabled
// while there is none.
using SlideShowRunner = std::function<void(CZandrelDoc&)>;
SlideShowRunner& SlideShowCommand();
