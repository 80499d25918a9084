// The step list of the macro page: rows, loop mode and repeat count, and
// inserting, editing and deleting steps through the step editor.
#include "macro/page/MacroPage.h"

#include "macro/MacroRecording.h"
#include "macro/page/MacroPageRules.h"
#include "macro/page/PopMacroSetWnd.h"
#include "macro/page/StepEditRules.h"

#include "base/KeyCodeTables.h"

#include <algorithm>

namespace {

constexpr LPCTSTR kStepRowLayout = L"listitem.xml";
constexpr LPCTSTR kRepeatCount = L"Edit_Macro_Time";
// The index is the option number ShowLoopMode picks: 0 until release, 1 until click, 2 a number of
// times.
const wchar_t* const kLoopOptions[] = {L"opt_Macro_CycleUntilRelease", L"opt_Macro_CycleUntilClick",
                                       L"opt_Macro_CycleTimes"};

const wchar_t* KindIcon(StepKind kind)
{
    switch (kind) {
    case StepKind::Mouse: return L"MacroSkev/png/mouse.png";
    case StepKind::Move: return L"MacroSkev/png/move.png";
    default: return L"MacroSkev/png/KB2.png";
    }
}

// The icon of a step's state; null for states without one.
const wchar_t* StateIcon(int state)
{
    switch (state) {
    case kStatePress: return L"file='MacroSkev/png/KeyDown.png' dest='0,0,25,25'";
    case kStateRelease: return L"file='MacroSkev/png/KeyUp.png' dest='0,0,25,25'";
    case kStateMoveLeftUp: return L"MacroSkev/png/2.png";
    case kStateMoveLeftDown: return L"MacroSkev/png/1.png";
    case kStateMoveRightUp: return L"MacroSkev/png/4.png";
    case kStateMoveRightDown: return L"MacroSkev/png/3.png";
    default: return nullptr;
    }
}

std::wstring DelayText(uint32_t delay)
{
    return std::to_wstring(delay) + L" ms";
}

// Steps that show the kind of the step above them.
bool TakesKindOfRowAbove(int code)
{
    return code == kStepDelayOnly || code == kStepDpi;
}

}  // namespace

// ---- Rows -------------------------------------------------------------------

void MacroPage::ClearStepList()
{
    // The list is looked up anew on each clear, so m_list is current or null afterwards. m_steps
    // is emptied with the rows because both use the same index.
    m_list = Find<CListUI>(L"list_Macro_KeyDisplay");
    if (m_list)
        m_list->RemoveAll();
    m_steps.clear();
}

// Appends an unfilled row and returns it, owned by the list, or null. A row the list refuses still
// belongs to this method, so it is deleted here.
CControlUI* MacroPage::AppendRow()
{
    if (!m_list || !m_pm)
        return nullptr;
    CDialogBuilder builder;
    CControlUI* row = builder.Create(kStepRowLayout, nullptr, nullptr, m_pm);
    if (row && !m_list->Add(row)) {
        delete row;
        return nullptr;
    }
    return row;
}

void MacroPage::SetRowIcons(CControlUI* row, int code, int state, int index)
{
    auto* container = dynamic_cast<CContainerUI*>(row);
    if (!container)
        return;
    if (CControlUI* type = container->FindSubControl(L"type")) {
        // A delay-only or DPI step has no kind of its own and copies the image of the row above.
        // Rows filled from top to bottom pass it on: a mouse step followed by two delays gives
        // three mouse icons. In the first row nothing is set.
        if (!TakesKindOfRowAbove(code)) {
            type->SetBkImage(KindIcon(KindOfCode(code)));
        } else if (index > 0) {
            if (auto* above = dynamic_cast<CContainerUI*>(m_list->GetItemAt(index - 1)))
                if (CControlUI* aboveType = above->FindSubControl(L"type"))
                    type->SetBkImage(aboveType->GetBkImage());
        }
    }
    // An empty image name removes the icon left from the row's earlier state when the new state
    // has none.
    if (CControlUI* option = container->FindSubControl(L"option"))
        option->SetBkImage(StateIcon(state) ? StateIcon(state) : L"");
}

