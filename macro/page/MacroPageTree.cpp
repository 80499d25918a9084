// The group tree of the macro page: building it, selection, new groups and
// macros, and the context menus and their commands.
#include "macro/page/MacroPage.h"

#include "macro/page/MacroPageRules.h"

#include <algorithm>

namespace {

// Passed to Ask by both questions in this code; their callers go on only when Ask returns 1.
constexpr int kQuestionLayout = 1;

constexpr LPCTSTR kGroupMenu = L"marco_group_menu.xml";
constexpr LPCTSTR kMacroMenu = L"marco_menu.xml";

}  // namespace

// ---- Building -------------------------------------------------------------

void MacroPage::BuildGroupTree()
{
    m_tree = Find<CTreeViewUI>(L"tre_Macro_GroupDisplay");
    // Both pointers refer to nodes of the tree as it was, which RemoveAll below takes out, so they
    // are dropped first, even when the tree control is not found.
    m_menuNode = nullptr;
    m_renameNode = nullptr;
    if (!m_tree)
        return;
    m_tree->SetVisibleCheckBtn(true);
    m_tree->SetVisibleFolderBtn(true);
    m_tree->SetItemExpand(false);
    m_tree->RemoveAll();
    for (const MacroGroup& group : m_store.m_groups) {
        CTreeNodeUI* groupNode = CreateTreeNode(kGroupNodeTag, group.name);
        if (!groupNode)
            continue;
        m_tree->Add(groupNode);
        for (const MacroRecord& macro : group.macros) {
            if (CTreeNodeUI* macroNode = CreateTreeNode(kMacroNodeTag, macro.name)) {
                groupNode->AddChildNode(macroNode);
                macroNode->SetVisibleFolderBtn(true);
            }
        }
    }
    m_tree->SetItemExpand(false);
}

// Returns a node that is in no tree yet: the caller must add it to the tree or delete it, as
// AddMacro does. The result is null for an unknown tag, without a paint manager, or when the
// markup cannot be read or its root is not a tree node.
CTreeNodeUI* MacroPage::CreateTreeNode(UINT_PTR tag, const std::wstring& text)
{
    if ((tag != kGroupNodeTag && tag != kMacroNodeTag) || !m_pm)
        return nullptr;
    NodeLayout& layout = m_nodeLayouts[tag == kGroupNodeTag ? 0 : 1];
    const CDuiString skin = CPaintManagerUI::GetResourcePath();
    // The markup is kept per node kind, so a tree with many macros reads each file once. It is
    // read again when the resource path has changed, and also after a failed read, because
    // layout.read then stays false.
    if (!layout.read || layout.skin != skin) {
        layout.read = layout.builder.GetMarkup()->LoadFromFile(tag == kGroupNodeTag ? L"node.xml" : L"node2.xml");
        layout.skin = skin;
    }
    auto* node = layout.read ? dynamic_cast<CTreeNodeUI*>(layout.builder.Create(nullptr, m_pm)) : nullptr;
    if (!node)
        return nullptr;
    // Names typed by users never become control names: a name such as a
    // button's must not shadow that button.
    node->SetName((L"MacroTreeNode" + std::to_wstring(++m_nodeSerial)).c_str());
    node->SetAttribute(L"noprefix", L"true");  // an "&" in a name is shown as typed
    node->SetItemText(text.c_str());
    node->GetCheckBox()->Selected(false, false);
    if (tag == kMacroNodeTag)
        if (CControlUI* marker = node->FindSubControl(L"ToSave"))
            marker->SetVisible(false);
    // The tag is what the index lookups go by: GroupNode counts only rows with the group tag, and
    // NodeIndexes goes up to the parent only for the macro tag.
    node->SetTag(tag);
    return node;
}

// ---- Nodes and indexes ------------------------------------------------------

CTreeNodeUI* MacroPage::GroupNode(int g) const
{
    if (!m_tree || g < 0)
        return nullptr;
    int seen = 0;
    for (int row = 0; row < m_tree->GetCount(); ++row) {
        auto* node = dynamic_cast<CTreeNodeUI*>(m_tree->GetItemAt(row));
        // Macro rows lie between the group rows, so seen counts group nodes only. With rows group,
        // macro, macro, group and g = 1, row 0 raises seen to 1, the macros leave it alone and row
        // 3 matches.
        if (node && node->GetTag() == kGroupNodeTag && seen++ == g)
            return node;
    }
    return nullptr;
}

// An index out of range, -1 included, gives null, which SelectRow accepts and ignores.
CTreeNodeUI* MacroPage::MacroNode(int g, int m) const
{
    CTreeNodeUI* group = GroupNode(g);
    return group && m >= 0 && m < group->GetCountChild() ? group->GetChildNode(m) : nullptr;
}

