/*
 * Looks controls up by name, acts on them through their own methods or made-up mouse events, and
 * records the notifications that come back through Notify. An action first checks that the control
 * is usable and returns false without touching it otherwise. Pump delivers what the manager has
 * queued, while PumpUntil runs real window messages. The driver is registered with the manager for
 * its whole life, so the manager must outlive it.
 */
#include "ui/UITestDriver.h"

#include <algorithm>

namespace DuiLib {

UITestDriver::UITestDriver(CPaintManagerUI& pm) : m_pm(pm) { m_pm.AddNotifier(this); }
UITestDriver::~UITestDriver() { m_pm.RemoveNotifier(this); }

// Accepts null, so the result of Find or of a failed cast in Get can be passed straight in.
bool UITestDriver::Usable(CControlUI* c) const { return c && c->IsVisible() && c->IsEnabled(); }

bool UITestDriver::Click(LPCTSTR name) {
    CControlUI* c = Find(name);
    if (!Usable(c)) return false;
    return c->Activate();
}

void UITestDriver::SendMouse(CControlUI* c, int type, POINT pt) {
    TEventUI event;
    event.Type = type;
    event.pSender = c;
    event.ptMouse = pt;
    event.dwTimestamp = ::GetTickCount();
    c->Event(event);
}

bool UITestDriver::ClickCentre(LPCTSTR name) {
    CControlUI* c = Find(name);
    if (!Usable(c)) return false;
    // The centre is taken from the control's rectangle, which a pending layout could still change.
    m_pm.UpdateLayout();
    RECT rc = c->GetPos();
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // The events go to whatever lies at that point, which may be a child or a covering control
    // instead of the named one.
    CControlUI* target = m_pm.FindControl(pt);
    if (!target) return false;
    // Focus changes and the press can run handlers that destroy the target, so the token is
    // checked before each further use of the pointer.
    auto alive = target->GetAliveToken();
    if (target->IsEnabled()) target->SetFocus();
    if (!*alive) return true;
    SendMouse(target, UIEVENT_BUTTONDOWN, pt);
    if (*alive) SendMouse(target, UIEVENT_BUTTONUP, pt);
    return true;
}

bool UITestDriver::RightClick(LPCTSTR name) {
    CControlUI* c = Find(name);
    if (!Usable(c)) return false;
    RECT rc = c->GetPos();
    // Sent straight to the named control, without a hit test or a layout first.
    SendMouse(c, UIEVENT_RBUTTONDOWN, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    return true;
}

bool UITestDriver::DoubleClick(LPCTSTR name) {
    CControlUI* c = Find(name);
    if (!Usable(c)) return false;
    RECT rc = c->GetPos();
    SendMouse(c, UIEVENT_DBLCLICK, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    return true;
}

bool UITestDriver::Select(LPCTSTR name, bool selected) {
    auto* o = Get<COptionUI>(name);
    if (!Usable(o)) return false;
    o->Selected(selected, true);
    return true;
}

bool UITestDriver::SelectItem(LPCTSTR name, int index) {
    CControlUI* c = Find(name);
    if (!Usable(c)) return false;
    // Controls that offer IListOwner are served first; a tab layout is tried only when that query
    // gives null.
    if (auto* owner = static_cast<IListOwnerUI*>(c->GetInterface(L"IListOwner"))) return owner->SelectItem(index, false);
    if (auto* tab = dynamic_cast<CTabLayoutUI*>(c)) return tab->SelectItem(index);
    return false;
}

bool UITestDriver::SetSliderValue(LPCTSTR name, int value, bool dragging) {
    auto* s = Get<CSliderUI>(name);
    if (!Usable(s)) return false;
    s->SetValue(value);
    // Sent after the value is set, so a handler that reads the slider sees the new one.
    m_pm.SendNotify(s, dragging ? L"movevaluechanged" : L"valuechanged");
    return true;
}

bool UITestDriver::PickColor(LPCTSTR name, DWORD argb) {
    auto* p = Get<CColorPaletteUI>(name);
    if (!Usable(p)) return false;
    p->SetSelectColor(argb);
    m_pm.SendNotify(p, L"colorchanged");
    return true;
}

bool UITestDriver::Focus(LPCTSTR name) {
    CControlUI* c = Find(name);
    if (!Usable(c)) return false;
    c->SetFocus();
    return true;
}

bool UITestDriver::TypeText(LPCTSTR name, LPCTSTR text) {
    auto* e = Get<CEditUI>(name);
    if (!Usable(e) || e->IsReadOnly()) return false;
    if (!e->IsFocused()) e->SetFocus();
    if (HWND native = e->GetNativeWindow()) {
        ::SetWindowTextW(native, text);  // EN_CHANGE reports it
    } else {
        e->OnUserTextChanged(text);
    }
    return true;
}

bool UITestDriver::PressReturn(LPCTSTR name) {
    auto* e = Get<CEditUI>(name);
    if (!Usable(e)) return false;
    e->OnUserReturn();
    return true;
}

bool UITestDriver::CommitText(LPCTSTR name, LPCTSTR text) {
    if (!TypeText(name, text)) return false;
    m_pm.SetFocus(nullptr, false);
    return true;
}

void UITestDriver::Pump() {
    // Notifications go first, since a queued one may concern a control that the clean-up then
    // deletes.
    m_pm.ProcessAsyncNotify();
    m_pm.DoDelayedCleanup();
}

// Empties the message queue before each test of cond, so cond is tested at least once even with a
// timeout of 0. Between rounds it waits at most 10 ms, which also catches conditions that change
// without a message.
bool UITestDriver::PumpUntil(const std::function<bool()>& cond, DWORD timeoutMs) {
    DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (cond()) return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        if (::GetTickCount() - start > timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void UITestDriver::Notify(TNotifyUI& msg) {
    if (!m_filter.empty() && std::find(m_filter.begin(), m_filter.end(), msg.sType.str()) == m_filter.end()) return;
    // The name is stored beside the pointer, so Log and SendersOf need not touch a sender that may
    // be gone by then.
    Record r{msg.sType, msg.pSender ? msg.pSender->GetName() : CDuiString(), msg.pSender, msg.wParam, msg.lParam};
    m_records.push_back(r);
}

std::wstring UITestDriver::Log() const {
    std::wstring out;
    for (const Record& r : m_records) {
        if (!out.empty()) out += L", ";
        out += r.type.str() + L":" + r.sender.str();
    }
    return out;
}

std::vector<CDuiString> UITestDriver::SendersOf(LPCTSTR type) const {
    std::vector<CDuiString> v;
    for (const Record& r : m_records)
        if (r.type == type) v.push_back(r.sender);
    return v;
}

// Writes one line for the control, indented two spaces per level, then recurses into its children.
// Hidden controls are listed too, with a flag.
static void DumpOne(CControlUI* c, int depth, bool withPos, std::wstring& out) {
    out.append(depth * 2, L' ');
    out += c->GetClass();
    if (!c->GetName().IsEmpty()) out += L" name=\"" + c->GetName().str() + L"\"";
    CDuiString text = c->GetText();
    if (!text.IsEmpty()) out += L" text=\"" + text.str() + L"\"";
    if (withPos) {
        const RECT& rc = c->GetPos();
        CDuiString pos;
        pos.Format(L" pos=%d,%d,%d,%d", rc.left, rc.top, rc.right, rc.bottom);
        out += pos.str();
    }
    if (!c->IsVisible()) out += L" hidden";
    if (!c->IsEnabled()) out += L" disabled";
    if (auto* o = dynamic_cast<COptionUI*>(c); o && o->IsSelected()) out += L" selected";
    out += L"\n";
    {
        if (auto* container = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"))) {
            for (int i = 0; i < container->GetCount(); ++i) DumpOne(container->GetItemAt(i), depth + 1, withPos, out);
        }
    }
}

// Prints the rectangles as they stand; only the overload without a root updates the layout first.
std::wstring UITestDriver::DumpTree(CControlUI* root, bool withPos) {
    std::wstring out;
    if (root) DumpOne(root, 0, withPos, out);
    return out;
}

std::wstring UITestDriver::DumpTree(bool withPos) {
    m_pm.UpdateLayout();
    return DumpTree(m_pm.GetRoot(), withPos);
}

}  // namespace DuiLib
