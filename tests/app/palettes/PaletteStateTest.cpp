// The floating palettes' kept state, without windows.

#include "app/palettes/PaletteState.h"
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Stands in for a palette window with plain fields, so that saving, restoring, hiding and showing
// can be checked through the values CPaletteState sets. Each Palettes object plays one run of the
// program: one saves into a memory store, another with fresh windows restores from it. Tests set
// the fields directly, call the state and compare the visibility of all slots in index order.
class FakePalette : public CPaletteWindowRef {
public:
    explicit FakePalette(int barId) : m_barId(barId) {}
    bool IsVisible() const override { return m_visible; }
    void Show(bool show) override { m_visible = show; }
    POINT GetPosition() const override { return m_at; }
    void MoveTo(POINT screen) override { m_at = screen; }
    int GetBarId() const override { return m_barId; }

    int m_barId;
    bool m_visible = false;
    POINT m_at{};
};

struct Palettes {
    std::array<FakePalette, kPaletteCount> windows{FakePalette(20000), FakePalette(20002),
                                                   FakePalette(20003), FakePalette(20004),
                                                   FakePalette(20005), FakePalette(20006)};
    // The state is given pointers into the array above, so the array must be declared first, and a
    // copied Palettes would still point at the windows of the original.
    CPaletteState state{{&windows[0], &windows[1], &windows[2], &windows[3], &windows[4], &windows[5]}};

    void ShowOnly(std::initializer_list<int> shown)
    {
        for (FakePalette& w : windows)
            w.m_visible = false;
        for (int i : shown)
            windows[i].m_visible = true;
    }
    std::array<bool, kPaletteCount> Visible() const
    {
        std::array<bool, kPaletteCount> v{};
        for (int i = 0; i < kPaletteCount; ++i)
            v[i] = windows[i].m_visible;
        return v;
    }
};

using V = std::array<bool, kPaletteCount>;

TEST(PaletteState, DisplayBitsKeepTheShownPalettesForTheNextStart)
{
    CMemorySettingsStore store;
    {
        Palettes run;
        run.ShowOnly({kDimPalette, kAlignPalette});
        run.state.Save(store, /*toolDisplay*/ 1, /*toolSaveLocation*/ 0);
    }
    // The two shown palettes sit in slots 2 and 5 and are kept as bits 1 and 4, 0x02 + 0x10 =
    // 0x12. The tool palette in slot 0 adds no bit, yet it is visible after Restore. The default
    // of -1 tells a missing entry from a stored 0.
    EXPECT_EQ(store.GetProfileInt("PalleteState-Summary", "Display", -1), 0x12);
    Palettes next;
    next.state.Restore(store, 1, 0);
    EXPECT_EQ(next.Visible(), (V{true, false, true, false, false, true}));

    // With "ToolDisplay" 0 nothing but the tool palette comes back, and 0 is kept.
    Palettes off;
    off.ShowOnly({kAccPalette, kResizePalette});
    off.state.Restore(store, 0, 0);
    EXPECT_EQ(off.Visible(), (V{true, false, false, false, false, false}));
    off.ShowOnly({kAccPalette});
    off.state.Save(store, 0, 0);
    // The store still held 0x12 from the first run, so reading 0 proves that Save overwrote it
    // although a palette was shown.
    EXPECT_EQ(store.GetProfileInt("PalleteState-Summary", "Display", -1), 0);
}

TEST(PaletteState, SavedLocationsKeepPlacesAndVisibilityOfEveryPalette)
{
    CMemorySettingsStore store;
    {
        Palettes run;
        run.ShowOnly({kResizePalette});
        run.windows[kResizePalette].m_at = POINT{700, 80};
        run.windows[kToolPalette].m_at = POINT{15, 60};
        run.state.Save(store, 1, 1);
    }
    Palettes next;
    // A place unlike the saved one, so that 700 below can only come from Restore.
    next.windows[kResizePalette].m_at = POINT{1, 1};
    next.state.Restore(store, 1, 1);
    // The tool palette is always shown at start.
    EXPECT_EQ(next.Visible(), (V{true, false, false, true, false, false}));
    EXPECT_EQ(next.windows[kResizePalette].m_at.x, 700);
    EXPECT_EQ(next.windows[kToolPalette].m_at.y, 60);
}

TEST(PaletteState, ShowHideAllLeavesTheResizePaletteAlone)
{
    Palettes p;
    p.ShowOnly({kResizePalette});
    // The other five are hidden, so this call shows them; the next finds all five shown and hides
    // them. Resize stays visible through both.
    p.state.ShowHideAll();
    EXPECT_EQ(p.Visible(), (V{true, true, true, true, true, true}));
    p.state.ShowHideAll();
    EXPECT_EQ(p.Visible(), (V{false, false, false, true, false, false}));
    p.ShowOnly({kToolPalette, kAccPalette, kDimPalette, kShowSizePalette});
    p.state.ShowHideAll(); // one of the five was hidden: all five show
    EXPECT_EQ(p.Visible(), (V{true, true, true, false, true, true}));
}

TEST(PaletteState, DeactivationHidesTheShownPalettesAndActivationShowsTheSameOnes)
{
    Palettes p;
    p.ShowOnly({kToolPalette, kShowSizePalette});
    p.state.OnActivateApp(false);
    EXPECT_EQ(p.Visible(), (V{}));
    p.state.OnActivateApp(false); // a second deactivation forgets nothing
    p.state.OnActivateApp(true);
    EXPECT_EQ(p.Visible(), (V{true, false, false, false, true, false}));
    // Nothing is left to bring back, so a repeated activation must neither show nor hide a
    // palette.
    p.state.OnActivateApp(true);
    EXPECT_EQ(p.Visible(), (V{true, false, false, false, true, false}));
}

} // namespace