// Turns a node into store indexes: a group gives m = -1, a macro its place among its group's
// children. True means that the indexes exist in m_store too, so callers index m_groups without a
// check of their own. The result is false for null and for a node of another tree, and g and m are
// then left as they were.
bool MacroPage::NodeIndexes(CTreeNodeUI* node, int& g, int& m) const
{
    if (!node || !m_tree || node->GetTreeView() != m_tree)
        return false;
    CTreeNodeUI* group = node->GetTag() == kMacroNodeTag ? node->GetParentNode() : node;
    if (!group)
        return false;
    g = -1;
    // GroupNode returns null past the last group, which ends the loop; g then stays -1 and the
    // result is false.
    for (int i = 0; CTreeNodeUI* candidate = GroupNode(i); ++i)
        if (candidate == group) {
            g = i;
            break;
        }
    m = -1;
    if (node != group)
        for (int i = 0; i < group->GetCountChild(); ++i)
            if (group->GetChildNode(i) == node)
                m = i;
    // A macro that was not found among the children still has m = -1 and is refused here, so it
    // cannot pass for its group.
    return g >= 0 && g < static_cast<int>(m_store.m_groups.size()) &&
           (node == group || (m >= 0 && m < static_cast<int>(m_store.m_groups[g].macros.size())));
}

// Selects a node's row without a notification and shows its selection.
void MacroPage::SelectRow(CTreeNodeUI* node)
{
    if (!m_tree || !node)
        return;
    // A macro's group may be folded, so it is opened before the macro's row is scrolled into view.
    if (CTreeNodeUI* parent = node->GetParentNode())
        m_tree->SetItemExpand(true, parent);
    const int row = m_tree->GetItemIndex(node);
    m_tree->SelectItem(row, false, false);
    m_tree->EnsureVisible(row);
    // SelectItem was told not to notify, so the selection is followed up by hand; without this
    // call m_curGroup and m_curMacro would still point at the old row.
    SelectTreeNode();
}

// ---- Selection --------------------------------------------------------------

void MacroPage::SelectTreeNode()
{
    if (!m_tree)
        return;
    auto* node = dynamic_cast<CTreeNodeUI*>(m_tree->GetItemAt(m_tree->GetCurSel()));
    int g = 0, m = -1;
    if (!node || !NodeIndexes(node, g, m))
        return;
    // The indexes are set before the Show methods run, since ShowMacroSelection reads them. A
    // macro index of -1 means that the group itself is selected. When no valid row is selected,
    // both keep their former values.
    m_curGroup = g;
    if (node->GetTag() == kMacroNodeTag) {
        m_curMacro = m;
        ShowMacroSelection();
    } else {
        m_curMacro = -1;
        ShowGroupSelection();
    }
}

void MacroPage::ShowMacroSelection()
{
    ShowLoopControls(true);
    m_store.SelectMacro(m_curGroup, m_curMacro);
    RefreshStepList();
}

void MacroPage::ShowGroupSelection()
{
    ClearStepList();
    HideBindings();
    ShowLoopControls(false);
    // A group has no loop count of its own: the field shows 1 and cannot be edited. It is made
    // visible after ShowLoopControls(false), so that call has no say in it.
    if (CControlUI* count = Find<CControlUI>(L"Edit_Macro_Time")) {
        count->SetVisible(true);
        count->SetText(L"1");
        count->SetEnabled(false);
    }
}

void MacroPage::OnSelectChanged(TNotifyUI& msg)
{
    // The folder button or check box of a node: select that node. Only a part
    // of a node of the group tree counts.
    if (!msg.pSender || !msg.pSender->GetName().IsEmpty() || !msg.pSender->GetParent())
        return;
    // The button or check box sits two levels below its node. The cast gives null for other
    // parents, and NodeIndexes refuses nodes of other trees.
    auto* node = dynamic_cast<CTreeNodeUI*>(msg.pSender->GetParent()->GetParent());
    int g = 0, m = -1;
    if (node && NodeIndexes(node, g, m))
        SelectRow(node);
}

// ---- New groups and macros ----------------------------------------------------

void MacroPage::AddGroup()
{
    if (!m_tree)
        return;
    CloseRename();
    const int groups = static_cast<int>(m_store.m_groups.size());
    // After the selected row's group; at the end when no row is selected, so
    // that the tree and the store keep the same order.
    const int after = m_tree->GetCurSel() >= 0 && groups > 0 ? std::clamp(m_curGroup, 0, groups - 1) : groups - 1;
    const std::wstring name = m_store.UniqueGroupName(m_texts.newGroup);
    if (!m_store.NewMacroGroup(name, after))
        return;
    CTreeNodeUI* node = CreateTreeNode(kGroupNodeTag, name);
    // The store already holds the new group here, so a missing node is made up for by rebuilding
    // the whole tree from the store.
    if (!node) {
        BuildGroupTree();
        return;
    }
    // The place is found through the next group's node because macros take up rows too. With group
    // 0 holding two macros and after = 0, group 1 is at row 3, and the new node goes in there and
    // pushes it down.
    if (CTreeNodeUI* next = GroupNode(after + 1))
        m_tree->AddAt(node, m_tree->GetItemIndex(next));
    else
        m_tree->Add(node);
    m_tree->SetItemExpand(false, node);
    SelectRow(node);
}

