/*
 * Switches the shell's language on a small control tree and checks what reaches the window title,
 * the tray tip, the pages and the control texts. The fixture attaches the language object to a
 * hidden window, a paint manager and a recording host; the tests then apply a language by index or
 * by file path and read the results back. The resource manager is shared by the whole process, so
 * its text map and query interface are reset around each test.
 */
#include "shell/ShellLanguage.h"

#include "support/TempFolder.h"

#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps what the last call handed over. The start value -1 is no language index, so it shows that
// no call came.
struct RecordingHost : LanguageHost {
    std::wstring tip;
    int pagesIndex = -1;
    size_t mouseTexts = 0;
    void RecreateTrayIcon(const std::wstring& t) override { tip = t; }
    void HandTextsToPages(int index, const LanguageFile& texts) override
    {
        pagesIndex = index;
        // Only the number of texts is kept, so nothing here depends on how long the language file
        // object lives.
        mouseTexts = texts.mouse.size();
    }
};

class ShellLanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CResourceManager::GetInstance()->ResetTextMap();
        pm = std::make_unique<CPaintManagerUI>();
        pm->Init(nullptr);
        pm->SetInitSize(600, 400);
        pm->AddFont(0, L"Tahoma", 12, false, false, false);
        // Fonts 0 and 5 are the two that the font test looks up again; 42 is left unused there so
        // that it falls back to the default description.
        pm->AddFont(5, L"Tahoma", 14, true, false, false);
        CDialogBuilder builder;
        root = builder.Create(
            L"<Window size=\"600,400\"><VerticalLayout>"
            L"<TabLayout name=\"tab_main\" height=\"40\"><Control /><Control /></TabLayout>"
            L"<Label name=\"lab_ok\" resourcetext=\"true\" text=\"Msg_OK\" height=\"20\" />"
            L"<Label name=\"lab_mouse\" resourcetext=\"true\" text=\"Mouse_Apply\" height=\"20\" />"
            L"<Label name=\"lab_unknown\" resourcetext=\"true\" text=\"No_Such_Id\" height=\"20\" />"
            L"<Label name=\"lab_fit\" text=\"A rather long caption\" autocalcwidth=\"true\" width=\"20\" height=\"20\" />"
            L"<Button name=\"btn_wide\" width=\"50\" height=\"20\" />"
            L"<Button name=\"btn_same\" width=\"50\" height=\"20\" />"
            L"<HorizontalLayout name=\"HLayout_Edit_Time\" height=\"20\" />"
            L"</VerticalLayout></Window>",
            nullptr, nullptr, pm.get());
        ASSERT_NE(root, nullptr);
        pm->AttachDialog(root);
        // The window is never shown; it is there to carry the title that Title reads back.
        window = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        language.Attach(window, pm.get(), &host);
    }
    void TearDown() override
    {
        // After ApplyLanguage the resource manager points at the language member of this fixture,
        // so the pointer is cleared before that member goes.
        CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
        CResourceManager::GetInstance()->ResetTextMap();
        DestroyWindow(window);
    }
    std::wstring Text(const wchar_t* name) { return pm->FindControl(name)->GetText().str(); }
    std::wstring Title()
    {
        wchar_t t[256] = {};
        GetWindowTextW(window, t, 256);
        return t;
    }

    // Members are destroyed in reverse order, so language goes before the host and the paint
    // manager whose addresses Attach gave it.
    std::unique_ptr<CPaintManagerUI> pm;
    CControlUI* root = nullptr;
    HWND window = nullptr;
    RecordingHost host;
    ShellLanguage language;
};

TEST_F(ShellLanguageTest, SwitchingLanguagesChangesTitleTrayPagesAndControlTexts)
{
    language.ApplyLanguage(1);
    EXPECT_EQ(Title(), L"Mouse Configurator");
    EXPECT_EQ(host.tip, L"Mouse Configurator");
    EXPECT_EQ(host.pagesIndex, 1);
    EXPECT_GT(host.mouseTexts, 0u);
    EXPECT_EQ(Text(L"lab_ok"), L"OK");
    EXPECT_EQ(Text(L"lab_mouse"), L"Apply");       // MouseUI while a mouse is selected
    EXPECT_EQ(Text(L"lab_unknown"), L"No_Such_Id");  // no language holds it: the id stays

    language.ApplyLanguage(0);
    EXPECT_EQ(Title(), L"鼠标驱动");
    EXPECT_EQ(Text(L"lab_ok"), L"确定");
    EXPECT_EQ(Text(L"lab_mouse"), L"应用");
    EXPECT_EQ(language.m_langFilePath, CPaintManagerUI::GetInstancePath().str() + L"res\\Language\\lan_cn.ini");

    language.ApplyLanguage(99);  // outside the table: English
    EXPECT_EQ(Text(L"lab_ok"), L"OK");
    EXPECT_EQ(CResourceManager::GetInstance()->GetTextQueryInterface(), &language);
}

