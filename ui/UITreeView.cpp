/*
 * Shows a tree as a flat list: the nodes are list rows in depth-first order, and links between
 * parent and child nodes hold the structure. Adding a child to a node in a tree works out its row
 * and goes through InsertRows; removal goes through CTreeViewUI::Remove, which takes out the whole
 * subtree. Expanding and collapsing leave the rows in the list and only change which are visible.
 * A subtree can be built before it has a tree; until then each node owns its children.
 */
#include "ui/UITreeView.h"

#include <algorithm>

#include "ui/UIManager.h"

namespace DuiLib {

using namespace ui_parse;

namespace {

// The folder button: checked = expanded; toggling it expands the node.
class TreeFolderButtonUI : public CCheckBoxUI {
public:
    explicit TreeFolderButtonUI(CTreeNodeUI* node) : m_node(node) {}
    // Keeps button and node in step without endless calls. A click changes the button first, so
    // the states differ and Expand runs; when Expand changes the button, the node's flag already
    // matches and nothing is called back.
    void Selected(bool bSelected, bool bTriggerEvent = true) override {
        bool changed = bSelected != IsSelected();
        CCheckBoxUI::Selected(bSelected, bTriggerEvent);
        if (changed && m_node && m_node->IsExpanded() != IsSelected()) m_node->Expand(IsSelected());
    }

private:
    // Not owned: the button sits inside this node's row.
    CTreeNodeUI* m_node;
};

}  // namespace

CTreeNodeUI::CTreeNodeUI(CTreeNodeUI* pParentNode) : m_pParentNode(pParentNode) {
    m_cxyFixed.cy = 0;
    m_pHoriz = new CHorizontalLayoutUI;
    m_pIndent = new CControlUI;
    m_pFolderButton = new TreeFolderButtonUI(this);
    m_pCheckBox = new CCheckBoxUI;
    m_pItemButton = new COptionUI;
    m_pIndent->SetFixedWidth(0);
    m_pFolderButton->SetFixedWidth(16);
    // Checked stands for expanded, so a new node starts with its folder open; false keeps this
    // from raising an event.
    m_pFolderButton->Selected(true, false);
    m_pCheckBox->SetFixedWidth(16);
    m_pCheckBox->SetVisible(false);
    // The button takes no mouse input itself; Select makes it follow the state of the row.
    m_pItemButton->SetMouseEnabled(false);
    m_pItemButton->SetAttribute(L"align", L"left");
    m_pHoriz->CContainerUI::Add(m_pIndent);
    m_pHoriz->CContainerUI::Add(m_pFolderButton);
    m_pHoriz->CContainerUI::Add(m_pCheckBox);
    m_pHoriz->CContainerUI::Add(m_pItemButton);
    // The base class has to be named: this class's own AddAt would try to put m_pHoriz into
    // itself.
    CListContainerElementUI::AddAt(m_pHoriz, 0);
}

CTreeNodeUI::~CTreeNodeUI() {
    // In a tree the child nodes are rows of the tree, which owns them.
    if (!m_pTreeView) {
        // Each child deletes its own children in the same way, so a detached subtree is freed as a
        // whole.
        for (int i = 0; i < m_childNodes.GetSize(); ++i) delete GetChildNode(i);
    }
    m_childNodes.Empty();
}

LPVOID CTreeNodeUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"TreeNode")) return static_cast<CTreeNodeUI*>(this);
    return CListContainerElementUI::GetInterface(pstrName);
}

// Nodes become children in the tree; other controls are placed in this node's row, after the
// built-in parts.
bool CTreeNodeUI::Add(CControlUI* pControl) {
    if (!pControl) return false;
    if (auto* node = dynamic_cast<CTreeNodeUI*>(pControl)) return AddChildNode(node);
    return m_pHoriz->Add(pControl);
}

bool CTreeNodeUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!pControl) return false;
    if (auto* node = dynamic_cast<CTreeNodeUI*>(pControl)) return AddChildNodeAt(node, iIndex);
    return m_pHoriz->AddAt(pControl, iIndex);
}

