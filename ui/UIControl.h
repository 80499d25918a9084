#pragma once
// CControlUI: the base of every control: name, text, attributes, position
// and size rules, visibility, enabled and focus state, events and painting.
#include <memory>

#include "ui/UIBase.h"

namespace DuiLib {

/// Base control. Owned by its parent container (or by the paint manager when
/// it is the root); registered by name with its paint manager.
class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();

    virtual CDuiString GetName() const { return m_sName; }
    virtual void SetName(LPCTSTR pstrName);
    virtual LPCTSTR GetClass() const { return L"ControlUI"; }
    virtual LPVOID GetInterface(LPCTSTR pstrName);
    virtual UINT GetControlFlags() const { return 0; }

    /// What a click does (buttons raise "click"); false when not possible.
    virtual bool Activate();
    virtual CPaintManagerUI* GetManager() const { return m_pManager; }
    virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
    virtual CControlUI* GetParent() const { return m_pParent; }

    // Text. A resource-text control keeps a text id and shows the text the
    // resource manager knows for it.
    virtual CDuiString GetText() const;
    virtual void SetText(LPCTSTR pstrText);
    bool IsResourceText() const { return m_bResourceText; }
    void SetResourceText(bool bResource);

    // Colours and images.
    DWORD GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(DWORD dwColor);
    DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(DWORD dwColor);
    DWORD GetFocusBorderColor() const { return m_dwFocusBorderColor; }
    void SetFocusBorderColor(DWORD dwColor);
    DWORD GetForeColor() const { return m_dwForeColor; }
    void SetForeColor(DWORD dwColor);
    int GetBorderSize() const { return m_nBorderSize; }
    void SetBorderSize(int nSize);
    SIZE GetBorderRound() const { return m_cxyBorderRound; }
    void SetBorderRound(SIZE cxyRound);
    LPCTSTR GetBkImage() const { return m_sBkImage; }
    virtual void SetBkImage(LPCTSTR pStrImage);
    LPCTSTR GetForeImage() const { return m_sForeImage; }
    void SetForeImage(LPCTSTR pStrImage);

    // Position and size.
    virtual const RECT& GetPos() const { return m_rcItem; }
    virtual RECT GetRelativePos() const;
    virtual RECT GetClientPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
    virtual void Move(SIZE szOffset, bool bNeedInvalidate = true);
    virtual int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
    virtual int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
    virtual int GetX() const { return m_rcItem.left; }
    virtual int GetY() const { return m_rcItem.top; }
    virtual RECT GetPadding() const { return m_rcPadding; }
    virtual void SetPadding(RECT rcPadding);
    virtual SIZE GetFixedXY() const { return m_cXY; }
    virtual void SetFixedXY(SIZE szXY);
    virtual TPercentInfo GetFloatPercent() const { return m_piFloatPercent; }
    virtual void SetFloatPercent(TPercentInfo piFloatPercent);
    virtual UINT GetFloatAlign() const { return m_uFloatAlign; }
    virtual void SetFloatAlign(UINT uAlign);
    virtual int GetFixedWidth() const { return m_cxyFixed.cx; }
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const { return m_cxyFixed.cy; }
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const { return m_cxyMin.cx; }
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const { return m_cxyMax.cx; }
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const { return m_cxyMin.cy; }
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const { return m_cxyMax.cy; }
    virtual void SetMaxHeight(int cy);
    /// The size the control asks its layout for; 0 in a dimension = stretch.
    virtual SIZE EstimateSize(SIZE szAvailable);

    // Tooltip, user data, tag, virtual window.
    /// With resourcetext the tooltip is a text id, like the text.
    virtual CDuiString GetToolTip() const;
    virtual void SetToolTip(LPCTSTR pstrText) { m_sToolTip = pstrText; }
    virtual const CDuiString& GetUserData() const { return m_sUserData; }
    virtual void SetUserData(LPCTSTR pstrText) { m_sUserData = pstrText; }
    virtual UINT_PTR GetTag() const { return m_pTag; }
    virtual void SetTag(UINT_PTR pTag) { m_pTag = pTag; }
    /// Own virtual window name, else the nearest parent's.
    virtual CDuiString GetVirtualWnd() const;
    virtual void SetVirtualWnd(LPCTSTR pstrValue) { m_sVirtualWnd = pstrValue; }
    bool IsContextMenuUsed() const { return m_bMenuUsed; }
    wchar_t GetShortcut() const { return m_chShortcut; }
    void SetShortcut(wchar_t ch) { m_chShortcut = ch; }

