/*
 * Writes values of three kinds to an in-memory store and reads them back by section and entry,
 * with the caller's default standing in for what is absent. The second test swaps the store that
 * AppSettings() hands out, which is state shared by the whole process.
 */
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

TEST(MemorySettingsStoreTest, KeepsValuesPerSectionAndDeletes)
{
    CMemorySettingsStore store;
    EXPECT_EQ(store.GetProfileInt("ApplicationDefaults", "Units", 7), 7);
    store.WriteProfileInt("ApplicationDefaults", "Units", 3);
    store.WriteProfileString("Settings", "ImageExportFolder", "/home/u/Pictures");
    store.WriteProfileBinary("DocumentDefaults", "Data", {0, 1, 2, 255});

    EXPECT_EQ(store.GetProfileInt("ApplicationDefaults", "Units", 7), 3);
    EXPECT_EQ(store.GetProfileInt("Other", "Units", 7), 7);
    EXPECT_EQ(store.GetProfileString("Settings", "ImageExportFolder"), "/home/u/Pictures");
    EXPECT_EQ(store.GetProfileBinary("DocumentDefaults", "Data"), (std::vector<unsigned char>{0, 1, 2, 255}));
    // Binary data has no default: a missing entry comes back as an empty optional.
    EXPECT_FALSE(store.GetProfileBinary("DocumentDefaults", "Missing").has_value());

    store.DeleteProfileEntry("Settings", "ImageExportFolder");
    EXPECT_EQ(store.GetProfileString("Settings", "ImageExportFolder", "none"), "none");
    // An empty entry name removes the section's values, so the default 7 returns below.
    store.DeleteProfileEntry("ApplicationDefaults", "");
    EXPECT_EQ(store.GetProfileInt("ApplicationDefaults", "Units", 7), 7);
}

TEST(MemorySettingsStoreTest, AppSettingsFollowsTheInstalledStore)
{
    CMemorySettingsStore mine;
    mine.WriteProfileInt("S", "K", 42);
    SetAppSettings(&mine);
    EXPECT_EQ(AppSettings().GetProfileInt("S", "K", 0), 42);
    // The store is a local, so it must be uninstalled before the test ends.
    SetAppSettings(nullptr);
    EXPECT_EQ(AppSettings().GetProfileInt("S", "K", 0), 0);
}