void MacroPage::AddMacro()
{
    if (!m_tree)
        return;
    CloseRename();
    // A macro needs a group. AddGroup also selects the one it makes, so m_curGroup points at it;
    // if it fails, the check for zero groups below ends the call.
    if (m_tree->GetCount() == 0)
        AddGroup();
    const int groups = static_cast<int>(m_store.m_groups.size());
    if (groups == 0)
        return;
    // Without a selected row the indexes may be left over from an earlier selection: the group is
    // brought into range and the macro goes to the end of it.
    if (m_tree->GetCurSel() < 0) {
        m_curGroup = std::clamp(m_curGroup, 0, groups - 1);
        m_curMacro = -1;
    }
    const int g = m_curGroup;
    // The new macro lands at after + 1. With the group selected and three macros in it, after is 2
    // and the new index 3; in an empty group after is -1 and the index 0.
    const int after = m_curMacro >= 0 ? m_curMacro : static_cast<int>(m_store.m_groups[g].macros.size()) - 1;
    const std::wstring name = m_store.UniqueMacroName(g, m_texts.newMacro);
    if (!m_store.AddMacro(g, after, name))
        return;
    CTreeNodeUI* groupNode = GroupNode(g);
    CTreeNodeUI* node = CreateTreeNode(kMacroNodeTag, name);
    // The store has the macro already, so on a failure the node that found no place is deleted
    // (deleting null does nothing) and the tree is rebuilt from the store.
    if (!groupNode || !node || !groupNode->AddChildNodeAt(node, after + 1)) {
        delete node;
        BuildGroupTree();
        SelectRow(MacroNode(g, after + 1));
    } else {
        node->SetVisibleFolderBtn(true);
        SelectRow(node);
    }
    SetText(L"Edit_Macro_Time", L"1");
    // SelectRow ran before this loop mode was set, so the macro is selected in the store and its
    // steps are listed once more afterwards.
    m_store.SetLoopMode(m_curGroup, m_curMacro < 0 ? 0 : m_curMacro, kLoopOptionTimes, 1);
    m_store.SelectMacro(m_curGroup, m_curMacro);
    RefreshStepList();
}

// ---- Context menus ------------------------------------------------------------

void MacroPage::OnRightClick(TNotifyUI& msg)
{
    auto* node = dynamic_cast<CTreeNodeUI*>(msg.pSender);
    int g = 0, m = -1;
    if (!node || !NodeIndexes(node, g, m))
        return;
    // The menu's command arrives later, and the click does not select the row, so the node is kept
    // for DeleteGroup and DeleteMacro.
    m_menuNode = node;
    POINT pt = {};
    GetCursorPos(&pt);
    OpenMenu(node->GetTag() == kGroupNodeTag ? kGroupMenu : kMacroMenu, pt, {});
}

void MacroPage::OpenMenu(LPCTSTR file, POINT screenPt, const std::vector<LPCTSTR>& hiddenItems)
{
    auto* menu = new CMenuWnd();
    if (!menu->Init(nullptr, file, screenPt, m_pm))
        return;  // a menu that could not be made has freed itself
    for (LPCTSTR item : hiddenItems)
        if (CControlUI* c = menu->GetManager()->FindControl(item))
            c->SetVisible(false);
    // The menu was laid out with all its items, so its size is worked out again once some are
    // hidden.
    if (!hiddenItems.empty())
        menu->ResizeMenu();
}

// The item name alone links a menu entry to its command, so the spelling, "marco" included, must
// be kept; a name not listed here does nothing.
void MacroPage::OnTreeMenuCommand(const std::wstring& item)
{
    if (item == L"group_rename")
        OpenRename(kGroupNodeTag);
    else if (item == L"marco_rename")
        OpenRename(kMacroNodeTag);
    else if (item == L"GroupDelete")
        DeleteGroup();
    else if (item == L"marco_delete")
        DeleteMacro();
    else if (item == L"group_import")
        ImportGroup();
    else if (item == L"group_export")
        ExportGroup();
    else if (item == L"group_reset")
        ResetGroups();
}