bool CTreeNodeUI::Remove(CControlUI* pControl) {
    if (auto* node = dynamic_cast<CTreeNodeUI*>(pControl)) return RemoveChildNode(node);
    return m_pHoriz->Remove(pControl);
}

bool CTreeNodeUI::AddChildNode(CTreeNodeUI* pNode) { return AddChildNodeAt(pNode, m_childNodes.GetSize()); }

// Refuses null and a node that is already a child here; an index out of range is moved to the
// nearest end.
bool CTreeNodeUI::AddChildNodeAt(CTreeNodeUI* pNode, int iIndex) {
    if (!pNode || m_childNodes.Find(pNode) >= 0) return false;
    iIndex = std::clamp(iIndex, 0, m_childNodes.GetSize());
    // Row of the new child: after this node, or after the previous sibling's
    // whole subtree.
    int row = -1;
    if (m_pTreeView) {
        row = m_pTreeView->GetItemIndex(this) + 1;
        if (iIndex > 0) {
            std::vector<CTreeNodeUI*> rows;
            GetChildNode(iIndex - 1)->CollectRows(rows);
            // The last collected row is the end of the sibling's subtree. With this node at row 3
            // and a first child filling rows 4 to 6, a node added at index 1 goes to row 7.
            row = m_pTreeView->GetItemIndex(rows.back()) + 1;
        }
    }
    m_childNodes.InsertAt(iIndex, pNode);
    // Must be set before InsertRows, which follows the parent links to find the indent and the
    // visibility.
    pNode->m_pParentNode = this;
    if (m_pTreeView) return m_pTreeView->InsertRows(pNode, row);
    // Uses the default width for now; InsertRows applies the indent again with the tree's own
    // width.
    pNode->ApplyIndent();
    return true;
}

bool CTreeNodeUI::RemoveChildNode(CTreeNodeUI* pNode) {
    int i = m_childNodes.Find(pNode);
    if (i < 0) return false;
    // The tree's Remove also takes the node out of m_childNodes, so that is done here only for
    // detached nodes.
    if (m_pTreeView) return m_pTreeView->Remove(pNode);
    m_childNodes.Remove(i);
    delete pNode;
    return true;
}

int CTreeNodeUI::GetTreeLevel() const {
    int level = 0;
    for (CTreeNodeUI* p = m_pParentNode; p; p = p->m_pParentNode) ++level;
    return level;
}

// Adds the node before its children, in sibling order. InsertRows relies on this for the row
// order, and AddChildNodeAt on the last entry being the end of the subtree.
void CTreeNodeUI::CollectRows(std::vector<CTreeNodeUI*>& rows) {
    rows.push_back(this);
    for (int i = 0; i < m_childNodes.GetSize(); ++i) GetChildNode(i)->CollectRows(rows);
}

void CTreeNodeUI::SetItemText(LPCTSTR pstrValue) { m_pItemButton->SetText(pstrValue); }
CDuiString CTreeNodeUI::GetItemText() const { return m_pItemButton->GetText(); }
void CTreeNodeUI::SetItemTextColor(DWORD c) { m_pItemButton->SetTextColor(c); }

bool CTreeNodeUI::Expand(bool bExpand) {
    // Set before the button changes, or the button's Selected would find a difference and call
    // Expand again.
    m_bExpanded = bExpand;
    if (m_pFolderButton->IsSelected() != bExpand) m_pFolderButton->Selected(bExpand, false);
    if (m_pTreeView) m_pTreeView->RefreshRowVisibility();
    return true;
}

// Only the ancestors count: a collapsed node is itself shown as long as everything above it is
// expanded.
bool CTreeNodeUI::IsRowShown() const {
    for (CTreeNodeUI* p = m_pParentNode; p; p = p->m_pParentNode)
        if (!p->m_bExpanded) return false;
    return true;
}

void CTreeNodeUI::SetVisibleFolderBtn(bool bShow) { m_pFolderButton->SetVisible(bShow); }
void CTreeNodeUI::SetVisibleCheckBtn(bool bShow) { m_pCheckBox->SetVisible(bShow); }

