// Buttons bound to user macros and keys: their texts follow the macro store,
// a binding whose macro is gone takes its button's function again, and the
// store's use counters and binding lists follow the key maps of this device.
#include "PageWindowFixture.h"

#include "base/KeyCodeTables.h"

#include <gtest/gtest.h>

namespace {

// Expected key texts are looked up through the scan code instead of being written out, so the
// tests don't depend on a particular spelling of a key's name.
std::wstring KeyName(int usage)
{
    return ScanCodeKeyName(HidUsageToScanCode(static_cast<uint32_t>(usage)));
}

} // namespace

// Tests change the macro store or a key map directly, let the page refresh or save, and then
// compare bindings, button texts and use counters. Group and Macro return references into the
// store's vectors, so a reference must not be used after its vector is cleared or resized.
class PageBindingsTest : public PageWindowTest {
protected:
    void SetUp() override
    {
        PageWindowTest::SetUp();
        FillMacroStore();
        OpenPage();
        // The macros' binding lists are kept per device under this name, and the tests look them
        // up by it.
        page.m_deviceName = L"Mouse A";
    }
    MacroGroup& Group(int g) { return store.m_groups[static_cast<size_t>(g)]; }
    MacroRecord& Macro(int g, int m) { return Group(g).macros[static_cast<size_t>(m)]; }
    // Makes a macro binding with code 120 that finds its macro through both GUIDs. The text stays
    // empty because the refresh has to fill it in.
    KeyBinding BoundTo(int button, int g, int m)
    {
        return {page.m_config.K_DEF[button], 120, L"", Macro(g, m).guid, Group(g).guid};
    }
};

TEST_F(PageBindingsTest, ButtonTextsFollowTheStore)
{
    const std::wstring back = page.m_config.GetFunctionText(4);
    // A macro is found only inside the group its binding names, so a valid macro GUID with another
    // group's GUID counts as gone. The fallback comes from K_DEF and not from the binding: button
    // 5 stores 0 as its first value but ends at 256 + 4 = 260, the key with usage 4.
    const struct {
        const char* what;
        int button;
        std::function<void()> arrange;
        int code;
        std::wstring text;
        bool keepsGuids;
    } cases[] = {
        {"bound", 3, [&] { Binding(3) = BoundTo(3, 0, 1); }, 120, L"M:Macro 1.2", true},
        {"renamed", 3, [&] { Binding(3) = BoundTo(3, 1, 0); Macro(1, 0).name = L"Burst"; }, 120, L"M:Burst", true},
        {"deleted", 3, [&] { Binding(3) = BoundTo(3, 1, 1); Group(1).macros.pop_back(); }, 4, back, false},
        {"macro of another group", 3, [&] { Binding(3) = BoundTo(3, 0, 0); Binding(3).grpGuid = Group(1).guid; },
         4, back, false},
        {"no groups left", 3, [&] { Binding(3) = BoundTo(3, 0, 0); store.m_groups.clear(); }, 4, back, false},
        {"gone, default is a key", 5,
         [&] { page.m_config.K_DEF[5] = 256 + 4; Binding(5) = {0, 130, L"", L"X", L"Y"}; }, 260, KeyName(4), false},
        {"keyboard key", 6, [&] { Binding(6) = {0, 256 + 0x1E, L"", L"", L""}; }, 256 + 0x1E, KeyName(0x1E), false},
    };
    for (const auto& c : cases) {
        // Rows rename and delete macros, so each one starts from a freshly filled store. Bindings
        // and K_DEF are not reset; a row arranges the button it checks.
        store.m_groups.clear();
        FillMacroStore();
        c.arrange();
        page.RefreshPages();
        const KeyBinding& b = Binding(c.button);
        EXPECT_EQ(b.code, c.code) << c.what;
        EXPECT_EQ(b.text, c.text) << c.what;
        EXPECT_EQ(std::wstring(ui->Find(MouseConfig::ButtonName(c.button).c_str())->GetText().GetData()), c.text)
            << c.what;
        EXPECT_EQ(!b.macGuid.empty() && !b.grpGuid.empty(), c.keepsGuids) << c.what;
    }
}