// The ranges are tested before the store is indexed, so an index of -1 or one past the end counts
// as unbound.
bool MacroPage::HasBindings(int g, int m) const
{
    return g >= 0 && g < static_cast<int>(m_store.m_groups.size()) && m >= 0 &&
           m < static_cast<int>(m_store.m_groups[g].macros.size()) &&
           !m_store.m_groups[g].macros[m].bindKeysInfo.empty();
}

bool MacroPage::GroupHasBindings(int g) const
{
    if (g < 0 || g >= static_cast<int>(m_store.m_groups.size()))
        return false;
    for (const MacroRecord& macro : m_store.m_groups[g].macros)
        if (!macro.bindKeysInfo.empty())
            return true;
    return false;
}

// Asked only when something bound is about to go. Agreeing marks the bindings as changed before
// the caller deletes anything; any other answer changes nothing.
bool MacroPage::ConfirmDeleteBound()
{
    if (Ask(m_texts.delMacro, kQuestionLayout) != 1)
        return false;
    m_bindingsDirty = 1;
    return true;
}

// The group and macro are taken from the node the menu was opened on before
// anything moves the selection; the selection follows afterwards.
void MacroPage::DeleteGroup()
{
    // An m other than -1 means that the menu was opened on a macro, which this command refuses.
    int g = 0, m = -1;
    if (!NodeIndexes(m_menuNode, g, m) || m != -1)
        return;
    if (GroupHasBindings(g) && !ConfirmDeleteBound())
        return;
    CloseRename();
    // The count is taken before the removal, because SelectionAfterDelete is given the old count
    // with the deleted index.
    const int count = static_cast<int>(m_store.m_groups.size());
    m_tree->Remove(m_menuNode);
    m_menuNode = nullptr;
    // The JSON document and m_groups hold the groups in the same order, so both lose entry g
    // before the save. A missing key comes back as null here and is skipped by the array test.
    nlohmann::json& list = m_store.m_doc["MacroGrpInfo"];
    if (list.is_array() && g < static_cast<int>(list.size()))
        list.erase(list.begin() + g);
    m_store.m_groups.erase(m_store.m_groups.begin() + g);
    m_store.SaveMacroConfig();
    const int next = SelectionAfterDelete(g, count);
    if (next >= 0) {
        SelectRow(GroupNode(next));
        return;
    }
    // No group is left for SelectRow to select, so the indexes and the display are reset by hand.
    m_tree->RemoveAll();
    m_curGroup = 0;
    m_curMacro = -1;
    ShowGroupSelection();
}

void MacroPage::DeleteMacro()
{
    int g = 0, m = -1;
    if (!NodeIndexes(m_menuNode, g, m) || m < 0)
        return;
    if (HasBindings(g, m) && !ConfirmDeleteBound())
        return;
    CloseRename();
    const int count = static_cast<int>(m_store.m_groups[g].macros.size());
    m_tree->Remove(m_menuNode);
    m_menuNode = nullptr;
    if (!m_store.DeleteMacro(g, m))
        BuildGroupTree();  // the tree follows the store whatever happened
    const int next = SelectionAfterDelete(m, count);
    // When the group has no macro left, the selection moves up to the group's own row.
    SelectRow(next >= 0 ? MacroNode(g, next) : GroupNode(g));
}

void MacroPage::ImportGroup()
{
    // The import goes in behind the current group: with group 2 current the index is 3, and in an
    // empty store it is 0.
    const int index = m_store.m_groups.empty() ? 0 : m_curGroup + 1;
    if (!m_store.ImportMacroGroup(index, m_hwnd))
        return;
    ClearStepList();
    BuildGroupTree();
    // The index is held to the last group there is. If there were none, GroupNode(-1) would give
    // null and nothing would be selected.
    SelectRow(GroupNode(std::min(index, static_cast<int>(m_store.m_groups.size()) - 1)));
}

void MacroPage::ExportGroup()
{
    if (m_store.m_groups.empty()) {
        if (m_tree)
            m_tree->RemoveAll();
        return;
    }
    // The early return above guarantees at least one group, which std::clamp needs for its upper
    // bound not to fall below 0.
    m_store.ExportMacroGroup(std::clamp(m_curGroup, 0, static_cast<int>(m_store.m_groups.size()) - 1), m_hwnd);
}

void MacroPage::ResetGroups()
{
    // Every group is replaced: the user is asked first.
    if (Ask(m_texts.resetWarn, kQuestionLayout) != 1)
        return;
    if (!m_store.ResetMacroConfig())
        return;
    ClearStepList();
    BuildGroupTree();
    // The groups are replaced as a whole, so the bindings count as changed without a look at which
    // macros had any.
    m_bindingsDirty = 1;
    m_curMacro = -1;
    if (!m_store.m_groups.empty())
        SelectRow(GroupNode(static_cast<int>(m_store.m_groups.size()) - 1));
    else
        ShowGroupSelection();
}
