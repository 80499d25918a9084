/*
 * Animates the layout by painting a snapshot in place of its live content. StartEffect renders the
 * layout to a bitmap, selects it into a memory DC and gives both to the effect object; while
 * m_animating is set, DoPaint blends that DC onto the window. The effect object calls back for
 * each redraw, and its end callback frees the snapshot, which returns painting to the ordinary
 * layout.
 */
#include "shell/AnimLayout.h"

namespace {

using AlphaBlendFn = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

AlphaBlendFn ResolveAlphaBlend()
{
    // Looked up once and kept, even when null. GetModuleHandleW only finds a module that is
    // already loaded; it does not load one.
    static AlphaBlendFn fn = [] {
        HMODULE module = GetModuleHandleW(L"msimg32.dll");
        return module ? reinterpret_cast<AlphaBlendFn>(reinterpret_cast<void*>(GetProcAddress(module, "AlphaBlend")))
                      : nullptr;
    }();
    return fn;
}

}  // namespace

AnimLayout::AnimLayout()
{
    m_manager = &UiEffectManager();
    if (m_manager->IsLoaded())
        m_effect = m_manager->m_getAnimation();
}

AnimLayout::~AnimLayout()
{
    if (m_effect) {
        // Stopped and released before the snapshot goes, because the effect was given its bitmap,
        // bits and DC.
        m_effect->Stop();
        if (m_manager->IsLoaded())
            m_manager->m_releaseAnimation(&m_effect);
        m_effect = nullptr;
    }
    ReleaseSnapshot();
}

LPVOID AnimLayout::GetInterface(LPCTSTR pstrName)
{
    if (pstrName && wcscmp(pstrName, L"AnimLayout") == 0)
        return this;
    return CVerticalLayoutUI::GetInterface(pstrName);
}

void AnimLayout::ReleaseSnapshot()
{
    if (m_memDC) {
        // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
        // first.
        if (m_oldBitmap)
            SelectObject(m_memDC, m_oldBitmap);
        DeleteDC(m_memDC);
    }
    if (m_snapshot)
        DeleteObject(m_snapshot);
    m_memDC = nullptr;
    m_oldBitmap = nullptr;
    m_snapshot = nullptr;
    m_animating = false;
}

bool AnimLayout::StartEffect(int type, int direction)
{
    if (m_animating || !m_effect || !m_pManager)
        return false;
    m_memDC = CreateCompatibleDC(m_pManager->GetPaintDC());
    if (!m_memDC)
        return false;
    m_snapshot = CRenderEngine::GenerateBitmap(m_pManager, this, m_rcItem, 0);
    if (!m_snapshot) {
        ReleaseSnapshot();
        return false;
    }
    m_oldBitmap = SelectObject(m_memDC, m_snapshot);
    DIBSECTION dib = {};
    if (GetObjectW(m_snapshot, sizeof(dib), &dib) == 0 || !dib.dsBm.bmBits) {
        ReleaseSnapshot();
        return false;
    }
    const int width = dib.dsBm.bmWidth;
    const int height = dib.dsBm.bmHeight < 0 ? -dib.dsBm.bmHeight : dib.dsBm.bmHeight;
    FixBitmapAlpha(dib.dsBm.bmBits, width, height);
    UiEffectParam param = {this, m_snapshot, m_memDC, width, height, dib.dsBm.bmBits, type, 30, direction};
    if (!m_effect->SetParam(&param)) {
        ReleaseSnapshot();
        return false;
    }
    // Set before Start so that a redraw requested during that call already paints the snapshot; on
    // failure ReleaseSnapshot clears it again.
    m_animating = true;
    if (!m_effect->Start(this, 0)) {
        ReleaseSnapshot();
        return false;
    }
    return true;
}

bool AnimLayout::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl)
{
    AlphaBlendFn alphaBlend = m_animating ? ResolveAlphaBlend() : nullptr;
    if (!alphaBlend)
        return CVerticalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
    const int w = m_rcItem.right - m_rcItem.left;
    const int h = m_rcItem.bottom - m_rcItem.top;
    // The constant alpha of 255 leaves transparency to the alpha of each pixel.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    alphaBlend(hDC, m_rcItem.left, m_rcItem.top, w, h, m_memDC, 0, 0, w, h, blend);
    return true;
}

void AnimLayout::OnUiEffectBegin(WPARAM, DWORD) {}

void AnimLayout::OnUiEffectEnd(WPARAM finished, DWORD)
{
    // With zero the snapshot and m_animating stay, so painting continues from the snapshot.
    if (!finished)
        return;
    ReleaseSnapshot();
    Invalidate();
}

void AnimLayout::OnUiEffectDraw()
{
    // RDW_UPDATENOW paints before the call returns, so the frame appears without waiting for the
    // message loop.
    if (m_pManager && m_pManager->GetPaintWindow())
        RedrawWindow(m_pManager->GetPaintWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}
