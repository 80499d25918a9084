/*
 * Checks the small DPI notice: where it appears, that it leaves the focus alone, and when it
 * hides. Tests call Open first, which creates the window and fills the members the helpers read,
 * then show values through ShowDpiToast. Most hiding and hover cases send the window message
 * directly instead of waiting, and one test lets the real timer run out.
 */
#include "shell/PopPush.h"

#include "support/PumpMessages.h"

#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class PopPushTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"res\\skin\\dark").GetData());
        LoadUiEffectLibrary();
    }
    void TearDown() override
    {
        // The window may already be gone, and destroying it twice would fail.
        if (notice && IsWindow(hwnd))
            DestroyWindow(hwnd);
        // The condition is never true, so this simply handles messages for 50 ms and lets the
        // destruction finish.
        PumpMessagesUntil([] { return false; }, std::chrono::milliseconds(50));
        // One test unloads the library, so it is loaded again for whatever runs next.
        LoadUiEffectLibrary();
    }
    void Open()
    {
        notice = CPopPush::CreateNotice();
        ASSERT_NE(notice, nullptr);
        hwnd = notice->GetHWND();
        notice->m_dpiCaption = L"Current DPI";
        notice->m_modeCaption = L"Profile 2";
        // "windowinit" is posted: let it arrive, and the first timer go.
        PumpMessagesUntil([&] { return false; }, std::chrono::milliseconds(100));
    }
    DpiToastInfo Info(int level, const wchar_t* dpi)
    {
        DpiToastInfo info;
        info.level = level;
        info.dpiText = dpi;
        info.devName = L"Mouse A";
        // Follows from the level, so level 3 puts the slider at 30.
        info.sliderValue = level * 10;
        return info;
    }
    std::wstring Text(const wchar_t* name) { return notice->m_pm.FindControl(name)->GetText().str(); }
    RECT WindowRect()
    {
        RECT rc = {};
        GetWindowRect(hwnd, &rc);
        return rc;
    }
    // Asking has a side effect: an armed timer starts again with its full time.
    bool TimerArmed()
    {
        // Removing the timer tells whether it ran; put it back as it was.
        const bool armed = KillTimer(hwnd, CPopPush::kHideTimer) != FALSE;
        if (armed)
            SetTimer(hwnd, CPopPush::kHideTimer, CPopPush::kShowMs, nullptr);
        return armed;
    }

    CPopPush* notice = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(PopPushTest, ShowsInTheCornerWithoutTakingTheFocus)
{
    // Another window is made active first, so that a notice taking the focus would change what the
    // checks below see.
    HWND app = CreateWindowW(L"STATIC", L"game", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    SetForegroundWindow(app);
    SetActiveWindow(app);
    Open();
    // Read after Open, so that the comparison covers the showing alone and not the creation.
    const HWND activeBefore = GetActiveWindow();
    notice->ShowDpiToast(Info(3, L"1600"));
    EXPECT_TRUE(notice->IsShown());
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetActiveWindow(), activeBefore);
    EXPECT_NE(GetForegroundWindow(), hwnd);
    EXPECT_NE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

    RECT work = {};
    // The work area leaves out the taskbar, and the notice must sit in its lower right corner at
    // 280 by 120.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT rc = WindowRect();
    EXPECT_EQ(rc.right, work.right);
    EXPECT_EQ(rc.bottom, work.bottom);
    EXPECT_EQ(rc.right - rc.left, 280);
    EXPECT_EQ(rc.bottom - rc.top, 120);
    EXPECT_EQ(Text(L"dpilevel"), L"3");
    EXPECT_EQ(Text(L"dpivalue"), L"1600");
    EXPECT_EQ(Text(L"dev_name"), L"Mouse A");
    EXPECT_EQ(Text(L"DPIText"), L"Current DPI");
    EXPECT_EQ(Text(L"curmode"), L"Profile 2");
    EXPECT_TRUE(TimerArmed());

    // A second change while it is up shows the new values.
    notice->ShowDpiToast(Info(4, L"3200"));
    EXPECT_EQ(Text(L"dpivalue"), L"3200");
    EXPECT_EQ(WindowRect().right, work.right);
    DestroyWindow(app);
}

TEST_F(PopPushTest, TimerCloseButtonAndHover)
{
    Open();
    notice->ShowDpiToast(Info(1, L"800"));
    // Hiding shrinks the window to nothing, so the size is checked besides the flag, and the timer
    // must be gone as well.
    SendMessageW(hwnd, WM_TIMER, CPopPush::kHideTimer, 0);
    EXPECT_FALSE(notice->IsShown());
    RECT rc = WindowRect();
    EXPECT_EQ(rc.right - rc.left, 0);
    EXPECT_EQ(rc.bottom - rc.top, 0);
    EXPECT_FALSE(TimerArmed());

    notice->ShowDpiToast(Info(2, L"1200"));
    EXPECT_EQ(WindowRect().right - WindowRect().left, 280);  // back in its corner
    SendMessageW(hwnd, WM_MOUSEHOVER, 0, 0);
    EXPECT_FALSE(TimerArmed());  // kept up while the mouse is over it
    SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(TimerArmed());

    {
        UITestDriver driver(notice->m_pm);
        ASSERT_TRUE(driver.Click(L"btn_close"));
    }
    EXPECT_FALSE(notice->IsShown());
}

TEST_F(PopPushTest, GoesTwoSecondsAfterTheLastChange)
{
    Open();
    notice->ShowDpiToast(Info(1, L"800"));
    const DWORD shownAt = GetTickCount();
    // The limit of 6 seconds just keeps a notice that never hides from blocking the run.
    PumpMessagesUntil([&] { return !notice->IsShown(); }, std::chrono::milliseconds(6000));
    EXPECT_FALSE(notice->IsShown());
    // The start is read after the notice is up and the tick count is coarse, so slightly less than
    // 2000 ms is accepted. The unsigned difference stays right when the counter wraps.
    EXPECT_GE(GetTickCount() - shownAt, 1900u);
}

TEST_F(PopPushTest, WorksWithoutTheEffectLibrary)
{
    // Must come before Open, so that the notice is created without effects. It still has an
    // animation object, one that holds no effect.
    UiEffectManager().Unload();
    Open();
    ASSERT_NE(notice->Animation(), nullptr);
    EXPECT_FALSE(notice->Animation()->HasEffect());
    notice->ShowDpiToast(Info(5, L"6400"));
    EXPECT_TRUE(notice->IsShown());
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(WindowRect().right, work.right);
    SendMessageW(hwnd, WM_TIMER, CPopPush::kHideTimer, 0);
    EXPECT_FALSE(notice->IsShown());
}

TEST_F(PopPushTest, SliderMaximum)
{
    Open();
    notice->SetDpiSliderMax(260);
    // A missing control and one of another class both give null here, and the next line stops the
    // test.
    auto* slider = dynamic_cast<CSliderUI*>(notice->m_pm.FindControl(L"slider_dpi"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMaxValue(), 260);
}

}  // namespace
