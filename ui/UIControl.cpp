/*
 * Implements the base behaviour of a control: geometry, visibility, layout requests, default
 * events, attributes and painting. Setters store a value and then ask for either a repaint through
 * Invalidate or a new layout through NeedParentUpdate, and both end at the manager. SetManager
 * supplies the manager and parent pointers; until then they may be null, and the setters still
 * work on a detached control. Events not consumed here climb the parent chain through DoEvent.
 * Painting starts in DoPaint, which computes m_rcPaint for the Paint hooks that follow.
 */
#include "ui/UIControl.h"

#include "ui/UIContainer.h"
#include "ui/UIManager.h"
#include "ui/UIRender.h"
#include "ui/UIResourceManager.h"

namespace DuiLib {

using namespace ui_parse;

CControlUI::CControlUI() = default;

// Clears the flag behind m_alive first, so code holding the same flag already sees the control as
// gone while the manager cleans up.
CControlUI::~CControlUI() {
    *m_alive = false;
    if (m_pManager) m_pManager->ReapObjects(this);
    // Called through the class, not m_pManager, so a control that was never attached is reported
    // too.
    CPaintManagerUI::SenderDestroyed(this);
}

void CControlUI::SetName(LPCTSTR pstrName) {
    // Copied before the overwrite because RenameControl needs both names.
    CDuiString old = m_sName;
    m_sName = pstrName;
    if (m_pManager && old != m_sName) m_pManager->RenameControl(this, old, m_sName);
}

LPVOID CControlUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"Control")) return this;
    return nullptr;
}

// Performs no action here; it only reports whether the control is in a state to be activated.
bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

// Both pointers are stored before Init runs, so initialisation can rely on them. A control without
// a parent is not initialised here, even with bInit set.
void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    m_pManager = pManager;
    m_pParent = pParent;
    if (bInit && m_pParent) Init();
}

// In resource mode m_sText is a key, looked up again on each call, so the stored string is not the
// text returned.
CDuiString CControlUI::GetText() const {
    if (!m_bResourceText) return m_sText;
    return CResourceManager::GetInstance()->GetText(m_sText, GetClass());
}

void CControlUI::SetText(LPCTSTR pstrText) {
    if (m_sText == CDuiString(pstrText)) return;
    m_sText = pstrText;
    if (m_bResourceText) CResourceManager::GetInstance()->GetText(m_sText, GetClass());
    Invalidate();
}

CDuiString CControlUI::GetToolTip() const {
    // An empty tooltip is returned as it is, without a lookup under an empty key.
    if (!m_bResourceText || m_sToolTip.IsEmpty()) return m_sToolTip;
    return CResourceManager::GetInstance()->GetText(m_sToolTip, GetClass());
}

// Changes how m_sText is read, as literal text or as a key. The string itself stays untouched, so
// the mode can be switched back.
void CControlUI::SetResourceText(bool bResource) {
    m_bResourceText = bResource;
    if (bResource && !m_sText.IsEmpty()) CResourceManager::GetInstance()->GetText(m_sText, GetClass());
    Invalidate();
}

// These setters compare first, so assigning the same value again causes no repaint. SetBorderRound
// is the exception and repaints on each call.
void CControlUI::SetBkColor(DWORD c) { if (m_dwBackColor != c) { m_dwBackColor = c; Invalidate(); } }
void CControlUI::SetBorderColor(DWORD c) { if (m_dwBorderColor != c) { m_dwBorderColor = c; Invalidate(); } }
void CControlUI::SetFocusBorderColor(DWORD c) { if (m_dwFocusBorderColor != c) { m_dwFocusBorderColor = c; Invalidate(); } }
void CControlUI::SetForeColor(DWORD c) { if (m_dwForeColor != c) { m_dwForeColor = c; Invalidate(); } }
void CControlUI::SetBorderSize(int n) { if (m_nBorderSize != n) { m_nBorderSize = n; Invalidate(); } }
void CControlUI::SetBorderRound(SIZE r) { m_cxyBorderRound = r; Invalidate(); }
void CControlUI::SetBkImage(LPCTSTR s) { if (m_sBkImage != CDuiString(s)) { m_sBkImage = s; Invalidate(); } }
void CControlUI::SetForeImage(LPCTSTR s) { if (m_sForeImage != CDuiString(s)) { m_sForeImage = s; Invalidate(); } }

