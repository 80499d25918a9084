// What the step list shows for each kind of step.
#include "macro/MacroStore.h"

#include "base/KeyCodeTables.h"

#include <gtest/gtest.h>

namespace {

TEST(MacroStepText, TextFollowsCodeAndState)
{
    struct Case {
        uint8_t code, state;
        uint16_t x, y;
        const wchar_t* text;
    };
    // For a move the state picks the two arrows, and x and y are the distances; a state outside 3
    // to 6 gives the error text. For DPI, x is a level and not a factor: 8 gives 1600 but 15 gives
    // 4800, and 16, past the last level here, shows 800. The blanks at the end of some texts
    // belong to them.
    const Case cases[] = {
        {246, 3, 120, 35, L"[←]:120,[↑]:35"},
        {246, 4, 0, 1, L"[←]:0,[↓]:1"},
        {246, 5, 65535, 12, L"[→]:65535,[↑]:12"},
        {246, 6, 7, 9, L"[→]:7,[↓]:9"},
        {246, 7, 7, 9, L"[X]:error,[Y]:error"},
        {248, 9, 1, 0, L"[DPI]:200 "},
        {248, 9, 4, 0, L"[DPI]:800 "},
        {248, 9, 8, 0, L"[DPI]:1600 "},
        {248, 9, 15, 0, L"[DPI]:4800 "},
        {248, 9, 16, 0, L"[DPI]:800 "},
        {248, 10, 3, 0, L"[DPI]:返回执行前的值"},
        {248, 1, 3, 0, L"[DPI]:Error"},
        {249, 13, 2, 0, L"LED  2 "},
        {249, 14, 3, 0, L"LED  3"},
        {249, 15, 0, 0, L"LED  0"},
        {249, 1, 0, 0, L"[LED0/1/2]:error"},
        {0, 0, 0, 0, L"[Delay]"},
        {0, 7, 0, 0, L"[Delay]"},
        {241, 1, 0, 0, L"Left Click"},
        {242, 2, 0, 0, L"Middle Click"},
        {243, 1, 0, 0, L"Right Click"},
        {0x28, 1, 0, 0, L"Enter"},
        {0x29, 2, 0, 0, L"Escape"},
        {0xE5, 1, 0, 0, L"R-Shift"},
    };
    MacroStore store;
    for (const Case& c : cases) {
        // Step 3 and not 0, so that reading a fixed or wrong index in one of the four arrays
        // shows.
        store.m_current.data.macVal[3] = c.code;
        store.m_current.data.macSta[3] = c.state;
        store.m_current.data.extVal[3] = {c.x, c.y};
        store.m_current.data.macDly[3] = 321;
        const StepView view = store.MacroStepText(3);
        EXPECT_EQ(view.text, c.text) << "code " << int(c.code) << " state " << int(c.state);
        EXPECT_EQ(view.code, c.code);
        EXPECT_EQ(view.state, c.state);
        EXPECT_EQ(view.delay, 321);
    }
}

TEST(MacroStepText, KeysAreNamedByTheKeyboardLayout)
{
    MacroStore store;
    store.m_current.data.macVal[0] = 0x04;  // the A key
    // The expected name comes from the same layout lookup, since the text depends on the keyboard
    // layout of the machine. HID usage 0x04 and scan code 0x1E are the same key.
    EXPECT_EQ(store.MacroStepText(0).text, ScanCodeKeyName(0x1E));
    store.m_current.data.macVal[0] = 0xFE;  // no key at all
    EXPECT_EQ(store.MacroStepText(0).text, L"Unknown Key");
}

TEST(MacroStepText, StepOutsideTheArraysIsEmpty)
{
    MacroStore store;
    // One below the first index, the first index past the 500 steps, and a far one.
    for (int p : {-1, 500, 65535}) {
        const StepView view = store.MacroStepText(p);
        EXPECT_TRUE(view.text.empty());
        EXPECT_EQ(view.code, 0);
    }
}

}  // namespace
