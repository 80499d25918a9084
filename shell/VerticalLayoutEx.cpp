/*
 * Implements an option button that owns a list of child controls and passes layout, visibility,
 * enabling, painting and searching on to them. m_items holds the children in order, and what
 * changes the list or the layout settings asks for a new layout through NeedUpdate. SetPos then
 * places the children inside the inset, on top of each other rather than in a column. Sizes are
 * stored unscaled and scaled by the manager when read. Destruction of children goes through
 * DestroyChild, which obeys the auto-destroy and delayed-destroy settings.
 */
#include "shell/VerticalLayoutEx.h"

#include <algorithm>
#include <cwchar>
#include <vector>

CVerticalLayoutExUI::~CVerticalLayoutExUI()
{
    DestroyAll(false);  // children go with the card, at once
}

void CVerticalLayoutExUI::DestroyAll(bool allowDelay)
{
    // The pointers are copied and the list emptied first, so code that runs while a child is
    // destroyed cannot reach a dead child through m_items.
    std::vector<CControlUI*> items;
    for (int i = 0; i < m_items.GetSize(); ++i)
        items.push_back(GetItemAt(i));
    m_items.Empty();
    for (CControlUI* c : items)
        DestroyChild(c, allowDelay);
}

CControlUI* CVerticalLayoutExUI::GetItemAt(int iIndex) const
{
    // The array stores plain void pointers, so entries must go in as CControlUI pointers for this
    // cast to be right.
    return static_cast<CControlUI*>(m_items.GetAt(iIndex));
}

int CVerticalLayoutExUI::GetItemIndex(CControlUI* pControl) const
{
    return m_items.Find(pControl);
}

bool CVerticalLayoutExUI::SetItemIndex(CControlUI* pControl, int iIndex)
{
    const int from = m_items.Find(pControl);
    if (from < 0)
        return false;
    // Checked before the child leaves its place, so a bad index loses nothing.
    if (iIndex < 0 || iIndex >= m_items.GetSize())
        return false;
    NeedUpdate();
    // iIndex is the place in the finished order: moving A in A, B, C to 2 leaves B, C and then
    // inserts at the end, giving B, C, A. The count itself is refused, since the list is one
    // shorter after the removal.
    m_items.Remove(from);
    return m_items.InsertAt(iIndex, pControl);
}

int CVerticalLayoutExUI::GetCount() const
{
    return m_items.GetSize();
}

bool CVerticalLayoutExUI::Add(CControlUI* pControl)
{
    return AddAt(pControl, m_items.GetSize());
}

bool CVerticalLayoutExUI::AddAt(CControlUI* pControl, int iIndex)
{
    // Unlike SetItemIndex, an index equal to the count is allowed and appends.
    if (!pControl || iIndex < 0 || iIndex > m_items.GetSize())
        return false;
    // Without a manager the child only learns its parent; SetManager passes a manager on to it
    // later.
    if (m_pManager)
        m_pManager->InitControls(pControl, this);
    else
        pControl->SetManager(nullptr, this, false);
    // A hidden card hides the new child too and asks for no layout.
    if (IsVisible())
        NeedUpdate();
    else
        pControl->SetInternVisible(false);
    return m_items.InsertAt(iIndex, pControl);
}

void CVerticalLayoutExUI::DestroyChild(CControlUI* pControl, bool allowDelay)
{
    // With auto-destroy off the child is only dropped from the list, and whoever holds it must
    // delete it.
    if (!m_autoDestroy || !pControl)
        return;
    // The delayed way needs a manager to hold the child. It lets a child be removed while one of
    // its own handlers is still running.
    if (allowDelay && m_delayedDestroy && m_pManager)
        m_pManager->AddDelayedCleanup(pControl);
    else
        delete pControl;
}

bool CVerticalLayoutExUI::Remove(CControlUI* pControl)
{
    const int i = pControl ? m_items.Find(pControl) : -1;
    return i >= 0 && RemoveAt(i);
}

