// CPaintManagerUI's timers, mouse capture, notifications and message filters.
#include <algorithm>

#include "ui/UIControl.h"
#include "ui/UIManager.h"

namespace DuiLib {

// ------------------------------------------------------------------- timers

void CALLBACK CPaintManagerUI::TimerProc(HWND, UINT, UINT_PTR idEvent, DWORD) {
    // The callback receives no manager, just the system's timer id, so the managers are searched
    // for the one holding that id.
    CStdPtrArray& managers = *GetPaintManagers();
    for (int i = 0; i < managers.GetSize(); ++i) {
        auto* pm = static_cast<CPaintManagerUI*>(managers.GetAt(i));
        for (auto& t : pm->m_timers) {
            if (t->systemId == idEvent) {
                // Returns straight after firing: the handler may set or kill timers, which would
                // invalidate the loop over m_timers.
                pm->FireTimer(t->control, t->id);
                return;
            }
        }
    }
}

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
    if (!pControl) return false;
    // Setting a timer that already runs restarts it, so a control has one timer per id.
    KillTimer(pControl, nTimerID);
    // Thread timers with a callback: they never reach the window procedure.
    UINT_PTR sys = ::SetTimer(nullptr, 0, uElapse, TimerProc);
    if (!sys) return false;
    // The system id is kept because TimerProc finds the entry by it and KillTimer needs it to stop
    // the timer.
    m_timers.push_back(std::make_unique<TimerInfo>(TimerInfo{this, pControl, nTimerID, sys}));
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if ((*it)->control == pControl && (*it)->id == nTimerID) {
            if ((*it)->systemId) ::KillTimer(nullptr, (*it)->systemId);
            m_timers.erase(it);
            return true;
        }
    }
    return false;
}

// Stops all timers of one control. The entries hold a plain pointer that FireTimer calls through,
// so none may remain once the control is destroyed.
void CPaintManagerUI::KillTimer(CControlUI* pControl) {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if ((*it)->control == pControl) {
            if ((*it)->systemId) ::KillTimer(nullptr, (*it)->systemId);
            // erase returns the next entry, so the iterator is not advanced on this path.
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

void CPaintManagerUI::RemoveAllTimers() {
    for (auto& t : m_timers)
        if (t->systemId) ::KillTimer(nullptr, t->systemId);
    m_timers.clear();
}

void CPaintManagerUI::FireTimer(CControlUI* pControl, UINT nTimerID) {
    TEventUI event;
    event.Type = UIEVENT_TIMER;
    event.pSender = pControl;
    event.wParam = nTimerID;
    event.dwTimestamp = ::GetTickCount();
    pControl->Event(event);
}

void CPaintManagerUI::SetCapture() {
    if (m_hWndPaint) ::SetCapture(m_hWndPaint);
    m_bMouseCapture = true;
}

void CPaintManagerUI::ReleaseCapture() {
    // Capture is released just when this window holds it, so that another window's capture is not
    // taken away.
    if (m_hWndPaint && ::GetCapture() == m_hWndPaint) ::ReleaseCapture();
    m_bMouseCapture = false;
}

// ------------------------------------------------------------ notifications

bool CPaintManagerUI::AddNotifier(INotifyUI* p) {
    // Null and repeated entries are refused, so a notifier gets each message once.
    if (!p || std::find(m_notifiers.begin(), m_notifiers.end(), p) != m_notifiers.end()) return false;
    m_notifiers.push_back(p);
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* p) {
    auto it = std::find(m_notifiers.begin(), m_notifiers.end(), p);
    if (it == m_notifiers.end()) return false;
    m_notifiers.erase(it);
    return true;
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam, LPARAM lParam, bool bAsync) {
    TNotifyUI msg;
    msg.pSender = pControl;
    msg.sType = pstrMessage;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, bAsync);
}

// Delivers at once to the notifiers and then to the forward manager, or queues a copy for later.
// The caller's Msg is stamped in both cases. A queued message passes through here again and then
// gets the pointer position and time of its delivery.
void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
    Msg.ptMouse = m_ptLastMousePos;
    Msg.dwTimestamp = ::GetTickCount();
    if (bAsync) {
        m_asyncNotify.push_back(Msg);
        if (m_hWndPaint) ::PostMessageW(m_hWndPaint, InternalMessage(), kAsyncNotify, 0);
        return;
    }
    if (Msg.pSender && Msg.sVirtualWnd.IsEmpty()) Msg.sVirtualWnd = Msg.pSender->GetVirtualWnd();
    // Copy: a notifier may add or remove notifiers; removed ones are skipped.
    std::vector<INotifyUI*> notifiers = m_notifiers;
    // The local copy of the flag can still be read when a handler has destroyed this manager,
    // whose members must not be touched after that.
    auto alive = m_alive;
    for (INotifyUI* n : notifiers) {
        if (std::find(m_notifiers.begin(), m_notifiers.end(), n) == m_notifiers.end()) continue;
        n->Notify(Msg);
        if (!*alive) return;  // a handler destroyed the window
    }
    // An empty type list forwards everything. Forwarding to itself is ruled out, as it would
    // recurse without end.
    if (m_pForward && m_pForward != this &&
        (m_forwardTypes.empty() ||
         std::find(m_forwardTypes.begin(), m_forwardTypes.end(), Msg.sType.str()) != m_forwardTypes.end())) {
        // The other manager stamps its own pointer position, so it gets a copy and the caller's
        // Msg stays unchanged.
        TNotifyUI copy = Msg;
        m_pForward->SendNotify(copy, false);
    }
}

void CPaintManagerUI::ProcessAsyncNotify() {
    auto alive = m_alive;
    while (*alive && !m_asyncNotify.empty()) {
        // The message is copied and removed before delivery, since handlers may queue more. Those
        // are delivered in this same loop.
        TNotifyUI msg = m_asyncNotify.front();
        m_asyncNotify.pop_front();
        SendNotify(msg, false);
    }
    // Kept until the queue is empty, and not touched when a handler has destroyed the manager.
    if (*alive && m_asyncNotify.empty()) m_standIns.clear();
}

void CPaintManagerUI::SendWindowInit() {
    if (m_bWindowInitSent || !m_pRoot) return;
    // Set before sending, so a handler that leads back here does not cause a second windowinit.
    // Without a root the flag stays clear and a later call can still send it.
    m_bWindowInitSent = true;
    SendNotify(m_pRoot, L"windowinit");
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* p, bool bFirst) {
    if (!p || std::find(m_preFilters.begin(), m_preFilters.end(), p) != m_preFilters.end()) return false;
    // Order matters: the first filter to handle a message keeps it from those behind it.
    m_preFilters.insert(bFirst ? m_preFilters.begin() : m_preFilters.end(), p);
    return true;
}
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* p) {
    auto it = std::find(m_preFilters.begin(), m_preFilters.end(), p);
    if (it == m_preFilters.end()) return false;
    m_preFilters.erase(it);
    return true;
}
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* p) {
    if (!p || std::find(m_filters.begin(), m_filters.end(), p) != m_filters.end()) return false;
    m_filters.push_back(p);
    return true;
}
// RunFilters works on a copy of the list, so a filter removed during a message may still be
// offered that one.
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* p) {
    auto it = std::find(m_filters.begin(), m_filters.end(), p);
    if (it == m_filters.end()) return false;
    m_filters.erase(it);
    return true;
}

}  // namespace DuiLib
