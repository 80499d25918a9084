#pragma once
// CTreeViewUI and CTreeNodeUI: a list whose rows are nodes with a folder
// button, a check box and a text; child nodes are rows below their parent.
#include "ui/UIButton.h"
#include "ui/UIList.h"

namespace DuiLib {

class CTreeViewUI;

/// One node. Its inner parts (folder button, check box, item text) sit in a
/// horizontal layout inside the node, so their "selectchanged" has
/// pSender->GetParent()->GetParent() == the node. Controls other than nodes
/// added to a node go into that layout too.
class CTreeNodeUI : public CListContainerElementUI {
public:
    explicit CTreeNodeUI(CTreeNodeUI* pParentNode = nullptr);
    ~CTreeNodeUI() override;
    LPCTSTR GetClass() const override { return L"TreeNodeUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl) override;

    bool AddChildNode(CTreeNodeUI* pNode);
    bool AddChildNodeAt(CTreeNodeUI* pNode, int iIndex);
    bool RemoveChildNode(CTreeNodeUI* pNode);
    int GetCountChild() const { return m_childNodes.GetSize(); }
    CTreeNodeUI* GetChildNode(int iIndex) const { return static_cast<CTreeNodeUI*>(m_childNodes.GetAt(iIndex)); }
    bool IsHasChild() const { return !m_childNodes.IsEmpty(); }
    CTreeNodeUI* GetParentNode() const { return m_pParentNode; }
    void SetParentNode(CTreeNodeUI* pParent) { m_pParentNode = pParent; }
    CTreeViewUI* GetTreeView() const { return m_pTreeView; }
    void SetTreeView(CTreeViewUI* pTreeView) { m_pTreeView = pTreeView; }
    int GetTreeLevel() const;
    /// The node and every descendant, in row order.
    void CollectRows(std::vector<CTreeNodeUI*>& rows);

    void SetItemText(LPCTSTR pstrValue);
    CDuiString GetItemText() const;
    void SetItemTextColor(DWORD c);
    bool IsExpanded() const override { return m_bExpanded; }
    bool Expand(bool bExpand = true) override;
    /// Shown when all its ancestors are expanded (and itself not hidden).
    bool IsRowShown() const;

    void SetVisibleFolderBtn(bool bShow);
    bool GetVisibleFolderBtn() const { return m_pFolderButton->IsOwnVisible(); }
    void SetVisibleCheckBtn(bool bShow);
    bool GetVisibleCheckBtn() const { return m_pCheckBox->IsOwnVisible(); }
    bool IsCheckBoxSelected() const { return m_pCheckBox->IsSelected(); }
    CHorizontalLayoutUI* GetTreeNodeHoriznotal() const { return m_pHoriz; }
    CCheckBoxUI* GetFolderButton() const { return m_pFolderButton; }
    CCheckBoxUI* GetCheckBox() const { return m_pCheckBox; }
    COptionUI* GetItemButton() const { return m_pItemButton; }

    bool Select(bool bSelect = true, bool bTriggerEvent = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

private:
    friend class CTreeViewUI;
    void ApplyIndent();

    CTreeNodeUI* m_pParentNode = nullptr;
    CTreeViewUI* m_pTreeView = nullptr;
    CStdPtrArray m_childNodes;
    bool m_bExpanded = true;
    CHorizontalLayoutUI* m_pHoriz = nullptr;
    CControlUI* m_pIndent = nullptr;
    CCheckBoxUI* m_pFolderButton = nullptr;
    CCheckBoxUI* m_pCheckBox = nullptr;
    COptionUI* m_pItemButton = nullptr;
};

/// Tree: rows are nodes in depth-first order. Raises "itemselect" when the
/// selected row changes, "itemclick", "itemrclick" (which also selects) and
/// "treeitemdbclick" from nodes.
class CTreeViewUI : public CListUI {
public:
    CTreeViewUI();
    ~CTreeViewUI() override;
    LPCTSTR GetClass() const override { return L"TreeViewUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;

    /// Adds a node (and its children) as the last rows.
    bool Add(CControlUI* pControl) override;
    /// Adds a node (and its children) at a row index.
    bool AddAt(CControlUI* pControl, int iIndex) override;
    /// Removes a node with its descendants.
    bool Remove(CControlUI* pControl) override;
    bool RemoveAt(int iIndex) override;
    void RemoveAll() override;

    void SetVisibleFolderBtn(bool bShow);
    bool GetVisibleFolderBtn() const { return m_bVisibleFolderBtn; }
    void SetVisibleCheckBtn(bool bShow);
    bool GetVisibleCheckBtn() const { return m_bVisibleCheckBtn; }
    /// Expands or collapses one node, or every node when pNode is NULL.
    void SetItemExpand(bool bExpand, CTreeNodeUI* pNode = nullptr);
    void SetItemCheckBox(bool bSelected, CTreeNodeUI* pNode = nullptr);
    int GetIndentWidth() const { return m_iIndent; }

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

private:
    friend class CTreeNodeUI;
    /// Puts a node's subtree into the rows at a row index.
    bool InsertRows(CTreeNodeUI* pNode, int iIndex);
    void RefreshRowVisibility();

    bool m_bVisibleFolderBtn = true;
    bool m_bVisibleCheckBtn = false;
    int m_iIndent = 16;
};

}  // namespace DuiLib
