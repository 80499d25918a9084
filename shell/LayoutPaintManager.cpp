/*
 * Adapts named controls of a paint manager to the layout interfaces; lookups from the window and
 * from a control both end in Wrap, so they share one cache of adapters.
 */
#include "shell/LayoutPaintManager.h"

LayoutControl* PaintManagerLayoutWindow::Wrap(CControlUI* control)
{
    if (!control)
        return nullptr;
    // operator[] leaves a null slot for a control not seen before, filled below; later lookups
    // return the same adapter.
    auto& slot = m_wrapped[control];
    if (!slot)
        slot = std::make_unique<Control>(*this, control);
    return slot.get();
}

LayoutControl* PaintManagerLayoutWindow::FindControl(const std::wstring& name)
{
    return Wrap(m_pm.FindControl(name.c_str()));
}

void PaintManagerLayoutWindow::Control::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    m_control->SetAttribute(name.c_str(), value.c_str());
}

LayoutControl* PaintManagerLayoutWindow::Control::FindSubControl(const std::wstring& name)
{
    return m_owner.Wrap(m_owner.m_pm.FindSubControlByName(m_control, name.c_str()));
}