bool CVerticalLayoutExUI::RemoveAt(int iIndex)
{
    CControlUI* pControl = GetItemAt(iIndex);
    if (!pControl)
        return false;
    NeedUpdate();
    // Taken out of the list before it is destroyed, so m_items holds no pointer to a deleted
    // child.
    m_items.Remove(iIndex);
    DestroyChild(pControl, true);
    return true;
}

void CVerticalLayoutExUI::RemoveAll()
{
    DestroyAll(true);
    NeedUpdate();
}

RECT CVerticalLayoutExUI::GetInset() const
{
    // m_inset itself stays unscaled; callers get the scaled value and must not scale it again.
    return m_pManager ? m_pManager->GetDPIObj()->Scale(m_inset) : m_inset;
}

void CVerticalLayoutExUI::SetInset(RECT rcInset)
{
    m_inset = rcInset;
    NeedUpdate();
}

int CVerticalLayoutExUI::GetChildPadding() const
{
    return m_pManager ? m_pManager->ScaleValue(m_childPadding) : m_childPadding;
}

void CVerticalLayoutExUI::SetChildPadding(int iPadding)
{
    m_childPadding = iPadding;
    NeedUpdate();
}

void CVerticalLayoutExUI::SetChildAlign(UINT iAlign)
{
    m_childAlign = iAlign;
    NeedUpdate();
}

void CVerticalLayoutExUI::SetChildVAlign(UINT iVAlign)
{
    m_childVAlign = iVAlign;
    NeedUpdate();
}

int CVerticalLayoutExUI::FindSelectable(int iIndex, bool bForward) const
{
    return FindSelectableItem(m_items, iIndex, bForward);
}

void CVerticalLayoutExUI::SetScrollStepSize(int nSize)
{
    // Zero and negative steps are ignored and the earlier value stays.
    if (nSize > 0)
        m_scrollStepSize = nSize;
}

int CVerticalLayoutExUI::GetScrollStepSize() const
{
    return m_pManager ? m_pManager->ScaleValue(m_scrollStepSize) : m_scrollStepSize;
}

LPVOID CVerticalLayoutExUI::GetInterface(LPCTSTR pstrName)
{
    // The result is an untyped pointer, so the cast picks the base class the caller will cast back
    // to. With two bases, a bare this could point to the wrong part of the object.
    if (pstrName && (_wcsicmp(pstrName, L"IContainer") == 0 || _wcsicmp(pstrName, L"CVerticalLayoutExUI") == 0))
        return static_cast<IContainerUI*>(this);
    if (pstrName && wcscmp(pstrName, L"COptionUI") == 0)
        return static_cast<COptionUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

void CVerticalLayoutExUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit)
{
    // The children get this card as their parent; pParent is the parent of the card alone.
    for (int i = 0; i < m_items.GetSize(); ++i)
        GetItemAt(i)->SetManager(pManager, this, bInit);
    COptionUI::SetManager(pManager, pParent, bInit);
}

RECT CVerticalLayoutExUI::GetClientPos() const
{
    // A card at 100, 50, 300, 150 with the inset 10, 5, 10, 5 gives 110, 55, 290, 145.
    RECT rc = m_rcItem;
    const RECT inset = GetInset();
    rc.left += inset.left;
    rc.top += inset.top;
    rc.right -= inset.right;
    rc.bottom -= inset.bottom;
    return rc;
}

void CVerticalLayoutExUI::SetPos(RECT rc, bool bNeedInvalidate)
{
    COptionUI::SetPos(rc, bNeedInvalidate);
    if (m_items.IsEmpty())
        return;
    const RECT inner = GetClientPos();
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* c = GetItemAt(i);
        if (!c->IsVisible())
            continue;
        // Floating children are placed against the whole card, not the inner area.
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        int w = inner.right - inner.left;
        int h = inner.bottom - inner.top;
        // The maximum is applied last and wins over a larger minimum. With 180 available, a child
        // limited to 120 gets 120 and stays at the left edge. An inset wider than the card makes w
        // negative, which the minimum raises again.
        w = std::min(std::max(w, c->GetMinWidth()), c->GetMaxWidth());
        h = std::min(std::max(h, c->GetMinHeight()), c->GetMaxHeight());
        c->SetPos({inner.left, inner.top, inner.left + w, inner.top + h}, false);
    }
}

