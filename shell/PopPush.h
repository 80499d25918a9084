#pragma once
// CPopPush: the DPI notice in the bottom-right corner of the work area. It
// comes up when the device reports a DPI change and goes two seconds after the
// last one, without taking the focus from the program in use.
#include "shell/AnimLayout.h"

#include "ui/UIlib.h"

// What the notice shows.
struct DpiToastInfo {
    int level = 0;          // the stage number
    CDuiString dpiText;
    CDuiString devName;
    int sliderValue = 0;
};

class CPopPush : public WindowImplBase {
public:
    // Makes the notice window (hidden until the first DPI change).
    static CPopPush* CreateNotice();

    LPCTSTR WindowClassName() const override { return L"CPopPush"; }
    CDuiString LayoutFile() override { return L"poppush.xml"; }
    void OnCreated() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;

    void ShowDpiToast(const DpiToastInfo& info);
    void HideToast();
    void SetDpiSliderMax(int maximum);

    bool IsShown() const { return m_shown; }
    AnimLayout* Animation() const { return m_anim; }

    CDuiString m_dpiCaption;   // text of "DPIText"
    CDuiString m_modeCaption;  // text of "curmode"

    static constexpr UINT kHideTimer = 1;
    static constexpr UINT kShowMs = 2000;

protected:
    void OnFinalMessage(HWND hWnd) override;

private:
    void MoveToCorner();
    void RestartTimer();
    void SetControlText(LPCTSTR name, LPCTSTR text);

    AnimLayout* m_anim = nullptr;
    bool m_shown = false;
    bool m_reposition = false;
    RECT m_windowRect = {0, 0, 0, 0};
};
