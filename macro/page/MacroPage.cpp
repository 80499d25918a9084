// The macro page's object: set-up, layout, language texts, message boxes and
// the dispatchers of notifications and clicks.
#include "macro/page/MacroPage.h"

#include "macro/MacroRecording.h"
#include "macro/page/PopMacroSetWnd.h"

#include "shell/LayoutJson.h"
#include "shell/LayoutPaintManager.h"
#include "shell/MsgWnd.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace {

// Message box layouts: a notice and a question.
constexpr int kNoticeLayout = 0;

}  // namespace

// Sets up the macro page and routes the UI's notifications to its handlers. Init comes first: it
// keeps the paint manager and window, applies the layout so that controls can be found, loads the
// macros and then builds the tree. From then on Notify sends clicks to OnClick and other types
// through a handler table, and m_recording blocks everything but the record button.
// ApplyLanguageTexts copies texts into both the page and its store, which shows its own notices.
MacroPage::MacroPage()
{
    // The lambda holds this, so the page must stay at its address for as long as the opener can be
    // called.
    m_openStepEditor = [this](const StepView& step, int mode) { OpenStepEditor(step, mode); };
}

MacroPage::~MacroPage() = default;

std::vector<CDuiString> MacroPage::Init(CPaintManagerUI* pm, HWND hwnd)
{
    m_pm = pm;
    m_hwnd = hwnd;
    // The recording hook posts its keys to this handle, and installing the hook does not set it,
    // so it has to be in place before a recording starts.
    g_MacroHookHwnd = hwnd;
    LoadLayout();
    m_store.LoadMacroConfig();
    BuildGroupTree();
    // Looked up after LoadLayout, which creates the controls. The pointer is kept for later use.
    m_list = Find<CListUI>(L"list_Macro_KeyDisplay");
    ClearStepList();
    ApplyLanguageTexts();
    // With no groups there is no first node, so nothing is selected.
    if (m_tree && m_tree->GetCount() > 0)
        SelectRow(GroupNode(0));
    ShowLoopControls(false);
    // Comes after ShowLoopControls so that the repeat count ends up visible, at 1 and disabled,
    // whatever that call did to it.
    if (CControlUI* count = Find<CControlUI>(L"Edit_Macro_Time")) {
        count->SetVisible(true);
        count->SetText(L"1");
        count->SetEnabled(false);
    }
    return m_layoutNames;
}

void MacroPage::LoadLayout()
{
    // Without a paint manager m_layoutNames stays as it was, and Init returns it in that state.
    if (!m_pm)
        return;
    nlohmann::json document;
    // A failed read shows a notice but does not stop the set-up; the steps below run with the
    // document as it then stands.
    if (!ReadLayoutFile((m_resPath + L"/MacroSkev/Macro.json").GetData(), document))
        Ask(m_texts.jsonWarn, kNoticeLayout);
    LayoutContainer container;
    container.ReadLayoutJson(document);
    PaintManagerLayoutWindow window(*m_pm);
    container.ApplyLayoutContainer(window);
    m_layoutNames.clear();
    for (const std::wstring& name : container.ListLayoutControls())
        m_layoutNames.emplace_back(name.c_str());
}

void MacroPage::ApplyLanguageTexts()
{
    const std::pair<const wchar_t*, std::wstring*> fields[] = {
        {L"New Macro", &m_texts.newMacro},     {L"Json Warn", &m_texts.jsonWarn},
        {L"Tip", &m_texts.tip},                {L"RecordWarn", &m_texts.recordWarn},
        {L"New Group", &m_texts.newGroup},     {L"Exceed", &m_texts.exceed},
        {L"SelMacro", &m_texts.selMacro},      {L"DelMacro", &m_texts.delMacro},
        {L"SelWarn", &m_texts.selWarn},        {L"SelOne", &m_texts.selOne},
        {L"MacroRecord", &m_texts.macroRecord}, {L"MessageOK", &m_texts.ok},
        {L"MessageCancel", &m_texts.cancel},   {L"ResetWarn", &m_texts.resetWarn},
    };
    // An id that is not found keeps the text already in the field, so the English default or the
    // text of an earlier language remains.
    for (const auto& [id, field] : fields)
        if (const wchar_t* text = FindLanguageText(m_langTexts, id, true))
            *field = text;
    const std::pair<const wchar_t*, std::wstring*> notices[] = {
        {L"MacroFileDamaged", &m_store.m_notices.fileDamaged}, {L"MacroFileRepaired", &m_store.m_notices.fileRepaired},
        {L"MacroSaveErr", &m_store.m_notices.saveFailed},      {L"MacroExportErr", &m_store.m_notices.exportFailed},
        {L"MacroResetErr", &m_store.m_notices.resetFailed},    {L"MacroLocked", &m_store.m_notices.locked},
        {L"RecordHookErr", &m_store.m_notices.hookFailed},     {L"FactoryErr", &m_store.m_notices.factoryDamaged},
    };
    for (const auto& [id, field] : notices)
        if (const wchar_t* text = FindLanguageText(m_langTexts, id, true))
            *field = text;
    if (const wchar_t* text = FindLanguageText(m_langTexts, L"Error", true))
        m_store.m_errorTitle = text;
    if (const wchar_t* text = FindLanguageText(m_langTexts, L"ImportErr", true))
        m_store.m_importErrText = text;
    // Copied after the loop over fields, which may just have replaced both button texts. The store
    // has its own copies and would otherwise keep showing the old ones.
    m_store.m_okText = m_texts.ok;
    m_store.m_cancelText = m_texts.cancel;
    m_store.m_langIndex = m_langIndex;
}

