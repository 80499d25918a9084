// Both skins carry every control the page works on, and the page renders in
// each. With MOUSE_PAGE_SCREENS set to a folder (scripts/screenshot-mouse-page)
// the pictures of the page, of the assignment panel, of the colour picker and
// of the more-menu are saved there.
#include "PageWindowFixture.h"

#include "mouse/page/PopColorWnd.h"
#include "shell/LanguageTexts.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Starts GDI+ for this one call. The result is false when startup fails, when no PNG encoder is
// listed or when the save fails.
bool SavePng(HBITMAP bitmap, const std::wstring& path)
{
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return false;
    bool ok = false;
    {
        // The inner block ends the image's life before GdiplusShutdown, after which no GDI+ object
        // may be touched.
        Gdiplus::Bitmap image(bitmap, nullptr);
        UINT count = 0, size = 0;
        Gdiplus::GetImageEncodersSize(&count, &size);
        // The buffer is sized in bytes, not in encoders: the strings that the ImageCodecInfo
        // entries point to lie in it behind the array, so it must outlive the loop.
        std::vector<BYTE> buffer(size);
        auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        Gdiplus::GetImageEncoders(count, size, encoders);
        for (UINT i = 0; i < count; ++i)
            if (std::wstring(encoders[i].MimeType) == L"image/png")
                ok = image.Save(path.c_str(), &encoders[i].Clsid, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
    return ok;
}

// The controls the page and its panel find by name.
const wchar_t* const kPageControls[] = {
    L"btn_Mouse_SelProfile", L"btn_Mouse_More", L"btn_Mouse_Apply", L"btn_Mouse_Temp", L"ver_mousekeysel",
    L"ver_mousehid", L"btn_MouseKey_Click0", L"btn_MouseKey_Click19", L"btn_MouseKey_Mark0", L"btn_MouseKey_Mark12",
    L"MouseKey_switch", L"list_MouseKey_Mouse", L"list_MouseKey_ShortCut", L"list_MouseKey_Media",
    L"list_MouseKey_DPI", L"list_MouseKey_Mode", L"list_MouseKey_Led", L"btn_MouseKey_MacroGroupVal",
    L"btn_MouseKey_MacroVal", L"macrogrp_list_layout", L"macro_list_layout", L"SetRecordKey", L"BtnRecordConfirm",
    L"PopSoftKB", L"ItemValue10_ReportRate", L"chk_MouseAdv_PDIEn7", L"chk_MouseAdv_SelDPI7", L"btn_MouseAdv_Color7",
    L"MouseAdv_Edit7", L"btn_MouseAdv_DpiSlider", L"lab_MouseAdv_DpiSliderValue", L"lab_MouseAdv_DpiSliderMin",
    L"lab_MouseAdv_DpiSliderMax", L"btn_MouseAdv_FireCtrl", L"lab_MouseAdv_FireValue", L"btn_MouseAdv_UsbRate4",
    L"intell_save_power", L"Slider_Sleep_Time", L"Value_Sleep_Time", L"StraightLine_Ver", L"RippleCtrl_Ver",
    L"LODHeight_Ver", L"SmoothLineVer", L"MoveWakeOption", L"LODHeight1", L"LODHeight2", L"btn_MouseLed_LedMode",
    L"btn_MouseLed_ColVal6", L"chk_MouseLed_ColEn6", L"slider_MouseLed_BrightVal", L"slider_MouseLed_SpeedVal",
    L"Chk_MouseLed_SymnetryVal", L"opt_MouseLed_CoverVal", L"gif_light", L"gif_key", L"LedMode_Item13",
};

// The parameter is the skin's folder name; it also ends up in the picture's file name, so the two
// runs do not overwrite each other.
class PageScreens : public PageWindowTest, public ::testing::WithParamInterface<const char*> {};

// The captions of the layouts in English, as the main window answers them,
// while the object lives.
struct EnglishTexts : IQueryControlText {
    // The texts are loaded before the object is registered, and ReloadText comes last, so that
    // queries find a filled file.
    EnglishTexts()
    {
        file.Load((CPaintManagerUI::GetInstancePath() + L"res\\Language\\lan_en.ini").GetData());
        CResourceManager::GetInstance()->SetTextQueryInterface(this);
        CResourceManager::GetInstance()->ReloadText();
    }
    // The resource manager is a singleton that outlives this object, so the pointer has to be
    // taken back here.
    ~EnglishTexts() { CResourceManager::GetInstance()->SetTextQueryInterface(nullptr); }
    LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override
    {
        return id ? QueryLanguageControlText(file, id, false, 1) : nullptr;
    }
    LanguageFile file;
};

} // namespace

TEST_P(PageScreens, EveryControlOfThePageIsThereAndThePageRenders)
{
    // Made before OpenPage, so the captions can already be answered in English while the layouts
    // are built.
    EnglishTexts english;
    FillMacroStore();
    OpenPage(GetParam());
    EXPECT_EQ(ui->Find(L"opt_MouseTab_Adv")->GetText(), CDuiString(L"Performance"));
    EXPECT_EQ(ui->Find(L"LedMode_Item1")->GetText(), CDuiString(L"Breathing"));
    for (const wchar_t* name : kPageControls)
        EXPECT_NE(ui->Find(name), nullptr) << std::wstring(name).size() << " " << GetParam();
    EXPECT_EQ(page.m_keyPopupControls.size() > 40, true) << "the panel's controls are listed";

    const char* folder = std::getenv("MOUSE_PAGE_SCREENS");
    RECT rc = {0, 0, 990, 584};
    // Rendering is checked on every run, and only the saving depends on the folder. A failed
    // ASSERT in here leaves just the lambda: the test goes on with its next step.
    auto saveOf = [&](CPaintManagerUI& pm, RECT rc, const char* what) {
        CControlUI* root = pm.GetRoot();
        ASSERT_NE(root, nullptr);
        root->SetPos(rc);   // lays out what the last action changed
        HBITMAP bitmap = CRenderEngine::GenerateBitmap(&pm, root, rc);
        ASSERT_NE(bitmap, nullptr);
        if (folder) {
            const std::string path = std::string(folder) + "\\mouse_page_" + what + "_" + GetParam() + ".png";
            EXPECT_TRUE(SavePng(bitmap, std::wstring(path.begin(), path.end())));
        }
        // The bitmap belongs to this lambda and is freed whether or not it was saved.
        DeleteObject(bitmap);
    };
    auto save = [&](const char* what) { saveOf(host->m_pm, rc, what); };
    save("buttons");
    // The pictures depend on this order: each click changes the state that the next one is taken
    // in.
    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click1"));
    save("panel");
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Adv"));
    save("performance");
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Light"));
    save("lighting");

    // The colour picker of lighting colour 0, on the user's swatch 3.
    int pickers = 0;
    // The picker opens as a modal box from within the Focus call below, so it can be worked only
    // from this hook. FromHandle tells the picker from other boxes, which are simply answered with
    // 0.
    SetModalBoxHook([&](const ModalBoxRequest& request) {
        if (CPopColorWnd* picker = CPopColorWnd::FromHandle(request.window)) {
            ++pickers;
            UITestDriver driver(picker->m_pm);
            EXPECT_TRUE(driver.Click(L"cust_color3"));
            EXPECT_TRUE(driver.PickColor(L"Pallet", 0xFF3FA9F5));
            saveOf(picker->m_pm, {0, 0, 374, 480}, "colour_picker");
        }
        return 0;
    });
    ASSERT_TRUE(ui->Focus(L"btn_MouseLed_ColVal0"));
    // The hook holds references to locals of this test, so it is removed as soon as the picker is
    // done. It had also replaced the fixture's recording hook, which does not come back.
    SetModalBoxHook(nullptr);
    // Without this count a picker that never opened would go unnoticed, as the checks inside the
    // hook would not run.
    EXPECT_EQ(pickers, 1);

    // The more-menu, opened above its button (the window away from the top
    // of the screen, where the menu could not go above it).
    SetWindowPos(host->GetHWND(), nullptr, 100, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(ui->Click(L"btn_Mouse_More"));
    ASSERT_TRUE(CMenuWnd::IsAlive(page.m_moreMenu));
    RECT menu = {};
    // The client rectangle starts at 0,0 and serves for rendering; the window rectangle read next
    // is in screen coordinates and serves for the position.
    GetClientRect(page.m_moreMenu->GetHWND(), &menu);
    RECT window = {}, button = {};
    GetWindowRect(page.m_moreMenu->GetHWND(), &window);
    button = ui->Find(L"btn_Mouse_More")->GetPos();
    POINT top = {button.left, button.top};
    // GetPos is relative to the host's client area, so the button's corner is converted to the
    // screen before it is compared with the menu's bottom edge.
    ClientToScreen(host->GetHWND(), &top);
    EXPECT_LE(window.bottom, top.y) << "the menu opens above its button";
    EXPECT_NE(page.m_moreMenu->GetManager()->FindControl(L"Reset"), nullptr);
    saveOf(*page.m_moreMenu->GetManager(), menu, "more_menu");
    page.m_moreMenu->Close();
}

// Each skin becomes a test of its own, so a failure in "dark" does not keep "light" from running.
INSTANTIATE_TEST_SUITE_P(BothSkins, PageScreens, ::testing::Values("dark", "light"));
