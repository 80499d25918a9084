#pragma once
// CMsgWnd: the application's message box, a skinned popup with a title, a
// message and up to two buttons.
#include "shell/LiveWindows.h"

#include "ui/UIlib.h"

// Layout file of a box layout: 1 "msg.xml", 2 "msg3.xml", any other "msg2.xml".
const wchar_t* MsgWndLayoutFile(int layout);

class CMsgWnd : public WindowImplBase, public LiveWindows<CMsgWnd> {
public:
    CMsgWnd() = default;

    int m_kind = 0;           // 1 the no-device notice, 2 the wireless-not-connected notice
    int m_layout = 0;         // chooses the layout file
    int m_quitOnConfirm = 0;  // confirming also ends the application

    LPCTSTR WindowClassName() const override { return L"MsgWnd"; }
    CDuiString LayoutFile() override { return MsgWndLayoutFile(m_layout); }
    void OnCreated() override;
    void OnClick(TNotifyUI& msg) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    // Escape does what the box's close button does.
    bool OnEscapeKey() override;

    void SetTitle(LPCTSTR text);
    void SetMessage(LPCTSTR text);
    // Texts of the two buttons; an empty text keeps the layout's caption.
    void SetButtonTexts(LPCTSTR confirmText, LPCTSTR cancelText);

    // The owner keeps a pointer to a box that deletes itself: the box clears
    // that pointer when it is gone.
    void WatchFromOwner(CMsgWnd** ownerSlot) { m_ownerSlot = ownerSlot; }

protected:
    void OnFinalMessage(HWND hWnd) override;

private:
    void SetControlText(LPCTSTR name, LPCTSTR text);
    // The close button's way out: layout 2 asks its owner to close it.
    void Dismiss();

    CControlUI* m_closeBtn = nullptr;
    CMsgWnd** m_ownerSlot = nullptr;
};

// Asks a question; 1 when the user confirmed, 0 when the box was cancelled or
// closed. Answered by the modal-box hook instead when one is set (tests).
int ShowModalMsgBox(HWND owner, LPCTSTR title, LPCTSTR message, int layout, LPCTSTR confirmText,
                    LPCTSTR cancelText);
// Shows a notice and returns at once; the box deletes itself when closed.
void ShowMsgBox(HWND owner, LPCTSTR title, LPCTSTR message, LPCTSTR unused, LPCTSTR cancelText);