// ---- Dispatchers ----------------------------------------------------------

void MacroPage::Notify(TNotifyUI& msg)
{
    // Clicks are passed on before the recording check, because the record button must still work
    // to end a recording.
    if (msg.sType == L"click") {
        OnClick(msg);
        return;
    }
    if (m_recording)
        return;  // while recording only clicks reach the page
    // The table is built once and holds member function pointers, called on this page. The first
    // matching type ends the search, and a type not listed is ignored.
    static const std::pair<const wchar_t*, Handler> kHandlers[] = {
        {L"itemrclick", &MacroPage::OnRightClick},       {L"MyMenuClick", &MacroPage::OnMenuClick},
        {L"itemselect", &MacroPage::OnItemSelect},       {L"selectchanged", &MacroPage::OnSelectChanged},
        {L"killfocus", &MacroPage::OnKillFocus},         {L"macsetclose", &MacroPage::OnStepEditorClosed},
        {L"textchanged", &MacroPage::OnTextChanged},     {L"return", &MacroPage::OnReturn},
        {L"EditFoucs", &MacroPage::OnOpenRename},
    };
    for (const auto& [type, handler] : kHandlers)
        if (msg.sType == type) {
            (this->*handler)(msg);
            return;
        }
}

void MacroPage::OnClick(TNotifyUI& msg)
{
    // A missing sender becomes an empty name, which matches none of the branches below.
    const std::wstring sender = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    if (sender == L"btn_Macro_Record") {
        ToggleRecording();
        return;
    }
    if (m_recording)
        return;
    if (sender == L"opt_Macro_AddMacGroup") {
        AddGroup();
        AddMacro();
    } else if (sender == L"opt_Macro_AddNewMac") {
        AddMacro();
    } else if (sender == L"ToSave") {
        OnMarkerClicked();
    } else if (sender == L"opt_Macro_CycleUntilRelease" || sender == L"opt_Macro_CycleUntilClick" ||
               sender == L"opt_Macro_CycleTimes") {
        OnLoopOption(sender);
    } else if (sender == L"modify") {
        EditStepOfRow(msg.pSender);
    } else if (sender == L"btn_Macro_InsertKey") {
        OpenInsertMenu(msg.pSender);
    } else if (sender == L"opt_InsertBefor") {
        // Stores the chosen side and inserts nothing yet; 0 stands for before, 1 for after.
        m_insertPos = 0;
    } else if (sender == L"opt_InsertAfter") {
        m_insertPos = 1;
    } else if (sender == L"btn_Macro_Delete") {
        DeleteSelectedStep();
    }
    // btn_Macro_Temp only takes the focus; its click changes nothing.
}

void MacroPage::OnMenuClick(TNotifyUI& msg)
{
    // wParam carries a pointer to the item's name, which must be valid text during the
    // notification. It is copied before a handler runs. The three insert items add a step; all
    // other names go to the tree's menu.
    const auto* item = reinterpret_cast<const wchar_t*>(msg.wParam);
    if (!item)
        return;
    const std::wstring name = item;
    if (name == L"menu_Macro_InsertMouse" || name == L"menu_Macro_InsertKB" || name == L"menu_Macro_InsertXY")
        InsertProposedStep(name);
    else
        OnTreeMenuCommand(name);
}

void MacroPage::OnItemSelect(TNotifyUI& msg)
{
    // Lists other than the tree send this type too. The second test covers a null sender meeting a
    // null tree, which the comparison alone would let through.
    if (msg.pSender != m_tree || !m_tree)
        return;
    CloseRename();
    SelectTreeNode();
}

void MacroPage::OnStepEditorClosed(TNotifyUI& msg)
{
    // lParam points to the edited step, which the sender must keep alive during this call. Null
    // means there is no step to take over, and nothing changes.
    if (const auto* step = reinterpret_cast<const StepView*>(msg.lParam))
        OnStepEdited(static_cast<int>(msg.wParam), *step);
}

// ---- Helpers ----------------------------------------------------------------

int MacroPage::Ask(const std::wstring& message, int layout)
{
    // Caption and button texts are read from m_texts at each call, so a box opened after a
    // language change shows the new ones.
    return ShowModalMsgBox(m_hwnd, m_texts.tip.c_str(), message.c_str(), layout, m_texts.ok.c_str(),
                           m_texts.cancel.c_str());
}

void MacroPage::Tell(const std::wstring& message)
{
    Ask(message, kNoticeLayout);
}

void MacroPage::SetText(LPCTSTR name, const std::wstring& text)
{
    // A name the layout does not have is skipped silently, here and in SetVisible, so callers need
    // not check first.
    if (CControlUI* c = Find<CControlUI>(name))
        c->SetText(text.c_str());
}

void MacroPage::SetVisible(LPCTSTR name, bool visible)
{
    if (CControlUI* c = Find<CControlUI>(name))
        c->SetVisible(visible);
}