// Only the origin shifts, the size stays. With the parent at (100,50), a control at (120,80)
// yields (20,30). Without a parent the result is the absolute rectangle.
RECT CControlUI::GetRelativePos() const {
    RECT rc = m_rcItem;
    if (m_pParent) {
        const RECT& p = m_pParent->GetPos();
        OffsetRect(&rc, -p.left, -p.top);
    }
    return rc;
}

void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // An inverted rectangle collapses to zero size at its left or top edge: left 50 with right 30
    // becomes right 50.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    // The old area must be repainted along with the new one, or the vacated place would keep stale
    // pixels. An empty old rectangle is replaced by the new one so that it adds nothing to the
    // area.
    CDuiRect invalidateRc = m_rcItem;
    if (IsRectEmpty(&invalidateRc)) invalidateRc = rc;
    m_rcItem = rc;
    // Being placed satisfies a pending NeedUpdate, so the flag drops even when no repaint follows.
    m_bUpdateNeeded = false;
    if (bNeedInvalidate && m_pManager && IsVisible()) {
        invalidateRc.Join(m_rcItem);
        CControlUI* parent = this;
        RECT rcTemp;
        const RECT* rcParent = nullptr;
        // Cuts the dirty area down to what each ancestor can show: 0 to 200 inside a parent
        // spanning 50 to 150 leaves 50 to 150. A hidden ancestor or no overlap ends the repaint
        // only; the new position is already stored.
        while ((parent = parent->GetParent()) != nullptr) {
            if (!parent->IsVisible()) return;
            rcParent = &parent->GetPos();
            if (!IntersectRect(&rcTemp, &invalidateRc, rcParent)) return;
            invalidateRc = rcTemp;
        }
        m_pManager->Invalidate(invalidateRc);
    }
}

// Shifts the rectangle without a layout pass: the size and m_bUpdateNeeded stay as they were. Only
// the new rectangle is invalidated here.
void CControlUI::Move(SIZE szOffset, bool bNeedInvalidate) {
    RECT rc = m_rcItem;
    OffsetRect(&rc, szOffset.cx, szOffset.cy);
    m_rcItem = rc;
    if (bNeedInvalidate) Invalidate();
}

// These values affect how the parent arranges its children, so the parent is laid out again, not
// just this control.
void CControlUI::SetPadding(RECT rc) { m_rcPadding = rc; NeedParentUpdate(); }
void CControlUI::SetFixedXY(SIZE szXY) { m_cXY = szXY; NeedParentUpdate(); }
void CControlUI::SetFloatPercent(TPercentInfo p) { m_piFloatPercent = p; NeedParentUpdate(); }
void CControlUI::SetFloatAlign(UINT uAlign) { m_uFloatAlign = uAlign; NeedParentUpdate(); }
// In the size setters a negative value is ignored and the previous one kept; zero is accepted.
void CControlUI::SetFixedWidth(int cx) { if (cx >= 0) { m_cxyFixed.cx = cx; NeedParentUpdate(); } }
void CControlUI::SetFixedHeight(int cy) { if (cy >= 0) { m_cxyFixed.cy = cy; NeedParentUpdate(); } }
void CControlUI::SetMinWidth(int cx) { if (cx >= 0) { m_cxyMin.cx = cx; NeedParentUpdate(); } }
void CControlUI::SetMaxWidth(int cx) { if (cx >= 0) { m_cxyMax.cx = cx; NeedParentUpdate(); } }
void CControlUI::SetMinHeight(int cy) { if (cy >= 0) { m_cxyMin.cy = cy; NeedParentUpdate(); } }
void CControlUI::SetMaxHeight(int cy) { if (cy >= 0) { m_cxyMax.cy = cy; NeedParentUpdate(); } }

// The base control ignores the size offered and answers with its fixed size.
SIZE CControlUI::EstimateSize(SIZE) { return m_cxyFixed; }

// The nearest name wins: the control's own, else that of the closest ancestor that has one, else
// an empty string.
CDuiString CControlUI::GetVirtualWnd() const {
    if (!m_sVirtualWnd.IsEmpty()) return m_sVirtualWnd;
    return m_pParent ? m_pParent->GetVirtualWnd() : CDuiString();
}

void CControlUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    // Kept for the comparison below, since a change of m_bVisible need not change what IsVisible
    // reports.
    bool wasVisible = IsVisible();
    // Has to run before m_bVisible changes, because Invalidate ignores an invisible control.
    if (wasVisible && IsFloat()) Invalidate();  // the area it leaves
    m_bVisible = bVisible;
    if (m_bFocused) m_bFocused = false;
    // Hiding the focused control also takes the focus from the manager, so it does not stay on
    // something invisible.
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
    if (IsVisible() == wasVisible) return;
    // A non-floating control makes its siblings move, so the parent is laid out. A floating one
    // needs that only when PlaceFloating declines.
    if (!IsFloat() || !PlaceFloating()) NeedParentUpdate();
}

// A floating control moves none of its siblings: shown, it is placed in its
// parent and only its own area is laid out and drawn again, instead of the
// parent's. Its own content may have changed while it was hidden (a list
// filled just before it is shown): that is laid out anew with it.
bool CControlUI::PlaceFloating() {
    // False tells SetVisible to fall back to a full parent update.
    if (!m_pParent || !m_pParent->GetInterface(L"Container")) return false;
    // When hiding, nothing is left to do: SetVisible has already invalidated the area.
    if (IsVisible()) {
        // Placing comes first: NeedUpdate invalidates the current rectangle, and a later SetPos
        // would clear m_bUpdateNeeded again.
        PlaceFloatChild(this, m_pParent->GetPos());
        NeedUpdate();
    }
    return true;
}

// Sets the flag only; unlike SetVisible it requests neither repaint nor layout.
void CControlUI::SetInternVisible(bool bVisible) {
    m_bInternVisible = bVisible;
}

void CControlUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    Invalidate();
}

void CControlUI::SetMouseEnabled(bool bEnable) { m_bMouseEnabled = bEnable; }
void CControlUI::SetKeyboardEnabled(bool bEnable) { m_bKeyboardEnabled = bEnable; }

// m_bFocused is not set here but in DoEvent, when UIEVENT_SETFOCUS arrives.
void CControlUI::SetFocus() {
    if (m_pManager) m_pManager->SetFocus(this, false);
}

void CControlUI::SetFloat(bool bFloat) {
    if (m_bFloat == bFloat) return;
    m_bFloat = bFloat;
    NeedParentUpdate();
}

// Tests this one control: each filter in uFlags must pass before Proc decides. A null result means
// no match.
CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    // With UIFIND_HITTEST pData must point to a POINT; otherwise it is passed to Proc
    // uninterpreted. A control with the mouse disabled is never hit.
    if ((uFlags & UIFIND_HITTEST) && (!m_bMouseEnabled || !PtInRect(&m_rcItem, *static_cast<POINT*>(pData)))) return nullptr;
    return Proc(this, pData);
}

// Clips to each ancestor in turn, as SetPos does, so a control scrolled fully out of its parent
// causes no repaint.
void CControlUI::Invalidate() {
    if (!IsVisible() || !m_pManager) return;
    RECT invalidateRc = m_rcItem;
    CControlUI* parent = this;
    RECT rcTemp;
    while ((parent = parent->GetParent()) != nullptr) {
        if (!IntersectRect(&rcTemp, &invalidateRc, &parent->GetPos())) return;
        invalidateRc = rcTemp;
    }
    m_pManager->Invalidate(invalidateRc);
}

void CControlUI::NeedUpdate() {
    // A hidden control records no request; SetVisible asks for layout when it is shown again.
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
    if (m_pParent) {
        m_pParent->NeedUpdate();
        m_pParent->Invalidate();
    } else {
        // A control without a parent has nobody to arrange it, so it updates itself.
        NeedUpdate();
    }
    // Reaches the manager even when the parent is hidden and its NeedUpdate returned early.
    if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::Init() { DoInit(); }

// Each handled type returns; the rest goes to the parent, up to the root, where an unhandled event
// is dropped.
void CControlUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SETCURSOR) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return;
    }
    if (event.Type == UIEVENT_SETFOCUS) {
        m_bFocused = true;
        Invalidate();
        return;
    }
    if (event.Type == UIEVENT_KILLFOCUS) {
        m_bFocused = false;
        Invalidate();
        return;
    }
    if (event.Type == UIEVENT_TIMER) {
        if (m_pManager) m_pManager->SendNotify(this, L"timer", event.wParam, event.lParam);
        return;
    }
    // Without its own menu the control lets the event climb, so an ancestor that uses one sends
    // the notification as its sender.
    if (event.Type == UIEVENT_CONTEXTMENU && IsContextMenuUsed()) {
        if (m_pManager) m_pManager->SendNotify(this, L"menu", event.wParam, event.lParam);
        return;
    }
    if (m_pParent) m_pParent->DoEvent(event);
}

