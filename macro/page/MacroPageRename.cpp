// The inline rename of the macro page's tree: an edit laid over the node's
// text, committed on Return or when it loses the focus.
#include "macro/page/MacroPage.h"

#include "macro/page/MacroPageRules.h"

#include <string>

namespace {

constexpr int kRenameIndentGroup = 36;
constexpr int kRenameIndentMacro = 56;
constexpr DWORD kAlphaStep = 0x1000000;

constexpr LPCTSTR kRenameEdit = L"EditGrpNodeAll";

}  // namespace

void MacroPage::OpenRename(UINT_PTR kind)
{
    // Opened after the menu is gone, so that the field keeps the focus.
    if (m_pm && m_tree)
        m_pm->SendNotify(m_tree, L"EditFoucs", kind, 0, true);
}

void MacroPage::OnOpenRename(TNotifyUI& msg)
{
    auto* edit = Find<CEditUI>(kRenameEdit);
    int g = 0, m = -1;
    if (!edit || !NodeIndexes(m_menuNode, g, m) || m_menuNode->GetTag() != msg.wParam)
        return;
    m_renameNode = m_menuNode;
    RECT rc = m_renameNode->GetPos();
    rc.left += m_renameNode->GetTag() == kGroupNodeTag ? kRenameIndentGroup : kRenameIndentMacro;
    edit->SetPos(rc);
    edit->SetEnabled(true);
    const CDuiString old = m_renameNode->GetItemText();
    edit->SetUserData(old);
    edit->SetText(old);
    if (m_renameNode->GetTag() == kGroupNodeTag) {
        const DWORD colour = edit->GetNativeEditBkColor() - kAlphaStep;
        edit->SetBkColor(colour);
        edit->SetNativeEditBkColor(colour);
    }
    edit->SetFocus();
    edit->SetSelAll();
}

void MacroPage::ApplyRename(bool closeAfter)
{
    auto* edit = Find<CEditUI>(kRenameEdit);
    CTreeNodeUI* node = m_renameNode;
    int g = 0, m = -1;
    if (!edit || !edit->IsEnabled() || !NodeIndexes(node, g, m)) {
        if (closeAfter)
            CloseRename();
        return;
    }
    m_renameNode = nullptr;  // applied once, whatever moves the focus next
    const std::wstring old = edit->GetUserData().GetData();
    const std::wstring typed = TrimName(edit->GetText().GetData());
    if (typed.empty()) {
        node->SetItemText(old.c_str());  // a blank name keeps the old one
    } else if (typed != old) {
        if (m < 0) {
            // The group's own name is set aside, so it can be chosen again.
            std::wstring& stored = m_store.m_groups[g].name;
            const std::wstring kept = stored;
            stored.clear();
            if (!m_store.RenameMacroGroup(g, m_store.UniqueGroupName(typed)))
                stored = kept;
            node->SetItemText(stored.c_str());
        } else {
            std::wstring& stored = m_store.m_groups[g].macros[m].name;
            const std::wstring kept = stored;
            stored.clear();
            if (!m_store.RenameMacro(g, m, m_store.UniqueMacroName(g, typed)))
                stored = kept;
            node->SetItemText(stored.c_str());
            if (g == m_curGroup && m == m_curMacro)
                m_store.m_current.name = stored;
        }
    }
    if (closeAfter)
        CloseRename();
}

void MacroPage::CloseRename()
{
    m_renameNode = nullptr;
    auto* edit = Find<CEditUI>(kRenameEdit);
    if (!edit || !edit->IsEnabled() || m_closingRename)
        return;
    m_closingRename = true;  // disabling the field moves its focus away
    edit->SetEnabled(false);
    edit->SetPos({0, 0, 0, 0});
    edit->SetText(L"");
    m_closingRename = false;
}

void MacroPage::ApplyEdit(const CDuiString& sender)
{
    if (sender == kRenameEdit)
        ApplyRename(true);
    else if (sender == L"Edit_Macro_Time")
        ApplyRepeatCount();
}

void MacroPage::OnKillFocus(TNotifyUI& msg)
{
    ApplyEdit(msg.pSender ? msg.pSender->GetName() : CDuiString());
}

void MacroPage::OnReturn(TNotifyUI& msg)
{
    const CDuiString sender = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (sender == kRenameEdit) {
        ApplyEdit(sender);
    } else if (sender == L"Edit_Macro_Time" && msg.pSender->IsFocused()) {
        ApplyEdit(sender);
        if (CControlUI* parking = Find<CControlUI>(L"btn_Macro_Temp"))
            m_pm->SetFocus(parking);
    }
}
