// The colour swatches of the lighting page in the static mode, as a user
// meets them: the swatch of the colour ticked under it opens the colour
// picker, the others do not and look off.
#include "MainWindowFixture.h"

#include "mouse/page/PopColorWnd.h"

namespace main_window_test {
namespace {

using Link = SimulatedMouse::Link;

constexpr int kStaticMode = 0;
constexpr int kColours = 7;

std::wstring Numbered(const wchar_t* prefix, int n)
{
    return prefix + std::to_wstring(n);
}

// The colour the window draws at a point of a control, as 0x00RRGGBB.
uint32_t DrawnAt(CPaintManagerUI& pm, CControlUI* control, double fx, double fy)
{
    CControlUI* root = pm.GetRoot();
    const RECT all = root->GetPos();
    const int width = all.right - all.left, height = all.bottom - all.top;
    HBITMAP bitmap = CRenderEngine::GenerateBitmap(&pm, root, all);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(bitmap);
    const RECT rc = control->GetPos();
    const int x = rc.left + static_cast<int>((rc.right - rc.left - 1) * fx) - all.left;
    const int y = rc.top + static_cast<int>((rc.bottom - rc.top - 1) * fy) - all.top;
    return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
}

class LightingSwatchTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        SetModalBoxHook(nullptr);
        MainWindowTest::TearDown();
    }
    bool ClickOn(const std::wstring& name) { return user.Click(UserInput::At(wnd->m_pm, name.c_str())); }
    // Opens the lighting page in the static mode, chosen from its list.
    void OpenStaticMode()
    {
        mouse.Plug(Link::Wired, WiredDesc());
        Open();
        ASSERT_TRUE(wnd->m_mousePage.WaitForApplyIdle(20000));
        ASSERT_TRUE(ClickOn(L"opt_MouseTab_Light"));
        auto* modes = dynamic_cast<CComboUI*>(Control(L"btn_MouseLed_LedMode"));
        ASSERT_NE(modes, nullptr);
        if (modes->GetCurSel() != kStaticMode) {
            ASSERT_TRUE(ClickOn(L"btn_MouseLed_LedMode"));
            ASSERT_TRUE(user.Click(UserInput::At(modes->GetItemAt(kStaticMode))));
        }
        ASSERT_EQ(wnd->m_mousePage.m_curLedMode, kStaticMode);
        ASSERT_TRUE(wnd->m_mousePage.WaitForApplyIdle(20000));
    }
    // The one lit colour of the static mode.
    int LitColour()
    {
        const MousePage& page = wnd->m_mousePage;
        const auto& colours = page.m_config.led[page.m_curProfile][kStaticMode].colours;
        int lit = -1;
        for (int k = 0; k < kColours; ++k)
            if (colours[static_cast<size_t>(k)].enabled)
                lit = lit < 0 ? k : -2;
        return lit;
    }
    // Whether a click on the swatch opens the colour picker.
    bool SwatchOpensPicker(int k)
    {
        int pickers = 0;
        SetModalBoxHook([&](const ModalBoxRequest& request) {
            pickers += CPopColorWnd::FromHandle(request.window) != nullptr;
            return 0;
        });
        EXPECT_TRUE(ClickOn(Numbered(L"btn_MouseLed_ColVal", k)));
        Settle();
        SetModalBoxHook(nullptr);
        return pickers == 1;
    }

    UserInput& user = harness.Input();
};

}  // namespace

// Ticking another colour moves the lit colour, and with it the swatch that
// opens the picker; the swatch of a colour that is off looks off.
TEST_F(LightingSwatchTest, TheTickedColoursSwatchOpensThePicker)
{
    OpenStaticMode();
    const int first = LitColour();
    ASSERT_GE(first, 0) << "the static mode lights one colour";
    const int second = (first + 3) % kColours;
    for (int k = 0; k < kColours; ++k)
        ASSERT_TRUE(Visible(Numbered(L"opt_MouseLed_Single", k).c_str())) << k;

    ASSERT_TRUE(ClickOn(Numbered(L"opt_MouseLed_Single", second)));
    ASSERT_EQ(LitColour(), second);
    EXPECT_TRUE(Control(Numbered(L"btn_MouseLed_ColVal", second).c_str())->IsEnabled());
    EXPECT_FALSE(Control(Numbered(L"btn_MouseLed_ColVal", first).c_str())->IsEnabled());
    EXPECT_TRUE(SwatchOpensPicker(second));
    EXPECT_FALSE(SwatchOpensPicker(first));

    // Ticking the first again turns the choice back.
    ASSERT_TRUE(ClickOn(Numbered(L"opt_MouseLed_Single", first)));
    ASSERT_EQ(LitColour(), first);
    EXPECT_TRUE(SwatchOpensPicker(first));
    EXPECT_FALSE(SwatchOpensPicker(second));
}

// An enabled swatch shows its colour; a disabled one is drawn over, so the
// user tells them apart, in both skins.
TEST_F(LightingSwatchTest, SwatchesThatAreOffLookOff)
{
    OpenStaticMode();
    for (const wchar_t* skin : {L"dark", L"light"}) {
        SCOPED_TRACE(std::string(skin, skin + wcslen(skin)));
        if (g_ResPath.find(skin) == std::wstring::npos)
            ASSERT_TRUE(ClickOn(L"ChangeSkin"));
        ASSERT_TRUE(ClickOn(L"opt_MouseTab_Light"));
        const int lit = LitColour();
        ASSERT_GE(lit, 0);
        for (int k = 0; k < kColours; ++k) {
            CControlUI* swatch = Control(Numbered(L"btn_MouseLed_ColVal", k).c_str());
            ASSERT_TRUE(swatch && swatch->IsVisible());
            EXPECT_EQ(swatch->IsEnabled(), k == lit) << k;
            const uint32_t own = swatch->GetBkColor() & 0xFFFFFF;
            const uint32_t drawn = DrawnAt(wnd->m_pm, swatch, 0.25, 0.3);
            if (k == lit)
                EXPECT_EQ(drawn, own) << "colour " << k << " is shown as it is";
            else
                EXPECT_NE(drawn, own) << "colour " << k << " looks off";
        }
    }
}

}  // namespace main_window_test
