// The configuration record: construction, copies and the full shape the
// pages, the device image and the file writer rely on.
#include "mouse/MouseConfig.h"

#include <gtest/gtest.h>

// Checks MouseConfig purely in memory, with no file read. A new record starts with empty maps,
// stages and colours, and Normalise brings it to the shape that HasFullShape tests for, so the
// tests that index keyMaps or slots call it first. Normalise runs both on a new record and on one
// whose lists were cut short, where it must add what is absent and leave the rest alone.
TEST(MouseConfigRecord, DefaultRecordHasNoGearsNoKeyMapsAndChipZero)
{
    MouseConfig c;
    EXPECT_EQ(c.feature.GEAR_STEP, 50);
    EXPECT_EQ(c.feature.GEAR_MAX_VALUE, 0);
    EXPECT_EQ(c.feature.DPI_GEAR_NUM, 0);
    EXPECT_TRUE(c.feature.gearText.empty());
    EXPECT_TRUE(c.keyMaps.empty());
    EXPECT_EQ(c.chip, 0);
    EXPECT_EQ(c.RemoteCustomVersion[0], L'\0');
    EXPECT_TRUE(c.adv[2].slots.empty());
    EXPECT_TRUE(c.led[2][13].colours.empty());
    EXPECT_FALSE(c.HasFullShape());
}

TEST(MouseConfigRecord, CopyOwnsItsMaps)
{
    MouseConfig a;
    a.Normalise();
    MouseConfig b(a);
    // Each change is made at a different depth of b, so a shared map or list at one level would
    // show up in a. Normalise leaves gearText empty, which is why a must still have none at the
    // end.
    b.keyMaps[0][L"btn_MouseKey_Click3"].text = L"changed";
    b.adv[1].slots[2].gearIndex = 9;
    b.feature.gearText[1] = L"100";
    EXPECT_EQ(a.keyMaps[0][L"btn_MouseKey_Click3"].text, L"InitNull");
    EXPECT_EQ(a.adv[1].slots[2].gearIndex, 1);
    EXPECT_TRUE(a.feature.gearText.empty());
}

TEST(MouseConfigRecord, NormaliseGivesTheFullShapeWithDefaultCodes)
{
    MouseConfig c;
    // K_DEF has to be set before Normalise, which takes the code of each entry it creates from
    // there: button 19 gets 22, while button 5, left unset, gets 0.
    c.K_DEF[0] = 1;
    c.K_DEF[19] = 22;
    c.Normalise();
    ASSERT_TRUE(c.HasFullShape());
    for (const auto& map : c.keyMaps) {
        ASSERT_EQ(map.size(), 20u);
        EXPECT_EQ(map.at(L"btn_MouseKey_Click0").code, 1);
        EXPECT_EQ(map.at(L"btn_MouseKey_Click19").code, 22);
        EXPECT_EQ(map.at(L"btn_MouseKey_Click5").code, 0);
    }
    // a profile that had no stages gets one in use
    EXPECT_EQ(c.adv[0].slots[0].enabled, 1);
    EXPECT_EQ(c.adv[0].slots[7].enabled, 0);
    EXPECT_EQ(c.adv[0].slots[7].gearIndex, 1);
    EXPECT_EQ(c.led[1][5].colours[0].enabled, 1);
}

TEST(MouseConfigRecord, NormaliseRepairsShortListsAndKeepsWhatIsThere)
{
    MouseConfig c;
    c.Normalise();
    c.adv[1].slots.resize(3);
    c.adv[1].slots[2] = DpiSlot{1, 7, 0xFF00FF00u};
    c.led[2][4].colours.resize(2);
    c.keyMaps.resize(2);
    c.keyMaps[1].erase(L"btn_MouseKey_Click7");
    // 300 differs from the default code, so it shows that a second Normalise does not reset
    // entries that exist.
    c.keyMaps[1][L"btn_MouseKey_Click2"].code = 300;
    c.Normalise();
    ASSERT_TRUE(c.HasFullShape());
    EXPECT_EQ(c.adv[1].slots[2], (DpiSlot{1, 7, 0xFF00FF00u}));
    EXPECT_EQ(c.adv[1].slots[0].enabled, 1);
    EXPECT_EQ(c.keyMaps[1].at(L"btn_MouseKey_Click2").code, 300);
    EXPECT_TRUE(c.keyMaps[1].count(L"btn_MouseKey_Click7"));
}

TEST(MouseConfigRecord, CurrentKeyMapFollowsTheProfile)
{
    MouseConfig c;
    c.Normalise();
    c.keyMaps[2][L"btn_MouseKey_Click1"].code = 42;
    c.curporfile = 2;
    EXPECT_EQ(c.CurrentKeyMap().at(L"btn_MouseKey_Click1").code, 42);
}

TEST(MouseConfigRecord, ButtonNamesAndNumbers)
{
    EXPECT_EQ(MouseConfig::ButtonNumber(L"btn_MouseKey_Click0"), 0);
    EXPECT_EQ(MouseConfig::ButtonNumber(L"btn_MouseKey_Click19"), 19);
    EXPECT_EQ(MouseConfig::ButtonNumber(L"btn_MouseKey_Click20"), -1);
    EXPECT_EQ(MouseConfig::ButtonNumber(L"btn_MouseKey_Click"), -1);
    EXPECT_EQ(MouseConfig::ButtonNumber(L"btn_MouseKey_Click1x"), -1);
    EXPECT_EQ(MouseConfig::ButtonNumber(L"btn_MouseKey_Mark1"), -1);
    EXPECT_EQ(MouseConfig::ButtonName(7), L"btn_MouseKey_Click7");
    // ordinal order of the key map
    MouseConfig c;
    c.Normalise();
    // The keys sort as text, so Click10 comes before Click2. Code that walks the map must take the
    // number from ButtonNumber, not from the position.
    auto it = c.keyMaps[0].begin();
    EXPECT_EQ((it++)->first, L"btn_MouseKey_Click0");
    EXPECT_EQ((it++)->first, L"btn_MouseKey_Click1");
    EXPECT_EQ(it->first, L"btn_MouseKey_Click10");
}
