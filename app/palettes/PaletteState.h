#pragma once

// Which floating palettes are shown, and where, across runs and while the program is inactive.
// The six palettes are kept in their creation order: tool, accessory, dimension, resize, show
// size, alignment. With "ToolSaveLocation" on, their places and visibility are a record of
// their own under "PalleteState"; otherwise only which of the five non-tool palettes were shown
// is kept, as the bits of "PalleteState-Summary"/"Display". Headless: the frame hands it its
// palettes through the small interface below.

#include "platform/WinTypes.h"

#include <array>
#include <vector>

class CSettingsStore;

// A palette's floating window as the state sees it.
class CPaletteWindowRef {
public:
    virtual ~CPaletteWindowRef() = default;
    virtual bool IsVisible() const = 0;
    virtual void Show(bool show) = 0;
    virtual POINT GetPosition() const = 0;
    virtual void MoveTo(POINT screen) = 0;
    virtual int GetBarId() const = 0;
};

enum PaletteIndex { kToolPalette, kAccPalette, kDimPalette, kResizePalette, kShowSizePalette, kAlignPalette };
constexpr int kPaletteCount = 6;

// The "Display" bit of each palette (none for the tool palette).
constexpr UINT kPaletteDisplayBit[kPaletteCount] = {0, 0x1, 0x2, 0x4, 0x8, 0x10};

class CPaletteState {
public:
    using Palettes = std::array<CPaletteWindowRef*, kPaletteCount>;
    explicit CPaletteState(const Palettes& palettes) : m_palettes(palettes) {}

    // At start, after the palettes were floated at their first places: the kept state.
    void Restore(const CSettingsStore& store, int toolDisplay, int toolSaveLocation);
    // At close: what Restore reads at the next start.
    void Save(CSettingsStore& store, int toolDisplay, int toolSaveLocation) const;
    // The "Display" bits of the palettes shown now.
    UINT DisplayBits() const;

    // Show/Hide All: hides the tool, accessory, dimension, show-size and alignment palettes
    // when all five are shown, else shows all five; the resize palette keeps its state.
    void ShowHideAll();
    void Toggle(int index);
    bool IsVisible(int index) const;

    // The program became inactive (hide the shown palettes, remembered) or active again (show
    // the remembered ones).
    void OnActivateApp(bool active);

private:
    Palettes m_palettes;
    std::vector<CPaletteWindowRef*> m_hidden;
    bool m_inactive = false;
};
