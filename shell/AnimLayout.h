#pragma once
// AnimLayout: a vertical layout that can slide or fade its content in and out
// by handing a snapshot of itself to the animation-effect library. Without
// the library it simply paints as a vertical layout.
#include "shell/UiEffectManager.h"

#include "ui/UIlib.h"

class AnimLayout : public CVerticalLayoutUI, public IUIEffectCallBack {
public:
    AnimLayout();
    ~AnimLayout() override;

    LPCTSTR GetClass() const override { return L"AnimLayoutUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;

    // Starts an effect on a snapshot of the layout; refused while one runs or
    // without an effect object.
    bool StartEffect(int type, int direction);
    bool IsAnimating() const { return m_animating; }
    bool HasEffect() const { return m_effect != nullptr; }

    void OnUiEffectBegin(WPARAM effectKey, DWORD animationType) override;
    void OnUiEffectEnd(WPARAM finished, DWORD unused) override;
    void OnUiEffectDraw() override;

private:
    void ReleaseSnapshot();

    bool m_animating = false;
    HDC m_memDC = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    HBITMAP m_snapshot = nullptr;
    IUiEffectManagerImpl* m_manager = nullptr;
    IUiEffect* m_effect = nullptr;
};