void MacroPage::FillRow(CControlUI* row, const StepView& step, int index)
{
    auto* container = dynamic_cast<CContainerUI*>(row);
    if (!container)
        return;
    SetRowIcons(row, step.code, step.state, index);
    if (CControlUI* key = container->FindSubControl(L"key"))
        key->SetText(step.text.c_str());
    if (CControlUI* delay = container->FindSubControl(L"delay"))
        delay->SetText(DelayText(static_cast<uint32_t>(step.delay)).c_str());
}

void MacroPage::RefreshStepList()
{
    ClearStepList();
    FillBindingsPanel();
    ShowLoopMode();
    if (!m_list || !m_pm)
        return;
    const int count = m_store.m_current.data.StepCount();
    CDialogBuilder builder;  // parsed once, built once per row
    for (int p = 0; p < count; ++p) {
        CControlUI* row = p == 0 ? builder.Create(kStepRowLayout, nullptr, nullptr, m_pm)
                                 : builder.Create(static_cast<IDialogBuilderCallback*>(nullptr), m_pm);
        // Stopping at the first failure keeps the rows and m_steps the same length, row p matching
        // step p.
        if (!row || !m_list->Add(row)) {
            delete row;
            break;
        }
        m_steps.push_back(m_store.MacroStepText(p));
        FillRow(row, m_steps.back(), p);
    }
}

// ---- Loop mode and repeat count -----------------------------------------------

void MacroPage::ShowLoopControls(bool visible)
{
    for (const wchar_t* option : kLoopOptions)
        SetVisible(option, visible);
    SetVisible(kRepeatCount, true);
}

void MacroPage::ShowLoopMode()
{
    const MacroData& data = m_store.m_current.data;
    // Only the two low bits are read as the mode; a value that is neither of the two named modes
    // shows as the repeat-times option, the only one with an editable count.
    const int mode = data.rptType & 3;
    const int option = mode == kLoopUntilRelease ? 0 : mode == kLoopUntilClick ? 1 : 2;
    if (auto* selected = Find<COptionUI>(kLoopOptions[option]))
        selected->Selected(true, false);
    if (CControlUI* count = Find<CControlUI>(kRepeatCount)) {
        count->SetEnabled(option == 2);
        if (option == 2)
            count->SetText(std::to_wstring(data.macRpt).c_str());
    }
}

void MacroPage::OnLoopOption(const std::wstring& option)
{
    CControlUI* count = Find<CControlUI>(kRepeatCount);
    const bool times = option == kLoopOptionTimes;
    if (count) {
        count->SetVisible(true);
        // The count applies to the times mode alone; the other modes lock it at 1.
        if (!times) {
            count->SetEnabled(false);
            count->SetText(L"1");
        }
    }
    if (m_curMacro < 0)
        return;
    if (times && count)
        count->SetEnabled(true);
    const int value = times && count ? static_cast<int>(LeadingNumber(NormaliseRepeatCount(count->GetText().GetData()))) : 1;
    m_store.SetLoopMode(m_curGroup, m_curMacro, option, value);
    // A bound macro runs on the device as it is stored there: send it now.
    if (CurrentHasBindings())
        SendToDevice();
}

// Normalises the count on each change of the text. The field is written only when normalising
// changed something, so text already in normal form triggers no further change.
void MacroPage::OnTextChanged(TNotifyUI&)
{
    CControlUI* count = Find<CControlUI>(kRepeatCount);
    if (!count)
        return;
    const std::wstring text = count->GetText().GetData();
    const std::wstring normal = NormaliseRepeatCount(text);
    if (normal != text)
        count->SetText(normal.c_str());
}

// Storing the count also stores the repeat-times mode. The field is rewritten first, so it shows
// the number that is saved.
void MacroPage::ApplyRepeatCount()
{
    CControlUI* count = Find<CControlUI>(kRepeatCount);
    if (!count || m_curMacro < 0)
        return;
    const std::wstring normal = NormaliseRepeatCount(count->GetText().GetData());
    count->SetText(normal.c_str());
    m_store.SetLoopMode(m_curGroup, m_curMacro, kLoopOptionTimes, static_cast<int>(LeadingNumber(normal)));
}

// ---- Insert, edit, delete ---------------------------------------------------