// Changes only the hot bit of the caller's state. True means the event was an enter or leave and a
// repaint has been requested.
bool CControlUI::TrackHotState(const TEventUI& event, UINT& state) {
    if (event.Type == UIEVENT_MOUSEENTER) state |= UISTATE_HOT;
    else if (event.Type == UIEVENT_MOUSELEAVE) state &= ~UISTATE_HOT;
    else return false;
    Invalidate();
    return true;
}

// True tells the caller to stop handling the event, even if there was no parent to pass it to. The
// two range markers themselves do not count as mouse events.
bool CControlUI::ForwardMouseWhenDisabled(TEventUI& event) {
    if (IsMouseEnabled() || event.Type <= UIEVENT__MOUSEBEGIN || event.Type >= UIEVENT__MOUSEEND) return false;
    if (m_pParent) m_pParent->DoEvent(event);
    return true;
}

static UINT ParseFloatAlign(LPCTSTR value) {
    CDuiString v(value);
    v.MakeLower();
    UINT a = 0;
    if (v.Find(L"vcenter") >= 0) a |= UIFLOAT_VCENTER;
    CDuiString h = v;
    // "vcenter" contains "center", so it is removed before the horizontal test. "right,vcenter"
    // thus gives right and vertical centre only, while "center,vcenter" gives both centres. Left
    // and top set no flag.
    h.Replace(L"vcenter", L"");
    if (h.Find(L"center") >= 0) a |= UIFLOAT_HCENTER;
    if (v.Find(L"right") >= 0) a |= UIFLOAT_RIGHT;
    if (v.Find(L"bottom") >= 0) a |= UIFLOAT_BOTTOM;
    return a;
}

// The first matching name wins, and an unknown name is silently ignored.
void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"pos")) {
        // A position in the parent's coordinates: the control floats there.
        RECT rc = ParseRect(pstrValue);
        // Left 10, top 20, right 110, bottom 70 gives position (10,20) and size 100 by 50. The
        // fields are written directly, so one NeedParentUpdate covers them all.
        m_cXY = {rc.left, rc.top};
        m_cxyFixed = {rc.right - rc.left, rc.bottom - rc.top};
        m_bFloat = true;
        NeedParentUpdate();
    } else if (NameIs(pstrName, L"padding")) SetPadding(ParseRect(pstrValue));
    else if (NameIs(pstrName, L"bkcolor") || NameIs(pstrName, L"bkcolor1")) SetBkColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"bordercolor")) SetBorderColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"focusbordercolor")) SetFocusBorderColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"forecolor")) SetForeColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"bordersize")) SetBorderSize(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"borderround")) SetBorderRound(ParseSize(pstrValue));
    else if (NameIs(pstrName, L"bkimage")) SetBkImage(pstrValue);
    else if (NameIs(pstrName, L"foreimage")) SetForeImage(pstrValue);
    else if (NameIs(pstrName, L"width")) SetFixedWidth(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"height")) SetFixedHeight(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"minwidth")) SetMinWidth(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"minheight")) SetMinHeight(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"maxwidth")) SetMaxWidth(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"maxheight")) SetMaxHeight(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"name")) SetName(pstrValue);
    else if (NameIs(pstrName, L"text")) SetText(pstrValue);
    else if (NameIs(pstrName, L"resourcetext")) SetResourceText(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"tooltip")) SetToolTip(pstrValue);
    else if (NameIs(pstrName, L"userdata")) SetUserData(pstrValue);
    else if (NameIs(pstrName, L"tag")) SetTag(static_cast<UINT_PTR>(ParseInt(pstrValue)));
    else if (NameIs(pstrName, L"enabled")) SetEnabled(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"mouse")) SetMouseEnabled(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"keyboard")) SetKeyboardEnabled(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"visible")) SetVisible(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"float")) {
        CDuiString v(pstrValue);
        // A comma selects the form: "true" only switches floating, while "0.5,0.5,0.5,0.5" sets
        // four percentages and switches floating on.
        if (v.Find(L',') < 0) {
            SetFloat(ParseBool(pstrValue));
        } else {
            TPercentInfo p;
            swscanf(pstrValue, L"%lf,%lf,%lf,%lf", &p.left, &p.top, &p.right, &p.bottom);
            SetFloatPercent(p);
            SetFloat(true);
        }
    } else if (NameIs(pstrName, L"floatalign")) SetFloatAlign(ParseFloatAlign(pstrValue));
    else if (NameIs(pstrName, L"shortcut")) SetShortcut(pstrValue ? pstrValue[0] : 0);
    else if (NameIs(pstrName, L"menu")) m_bMenuUsed = ParseBool(pstrValue);
    else if (NameIs(pstrName, L"virtualwnd")) SetVirtualWnd(pstrValue);
}