// A top-level node has level 0 and no spacer; at level 2 with a width of 16 the spacer is 32 wide.
void CTreeNodeUI::ApplyIndent() {
    int indent = m_pTreeView ? m_pTreeView->GetIndentWidth() : 16;
    m_pIndent->SetFixedWidth(GetTreeLevel() * indent);
    m_pIndent->SetVisible(GetTreeLevel() > 0);
}

bool CTreeNodeUI::Select(bool bSelect, bool bTriggerEvent) {
    bool ok = CListContainerElementUI::Select(bSelect, bTriggerEvent);
    // Copies the state that resulted, not the one asked for, in case the base class did not follow
    // the request. No second event is raised.
    m_pItemButton->Selected(IsSelected(), false);
    return ok;
}

void CTreeNodeUI::DoEvent(TEventUI& event) {
    // A double click on an enabled node is reported and goes no further; on a disabled one the
    // base class handles it.
    if (event.Type == UIEVENT_DBLCLICK && IsEnabled()) {
        if (m_pManager) m_pManager->SendNotify(this, L"treeitemdbclick");
        return;
    }
    CListContainerElementUI::DoEvent(event);
}

void CTreeNodeUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"text")) SetItemText(pstrValue);
    else if (NameIs(pstrName, L"horizattr")) m_pHoriz->ApplyAttributeList(pstrValue);
    else if (NameIs(pstrName, L"folderattr")) m_pFolderButton->ApplyAttributeList(pstrValue);
    else if (NameIs(pstrName, L"checkboxattr")) m_pCheckBox->ApplyAttributeList(pstrValue);
    else if (NameIs(pstrName, L"itemattr")) m_pItemButton->ApplyAttributeList(pstrValue);
    else if (NameIs(pstrName, L"itemtextcolor")) m_pItemButton->SetTextColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"itemhottextcolor")) m_pItemButton->SetHotTextColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"selitemtextcolor")) m_pItemButton->SetSelectedTextColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"noprefix") || NameIs(pstrName, L"font") || NameIs(pstrName, L"endellipsis"))
        m_pItemButton->SetAttribute(pstrName, pstrValue);
    else if (NameIs(pstrName, L"expand")) Expand(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"folder")) SetVisibleFolderBtn(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"checkbox")) SetVisibleCheckBtn(ParseBool(pstrValue));
    else CListContainerElementUI::SetAttribute(pstrName, pstrValue);
}

// ---------------------------------------------------------------- tree view

CTreeViewUI::CTreeViewUI() = default;
CTreeViewUI::~CTreeViewUI() = default;

LPVOID CTreeViewUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"TreeView")) return static_cast<CTreeViewUI*>(this);
    return CListUI::GetInterface(pstrName);
}

bool CTreeViewUI::Add(CControlUI* pControl) {
    auto* node = dynamic_cast<CTreeNodeUI*>(pControl);
    if (!node) return CListUI::Add(pControl);
    return InsertRows(node, GetCount());
}

bool CTreeViewUI::AddAt(CControlUI* pControl, int iIndex) {
    auto* node = dynamic_cast<CTreeNodeUI*>(pControl);
    if (!node) return CListUI::AddAt(pControl, iIndex);
    // The index counts rows of the whole list, not siblings, and the node's parent link is left as
    // it is.
    return InsertRows(node, std::clamp(iIndex, 0, GetCount()));
}

// Inserts the node and its descendants as consecutive rows from iIndex on: a node with two
// children added at 5 fills rows 5 to 7.
bool CTreeViewUI::InsertRows(CTreeNodeUI* pNode, int iIndex) {
    std::vector<CTreeNodeUI*> rows;
    pNode->CollectRows(rows);
    for (size_t k = 0; k < rows.size(); ++k) {
        CTreeNodeUI* row = rows[k];
        // Comes before ApplyIndent, which reads the indent width from the tree.
        row->m_pTreeView = this;
        // The tree's settings replace what the node had set for its own folder and check buttons.
        row->SetVisibleFolderBtn(m_bVisibleFolderBtn);
        row->SetVisibleCheckBtn(m_bVisibleCheckBtn);
        row->ApplyIndent();
        // Calls the base class by name, because this class's AddAt would lead back to InsertRows.
        if (!CListUI::AddAt(row, iIndex + static_cast<int>(k))) return false;
    }
    RefreshRowVisibility();
    return true;
}