TEST_F(ShellLanguageTest, QueryFollowsThePageAndTheDevice)
{
    language.ApplyLanguage(1);
    // The id is written in lower case here and still finds the text, so ids are looked up without
    // regard to case.
    EXPECT_STREQ(language.QueryControlText(L"mouse_apply", nullptr), L"Apply");
    // On the second page the mouse ids find nothing and the macro ids do, while Msg_OK is answered
    // there too.
    static_cast<CTabLayoutUI*>(pm->FindControl(L"tab_main"))->SelectItem(1, false);
    EXPECT_EQ(language.QueryControlText(L"Mouse_Apply", nullptr), nullptr);
    EXPECT_STREQ(language.QueryControlText(L"Macro_Record", nullptr), L"Start recording");
    EXPECT_STREQ(language.QueryControlText(L"Msg_OK", nullptr), L"OK");
    static_cast<CTabLayoutUI*>(pm->FindControl(L"tab_main"))->SelectItem(0, false);
    // Back on the first page the device type alone decides: with 2 the mouse text is no longer
    // given.
    language.m_curDevType = 2;
    EXPECT_EQ(language.QueryControlText(L"Mouse_Apply", nullptr), nullptr);
}

TEST_F(ShellLanguageTest, ControlOverridesAndFontName)
{
    TempFolder dir;
    // Each entry is a control name with a kind and a width. A label with 0 is fitted to its text,
    // a button with 120 gets that width, a button with 0 keeps its 50, and a name that no control
    // has is passed over.
    std::wstring path = dir.WriteUtf16(L"lan_x.ini",
        L"[WindowName]\r\nWindowName=X\r\n[FontName]\r\nFontName=DejaVu Sans\r\n"
        L"[Controls]\r\nlab_fit=label,0\r\nbtn_wide=button,120\r\nbtn_same=button,0\r\nmissing=label,0\r\n");
    const RECT fitBefore = pm->FindControl(L"lab_fit")->GetPos();
    language.ApplyLanguageFile(path, 1);

    CControlUI* fit = pm->FindControl(L"lab_fit");
    EXPECT_EQ(fit->GetPos().left, fitBefore.left);
    EXPECT_EQ(fit->GetPos().top, fitBefore.top);
    EXPECT_GT(fit->GetPos().right - fit->GetPos().left, 20);  // fitted to its text
    EXPECT_EQ(pm->FindControl(L"btn_wide")->GetFixedWidth(), 120);
    EXPECT_EQ(pm->FindControl(L"btn_same")->GetFixedWidth(), 50);
    // Neither the layout text nor the language file asks for this; applying the language makes the
    // layout float.
    EXPECT_TRUE(pm->FindControl(L"HLayout_Edit_Time")->IsFloat());

    EXPECT_EQ(pm->GetFontInfo(0)->sFontName, L"DejaVu Sans");
    EXPECT_EQ(pm->GetFontInfo(5)->sFontName, L"DejaVu Sans");
    EXPECT_NE(pm->GetFont(5), nullptr);  // rebuilt with the new face
    EXPECT_EQ(pm->GetFontInfo(42)->sFontName, L"DejaVu Sans");  // the default description too
    EXPECT_EQ(Title(), L"X");
}

// The file read ahead on a worker is taken only while it is unchanged.
TEST_F(ShellLanguageTest, APreloadedFileChangedSinceIsReadAnew)
{
    TempFolder dir;
    const std::wstring path = dir.WriteUtf16(L"lan_x.ini", L"[WindowName]\r\nWindowName=Preloaded\r\n");
    language.PreloadLanguageFile(path);
    language.ApplyLanguageFile(path, 1);
    EXPECT_EQ(Title(), L"Preloaded");

    language.PreloadLanguageFile(path);
    // The rewrite must come after the worker's read, or the preload would already hold the new
    // text and the test would show nothing.
    Sleep(50);  // the worker has read it
    dir.WriteUtf16(L"lan_x.ini", L"[WindowName]\r\nWindowName=Written since\r\n");
    language.ApplyLanguageFile(path, 1);
    EXPECT_EQ(Title(), L"Written since");
}

}  // namespace
