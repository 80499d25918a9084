#pragma once
// Stacking layouts: vertical, horizontal and tabbed (one page visible).
#include "ui/UIContainer.h"

namespace DuiLib {

/// Stacks its children top to bottom. Children with a fixed height keep it;
/// the rest share the remaining height equally (within min/max).
class CVerticalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override { return L"VerticalLayoutUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

/// Stacks its children left to right, like CVerticalLayoutUI across.
class CHorizontalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override { return L"HorizontalLayoutUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

/// Shows one child (page) at a time; SelectItem raises "tabselect" when the
/// page changes (wParam new index, lParam old index).
class CTabLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override { return L"TabLayoutUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl) override;
    void RemoveAll() override;
    int GetCurSel() const { return m_iCurSel; }
    virtual bool SelectItem(int iIndex, bool bTriggerEvent = true);
    virtual bool SelectItem(CControlUI* pControl, bool bTriggerEvent = true);
    /// Page animations are not used: always false.
    bool IsAnimationRunning(int) const { return false; }

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

private:
    int m_iCurSel = -1;
    int m_iPendingSel = -1;  // "selectedid" of a page not added yet
};

}  // namespace DuiLib
