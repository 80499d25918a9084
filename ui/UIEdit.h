#pragma once
// CEditUI: single-line text entry. In a window it opens a native EDIT child
// while it has the focus; without a window the test driver types into it.
#include "ui/UILabel.h"

namespace DuiLib {

/// Child windows hosted by a control (the native edit) get their
/// WM_COMMAND / WM_CTLCOLOR* messages through this interface.
class INativeHostUI {
public:
    virtual ~INativeHostUI() = default;
    virtual LRESULT HandleNativeMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

/// Edit box. Raises "textchanged" for every change the user makes, "return"
/// on Enter, "setfocus"/"killfocus" with the focus (the paint manager).
/// SetText from code raises nothing.
class CEditUI : public CLabelUI, public INativeHostUI {
public:
    CEditUI();
    ~CEditUI() override;
    LPCTSTR GetClass() const override { return L"EditUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    void SetEnabled(bool bEnable = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetText(LPCTSTR pstrText) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void Move(SIZE szOffset, bool bNeedInvalidate = true) override;

    void SetMaxChar(UINT uMax);
    UINT GetMaxChar() const { return m_uMaxChar; }
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetPasswordMode(bool bPasswordMode);
    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetNumberOnly(bool bNumberOnly);
    bool IsNumberOnly() const { return m_bNumberOnly; }
    void SetNativeEditBkColor(DWORD dwBkColor);
    DWORD GetNativeEditBkColor() const { return m_dwEditbkColor; }
    void SetSel(long nStartChar, long nEndChar);
    void SetSelAll();
    HWND GetNativeWindow() const { return m_hNative; }

    /// Input as the user makes it: new text (raises "textchanged" when it
    /// differs) and Enter (raises "return"). Used by the native edit and
    /// the test driver.
    void OnUserTextChanged(LPCTSTR pstrText);
    void OnUserReturn();

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    LRESULT HandleNativeMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

private:
    static LRESULT CALLBACK NativeProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void OpenNative();
    void CloseNative();
    RECT NativeRect() const;

    UINT m_uMaxChar = 255;
    bool m_bReadOnly = false;
    bool m_bPasswordMode = false;
    bool m_bNumberOnly = false;
    bool m_bSettingNative = false;
    bool m_bClosingNative = false;
    bool m_bSelAllPending = false;
    DWORD m_dwEditbkColor = 0xFFFFFFFF;
    UINT m_uButtonState = 0;
    HWND m_hNative = nullptr;
    HBRUSH m_hBkBrush = nullptr;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
};

}  // namespace DuiLib
