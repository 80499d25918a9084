#pragma once
// CCloseWnd: asks what the main window's close button does, hide to the
// notification area or exit, and whether to ask again. The choice reaches the
// owner (the main window) as messages; the owner stores and acts on it.
#include "shell/LiveWindows.h"

#include "ui/UIlib.h"

class CCloseWnd : public WindowImplBase, public LiveWindows<CCloseWnd> {
public:
    // choice: 0 minimise to the notification area, 1 exit; remind: 1 ask next time.
    CCloseWnd(int choice, int remind);

    int m_choice = 0;
    int m_remind = 1;

    // Creates the dialog window over its owner (centred, not yet modal):
    // null when the window cannot be made (the object is then gone).
    static CCloseWnd* Make(HWND owner, int choice, int remind);

    LPCTSTR WindowClassName() const override { return L"CloseWnd"; }
    CDuiString LayoutFile() override { return L"ClosePop.xml"; }
    void OnCreated() override;
    void OnClick(TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    // Escape cancels, as the cancel button does.
    bool OnEscapeKey() override;

    // The owner keeps a pointer to the dialog, which deletes itself when its
    // window is gone: the dialog clears that pointer then.
    void WatchFromOwner(CCloseWnd** ownerSlot) { m_ownerSlot = ownerSlot; }

protected:
    void OnFinalMessage(HWND hWnd) override;

private:
    void OnWindowInit();
    void ChooseMinimize();
    void ChooseExit();
    void ToggleNotRemind();
    void Confirm();
    void Cancel();
    void SelectChoice(bool exit, bool notify);
    void TellOwnerClosed();

    COptionUI* m_minimize = nullptr;
    COptionUI* m_exit = nullptr;
    COptionUI* m_notRemind = nullptr;
    HWND m_owner = nullptr;
    CCloseWnd** m_ownerSlot = nullptr;
    bool m_closedTold = false;
};
