/*
 * Keeps the style, colours, font and padding of a text control and draws its text with them.
 * SetAttribute parses named values and either calls the matching setter or edits the style flags
 * in place. Setters store the value and ask for a repaint, or for a new parent layout where the
 * width can change; EstimateSize and PaintText read the same fields later. CTextUI reuses all of
 * this with a wrapping start style.
 */
#include "ui/UILabel.h"

#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace DuiLib {

using namespace ui_parse;

CLabelUI::CLabelUI() = default;

LPVOID CLabelUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"Label")) return static_cast<CLabelUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

void CLabelUI::SetTextStyle(UINT uStyle) { m_uTextStyle = uStyle; Invalidate(); }
void CLabelUI::SetTextColor(DWORD c) { m_dwTextColor = c; Invalidate(); }
void CLabelUI::SetDisabledTextColor(DWORD c) { m_dwDisabledTextColor = c; Invalidate(); }
void CLabelUI::SetFont(int index) { m_iFont = index; Invalidate(); }
void CLabelUI::SetTextPadding(RECT rc) { m_rcTextPadding = rc; Invalidate(); }
void CLabelUI::SetAutoCalcWidth(bool b) { m_bAutoCalcWidth = b; NeedParentUpdate(); }

// New text can change the estimated width only in auto-width mode, so the parent is asked for a
// new layout just then.
void CLabelUI::SetText(LPCTSTR pstrText) {
    CControlUI::SetText(pstrText);
    if (m_bAutoCalcWidth) NeedParentUpdate();
}

// The offered size is ignored. With auto width on, measured text plus side padding replaces the
// fixed width: text 50 wide with paddings 4 and 6 gives 60. The height stays the fixed one.
SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = m_cxyFixed;
    if (m_bAutoCalcWidth) {
        SIZE text = CRenderEngine::GetTextSize(nullptr, m_pManager, GetText(), m_iFont, m_uTextStyle);
        sz.cx = text.cx + m_rcTextPadding.left + m_rcTextPadding.right;
    }
    return sz;
}

void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"align")) {
        CDuiString v(pstrValue);
        v.MakeLower();
        // Old alignment bits go first, or DT_CENTER and DT_RIGHT could both end up set. DT_LEFT is
        // 0, so left means neither bit.
        m_uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (v.Find(L"center") >= 0) m_uTextStyle |= DT_CENTER;
        else if (v.Find(L"right") >= 0) m_uTextStyle |= DT_RIGHT;
        else m_uTextStyle |= DT_LEFT;
        Invalidate();
    } else if (NameIs(pstrName, L"valign")) {
        CDuiString v(pstrValue);
        v.MakeLower();
        m_uTextStyle &= ~(DT_TOP | DT_VCENTER | DT_BOTTOM);
        if (v.Find(L"top") >= 0) m_uTextStyle |= DT_TOP;
        else if (v.Find(L"bottom") >= 0) m_uTextStyle |= DT_BOTTOM;
        else m_uTextStyle |= DT_VCENTER;
        Invalidate();
    } else if (NameIs(pstrName, L"endellipsis")) {
        if (ParseBool(pstrValue)) m_uTextStyle |= DT_END_ELLIPSIS; else m_uTextStyle &= ~DT_END_ELLIPSIS;
    } else if (NameIs(pstrName, L"noprefix")) {
        if (ParseBool(pstrValue)) m_uTextStyle |= DT_NOPREFIX; else m_uTextStyle &= ~DT_NOPREFIX;
    } else if (NameIs(pstrName, L"wordbreak")) {
        // DT_SINGLELINE would keep the text on one line, so each mode clears the other's flag.
        if (ParseBool(pstrValue)) { m_uTextStyle &= ~DT_SINGLELINE; m_uTextStyle |= DT_WORDBREAK; }
        else { m_uTextStyle &= ~DT_WORDBREAK; m_uTextStyle |= DT_SINGLELINE; }
    } else if (NameIs(pstrName, L"font")) SetFont(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"textcolor")) SetTextColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"disabledtextcolor")) SetDisabledTextColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"textpadding")) SetTextPadding(ParseRect(pstrValue));
    else if (NameIs(pstrName, L"autocalcwidth")) SetAutoCalcWidth(ParseBool(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

DWORD CLabelUI::CurrentTextColor() const {
    // A disabled colour of 0 counts as not set and falls back to the normal colour.
    if (!IsEnabled() && m_dwDisabledTextColor) return m_dwDisabledTextColor;
    return m_dwTextColor;
}

void CLabelUI::PaintText(HDC hDC) {
    CDuiString text = GetText();
    if (text.IsEmpty()) return;
    RECT rc = ShrinkRect(m_rcItem, m_rcTextPadding);
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, CurrentTextColor(), m_iFont, m_uTextStyle);
}

// Replaces the inherited style, dropping DT_SINGLELINE and DT_VCENTER, so text wraps and starts at
// the top.
CTextUI::CTextUI() { m_uTextStyle = DT_WORDBREAK; }

LPVOID CTextUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"Text")) return static_cast<CTextUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

}  // namespace DuiLib
