/*
 * Loads a language file into m_texts and pushes it out to the window title, the host and the
 * controls. Attach comes first, since the window, paint manager and host are each skipped while
 * null. A preload may read the file ahead; applying it then replaces m_texts before anything is
 * told to refresh, because the text queries that follow are answered from it.
 */
#include "shell/ShellLanguage.h"

void ShellLanguage::Attach(HWND window, CPaintManagerUI* pm, LanguageHost* host)
{
    m_window = window;
    m_pm = pm;
    m_host = host;
}

namespace {

// Used for both the preload and the direct load, so both give the same result. It runs on a worker
// too and therefore touches no ShellLanguage member.
LanguageFile ReadLanguageFile(const std::wstring& path)
{
    LanguageFile file;
    file.Load(path);
    return file;
}

}  // namespace

void ShellLanguage::LoadLanguageFile(const std::wstring& path)
{
    m_texts = m_preload.TakeOr(path, ReadLanguageFile);
}

void ShellLanguage::PreloadLanguage(int index)
{
    PreloadLanguageFile(LanguageFilePath(CPaintManagerUI::GetInstancePath().str(), index));
}

void ShellLanguage::PreloadLanguageFile(const std::wstring& path)
{
    m_preload.Start(path, ReadLanguageFile);
}

void ShellLanguage::ApplyLanguage(int index)
{
    ApplyLanguageFile(LanguageFilePath(CPaintManagerUI::GetInstancePath().str(), index), index);
}

void ShellLanguage::ApplyLanguageFile(const std::wstring& path, int index)
{
    m_langFilePath = path;
    LoadLanguageFile(m_langFilePath);
    if (m_window)
        SetWindowTextW(m_window, m_texts.m_windowName.c_str());
    if (m_host) {
        m_host->RecreateTrayIcon(m_texts.m_windowName);
        m_host->HandTextsToPages(index, m_texts);
    }
    // Registered before ReloadText, whose queries QueryControlText answers from the new texts. The
    // size overrides follow, because a label is measured by its text.
    CResourceManager::GetInstance()->SetTextQueryInterface(this);
    CResourceManager::GetInstance()->ReloadText();
    if (!m_pm)
        return;
    ApplyControlOverrides(*m_pm, m_texts.m_controlOverrides);
    for (const wchar_t* name : {L"HLayout_Edit_Time", L"bindkey_num_layout"}) {
        if (CControlUI* c = m_pm->FindControl(name)) {
            c->SetFloat(true);
            c->SetPos(c->GetPos(), true);
        }
    }
    ApplyFontName();
}

void ShellLanguage::ApplyFontName()
{
    if (m_pm)
        ::ApplyFontName(*m_pm, m_texts.m_fontName);
}

LPCTSTR ShellLanguage::QueryControlText(LPCTSTR lpstrId, LPCTSTR)
{
    if (!lpstrId)
        return nullptr;
    bool macroPage = false;
    if (m_pm) {
        // A missing control or one of another type gives null here, and the query then counts as
        // outside the macro page.
        if (auto* tab = dynamic_cast<CTabLayoutUI*>(m_pm->FindControl(L"tab_main")))
            macroPage = tab->GetCurSel() == 1;
    }
    // Always asked as for a mouse, whatever the main window's device type: that
    // is 0 only while the macro page shows, whose texts are looked up first.
    return QueryLanguageControlText(m_texts, lpstrId, macroPage, m_curDevType);
}

void ApplyControlOverrides(CPaintManagerUI& pm, const std::vector<ControlOverride>& overrides)
{
    for (const ControlOverride& o : overrides) {
        CControlUI* c = pm.FindControl(o.name.c_str());
        if (!c)
            continue;
        // For these kinds 0 means no change; for a label it means fit to the text. Unknown kinds
        // are ignored.
        if (o.kind == L"option" || o.kind == L"button" || o.kind == L"edit") {
            if (o.number != 0)
                c->SetFixedWidth(o.number);
        } else if (o.kind == L"label") {
            if (o.number != 0) {
                c->SetFixedWidth(o.number);
            } else {
                // Fitted to its text from its current top-left corner.
                const RECT rc = c->GetPos();
                // A label at (10, 20) with an estimate of 60 x 18 ends up as the rectangle 10, 20,
                // 70, 38.
                const SIZE size = c->EstimateSize({rc.right - rc.left, rc.bottom - rc.top});
                c->SetPos({rc.left, rc.top, rc.left + size.cx, rc.top + size.cy}, true);
            }
        }
    }
}

void ApplyFontName(CPaintManagerUI& pm, const std::wstring& faceName)
{
    for (int id = 0; id < 100; ++id) {
        HFONT font = pm.GetFont(id);
        TFontInfo* info = pm.GetFontInfo(id);
        if (!info)
            continue;
        // The name must be in the description before RebuildFont makes the font from it.
        info->sFontName = faceName.c_str();
        if (font)
            pm.RebuildFont(info);
    }
}
