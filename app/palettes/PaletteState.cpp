/*
 * Carries the palettes' visibility and positions between their windows and the settings store, and
 * hides the shown ones while the program is inactive. A nonzero toolSaveLocation selects one
 * section for each bar, zero a single value of display bits, and Save writes just one of the two
 * forms. Restore therefore finds what Save left when both get the same setting. The windows are
 * plain pointers used without a null test, so all six must exist for as long as the state is used.
 */
#include "app/palettes/PaletteState.h"

#include "platform/settings/SettingsStore.h"

#include <string>

namespace {

// The spelling is part of the stored section names; changing it would lose touch with records
// already saved.
constexpr const char* kBarStateSection = "PalleteState";
constexpr const char* kSummarySection = "PalleteState-Summary";
constexpr const char* kDisplayKey = "Display";

std::string BarSection(int barId)
{
    return std::string(kBarStateSection) + "-Bar" + std::to_string(barId);
}

} // namespace

void CPaletteState::Restore(const CSettingsStore& store, int toolDisplay, int toolSaveLocation)
{
    if (toolSaveLocation != 0) {
        for (CPaletteWindowRef* palette : m_palettes) {
            const std::string section = BarSection(palette->GetBarId());
            // A palette without a record keeps its first place and stays hidden.
            const int visible = store.GetProfileInt(section, "Visible", -1);
            // The default of -1 tells a missing record from a stored 0, which still moves the
            // palette and then hides it.
            if (visible < 0)
                continue;
            const POINT start = palette->GetPosition();
            palette->MoveTo(POINT{store.GetProfileInt(section, "XPos", start.x),
                                  store.GetProfileInt(section, "YPos", start.y)});
            palette->Show(visible != 0);
        }
    }
    // The tool palette ends up shown even when its own record says hidden.
    if (!m_palettes[kToolPalette]->IsVisible())
        m_palettes[kToolPalette]->Show(true);
    if (toolDisplay == 0) {
        // This also hides palettes that a bar record has just shown; their restored positions
        // stay.
        for (int i = kAccPalette; i < kPaletteCount; ++i)
            if (m_palettes[i]->IsVisible())
                m_palettes[i]->Show(false);
    } else if (toolSaveLocation == 0) {
        // The bits only add: 0x5 shows the accessory and resize palettes and leaves the others as
        // they are.
        const int bits = store.GetProfileInt(kSummarySection, kDisplayKey, 0);
        for (int i = kAccPalette; i < kPaletteCount; ++i)
            if ((static_cast<UINT>(bits) & kPaletteDisplayBit[i]) != 0)
                m_palettes[i]->Show(true);
    }
}

void CPaletteState::Save(CSettingsStore& store, int toolDisplay, int toolSaveLocation) const
{
    if (toolSaveLocation != 0) {
        for (const CPaletteWindowRef* palette : m_palettes) {
            const std::string section = BarSection(palette->GetBarId());
            const POINT at = palette->GetPosition();
            store.WriteProfileInt(section, "XPos", at.x);
            store.WriteProfileInt(section, "YPos", at.y);
            store.WriteProfileInt(section, "Visible", palette->IsVisible() ? 1 : 0);
        }
        return;
    }
    store.WriteProfileInt(kSummarySection, kDisplayKey,
                          toolDisplay == 0 ? 0 : static_cast<int>(DisplayBits()));
}

UINT CPaletteState::DisplayBits() const
{
    UINT bits = 0;
    for (int i = kAccPalette; i < kPaletteCount; ++i)
        if (m_palettes[i]->IsVisible())
            bits |= kPaletteDisplayBit[i];
    return bits;
}

void CPaletteState::ShowHideAll()
{
    constexpr int kFive[] = {kToolPalette, kAccPalette, kDimPalette, kShowSizePalette, kAlignPalette};
    bool allShown = true;
    for (int i : kFive)
        allShown = allShown && m_palettes[i]->IsVisible();
    // Comparing with allShown picks the palettes that need a change: with two of the five hidden,
    // allShown is false and just those two are shown.
    for (int i : kFive)
        if (m_palettes[i]->IsVisible() == allShown)
            m_palettes[i]->Show(!allShown);
}

void CPaletteState::Toggle(int index)
{
    if (index >= 0 && index < kPaletteCount)
        m_palettes[index]->Show(!m_palettes[index]->IsVisible());
}

bool CPaletteState::IsVisible(int index) const
{
    return index >= 0 && index < kPaletteCount && m_palettes[index]->IsVisible();
}

void CPaletteState::OnActivateApp(bool active)
{
    // A second deactivation in a row would forget what the first one hid.
    if (active == !m_inactive)
        return;
    m_inactive = !active;
    if (!active) {
        m_hidden.clear();
        for (CPaletteWindowRef* palette : m_palettes)
            if (palette->IsVisible()) {
                m_hidden.push_back(palette);
                palette->Show(false);
            }
        return;
    }
    // Palettes already hidden at deactivation are not in the list, so they stay hidden.
    for (CPaletteWindowRef* palette : m_hidden)
        palette->Show(true);
    m_hidden.clear();
}
