/*
 * Lets layout code reach real controls through adapters that the window object creates on demand
 * and owns. The paint manager is held by reference and must outlive it.
 */
#pragma once
// Page layouts applied to the controls of a real window.
#include "shell/LayoutJson.h"

#include "ui/UIlib.h"

#include <map>
#include <memory>

class PaintManagerLayoutWindow : public LayoutWindow {
public:
    explicit PaintManagerLayoutWindow(CPaintManagerUI& pm) : m_pm(pm) {}
    LayoutControl* FindControl(const std::wstring& name) override;

private:
    class Control : public LayoutControl {
    public:
        Control(PaintManagerLayoutWindow& owner, CControlUI* control) : m_owner(owner), m_control(control) {}
        void SetAttribute(const std::wstring& name, const std::wstring& value) override;
        LayoutControl* FindSubControl(const std::wstring& name) override;

    private:
        PaintManagerLayoutWindow& m_owner;
        CControlUI* m_control;
    };
    LayoutControl* Wrap(CControlUI* control);

    CPaintManagerUI& m_pm;
    // Owns the adapters handed out, keyed by control; the map never drops one, which keeps
    // returned pointers valid until this object is destroyed.
    std::map<CControlUI*, std::unique_ptr<Control>> m_wrapped;
};
