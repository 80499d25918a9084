#pragma once
// CVerticalLayoutExUI: an option button that is also a container, used by the
// skins as a selectable card carrying controls of its own ("switch", "value",
// "color"). Every non-floating child gets the whole inner area.
#include "ui/UIlib.h"

class CVerticalLayoutExUI : public IContainerUI, public COptionUI {
public:
    CVerticalLayoutExUI() = default;
    ~CVerticalLayoutExUI() override;

    // IContainerUI
    CControlUI* GetItemAt(int iIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl) override;
    bool RemoveAt(int iIndex) override;
    void RemoveAll() override;

    virtual RECT GetInset() const;
    virtual void SetInset(RECT rcInset);
    virtual int GetChildPadding() const;
    virtual void SetChildPadding(int iPadding);
    virtual UINT GetChildAlign() const { return m_childAlign; }
    virtual void SetChildAlign(UINT iAlign);
    virtual UINT GetChildVAlign() const { return m_childVAlign; }
    virtual void SetChildVAlign(UINT iVAlign);
    virtual bool IsAutoDestroy() const { return m_autoDestroy; }
    virtual void SetAutoDestroy(bool bAuto) { m_autoDestroy = bAuto; }
    virtual bool IsDelayedDestroy() const { return m_delayedDestroy; }
    virtual void SetDelayedDestroy(bool bDelayed) { m_delayedDestroy = bDelayed; }
    virtual bool IsMouseChildEnabled() const { return m_mouseChildEnabled; }
    virtual void SetMouseChildEnabled(bool bEnable = true) { m_mouseChildEnabled = bEnable; }
    virtual int FindSelectable(int iIndex, bool bForward = true) const;
    // The card has no scroll bars: scrolling does nothing.
    virtual SIZE GetScrollPos() const { return {0, 0}; }
    virtual SIZE GetScrollRange() const { return {0, 0}; }
    virtual void SetScrollPos(SIZE, bool = true) {}
    virtual void SetScrollStepSize(int nSize);
    virtual int GetScrollStepSize() const;
    virtual void LineUp() {}
    virtual void LineDown() {}
    virtual void PageUp() {}
    virtual void PageDown() {}
    virtual void HomeUp() {}
    virtual void EndDown() {}
    virtual void LineLeft() {}
    virtual void LineRight() {}
    virtual void PageLeft() {}
    virtual void PageRight() {}
    virtual void HomeLeft() {}
    virtual void EndRight() {}
    virtual CScrollBarUI* GetVerticalScrollBar() const { return m_verticalScrollBar; }
    virtual CScrollBarUI* GetHorizontalScrollBar() const { return m_horizontalScrollBar; }
    virtual void SetFloatPos(int iIndex);
    virtual void ProcessScrollBar(RECT, int, int) {}

    // COptionUI
    LPCTSTR GetClass() const override { return L"ContainerUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    RECT GetClientPos() const override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void SetMouseEnabled(bool bEnable = true) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;

    const CDuiString& GetVerticalScrollBarStyle() const { return m_verticalScrollBarStyle; }
    const CDuiString& GetHorizontalScrollBarStyle() const { return m_horizontalScrollBarStyle; }

    // "l,t,r,b": numbers each followed by one separator; a short or damaged
    // text gives 0 for what is missing and never reads past its end.
    static RECT ParseInset(LPCTSTR value);

private:
    void DestroyChild(CControlUI* pControl, bool allowDelay);
    void DestroyAll(bool allowDelay);

    CStdPtrArray m_items;
    RECT m_inset = {0, 0, 0, 0};
    int m_childPadding = 0;
    UINT m_childAlign = 0;
    UINT m_childVAlign = 0;
    bool m_autoDestroy = true;
    bool m_delayedDestroy = true;
    bool m_mouseChildEnabled = true;
    int m_scrollStepSize = 0;
    CScrollBarUI* m_verticalScrollBar = nullptr;
    CScrollBarUI* m_horizontalScrollBar = nullptr;
    CDuiString m_verticalScrollBarStyle;
    CDuiString m_horizontalScrollBarStyle;
};

// The control factories' part: a new card for the XML element
// "VerticalLayoutEx" (exact name), handed over as its option button; null
// for any other class name.
CControlUI* CreateVerticalLayoutEx(LPCTSTR pstrClass);
