#pragma once
// CButtonUI, COptionUI (selectable, grouped, can switch a tab page) and
// CCheckBoxUI.
#include "ui/UILabel.h"

namespace DuiLib {

/// Push button: "click" on left-button release inside, or Space/Return
/// while focused. State images for normal, hot, pushed, focused, disabled.
class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    LPCTSTR GetClass() const override { return L"ButtonUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;

    LPCTSTR GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(LPCTSTR s) { m_sNormalImage = s; Invalidate(); }
    LPCTSTR GetHotImage() const { return m_sHotImage; }
    void SetHotImage(LPCTSTR s) { m_sHotImage = s; Invalidate(); }
    LPCTSTR GetPushedImage() const { return m_sPushedImage; }
    void SetPushedImage(LPCTSTR s) { m_sPushedImage = s; Invalidate(); }
    LPCTSTR GetFocusedImage() const { return m_sFocusedImage; }
    void SetFocusedImage(LPCTSTR s) { m_sFocusedImage = s; Invalidate(); }
    LPCTSTR GetDisabledImage() const { return m_sDisabledImage; }
    void SetDisabledImage(LPCTSTR s) { m_sDisabledImage = s; Invalidate(); }
    void SetHotTextColor(DWORD c) { m_dwHotTextColor = c; }
    DWORD GetHotTextColor() const { return m_dwHotTextColor; }
    void SetPushedTextColor(DWORD c) { m_dwPushedTextColor = c; }
    DWORD GetPushedTextColor() const { return m_dwPushedTextColor; }
    void SetFocusedTextColor(DWORD c) { m_dwFocusedTextColor = c; }
    DWORD GetFocusedTextColor() const { return m_dwFocusedTextColor; }
    void SetHotBkColor(DWORD c) { m_dwHotBkColor = c; Invalidate(); }
    DWORD GetHotBkColor() const { return m_dwHotBkColor; }
    UINT GetButtonState() const { return m_uButtonState; }

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void AddPaintImages(std::vector<CDuiString>& images) const override;

protected:
    DWORD CurrentTextColor() const override;

    UINT m_uButtonState = 0;
    DWORD m_dwHotTextColor = 0;
    DWORD m_dwPushedTextColor = 0;
    DWORD m_dwFocusedTextColor = 0;
    DWORD m_dwHotBkColor = 0;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
};

/// Selectable button. Activation raises "click" first and then toggles
/// (grouped options only select). If the "click" handler sets this option's
/// state itself, the pending toggle is dropped. Selecting a grouped option
/// silently deselects the others; a real change raises "selectchanged"
/// (grouped options only when they become selected); an unchanged state
/// raises nothing. With "bindtablayoutname"/"bindtabindex" selecting it
/// switches that tab layout.
class COptionUI : public CButtonUI {
public:
    COptionUI();
    ~COptionUI() override;
    LPCTSTR GetClass() const override { return L"OptionUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;

    LPCTSTR GetGroup() const { return m_sGroupName; }
    void SetGroup(LPCTSTR pStrGroupName = nullptr);
    bool IsSelected() const { return m_bSelected; }
    virtual void Selected(bool bSelected, bool bTriggerEvent = true);

    LPCTSTR GetSelectedImage() const { return m_sSelectedImage; }
    void SetSelectedImage(LPCTSTR s) { m_sSelectedImage = s; Invalidate(); }
    LPCTSTR GetSelectedHotImage() const { return m_sSelectedHotImage; }
    void SetSelectedHotImage(LPCTSTR s) { m_sSelectedHotImage = s; Invalidate(); }
    void SetSelectedTextColor(DWORD c) { m_dwSelectedTextColor = c; Invalidate(); }
    DWORD GetSelectedTextColor() const { return m_dwSelectedTextColor ? m_dwSelectedTextColor : m_dwTextColor; }
    void SetSelectedBkColor(DWORD c) { m_dwSelectedBkColor = c; Invalidate(); }
    DWORD GetSelectedBkColor() const { return m_dwSelectedBkColor; }
    LPCTSTR GetBindTabLayoutName() const { return m_sBindTabLayoutName; }
    int GetBindTabLayoutIndex() const { return m_iBindTabIndex; }

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void AddPaintImages(std::vector<CDuiString>& images) const override;

protected:
    DWORD CurrentTextColor() const override;

    bool m_bSelected = false;
    bool m_bInClick = false;
    bool m_bStateSetInClick = false;
    CDuiString m_sGroupName;
    CDuiString m_sSelectedImage;
    CDuiString m_sSelectedHotImage;
    DWORD m_dwSelectedTextColor = 0;
    DWORD m_dwSelectedBkColor = 0;
    CDuiString m_sBindTabLayoutName;
    int m_iBindTabIndex = -1;
};

/// Check box: an ungrouped option with SetCheck/GetCheck.
class CCheckBoxUI : public COptionUI {
public:
    LPCTSTR GetClass() const override { return L"CheckBoxUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetCheck(bool bCheck, bool bTriggerEvent = true) { Selected(bCheck, bTriggerEvent); }
    bool GetCheck() const { return IsSelected(); }
};

}  // namespace DuiLib