void MacroPage::OpenInsertMenu(CControlUI* button)
{
    if (m_curMacro < 0) {
        Tell(m_texts.selWarn);
        return;
    }
    // A macro that is already too big is refused before the menu opens, so no step is composed in
    // vain.
    if (MacroTooBig(m_store.m_current.data)) {
        Tell(m_texts.exceed);
        return;
    }
    POINT pt = {button->GetPos().left, button->GetPos().bottom};
    ClientToScreen(m_hwnd, &pt);
    auto* menu = new CMenuWnd();
    if (!menu->Init(nullptr, L"PopMacroInsert.xml", pt, m_pm))
        return;
    // Anything but 0 (before) becomes 1 (after), so the initial 255 proposes inserting after.
    if (m_insertPos != 0)
        m_insertPos = 1;
    if (auto* position = dynamic_cast<COptionUI*>(
            menu->GetManager()->FindControl(m_insertPos == 0 ? L"opt_InsertBefor" : L"opt_InsertAfter")))
        position->Selected(true, false);
    ShowInsertPositions(*menu);
}

void MacroPage::ShowInsertPositions(CMenuWnd& menu)
{
    // The two choices speak the step editor's language ([MacroPopUI]), which
    // the window's own text lookup does not hold; their row is as wide as
    // their texts, and the menu as wide as the row.
    CContainerUI* row = nullptr;
    int width = 0;
    for (const wchar_t* name : {L"opt_InsertBefor", L"opt_InsertAfter"}) {
        CControlUI* option = menu.GetManager()->FindControl(name);
        if (!option)
            continue;
        // The lookup is switched off before the text is read, so GetText returns the raw id to
        // search for in m_popupTexts. An id not found there stays as the text.
        option->SetResourceText(false);
        const std::wstring id = option->GetText().GetData();
        if (const wchar_t* text = FindLanguageText(m_popupTexts, id, true))
            option->SetText(text);
        row = dynamic_cast<CContainerUI*>(option->GetParent());
        width += option->EstimateSize({9999, 9999}).cx;
    }
    if (!row)
        return;
    const RECT inset = row->GetInset();
    // There is one gap fewer than there are children: two options of 60 and 70 with insets of 5 on
    // each side and a padding of 4 give 60 + 70 + 5 + 5 + 4 = 144.
    row->SetFixedWidth(width + inset.left + inset.right + row->GetChildPadding() * (row->GetCount() - 1));
    menu.ResizeMenu();
}

// Only proposes a step: nothing is stored until the editor's result arrives in OnStepEdited. Any
// item other than mouse and keyboard proposes a move.
void MacroPage::InsertProposedStep(const std::wstring& item)
{
    if (m_curMacro < 0)
        return;
    StepView step;
    step.delay = kProposedStepDelay;
    step.state = kStatePress;
    if (item == L"menu_Macro_InsertMouse") {
        step.code = kStepLeftButton;
    } else if (item == L"menu_Macro_InsertKB") {
        step.code = kStepKeyFirst;
        step.text = ScanCodeKeyName(HidUsageToScanCode(kStepKeyFirst));
    } else {
        step.code = kStepMove;
        step.state = kStateMoveLeftDown;
        step.text = FormatMoveText(kStateMoveLeftDown, 0, 1);
    }
    // The mode doubles as the offset from the selected row in OnStepEdited: 0 before, 1 after.
    m_openStepEditor(step, m_insertPos == 0 ? 0 : 1);
}

void MacroPage::OpenStepEditor(const StepView& step, int mode)
{
    auto* editor = new CPopMacroSetWnd();
    editor->m_texts = m_popupTexts;
    if (!editor->CreateFor(m_hwnd, step, &m_store, mode))
        return;  // a window that could not be made has freed its object
    editor->ShowModal();
}

void MacroPage::EditStepOfRow(CControlUI* button)
{
    if (!m_list || m_curMacro < 0)
        return;
    CControlUI* row = button;
    while (row && row->GetParent() != m_list)
        row = row->GetParent();
    const int index = row ? m_list->GetItemIndex(row) : -1;
    if (index < 0)
        return;
    m_list->SelectItem(index, false, false);
    // The steps are read from the store again, so the editor opens with what is stored rather than
    // what m_steps last held.
    m_steps.clear();
    for (int p = 0; p < m_store.m_current.data.StepCount(); ++p)
        m_steps.push_back(m_store.MacroStepText(p));
    if (index < static_cast<int>(m_steps.size()))
        m_openStepEditor(m_steps[static_cast<size_t>(index)], kStepEdit);
}

