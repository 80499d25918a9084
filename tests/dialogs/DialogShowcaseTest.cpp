// Shows one dialog in one skin with the English texts for a screenshot
// (scripts/screenshot-dialogs). Without DIALOG_SHOWCASE set it only checks
// that every dialog builds in both skins.
#include "shell/CloseWnd.h"
#include "shell/LanguageTexts.h"
#include "shell/SettingWnd.h"
#include "shell/SoftVersion.h"

#include "RecordingOwner.h"
#include "support/PumpMessages.h"

#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The English texts of every window, as the main window answers them.
class EnglishTexts : public IQueryControlText {
public:
    // The file is read once, when the object is made. Lookups and the list that OpenDialog hands
    // to Setting then come from the same table.
    EnglishTexts() { file.Load(LanguageFilePath(CPaintManagerUI::GetInstancePath().str(), kDefaultLanguage)); }
    LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override
    {
        // A null id gets a null answer without a lookup. The second argument, the caller's own
        // text, is ignored.
        return id ? FindLanguageText(file.othersUI, id, true) : nullptr;
    }
    LanguageFile file;
};

// An unset variable and an empty one both give an empty string, so callers only test empty(). Each
// byte is widened on its own, which suits plain ASCII names such as "setting-more".
std::wstring Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::wstring(value, value + std::strlen(value)) : std::wstring();
}

void UseSkin(const std::wstring& skin)
{
    // This has to run before a dialog is built, because the layout is looked up under the path set
    // here.
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"res\\skin\\" + skin.c_str()).GetData());
}

// Opens the named dialog; its window handle, or null.
HWND OpenDialog(const std::wstring& name, EnglishTexts& texts, HWND owner)
{
    if (name == L"close") {
        CCloseWnd* dialog = CCloseWnd::Make(owner, 0, 1);
        return dialog ? dialog->GetHWND() : nullptr;
    }
    if (name == L"version") {
        SoftVersion* window = SoftVersion::Make(owner);
        if (!window)
            return nullptr;
        window->m_curVersion = L"1.0.0";
        window->m_maxVersion = L"1.0.1";
        // The label is filled by hand to match the two versions above. FindControl's result is
        // used unchecked, so both skins need a control of this name.
        window->m_pm.FindControl(L"lab_IndexVersion")->SetText(L"当前版本1.0.0，最新版本：1.0.1");
        return window->GetHWND();
    }
    auto* setting = new Setting();
    // The fields are filled before Make, so the window is already complete when it is built.
    setting->m_texts = texts.file.othersUI;
    setting->m_chip = 6;
    setting->m_remind = 1;
    if (!Setting::Make(setting, owner))
        return nullptr;
    if (name == L"setting-more") {
        // The condition is never true, so this simply waits while messages keep flowing, and the
        // window can settle before its tab is clicked.
        UITestDriver::PumpUntil([] { return false; }, 200);
        UITestDriver(setting->m_pm).Click(L"opt_more");
    }
    return setting->GetHWND();
}

}  // namespace

TEST(DialogShowcase, EveryDialogBuildsInBothSkins)
{
    EnglishTexts texts;
    CResourceManager::GetInstance()->SetTextQueryInterface(&texts);
    RecordingOwner owner;
    const std::wstring only = Environment("DIALOG_SHOWCASE");
    for (const wchar_t* skin : {L"dark", L"light"}) {
        // In showcase mode the skin comes from DIALOG_SKIN and the loop's own value is ignored.
        // The break at the end of the loop then keeps it to one pass.
        UseSkin(only.empty() ? skin : Environment("DIALOG_SKIN"));
        for (const wchar_t* name : {L"setting", L"setting-more", L"close", L"version"}) {
            // With DIALOG_SHOWCASE=close, both setting entries and "version" are skipped and only
            // the third name opens a dialog.
            if (!only.empty() && only != name)
                continue;
            HWND dialog = OpenDialog(name, texts, owner.hwnd);
            ASSERT_NE(dialog, nullptr) << skin << " " << name;
            UITestDriver::PumpUntil([] { return false; }, 300);
            if (!only.empty()) {
                // RDW_UPDATENOW paints before the call returns, so the dialog is drawn by the time
                // the marker window below appears.
                RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                // scripts/screenshot waits for a window of this title
                HWND ready = CreateWindowW(L"STATIC", L"DialogShowcaseReady", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1,
                                           nullptr, nullptr, nullptr, nullptr);
                // Keeps the dialog on screen and responsive while the screenshot is taken.
                UITestDriver::PumpUntil([] { return false; }, 30000);
                DestroyWindow(ready);
            }
            DestroyWindow(dialog);
            PumpMessagesUntil([] { return false; }, std::chrono::milliseconds(50));
        }
        if (!only.empty())
            break;
    }
    // The resource manager holds a pointer to the local texts object, so it must be withdrawn
    // before that object goes out of scope.
    CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
}
