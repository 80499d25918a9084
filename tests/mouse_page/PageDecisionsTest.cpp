// The page's decisions that need no window.
#include "mouse/page/PageDecisions.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Gears count from 1, so entry 0 gets no text: three texts fill gears 1 to 3 and set DPI_GEAR_NUM
// to 3.
DeviceFeature Gears(std::initializer_list<const wchar_t*> texts)
{
    DeviceFeature f;
    int n = 0;
    for (const wchar_t* t : texts)
        f.gearText[++n] = t;
    f.DPI_GEAR_NUM = n;
    return f;
}

// Gives 20 buttons in their natural order. K_MAP holds the device slot plus one, so button n sits
// in slot n. The button count and map are set before Normalise runs.
MouseConfig ShapedConfig()
{
    MouseConfig c;
    c.KeyNum = 20;
    for (int n = 0; n < 20; ++n)
        c.K_MAP[n] = n + 1;
    c.Normalise();
    return c;
}

} // namespace

TEST(PageDecisions, FindGearForDpiText)
{
    // The nearest gear wins. Between 800 and 1600 the middle is 1200, which goes to gear 3, while
    // 1199 stays at gear 2. Values outside the table end at its first or last gear.
    const DeviceFeature f = Gears({L"400", L"800", L"1600"});
    const struct { const wchar_t* text; int gear; } cases[] = {
        {L"800", 2},     // exact text
        {L"1200", 3},    // the exact middle goes up
        {L"1199", 2},
        {L"100", 1},     // below the table
        {L"99999", 3},   // above the table
        {L"", 1},        // no digits reads 0
        {L"600x", 2},    // leading digits only; middle of 400 and 800
        {L"1000", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindGearForDpiText(f, c.text), c.gear) << std::wstring(c.text).size();
    // With no gears there is nothing to choose, so the result is -1 and must not be used as a gear
    // without a check.
    EXPECT_EQ(FindGearForDpiText(DeviceFeature(), L"800"), -1);
}

TEST(PageDecisions, GearTextOutsideTheTableIsNull)
{
    DeviceFeature f = Gears({L"400", L"800", L"1600"});
    // The count now exceeds the texts, so gear 4 passes the range check but has no text, while
    // gear 5 fails the range check. Both read "Null". Gear 0 is taken as gear 1.
    f.DPI_GEAR_NUM = 4;   // a gear the table has no text for
    const struct { int gear; const wchar_t* text; } cases[] = {
        {0, L"400"}, {1, L"400"}, {3, L"1600"}, {4, L"Null"}, {5, L"Null"}, {-1, L"Null"}};
    for (const auto& c : cases)
        EXPECT_EQ(GearText(f, c.gear), c.text) << c.gear;
}

TEST(PageDecisions, GearsClampedInEveryProfileAndSlotsBeyondTheModelDisabled)
{
    MouseConfig c = ShapedConfig();
    c.feature = Gears({L"400", L"800", L"1600"});
    // Two different limits: DPI_GEAR_NUM, 3 here, bounds the gear a slot may hold, and
    // UI_DPI_GEAR_NUM bounds how many slots the model has.
    c.feature.UI_DPI_GEAR_NUM = 5;
    for (auto& adv : c.adv)
        for (auto& slot : adv.slots) {
            // Gear 9 is above the table and has to come down to 3 in each profile. The single 0
            // set below has to come up to 1.
            slot.gearIndex = 9;
            slot.enabled = 1;
        }
    c.adv[1].slots[2].gearIndex = 0;
    ClampDpiGears(c);
    // The second argument is the profile. Only there are slots 5 to 7 disabled, while the clamp
    // before it covers all profiles.
    DisableSlotsBeyondModel(c, 1);
    EXPECT_EQ(c.adv[0].slots[7].gearIndex, 3);
    EXPECT_EQ(c.adv[2].slots[0].gearIndex, 3);
    EXPECT_EQ(c.adv[1].slots[2].gearIndex, 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c.adv[1].slots[i].enabled, i < 5 ? 1 : 0) << i;
        EXPECT_EQ(c.adv[0].slots[i].enabled, 1) << "other profiles keep their slots";
    }
}