void CVerticalLayoutExUI::SetFloatPos(int iIndex)
{
    PlaceFloatChild(GetItemAt(iIndex), m_rcItem);
}

void CVerticalLayoutExUI::Move(SIZE szOffset, bool bNeedInvalidate)
{
    COptionUI::Move(szOffset, bNeedInvalidate);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* c = GetItemAt(i);
        if (c && c->IsVisible())
            c->Move(szOffset, false);
    }
}

void CVerticalLayoutExUI::SetVisible(bool bVisible)
{
    if (m_bVisible == bVisible)
        return;
    COptionUI::SetVisible(bVisible);
    // The children get IsVisible() rather than bVisible, so they stay hidden while the card is
    // still hidden by its own parent.
    for (int i = 0; i < m_items.GetSize(); ++i)
        GetItemAt(i)->SetInternVisible(IsVisible());
}

void CVerticalLayoutExUI::SetInternVisible(bool bVisible)
{
    COptionUI::SetInternVisible(bVisible);
    for (int i = 0; i < m_items.GetSize(); ++i)
        GetItemAt(i)->SetInternVisible(IsVisible());
}

void CVerticalLayoutExUI::SetEnabled(bool bEnable)
{
    if (m_bEnabled == bEnable)
        return;
    COptionUI::SetEnabled(bEnable);
    // Each child takes the card's new state, so one that was disabled on its own is enabled along
    // with the card.
    for (int i = 0; i < m_items.GetSize(); ++i)
        GetItemAt(i)->SetEnabled(bEnable);
    Invalidate();
}

void CVerticalLayoutExUI::SetMouseEnabled(bool bEnable)
{
    COptionUI::SetMouseEnabled(bEnable);
}

void CVerticalLayoutExUI::DoEvent(TEventUI& event)
{
    // Goes straight to the button's handling and passes over any DoEvent of COptionUI; virtual
    // calls made there still reach the overrides.
    CButtonUI::DoEvent(event);
}

RECT CVerticalLayoutExUI::ParseInset(LPCTSTR value)
{
    RECT rc = {0, 0, 0, 0};
    if (!value)
        return rc;
    LONG* parts[4] = {&rc.left, &rc.top, &rc.right, &rc.bottom};
    const wchar_t* p = value;
    // "10,5" gives 10, 5, 0, 0. In "5,x,7" the second part has no digits, so reading stops and
    // gives 5, 0, 0, 0.
    for (LONG* part : parts) {
        if (!*p)
            break;
        wchar_t* end = nullptr;
        *part = std::wcstol(p, &end, 10);
        if (end == p)
            break;
        p = end;
        if (*p)
            ++p;  // the one separator
    }
    return rc;
}

void CVerticalLayoutExUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    // A null value is read as an empty text here, but COptionUI receives the original pointer for
    // names not handled in this chain.
    const wchar_t* value = pstrValue ? pstrValue : L"";
    if (_wcsicmp(pstrName, L"inset") == 0)
        SetInset(ParseInset(value));
    else if (_wcsicmp(pstrName, L"mousechild") == 0)
        SetMouseChildEnabled(_wcsicmp(value, L"true") == 0);
    else if (_wcsicmp(pstrName, L"vscrollbar") == 0 || _wcsicmp(pstrName, L"hscrollbar") == 0)
        return;  // the card never shows a scroll bar
    else if (_wcsicmp(pstrName, L"vscrollbarstyle") == 0)
        m_verticalScrollBarStyle = value;
    else if (_wcsicmp(pstrName, L"hscrollbarstyle") == 0)
        m_horizontalScrollBarStyle = value;
    else if (_wcsicmp(pstrName, L"childpadding") == 0)
        SetChildPadding(static_cast<int>(std::wcstol(value, nullptr, 10)));
    else if (wcscmp(pstrName, L"childalign") == 0) {
        // An unknown word leaves the alignment as it was and is not passed on to COptionUI.
        if (wcscmp(value, L"left") == 0)
            SetChildAlign(0);
        else if (wcscmp(value, L"center") == 0)
            SetChildAlign(1);
        else if (wcscmp(value, L"right") == 0)
            SetChildAlign(2);
    } else if (wcscmp(pstrName, L"childvalign") == 0) {
        if (wcscmp(value, L"top") == 0)
            SetChildVAlign(0);
        else if (wcscmp(value, L"vcenter") == 0)
            SetChildVAlign(4);
        else if (wcscmp(value, L"bottom") == 0)
            SetChildVAlign(8);
    } else if (_wcsicmp(pstrName, L"scrollstepsize") == 0)
        SetScrollStepSize(static_cast<int>(std::wcstol(value, nullptr, 10)));
    else
        COptionUI::SetAttribute(pstrName, pstrValue);
}

