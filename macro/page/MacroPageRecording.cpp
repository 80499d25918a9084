// Recording a macro from the keyboard on the macro page: the record button,
// the key events the main window passes on, and the rows shown meanwhile.
#include "macro/page/MacroPage.h"

#include "macro/MacroRecording.h"

#include "base/KeyCodeTables.h"

namespace {

constexpr LPCTSTR kRecordButton = L"btn_Macro_Record";
// The index of an option here is also the loop number ToggleRecording passes to StartRecording, so
// the order must not change.
const wchar_t* const kLoopOptions[] = {L"opt_Macro_CycleUntilRelease", L"opt_Macro_CycleUntilClick",
                                       L"opt_Macro_CycleTimes"};
constexpr int kTimesOption = 2;

}  // namespace

// One button both starts and stops. Each path sets the check state itself, since the click has
// already toggled the box; a refused start must leave it unchecked.
void MacroPage::ToggleRecording()
{
    auto* button = Find<CCheckBoxUI>(kRecordButton);
    auto setButton = [button](bool checked) {
        if (button)
            button->SetCheck(checked, false);
    };
    auto* node = m_tree ? dynamic_cast<CTreeNodeUI*>(m_tree->GetItemAt(m_tree->GetCurSel())) : nullptr;
    if (!node) {
        setButton(false);
        return;
    }
    if (node->GetTag() != kMacroNodeTag || m_curMacro < 0) {
        setButton(false);
        Tell(m_texts.selMacro);
        return;
    }
    if (m_recording) {
        StopRecording(1);
        setButton(false);
        return;
    }
    // Emptying the list also sets m_list, which AppendRow needs to add the recorded rows.
    ClearStepList();
    // With no option selected, the repeat-times mode is used.
    int option = kTimesOption;
    for (int i = 0; i < 3; ++i)
        if (auto* o = Find<COptionUI>(kLoopOptions[i]); o && o->IsSelected())
            option = i;
    if (auto* o = Find<COptionUI>(kLoopOptions[option]))
        o->Selected(true, false);
    // A recording in this mode starts again from a repeat count of 1, whatever the field held.
    if (option == kTimesOption)
        if (CControlUI* count = Find<CControlUI>(L"Edit_Macro_Time")) {
            count->SetText(L"1");
            count->SetVisible(true);
            count->SetEnabled(true);
        }
    // The store refuses to start (and says so) when the keyboard hook
    // cannot be installed: nothing records then.
    if (!m_store.StartRecording(option)) {
        // The list was emptied above, so it is built again from the store's current macro.
        setButton(false);
        RefreshStepList();
        return;
    }
    // Set before ShowRecordButtonText, which picks the caption from it.
    m_recording = true;
    setButton(true);
    ShowRecordButtonText();
    // Takes the focus off the record button, so it is not the focused control while keys are
    // recorded.
    if (CControlUI* parking = Find<CControlUI>(L"btn_Macro_Temp"))
        m_pm->SetFocus(parking);
}

// Commits to the selected macro without checking that a recording runs. A non-zero fromButton
// means the caller resets the button's check itself; with 0 it is cleared here, without a
// notification.
void MacroPage::StopRecording(int fromButton)
{
    m_recording = false;
    m_store.CommitRecording(m_curGroup, m_curMacro);
    MarkCurrentChanged();
    if (!fromButton)
        if (auto* button = Find<CCheckBoxUI>(kRecordButton); button && button->GetCheck())
            button->SetCheck(false, false);
    ShowRecordButtonText();
    // The list shows what was stored, with the releases the commit added.
    RefreshStepList();
}

void MacroPage::ShowRecordButtonText()
{
    if (CControlUI* button = Find<CControlUI>(kRecordButton))
        button->SetText(m_recording ? L"Macro_StopRecord" : L"Macro_Record");
}

// May be called at any time: without a running recording it returns before StopRecording would
// commit.
void MacroPage::ForceStopRecording()
{
    if (!m_recording)
        return;
    m_recording = false;
    StopRecording(0);
}

void MacroPage::OnRecordingKey(UINT message, WPARAM, LPARAM lParam)
{
    if (!m_recording)
        return;
    const std::wstring answer = m_store.RecordKeyEvent(static_cast<uint32_t>(lParam), message);
    // The recording is ended before the message shows, so keys pressed at the message are dropped
    // by the check above.
    if (answer == kRecordOver) {
        StopRecording(0);
        Tell(m_texts.recordWarn);
    } else if (answer != kRecordRefused) {
        AppendStepRow();
    }
}

void MacroPage::AppendStepRow()
{
    // While recording, num is read as the slot of the newest step, not as a count: with num 3 the
    // new row shows macVal[3], and the row above it gets macDly[2].
    const MacroData& data = m_store.m_current.data;
    const int newest = data.num;
    if (newest < 0 || newest >= kMacroMaxSteps)
        return;
    CControlUI* row = AppendRow();
    auto* container = dynamic_cast<CContainerUI*>(row);
    if (!container)
        return;
    const int index = m_list->GetItemIndex(row);
    m_list->SelectItem(index, false, false);
    m_list->EnsureVisible(index);
    if (CControlUI* key = container->FindSubControl(L"key"))
        key->SetText(ScanCodeKeyName(HidUsageToScanCode(data.macVal[newest])).c_str());
    if (CControlUI* option = container->FindSubControl(L"option"))
        option->SetBkImage(data.macSta[newest] == kStatePress ? L"MacroSkev/png/KeyDown.png"
                                                               : L"MacroSkev/png/KeyUp.png");
    if (CControlUI* delay = container->FindSubControl(L"delay"))
        delay->SetText((std::to_wstring(data.macDly[newest]) + L" ms").c_str());
    // The row before now shows the time until this key.
    if (index > 0 && newest > 0)
        if (auto* above = dynamic_cast<CContainerUI*>(m_list->GetItemAt(index - 1)))
            if (CControlUI* delay = above->FindSubControl(L"delay"))
                delay->SetText((std::to_wstring(data.macDly[newest - 1]) + L" ms").c_str());
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
}

void MacroPage::OnInputLanguageChange()
{
    if (m_curMacro < 0)
        return;
    if (m_recording) {
        // The keys so far, named in the new keyboard layout.
        MacroData& data = m_store.m_current.data;
        // The clamp keeps a negative index from wrapping to a large unsigned count.
        data.num = static_cast<uint16_t>(std::clamp(m_store.m_recordIndex, 0, kMacroMaxSteps));
        data.numXY = data.numWhl = data.numCpi = data.numMedia = 0;
        data.macRpt = 1;
    }
    RefreshStepList();
}