bool CTreeViewUI::Remove(CControlUI* pControl) {
    auto* node = dynamic_cast<CTreeNodeUI*>(pControl);
    if (!node) return CListUI::Remove(pControl);
    // A node that is not a row here is refused before any link is changed.
    if (GetItemIndex(node) < 0) return false;
    if (CTreeNodeUI* parent = node->GetParentNode()) {
        int i = parent->m_childNodes.Find(node);
        // Unlinked first, so the parent keeps no pointer to a node that is about to go.
        if (i >= 0) parent->m_childNodes.Remove(i);
    }
    std::vector<CTreeNodeUI*> rows;
    // Collected before the first removal, while the child links can still be followed.
    node->CollectRows(rows);
    // Last rows first, so that the indices of the others stay put.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) CListUI::RemoveAt(GetItemIndex(*it));
    return true;
}

bool CTreeViewUI::RemoveAt(int iIndex) {
    CControlUI* c = GetItemAt(iIndex);
    // Goes through Remove, so the row's subtree and its parent's link are handled as well.
    return c && Remove(c);
}

void CTreeViewUI::RemoveAll() { CListUI::RemoveAll(); }

void CTreeViewUI::SetVisibleFolderBtn(bool bShow) {
    // Kept for rows added later; the loop covers those already present.
    m_bVisibleFolderBtn = bShow;
    for (int i = 0; i < GetCount(); ++i)
        if (auto* n = dynamic_cast<CTreeNodeUI*>(GetItemAt(i))) n->SetVisibleFolderBtn(bShow);
}

void CTreeViewUI::SetVisibleCheckBtn(bool bShow) {
    m_bVisibleCheckBtn = bShow;
    for (int i = 0; i < GetCount(); ++i)
        if (auto* n = dynamic_cast<CTreeNodeUI*>(GetItemAt(i))) n->SetVisibleCheckBtn(bShow);
}

void CTreeViewUI::SetItemExpand(bool bExpand, CTreeNodeUI* pNode) {
    if (pNode) {
        pNode->Expand(bExpand);
        return;
    }
    for (int i = 0; i < GetCount(); ++i)
        if (auto* n = dynamic_cast<CTreeNodeUI*>(GetItemAt(i))) {
            // Sets the flag directly instead of calling Expand, which would scan all rows again
            // for each node. As in Expand, the flag comes before the button; one refresh follows
            // at the end.
            n->m_bExpanded = bExpand;
            if (n->m_pFolderButton->IsSelected() != bExpand) n->m_pFolderButton->Selected(bExpand, false);
        }
    RefreshRowVisibility();
}

void CTreeViewUI::SetItemCheckBox(bool bSelected, CTreeNodeUI* pNode) {
    if (pNode) {
        pNode->GetCheckBox()->Selected(bSelected);
        return;
    }
    for (int i = 0; i < GetCount(); ++i)
        if (auto* n = dynamic_cast<CTreeNodeUI*>(GetItemAt(i))) n->GetCheckBox()->Selected(bSelected);
}

// Works out each row from its ancestors' flags. Collapsing a node hides its descendants but leaves
// their own flags alone, so expanding it again brings back the same open and closed branches.
void CTreeViewUI::RefreshRowVisibility() {
    for (int i = 0; i < GetCount(); ++i)
        if (auto* n = dynamic_cast<CTreeNodeUI*>(GetItemAt(i))) n->SetVisible(n->IsRowShown());
    NeedUpdate();
}


void CTreeViewUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"visiblefolderbtn")) SetVisibleFolderBtn(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"visiblecheckbtn")) SetVisibleCheckBtn(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"indent")) m_iIndent = ParseInt(pstrValue);
    else CListUI::SetAttribute(pstrName, pstrValue);
}

}  // namespace DuiLib
