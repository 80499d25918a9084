#pragma once
// CComboUI: a drop-down list. Its items are ordinary named controls of the
// combo's paint manager (FindControl finds them while closed, each can be
// hidden); hidden items are left out of the drop list.
#include "ui/UIList.h"

namespace DuiLib {

class CComboWnd;

/// Combo box. Activation raises "predropdown", opens the list (in a window)
/// and raises "dropdown". SelectItem raises "itemselect" only when the index
/// changes.
class CComboUI : public CListOwnerContainerUI<CContainerUI> {
public:
    CComboUI();
    ~CComboUI() override;
    LPCTSTR GetClass() const override { return L"ComboUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    CDuiString GetText() const override;
    void SetEnabled(bool bEnable = true) override;
    bool Activate() override;

    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;

    SIZE GetDropBoxSize() const { return m_szDropBox; }
    void SetDropBoxSize(SIZE szDropBox) { m_szDropBox = szDropBox; }
    bool IsDropOpen() const { return m_pWindow != nullptr; }
    /// Closes an open drop list (no selection change).
    void CloseDropList();

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
    void PaintText(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void AddPaintImages(std::vector<CDuiString>& images) const override;

private:
    friend class CComboWnd;
    void OpenDropList();

    SIZE m_szDropBox = {0, 150};
    RECT m_rcTextPadding = {6, 0, 20, 0};
    DWORD m_dwTextColor = 0xFF000000;
    int m_iFont = -1;
    UINT m_uButtonState = 0;
    CComboWnd* m_pWindow = nullptr;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sDisabledImage;
    CDuiString m_sDropBoxAttributes;
};

}  // namespace DuiLib
