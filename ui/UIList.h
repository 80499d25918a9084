#pragma once
// CListUI and its elements: CListElementUI, CListLabelElementUI,
// CListContainerElementUI; the list owner and item interfaces shared with
// the combo box and the tree view.
#include "ui/UILayout.h"

namespace DuiLib {

/// Look of the items, shared by a list or combo and its elements.
struct TListInfoUI {
    int nFont = -1;
    UINT uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT rcTextPadding = {4, 0, 4, 0};
    DWORD dwTextColor = 0xFF000000;
    DWORD dwBkColor = 0;
    DWORD dwSelectedTextColor = 0xFF000000;
    DWORD dwSelectedBkColor = 0xFFC1E3FF;
    DWORD dwHotTextColor = 0xFF000000;
    DWORD dwHotBkColor = 0xFFE9F5FF;
    DWORD dwDisabledTextColor = 0xFFCCCCCC;
    CDuiString sBkImage;
    CDuiString sSelectedImage;
    CDuiString sHotImage;
    int iItemHeight = 0;
};

/// A container that owns selectable items.
class IListOwnerUI {
public:
    virtual ~IListOwnerUI() = default;
    virtual TListInfoUI* GetListInfo() = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) = 0;
    virtual void DoEvent(TEventUI& event) = 0;
};

/// An item of a list owner.
class IListItemUI {
public:
    virtual ~IListItemUI() = default;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int iIndex) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* pOwner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool bSelect = true, bool bTriggerEvent = true) = 0;
    virtual bool IsExpanded() const = 0;
    virtual bool Expand(bool bExpand = true) = 0;
    /// The highlight of the item under the pointer, also set by an open
    /// drop-down list for the item the keys move to.
    virtual bool IsHot() const = 0;
    virtual void SetHot(bool bHot) = 0;
};

/// Selection bookkeeping shared by the item owners (list, combo): indices
/// of the items and the current selection as items come and go.
class ListSelection {
public:
    /// After an item was inserted at index: owner, index and selection.
    static void Inserted(CContainerUI* owner, CControlUI* item, int index, int& curSel);
    /// Before the item at index is removed.
    static void Removing(int index, int& curSel);
    static void Reindex(CContainerUI* owner, int from);
    /// Deselects the current item and selects index; false (and no
    /// selection) when index is -1 or names no enabled item.
    static bool Move(CContainerUI* owner, int index, int& curSel);
};

/// Item bookkeeping of a container that owns list items (list, combo).
template <class Base>
class CListOwnerContainerUI : public Base, public IListOwnerUI {
public:
    bool Add(CControlUI* pControl) override { return AddAt(pControl, this->GetCount()); }
    bool AddAt(CControlUI* pControl, int iIndex) override {
        if (!Base::AddAt(pControl, iIndex)) return false;
        ListSelection::Inserted(this, pControl, iIndex, m_iCurSel);
        return true;
    }
    bool Remove(CControlUI* pControl) override {
        int i = this->GetItemIndex(pControl);
        return i >= 0 && RemoveAt(i);
    }
    bool RemoveAt(int iIndex) override {
        if (!this->GetItemAt(iIndex)) return false;
        ListSelection::Removing(iIndex, m_iCurSel);
        if (!Base::RemoveAt(iIndex)) return false;
        ListSelection::Reindex(this, iIndex);
        return true;
    }
    void RemoveAll() override {
        m_iCurSel = -1;
        Base::RemoveAll();
    }
    TListInfoUI* GetListInfo() override { return &m_ListInfo; }
    int GetCurSel() const override { return m_iCurSel; }
    void DoEvent(TEventUI& event) override { Base::DoEvent(event); }

protected:
    /// The item look attributes ("itemtextcolor", "itemheight"...).
    bool SetListInfoAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);

    int m_iCurSel = -1;
    TListInfoUI m_ListInfo;
};

/// Vertical list of items. SelectItem raises "itemselect" only when the
/// index changes (-1 clears without a notification); clicking an element
/// selects it and raises "itemclick" from the element.
class CListUI : public CListOwnerContainerUI<CVerticalLayoutUI> {
public:
    CListUI();
    LPCTSTR GetClass() const override { return L"ListUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;

    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
    void DoEvent(TEventUI& event) override;
    /// Scrolls so that the item is inside the visible area.
    void EnsureVisible(int iIndex);

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
};

/// Base of plain list items.
class CListElementUI : public CControlUI, public IListItemUI {
public:
    LPCTSTR GetClass() const override { return L"ListElementUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override { return UIFLAG_WANTRETURN; }

    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int iIndex) override { m_iIndex = iIndex; }
    IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CControlUI* pOwner) override;
    bool IsSelected() const override { return m_bSelected; }
    bool Select(bool bSelect = true, bool bTriggerEvent = true) override;
    bool IsExpanded() const override { return false; }
    bool Expand(bool) override { return false; }
    bool IsHot() const override { return (m_uButtonState & UISTATE_HOT) != 0; }
    void SetHot(bool bHot) override;
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    /// Selects the item in its owner and raises "itemclick".
    bool Activate() override;

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;

protected:
    int m_iIndex = -1;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
};

/// Text item.
class CListLabelElementUI : public CListElementUI {
public:
    LPCTSTR GetClass() const override { return L"ListLabelElementUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void PaintText(HDC hDC) override;
};

/// Item that holds controls (a row built from XML).
class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
public:
    LPCTSTR GetClass() const override { return L"ListContainerElementUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;

    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int iIndex) override { m_iIndex = iIndex; }
    IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CControlUI* pOwner) override;
    bool IsSelected() const override { return m_bSelected; }
    bool Select(bool bSelect = true, bool bTriggerEvent = true) override;
    bool IsExpanded() const override { return false; }
    bool Expand(bool) override { return false; }
    bool IsHot() const override { return (m_uButtonState & UISTATE_HOT) != 0; }
    void SetHot(bool bHot) override;
    void SetVisible(bool bVisible = true) override;
    bool Activate() override;

    SIZE EstimateSize(SIZE szAvailable) override;
    void DoEvent(TEventUI& event) override;
    void PaintBkColor(HDC hDC) override;

protected:
    int m_iIndex = -1;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
};

}  // namespace DuiLib