TEST(PageDecisions, LastLeftClickCannotBeRebound)
{
    // Code 1 is the left click. A button that holds it may be rebound only while another button
    // holds it too, so the mouse can't lose its last left click.
    KeyBindingMap map;
    map[L"btn_MouseKey_Click0"].code = 1;
    map[L"btn_MouseKey_Click1"].code = 3;
    EXPECT_FALSE(CanRebind(map, L"btn_MouseKey_Click0"));
    EXPECT_TRUE(CanRebind(map, L"btn_MouseKey_Click1"));
    EXPECT_TRUE(CanRebind(map, L"btn_MouseKey_Click7"));   // not in the map
    map[L"btn_MouseKey_Click1"].code = 1;
    EXPECT_TRUE(CanRebind(map, L"btn_MouseKey_Click0"));
}

TEST(PageDecisions, PopupTabAndItemCodes)
{
    // The codes of a tab aren't one unbroken range: 101, 102 and 117 belong to tab 0, but 100, 103
    // and 110 to tab 1. From 120 on, macros and keys share tab 2.
    const struct { int code; int tab; } tabs[] = {
        {0, 0}, {1, 0}, {5, 0}, {10, 0}, {101, 0}, {102, 0}, {117, 0}, {100, 1}, {103, 1}, {110, 1},
        {29, 3}, {39, 3}, {6, 4}, {11, 4}, {12, 4}, {22, 5}, {26, 5}, {50, 5}, {51, 5}, {16, 6}, {21, 6},
        {120, 2}, {259, 2}, {260, 2}, {300, 2}};
    for (const auto& c : tabs)
        EXPECT_EQ(PopupTabForCode(c.code), c.tab) << c.code;

    // The code is the number between "ItemValue" and the underscore. A name without one gives -1,
    // since 0 is a real code. Each valid row passes the tab that PopupTabForCode gives for its
    // code.
    const struct { const wchar_t* name; int tab; int code; } items[] = {
        {L"ItemValue10_ReportRate", 0, 10}, {L"ItemValue102_Fire", 0, 102}, {L"ItemValue103_Cut", 1, 103},
        {L"ItemValue29_Home", 3, 29}, {L"ItemValue6_DPILoop", 4, 6}, {L"ItemValue50_Mode", 5, 50},
        {L"mac_list_items", 0, -1}, {L"ItemValue_x", 0, -1}};
    for (const auto& c : items)
        EXPECT_EQ(CodeOfItemName(c.name, c.tab), c.code) << c.code;
}