bool CVerticalLayoutExUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl)
{
    RECT rcTemp;
    if (!IntersectRect(&rcTemp, &rcPaint, &m_rcItem))
        return true;
    // The clip object has to live until the children are painted, since it restores the earlier
    // clipping when it is destroyed. The card is painted first, so its children appear above it.
    CRenderClip clip;
    CRenderClip::GenerateClip(hDC, rcTemp, clip);
    COptionUI::DoPaint(hDC, rcPaint, pStopControl);
    return PaintChildControls(hDC, rcPaint, m_rcItem, GetClientPos(), m_items, pStopControl);
}

CControlUI* CVerticalLayoutExUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags)
{
    if ((uFlags & UIFIND_VISIBLE) && !IsVisible())
        return nullptr;
    if ((uFlags & UIFIND_ENABLED) && !IsEnabled())
        return nullptr;
    if ((uFlags & UIFIND_HITTEST) && !PtInRect(&m_rcItem, *static_cast<POINT*>(pData)))
        return nullptr;
    // In this mode a result from Proc means the card needs no visit, and its children are skipped
    // with it.
    if ((uFlags & UIFIND_UPDATETEST) && Proc(this, pData))
        return nullptr;
    // A card with the mouse disabled is no hit itself, but its children can still be found.
    const bool testSelf = !(uFlags & UIFIND_HITTEST) || IsMouseEnabled();
    CControlUI* result = nullptr;
    if (uFlags & UIFIND_ME_FIRST) {
        if (testSelf)
            result = Proc(this, pData);
        if (result)
            return result;
    }
    if (m_mouseChildEnabled || !(uFlags & UIFIND_HITTEST)) {
        const RECT inner = GetClientPos();
        const int count = m_items.GetSize();
        for (int n = 0; n < count; ++n) {
            // With three children, UIFIND_TOP_FIRST visits 2, 1, 0 instead of 0, 1, 2.
            const int i = (uFlags & UIFIND_TOP_FIRST) ? count - 1 - n : n;
            CControlUI* c = GetItemAt(i);
            // pData is a point only in a hit test. Floating children are exempt from the inner
            // area because they may lie outside it; their own FindControl decides.
            if (!(uFlags & UIFIND_HITTEST) || c->IsFloat() || PtInRect(&inner, *static_cast<POINT*>(pData))) {
                result = c->FindControl(Proc, pData, uFlags);
                if (result)
                    return result;
            }
        }
    }
    // Without UIFIND_ME_FIRST the card is asked last, once no child has matched.
    if (!(uFlags & UIFIND_ME_FIRST) && testSelf)
        result = Proc(this, pData);
    return result;
}

CControlUI* CreateVerticalLayoutEx(LPCTSTR pstrClass)
{
    if (!pstrClass || wcscmp(pstrClass, L"VerticalLayoutEx") != 0)
        return nullptr;
    // The caller receives a control without a parent and becomes its owner until it is added to a
    // container.
    return static_cast<COptionUI*>(new CVerticalLayoutExUI());
}