// Applies the pairs in order, so width="100" name='ok' makes two SetAttribute calls. Parsing stops
// at the first malformed pair, and those before it stay applied. Returns the control itself for
// chaining.
CControlUI* CControlUI::ApplyAttributeList(LPCTSTR pstrList) {
    // name="value" pairs; values may be quoted with " or '.
    const wchar_t* p = pstrList;
    while (p && *p) {
        while (*p && iswspace(*p)) ++p;
        const wchar_t* nameStart = p;
        while (*p && *p != L'=' && !iswspace(*p)) ++p;
        CDuiString name(nameStart, static_cast<int>(p - nameStart));
        while (*p && iswspace(*p)) ++p;
        // Trailing blanks end the loop here too: the name is empty and no equals sign follows.
        if (*p != L'=') break;
        ++p;
        while (*p && iswspace(*p)) ++p;
        wchar_t quote = *p;
        // An unquoted value ends the parse. The opening quote is remembered, so the other kind may
        // appear inside the value.
        if (quote != L'"' && quote != L'\'') break;
        ++p;
        const wchar_t* valueStart = p;
        while (*p && *p != quote) ++p;
        CDuiString value(valueStart, static_cast<int>(p - valueStart));
        // With the closing quote missing, the value runs to the end of the string and p must stay
        // on the terminator.
        if (*p) ++p;
        SetAttribute(name, value);
    }
    return this;
}

// False means pStopControl was reached and painting must stop. A control outside rcPaint returns
// true, so the caller carries on with the next one.
bool CControlUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    if (pStopControl == this) return false;
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return true;
    CRenderClip clip;
    CRenderClip::GenerateClip(hDC, m_rcPaint, clip);
    // Drawn back to front: each step covers the one before, and the border ends up on top.
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
    return true;
}

void CControlUI::PaintBkColor(HDC hDC) {
    // Colour 0 stands for no background, so whatever lies behind stays visible.
    if (m_dwBackColor != 0) CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwBackColor);
}

void CControlUI::PaintBkImage(HDC hDC) {
    if (!m_sBkImage.IsEmpty()) DrawImage(hDC, m_sBkImage);
}

void CControlUI::PaintBorder(HDC hDC) {
    // The focus colour replaces the normal one only when it is set; at 0 a focused control keeps
    // its usual border.
    DWORD color = (m_bFocused && m_dwFocusBorderColor) ? m_dwFocusBorderColor : m_dwBorderColor;
    // Uses m_rcItem rather than m_rcPaint, or a partial repaint would draw border lines across the
    // middle of the control.
    if (color != 0 && m_nBorderSize > 0) CRenderEngine::DrawRect(hDC, m_rcItem, m_nBorderSize, color);
}

// Appends without clearing, so the caller's existing entries are kept.
void CControlUI::AddPaintImages(std::vector<CDuiString>& images) const {
    for (const CDuiString* image : {&m_sBkImage, &m_sForeImage})
        if (!image->IsEmpty()) images.push_back(*image);
}

// Relies on the m_rcPaint computed by DoPaint, so it belongs inside a paint pass.
bool CControlUI::DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify) {
    return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage, pStrModify);
}

}  // namespace DuiLib