// A button bound to a function shows the function's name in the language;
// macros and keys keep their own texts, and a missing or empty translation
// leaves the binding's text.
TEST(PageDecisions, KeyNumberOfAButtonOrItsMark)
{
    // Button numbers end at 19, so 25 is held there and stays usable as an index. A name without a
    // number gives 0, which can't be told from button 0.
    const struct { const wchar_t* name; int key; } cases[] = {
        {L"btn_MouseKey_Click3", 3}, {L"btn_MouseKey_Mark12", 12}, {L"btn_MouseKey_Click19", 19},
        {L"btn_MouseKey_Click25", 19}, {L"btn_MouseKey_Click", 0}, {L"opt_MouseTab_Key", 0}, {L"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyNumberOf(c.name), c.key) << c.key;
}

TEST(PageDecisions, ShownBindingTextOfFunctionsIsTheLanguages)
{
    // Entries are found by "Fn" and the code, whatever the case of the letters: "fn11" serves code
    // 11. Fn4 is empty and Fn5 is absent, so those buttons keep their own text. Fn120 must not be
    // used, because 120 is a macro.
    const LanguageTextList german = {{L"Fn1", L"Linksklick"}, {L"fn11", L"DPI +"}, {L"Fn4", L""},
                                     {L"Fn120", L"never"}, {L"Fn0", L"Deaktivieren"}};
    const struct {
        int code;
        const wchar_t* text;
        const wchar_t* shown;
    } cases[] = {
        {1, L"Left Click", L"Linksklick"}, {11, L"DPI+", L"DPI +"},   {0, L"Disable", L"Deaktivieren"},
        {4, L"Back", L"Back"},             {5, L"Forward", L"Forward"}, {120, L"M:Copy", L"M:Copy"},
        {260, L"A", L"A"},                 {-1, L"Unknown Key", L"Unknown Key"},
    };
    for (const auto& c : cases) {
        KeyBinding binding;
        binding.code = c.code;
        binding.text = c.text;
        EXPECT_EQ(ShownBindingText(binding, german), c.shown) << c.code;
    }
}

TEST(PageDecisions, PartialWritesOfARequest)
{
    MouseConfig c = ShapedConfig();
    c.K_MAP[3] = 19;    // button 3 sits in device slot 18: the second key bank
    c.K_MAP[4] = 14;    // slot 13 takes no key write
    c.keyMaps[0][L"btn_MouseKey_Click6"].code = kFireCode;
    c.keyMaps[1][L"btn_MouseKey_Click7"].code = kFireCode;   // another profile

    ApplyRequest dirtyPower;
    // Three power flags lead to just two writes, so a flag and a write don't match one to one.
    dirtyPower.groups = 1u << 2;
    dirtyPower.power = kPowerLiftOff | kPowerSleep | kPowerMoveWake;
    ApplyRequest staleDirty;   // a DPI write with dirty power flags left over
    staleDirty.groups = 1u << 6;
    staleDirty.power = kPowerSleep;
    // The fire flag adds nothing here either, because neither key group is asked for.
    staleDirty.fire = true;
    ApplyRequest keys;
    keys.groups = 1u << 4 | 1u << 5;
    // Asks for buttons 2, 3 and 4. Button 2 is in slot 2 and goes out with group 4, button 3 in
    // slot 18 with group 5, and button 4 in slot 13 is left out. The fire flag adds button 6;
    // button 7 has the fire code only in another profile. A planned write names the button, not
    // its slot.
    keys.keys = 1u << 2 | 1u << 3 | 1u << 4;
    keys.fire = true;
    ApplyRequest merged;
    // The bits are given out of order because the plan has to follow the group numbers and not the
    // order of the requests.
    merged.groups = 1u << 9 | 1u << 3 | 1u << 10;

    const struct { const char* what; ApplyRequest request; std::vector<PlannedWrite> writes; } cases[] = {
        {"power items in order", dirtyPower, {{2, 3}, {2, 6}}},
        {"stale flags do not replace the group", staleDirty, {{6, 0}}},
        {"keys by their device slot, fire buttons of the current map", keys,
         {{4, 0, 2}, {5, 0, 3}, {4, 0, 6, true}}},
        {"merged groups ascending", merged, {{3, 0}, {9, 0}, {10, 6}}},
        {"nothing asked", ApplyRequest(), {}},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(PlanPartialWrites(tc.request, c), tc.writes) << tc.what;
}

TEST(PageDecisions, MergedRequestsKeepEveryChange)
{
    ApplyRequest a;
    a.groups = 1u << 6;
    a.keys = 1u << 1;
    ApplyRequest b;
    b.full = true;
    b.force = true;
    b.groups = 1u << 9;
    b.power = kPowerSensor;
    // Merging only adds: groups 6 and 9 are both set afterwards, and the key bit of the first
    // request survives although the second has none. The full and force flags carry over as well.
    a.Merge(b);
    EXPECT_TRUE(a.full && a.force);
    EXPECT_EQ(a.groups, 1u << 6 | 1u << 9);
    EXPECT_EQ(a.keys, 1u << 1);
    EXPECT_EQ(a.power, static_cast<uint32_t>(kPowerSensor));
    EXPECT_TRUE(ApplyRequest().Empty());
    EXPECT_FALSE(a.Empty());
}

TEST(PageDecisions, ProfileSyncIdsAreNeverZeroAndVary)
{
    std::set<uint16_t> seen;
    for (int i = 0; i < 64; ++i) {
        const uint16_t id = MakeProfileSyncId();
        // 0 is what a forgotten id is set to, so a new id must never take that value.
        EXPECT_GE(id, 1);
        seen.insert(id);
    }
    // Up to three repeats are allowed, because 64 random 16-bit values may now and then collide;
    // demanding 64 different ones could fail by chance.
    EXPECT_GT(seen.size(), 60u);   // a fixed seed would repeat one value
}