TEST_F(PageBindingsTest, UseCountersAndListsFollowTheKeyMaps)
{
    MacroRecord& bound = Macro(0, 1);
    // A wrong count on purpose: the update has to replace it, not add to it. The result is 2, so
    // the entry under the other device isn't counted either.
    bound.bindKeys = 9;
    bound.bindKeysInfo[L"Other Mouse"] = {{L"MouseProfile1", L"Left"}};
    bound.bindKeysInfo[L"Mouse A"] = {{L"MouseProfile4", L"stale"}};
    // The second argument is the profile, counted from 0, while the list names profiles from 1:
    // profiles 1 and 2 appear as MouseProfile2 and MouseProfile3.
    Binding(3, 1) = BoundTo(3, 0, 1);
    Binding(3, 2) = BoundTo(3, 0, 1);
    // Neither of these counts: a function code that kept the GUIDs, and a
    // binding without its group's GUID.
    Binding(4, 0) = BoundTo(4, 0, 1);
    // The counters go by the code as well as the GUIDs; 5 is a plain function, so this button
    // doesn't use the macro.
    Binding(4, 0).code = 5;
    Binding(6, 3) = BoundTo(6, 0, 1);
    Binding(6, 3).grpGuid.clear();
    Binding(7, 0) = BoundTo(7, 1, 0);
    page.m_config.RefreshBindingTexts();

    page.UpdateMacroBindKeys();

    EXPECT_EQ(bound.bindKeys, 2);
    const auto& entries = bound.bindKeysInfo.at(L"Mouse A");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].config, L"MouseProfile2");
    EXPECT_EQ(entries[1].config, L"MouseProfile3");
    for (const BindKeyEntry& e : entries)
        EXPECT_EQ(e.keyName, page.m_config.GetFunctionText(page.m_config.K_DEF[3])) << "the button's own function";
    EXPECT_EQ(bound.bindKeysInfo.at(L"Other Mouse").size(), 1u) << "another device's list stays";
    EXPECT_EQ(Macro(1, 0).bindKeys, 1);
    EXPECT_EQ(Macro(0, 0).bindKeys, 0);
    // An unused macro gets no entry for the device at all, not an empty list.
    EXPECT_EQ(Macro(0, 0).bindKeysInfo.count(L"Mouse A"), 0u);
}

TEST_F(PageBindingsTest, ADeletedMacroIsNoLongerCountedAfterTheNextSave)
{
    Binding(2) = BoundTo(2, 1, 1);
    page.RefreshPages();
    page.SaveConfigAndMacros();
    EXPECT_EQ(Macro(1, 1).bindKeys, 1);
    // Copied because pop_back destroys the record that holds it.
    const std::wstring guid = Macro(1, 1).guid;
    Group(1).macros.pop_back();
    // This refresh has to run while the macro is gone: it gives the button its own function back,
    // so the same GUID returning later finds no binding to it.
    page.RefreshPages();
    // The macro comes back under the same GUID: the button is no longer its.
    MacroRecord again;
    again.guid = guid;
    again.name = L"Again";
    Group(1).macros.push_back(again);
    page.SaveConfigAndMacros();
    EXPECT_EQ(Macro(1, 1).bindKeys, 0);
    EXPECT_EQ(Binding(2).code, page.m_config.K_DEF[2]);
    MouseConfig saved;
    // Loaded from disk into a second configuration, to show that the saved file lost the binding
    // too and not only the page's copy.
    ASSERT_TRUE(saved.LoadJson(DeviceFolder()));
    EXPECT_EQ(saved.keyMaps[0].at(MouseConfig::ButtonName(2)).code, page.m_config.K_DEF[2]);
    EXPECT_TRUE(saved.keyMaps[0].at(MouseConfig::ButtonName(2)).macGuid.empty());
}
