#pragma once
// UITestDriver: drives a paint manager's controls the way a user would and
// records the notifications they raise; for tests of windows and pages.
#include <functional>
#include <string>
#include <vector>

#include "ui/UIlib.h"

namespace DuiLib {

/// Test helper. Registers itself as a notifier of the manager (after the
/// notifiers already registered) and records every notification. Each
/// action returns false when the control is missing, of the wrong kind,
/// hidden or disabled (what a user could not do).
class UITestDriver : public INotifyUI {
public:
    struct Record {
        CDuiString type;
        CDuiString sender;  // name of the sender, empty without one
        CControlUI* pSender;
        WPARAM wParam;
        LPARAM lParam;
    };

    explicit UITestDriver(CPaintManagerUI& pm);
    ~UITestDriver() override;
    UITestDriver(const UITestDriver&) = delete;
    UITestDriver& operator=(const UITestDriver&) = delete;

    CPaintManagerUI& Manager() { return m_pm; }
    CControlUI* Find(LPCTSTR name) const { return m_pm.FindControl(name); }
    template <class T>
    T* Get(LPCTSTR name) const { return dynamic_cast<T*>(Find(name)); }

    /// Activates a control as a click does (button/option "click", list
    /// item selection and "itemclick", combo drop-down...).
    bool Click(LPCTSTR name);
    /// Mouse press and release at the control's centre, with focus change.
    bool ClickCentre(LPCTSTR name);
    bool RightClick(LPCTSTR name);
    bool DoubleClick(LPCTSTR name);
    /// Option/check box state as a user change (notifies when it changes).
    bool Select(LPCTSTR name, bool selected = true);
    bool Check(LPCTSTR name, bool checked = true) { return Select(name, checked); }
    /// Item of a combo, list, tree or tab layout, as a user choice.
    bool SelectItem(LPCTSTR name, int index);
    /// Slider value: while dragging ("movevaluechanged") or released
    /// ("valuechanged").
    bool SetSliderValue(LPCTSTR name, int value, bool dragging = false);
    bool PickColor(LPCTSTR name, DWORD argb);
    bool Focus(LPCTSTR name);
    /// Focuses the edit and replaces its text as typing would.
    bool TypeText(LPCTSTR name, LPCTSTR text);
    bool PressReturn(LPCTSTR name);
    /// Types and then moves the focus away (commit through "killfocus").
    bool CommitText(LPCTSTR name, LPCTSTR text);
    /// Delivers queued asynchronous notifications and delayed clean-up.
    void Pump();
    /// Runs the thread's message loop until cond holds or timeoutMs pass
    /// (windows tests: no fixed sleeps).
    static bool PumpUntil(const std::function<bool()>& cond, DWORD timeoutMs = 15000);

    void Notify(TNotifyUI& msg) override;
    const std::vector<Record>& Records() const { return m_records; }
    /// "type:sender" entries joined by ", ".
    std::wstring Log() const;
    /// Only the entries of one type.
    std::vector<CDuiString> SendersOf(LPCTSTR type) const;
    void Clear() { m_records.clear(); }
    /// Records only these types (all when empty).
    void Filter(std::vector<std::wstring> types) { m_filter = std::move(types); }

    /// One line per control: indentation, class, name, text, rectangle and
    /// state flags; lays out first.
    static std::wstring DumpTree(CControlUI* root, bool withPos = true);
    std::wstring DumpTree(bool withPos = true);

private:
    bool Usable(CControlUI* c) const;
    void SendMouse(CControlUI* c, int type, POINT pt);

    CPaintManagerUI& m_pm;
    std::vector<Record> m_records;
    std::vector<std::wstring> m_filter;
};

}  // namespace DuiLib
