// Every language fits the layouts: each text of a language file, measured with
// the font it is drawn in, is no wider and no taller than the room its control
// gives it, on every page of the main window and in its dialogs.
#include "MainWindowFixture.h"

#include "shell/CloseWnd.h"
#include "shell/LanguageTexts.h"
#include "shell/SettingWnd.h"
#include "shell/SoftVersion.h"

#include <sstream>
#include <string>
#include <vector>

namespace main_window_test {
namespace {

// The texts of a window's visible controls that do not fit, one line each.
class FitCheck {
public:
    explicit FitCheck(std::wstring where) : m_where(std::move(where)) {}

    void Walk(CPaintManagerUI& pm)
    {
        CControlUI* root = pm.GetRoot();
        if (!root)
            return;
        RECT client = {};
        GetClientRect(pm.GetPaintWindow(), &client);
        root->SetPos(client);  // lays out what the last change asked for
        Visit(pm, root);
    }

    std::wstring Report() const { return m_report.str(); }

private:
    void Visit(CPaintManagerUI& pm, CControlUI* c)
    {
        if (!c->IsVisible())
            return;
        if (auto* label = dynamic_cast<CLabelUI*>(c); label && c->IsResourceText())
            Measure(pm, *label);
        if (auto* items = static_cast<IContainerUI*>(c->GetInterface(L"IContainer")))
            for (int i = 0; i < items->GetCount(); ++i)
                Visit(pm, items->GetItemAt(i));
    }

    void Measure(CPaintManagerUI& pm, CLabelUI& label)
    {
        const CDuiString text = label.GetText();
        if (text.IsEmpty())
            return;
        const RECT pos = label.GetPos();
        const RECT pad = label.GetTextPadding();
        const int width = pos.right - pos.left - pad.left - pad.right;
        const int height = pos.bottom - pos.top - pad.top - pad.bottom;
        if (width <= 0 && height <= 0)
            return;  // not laid out (a page behind another)
        UINT style = label.GetTextStyle() | DT_CALCRECT;
        RECT need = {0, 0, (style & DT_WORDBREAK) ? width : 9999, 9999};
        HFONT font = pm.GetFont(label.GetFont());
        if (!font)
            font = pm.GetDefaultFontInfo()->hFont;  // as the label is painted
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        ::DrawTextW(dc, text.GetData(), -1, &need,
                    style & ~(DT_END_ELLIPSIS | DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM));
        SelectObject(dc, old);
        DeleteDC(dc);
        if (need.right - need.left <= width && need.bottom - need.top <= height)
            return;
        m_report << m_where << " " << std::wstring(label.GetName().GetData()) << " \"" << text.GetData()
                 << "\": needs " << (need.right - need.left) << "x" << (need.bottom - need.top) << ", has " << width
                 << "x" << height << "\n";
    }

    std::wstring m_where;
    std::wostringstream m_report;
};

class TextFitTest : public MainWindowTest {
protected:
    // Shows each state of the main window and walks it.
    void WalkMainWindow(FitCheck& check)
    {
        const wchar_t* const clicks[] = {L"opt_MouseTab_Key", L"btn_MouseKey_Click1", L"opt_MouseKey_ShortCut",
                                         L"opt_KBSet_Macro", L"opt_MouseKey_Media", L"opt_MouseTab_Adv",
                                         L"opt_MouseTab_Light", L"btn_Mac", L"btn_Null"};
        check.Walk(wnd->m_pm);
        for (const wchar_t* name : clicks) {
            if (CControlUI* c = Control(name); c && c->IsVisible())
                driver->Click(name);
            check.Walk(wnd->m_pm);
        }
        driver->Click(L"opt_MouseTab_Key");
    }

    void WalkDialogs(FitCheck& check)
    {
        if (SoftVersion* version = SoftVersion::Make(hwnd)) {
            check.Walk(version->m_pm);
            DestroyWindow(version->GetHWND());
        }
        if (CCloseWnd* close = CCloseWnd::Make(hwnd, 0, 1)) {
            check.Walk(close->m_pm);
            DestroyWindow(close->GetHWND());
        }
        auto* setting = new ::Setting();
        if (::Setting::Make(setting, hwnd)) {
            UITestDriver ui(setting->m_pm);
            for (const wchar_t* tab : {L"opt_routine", L"opt_more", L"opt_about"}) {
                ui.Click(tab);
                check.Walk(setting->m_pm);
            }
            DestroyWindow(setting->GetHWND());
        }
        Settle(50);
    }
};

TEST_F(TextFitTest, EveryLanguageFitsItsControls)
{
    mouse.Plug(SimulatedMouse::Link::Wired, WiredDesc());
    Open();
    std::wstring report;
    for (int index = 0; index < 29; ++index) {
        const std::wstring code = LanguageIndexToCode(index);
        ::SendMessageW(hwnd, WM_ChangeLanguage, reinterpret_cast<WPARAM>(code.c_str()), 0);
        Settle(30);
        FitCheck check(code);
        WalkMainWindow(check);
        WalkDialogs(check);
        report += check.Report();
    }
    EXPECT_EQ(report, L"");
}

}  // namespace
}  // namespace main_window_test