// Applies the editor's result in three stages: change the store's macro, undo that if it grew too
// big, then select the row and mark a bound macro as changed. An unknown mode, no macro or no list
// leaves everything as it was.
void MacroPage::OnStepEdited(int mode, const StepView& step)
{
    const int g = m_curGroup, m = m_curMacro;
    if (m < 0 || !m_list || (mode != kStepEdit && mode != kStepInsertBefore && mode != kStepInsertAfter))
        return;
    const MacroData before = m_store.m_current.data;
    const int selected = m_list->GetCurSel();
    int rowAfter = 0;
    if (mode == kStepEdit) {
        rowAfter = std::max(selected, 0);
        if (rowAfter >= m_store.m_current.data.StepCount())
            return;
        ApplyEditedStep(rowAfter, step);
    } else {
        // The mode is 0 or 1 here: with row 2 selected, before gives position 2 and after gives 3.
        // With no selection the step goes to position 0.
        const int position = selected < 0 ? 0 : selected + mode;
        if (!m_store.InsertStep(g, m, position, step)) {
            RefreshStepList();
            return;
        }
        rowAfter = selected < 0 ? 0 : position;
    }
    // A change that makes the macro too large for the device is not kept.
    const MacroData& after = m_store.m_current.data;
    // Both conditions are needed: a macro that was too big already may still be edited as long as
    // its stream does not grow. If 900 bytes were too many, a change to 880 is kept and one to 920
    // is undone.
    if (MacroTooBig(after) && MacroStreamBytes(after) > MacroStreamBytes(before)) {
        m_store.m_current.data = before;
        m_store.m_groups[static_cast<size_t>(g)].macros[static_cast<size_t>(m)].data = before;
        m_store.SaveMacroToJson(g, m);
        RefreshStepList();
        Tell(m_texts.exceed);
        return;
    }
    if (mode != kStepEdit)
        RefreshStepList();
    m_list->SelectItem(rowAfter, false, false);
    MarkCurrentChanged();
}

// Overwrites one step in place: m_steps and the row for display, then m_current, which is copied
// as a whole over the group's macro and saved. The index must be below StepCount, which
// OnStepEdited checks.
void MacroPage::ApplyEditedStep(int index, const StepView& step)
{
    const size_t i = static_cast<size_t>(index);
    if (i < m_steps.size())
        m_steps[i] = step;
    if (CControlUI* row = m_list->GetItemAt(index))
        FillRow(row, step, index);
    MacroData& data = m_store.m_current.data;
    // Read before macVal is overwritten, because numXY has to change only when the step turns into
    // a move or stops being one.
    const bool wasMove = data.macVal[i] == kStepMove;
    data.macVal[i] = static_cast<uint8_t>(step.code);
    data.macDly[i] = static_cast<uint32_t>(step.delay);
    data.macSta[i] = static_cast<uint8_t>(step.state);
    if (step.code == kStepMove) {
        // Move text that cannot be parsed leaves the earlier distances in place.
        if (const auto distances = ParseMoveText(step.text))
            data.extVal[i] = {static_cast<uint16_t>(distances->x), static_cast<uint16_t>(distances->y)};
        if (!wasMove)
            ++data.numXY;
    } else if (wasMove) {
        data.extVal[i] = {};
        if (data.numXY > 0)
            --data.numXY;
    }
    m_store.m_groups[static_cast<size_t>(m_curGroup)].macros[static_cast<size_t>(m_curMacro)] = m_store.m_current;
    m_store.SaveMacroToJson(m_curGroup, m_curMacro);
}

void MacroPage::DeleteSelectedStep()
{
    const int index = m_list ? m_list->GetCurSel() : -1;
    if (index < 0) {
        Tell(m_texts.selOne);
        return;
    }
    if (m_curMacro < 0)
        return;
    // The step is the one selected now, whatever the selection does next.
    const int g = m_curGroup, m = m_curMacro;
    // Taken while the row is still counted: deleting index 4 of 5 rows selects 3, deleting index 1
    // of 5 keeps 1.
    const int next = SelectionAfterDelete(index, m_list->GetCount());
    MarkCurrentChanged();
    m_list->RemoveAt(index);
    if (index < static_cast<int>(m_steps.size()))
        m_steps.erase(m_steps.begin() + index);
    if (next >= 0)
        m_list->SelectItem(next, false, false);
    m_store.DeleteStep(g, m, index);
}