    // State.
    virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
    bool IsOwnVisible() const { return m_bVisible; }
    virtual void SetVisible(bool bVisible = true);
    virtual void SetInternVisible(bool bVisible = true);
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool bEnable = true);
    virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
    virtual void SetMouseEnabled(bool bEnable = true);
    virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
    virtual void SetKeyboardEnabled(bool bEnable = true);
    virtual bool IsFocused() const { return m_bFocused; }
    virtual void SetFocus();
    virtual bool IsFloat() const { return m_bFloat; }
    virtual void SetFloat(bool bFloat = true);

    /// Depth-first search with the UIFIND_ flags; Proc decides a hit.
    virtual CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags);

    void Invalidate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate();
    void NeedParentUpdate();

    virtual void Init();
    virtual void DoInit() {}
    /// Entry of input events: the paint manager's message filters see them
    /// through DoEvent.
    virtual void Event(TEventUI& event) { DoEvent(event); }
    virtual void DoEvent(TEventUI& event);
    /// A control that takes no mouse input hands mouse events to its
    /// parent; true when the event was handed on.
    bool ForwardMouseWhenDisabled(TEventUI& event);
    // Mouse enter and leave set and clear UISTATE_HOT in state and repaint;
    // true when the event was one of them.
    bool TrackHotState(const TEventUI& event, UINT& state);

    /// Attribute names are case-insensitive.
    virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
    /// Applies `name="value" name2="value2"` lists (Default styles).
    CControlUI* ApplyAttributeList(LPCTSTR pstrList);

    virtual bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC) {}
    // The image descriptions a paint of the control draws now (for the
    // manager's prefetch).
    virtual void AddPaintImages(std::vector<CDuiString>& images) const;
    virtual void PaintText(HDC hDC) {}
    virtual void PaintBorder(HDC hDC);
    virtual void DoPostPaint(HDC hDC, const RECT& rcPaint) {}

    /// Draws an image description ("file='x' source='..'" or a file name) at
    /// the control's rectangle; false when the image cannot be loaded.
    bool DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr);

    /// Turns false when the control is destroyed; lets callers notice that a
    /// notification handler deleted the control.
    std::shared_ptr<const bool> GetAliveToken() const { return m_alive; }

protected:
    // Shown or hidden while floating in a container: placed there, only its
    // own area drawn again; false when its parent is no container.
    bool PlaceFloating();

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CDuiString m_sName;
    CDuiString m_sText;
    CDuiString m_sToolTip;
    CDuiString m_sUserData;
    CDuiString m_sVirtualWnd;
    UINT_PTR m_pTag = 0;
    wchar_t m_chShortcut = 0;
    bool m_bResourceText = false;
    bool m_bMenuUsed = false;

    bool m_bUpdateNeeded = true;
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bFocused = false;
    bool m_bFloat = false;
    bool m_bSetPos = false;  // guards re-entrant SetPos

    RECT m_rcItem = {0, 0, 0, 0};
    RECT m_rcPadding = {0, 0, 0, 0};
    RECT m_rcPaint = {0, 0, 0, 0};
    SIZE m_cXY = {0, 0};
    SIZE m_cxyFixed = {0, 0};
    SIZE m_cxyMin = {0, 0};
    SIZE m_cxyMax = {9999, 9999};
    TPercentInfo m_piFloatPercent;
    UINT m_uFloatAlign = 0;

    DWORD m_dwBackColor = 0;
    DWORD m_dwBorderColor = 0;
    DWORD m_dwFocusBorderColor = 0;
    DWORD m_dwForeColor = 0;
    int m_nBorderSize = 0;
    SIZE m_cxyBorderRound = {0, 0};
    CDuiString m_sBkImage;
    CDuiString m_sForeImage;
};

}  // namespace DuiLib
