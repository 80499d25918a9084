// The colour picker driven with the keys, as its user does: Tab through the
// colour fields with their text selected, Ctrl+A, Escape cancels. (Run on a
// desktop of their own: the picker takes the activation.)
#include "base/WindowMessages.h"
#include "mouse/page/PopColorWnd.h"

#include "support/MessageRecorder.h"
#include "support/TempFolder.h"
#include "support/UserInput.h"

#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class ColourPickerKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"res\\skin\\dark").GetData());
        Open();
    }
    void TearDown() override { Release(); }
    // A picker shown with the keyboard, as the page's modal run shows it.
    void Open()
    {
        Release();
        picker = new CPopColorWnd(0xFF102030, folder.Path(L"PopColor.ini"));
        ASSERT_NE(picker->Create(parent.Handle(), L"", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 100, 100, 374, 480),
                  nullptr);
        hwnd = picker->GetHWND();
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
        UserInput::Settle();
    }
    // The page frees the picker once its window is gone.
    void Release()
    {
        if (picker && CPopColorWnd::IsAlive(picker)) {
            if (IsWindow(hwnd))
                DestroyWindow(hwnd);
            delete picker;
        }
        picker = nullptr;
        UserInput::Settle();
    }
    std::wstring Field(const wchar_t* name) { return picker->m_pm.FindControl(name)->GetText().GetData(); }

    TempFolder folder;
    MessageRecorderWindow parent{MessageRecorderWindow::Kind::Popup};
    CPopColorWnd* picker = nullptr;
    HWND hwnd = nullptr;
    UserInput user;
};

}  // namespace

TEST_F(ColourPickerKeysTest, TabMovesThroughTheColourFieldsAndATypedValueIsTheColour)
{
    ASSERT_TRUE(user.Click(UserInput::At(picker->m_pm, L"colorHex")));
    ASSERT_TRUE(user.Chord({VK_CONTROL, 'A'}));
    ASSERT_TRUE(user.Type(L"ff8000"));
    const wchar_t* order[] = {L"colorR", L"colorG", L"colorB", L"colorHex"};
    for (const wchar_t* next : order) {
        ASSERT_TRUE(user.Key(VK_TAB));
        EXPECT_EQ(picker->m_pm.GetFocus(), picker->m_pm.FindControl(next)) << next;
    }
    // The field left took its value: the channels show the typed colour.
    EXPECT_EQ(Field(L"colorR"), L"255");
    EXPECT_EQ(Field(L"colorG"), L"128");
    ASSERT_TRUE(user.Chord({VK_SHIFT, VK_TAB}));
    ASSERT_EQ(picker->m_pm.GetFocus(), picker->m_pm.FindControl(L"colorB"));
    ASSERT_TRUE(user.Type(L"64"));  // replaces the selected "0"
    ASSERT_TRUE(user.Key(VK_RETURN));
    EXPECT_EQ(Field(L"colorHex"), L"FF8040");
    EXPECT_EQ(parent.Count(WM_popcolor_ok), 0u);  // nothing chosen yet
}

TEST_F(ColourPickerKeysTest, EscapeCancelsFromTheWindowAndFromAField)
{
    for (const bool inField : {false, true}) {
        SCOPED_TRACE(inField ? "in a field" : "in the window");
        Open();
        if (inField)
            ASSERT_TRUE(user.Click(UserInput::At(picker->m_pm, L"colorG")));
        ASSERT_TRUE(user.Key(VK_ESCAPE));
        EXPECT_TRUE(UITestDriver::PumpUntil([&] { return !IsWindow(hwnd); }));
        EXPECT_EQ(parent.Count(WM_popcolor_ok), 0u);
    }
}
