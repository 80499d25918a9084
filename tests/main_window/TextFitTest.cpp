// Every language fits the layouts: each text of a language file, measured with
// the font it is drawn in, is no wider and no taller than the room its control
// and the containers around it give it, on every page of the main window and
// in its dialogs; every function name fits every button of the mouse picture.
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
// A control's room is what its own rectangle and every container around it
// leave (a container clips what lies beyond its edge). Measured are the
// resource-text labels, the list items, and the buttons of the mouse picture,
// which take every function's name of the language in turn.
class FitCheck {
public:
    FitCheck(std::wstring where, std::vector<std::wstring> functionNames = {})
        : m_where(std::move(where)), m_functionNames(std::move(functionNames))
    {
    }

    void Walk(CPaintManagerUI& pm)
    {
        CControlUI* root = pm.GetRoot();
        if (!root)
            return;
        RECT client = {};
        GetClientRect(pm.GetPaintWindow(), &client);
        root->SetPos(client);  // lays out what the last change asked for
        Visit(pm, root, client);
    }

    std::wstring Report() const { return m_report.str(); }

private:
    void Visit(CPaintManagerUI& pm, CControlUI* c, const RECT& clip)
    {
        if (!c->IsVisible())
            return;
        const RECT pos = c->GetPos();
        RECT room = {};
        IntersectRect(&room, &pos, &clip);
        const std::wstring name = c->GetName().GetData();
        if (auto* label = dynamic_cast<CLabelUI*>(c)) {
            if (name.rfind(L"btn_MouseKey_Click", 0) == 0) {
                for (const std::wstring& text : m_functionNames)
                    Measure(pm, name, text, pos, room, label->GetTextPadding(), label->GetFont(),
                            label->GetTextStyle());
            } else if (c->IsResourceText()) {
                Measure(pm, name, label->GetText().GetData(), pos, room, label->GetTextPadding(), label->GetFont(),
                        label->GetTextStyle());
            }
        } else if (auto* item = dynamic_cast<CListLabelElementUI*>(c); item && item->GetOwner()) {
            const TListInfoUI* list = item->GetOwner()->GetListInfo();
            Measure(pm, name, item->GetText().GetData(), pos, room, list->rcTextPadding, list->nFont,
                    list->uTextStyle);
        }
        if (auto* items = static_cast<IContainerUI*>(c->GetInterface(L"IContainer")))
            for (int i = 0; i < items->GetCount(); ++i)
                Visit(pm, items->GetItemAt(i), room);
    }

    void Measure(CPaintManagerUI& pm, const std::wstring& name, const std::wstring& text, const RECT& pos,
                 const RECT& room, const RECT& pad, int fontIndex, UINT textStyle)
    {
        if (text.empty())
            return;
        if (pos.right - pos.left <= 0 && pos.bottom - pos.top <= 0)
            return;  // not laid out (a page behind another)
        const int width = room.right - room.left - pad.left - pad.right;
        const int height = room.bottom - room.top - pad.top - pad.bottom;
        UINT style = textStyle | DT_CALCRECT;
        const int fullWidth = pos.right - pos.left - pad.left - pad.right;
        RECT need = {0, 0, (style & DT_WORDBREAK) ? fullWidth : 9999, 9999};
        HFONT font = pm.GetFont(fontIndex);
        if (!font)
            font = pm.GetDefaultFontInfo()->hFont;  // as the control is painted
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        ::DrawTextW(dc, text.c_str(), -1, &need,
                    style & ~(DT_END_ELLIPSIS | DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM));
        SelectObject(dc, old);
        DeleteDC(dc);
        if (need.right - need.left <= width && need.bottom - need.top <= height)
            return;
        m_report << m_where << " " << name << " \"" << text << "\": needs " << (need.right - need.left) << "x"
                 << (need.bottom - need.top) << ", has " << width << "x" << height << "\n";
    }

    std::wstring m_where;
    std::vector<std::wstring> m_functionNames;
    std::wostringstream m_report;
};

// Every function name of a language, as the buttons of the mouse picture
// show them ([Mouse], ids "Fn<code>").
std::vector<std::wstring> FunctionNames(const LanguageFile& texts)
{
    std::vector<std::wstring> names;
    for (const LanguageText& line : texts.mouse)
        if (line.id.size() > 2 && _wcsnicmp(line.id.c_str(), L"Fn", 2) == 0 && iswdigit(line.id[2]))
            names.push_back(line.text);
    return names;
}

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
        FitCheck check(code, FunctionNames(wnd->m_language.Texts()));
        WalkMainWindow(check);
        WalkDialogs(check);
        report += check.Report();
    }
    EXPECT_EQ(report, L"");
}

}  // namespace
}  // namespace main_window_test
