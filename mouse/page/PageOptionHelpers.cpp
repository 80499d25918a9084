/*
 * Works on page controls by looking them up by name or option group in the paint manager, so a
 * control the layout lacks is passed over. The lighting part is driven by a table:
 * ShowLedModeControls takes the mode's row from ledRows and uses kLedControls to turn its elements
 * into visible or hidden controls. HideEmptyRows then collapses the containers left with nothing
 * to show, and the preview images are set last. The row pass has to follow the visibility steps
 * because it reads what they have set.
 */
#include "mouse/page/PageOptionHelpers.h"

#include "base/IniFile.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Null for an absent group as well as for an index outside it, so the caller needs a single check.
COptionUI* OptionAt(CPaintManagerUI& pm, const CDuiString& group, int index)
{
    CStdPtrArray* options = pm.GetOptionGroup(group);
    if (!options || index < 0 || index >= options->GetSize())
        return nullptr;
    return static_cast<COptionUI*>(options->GetAt(index));
}

void SetVisibleIfPresent(CPaintManagerUI& pm, const wchar_t* name, bool visible)
{
    if (CControlUI* c = pm.FindControl(name))
        c->SetVisible(visible);
}

// The lighting page's controls by the row element that shows them.
struct LedControlRow {
    int element;
    // An entry with one control leaves the second name null, which is why the loops over names
    // test each one.
    const wchar_t* names[2];
};
const LedControlRow kLedControls[] = {
    {3, {L"LedColorButton", L"label_MouseLed_ColText"}},
    {4, {L"btn_MouseLed_ColVal0"}}, {5, {L"btn_MouseLed_ColVal1"}}, {6, {L"btn_MouseLed_ColVal2"}},
    {7, {L"btn_MouseLed_ColVal3"}}, {8, {L"btn_MouseLed_ColVal4"}}, {9, {L"btn_MouseLed_ColVal5"}},
    {10, {L"btn_MouseLed_ColVal6"}},
    {11, {L"chk_MouseLed_ColEn0"}}, {12, {L"chk_MouseLed_ColEn1"}}, {13, {L"chk_MouseLed_ColEn2"}},
    {14, {L"chk_MouseLed_ColEn3"}}, {15, {L"chk_MouseLed_ColEn4"}}, {16, {L"chk_MouseLed_ColEn5"}},
    {17, {L"chk_MouseLed_ColEn6"}},
    {18, {L"LedBrightButton", L"label_MouseLed_BrightText"}},
    {19, {L"slider_MouseLed_BrightVal"}},
    {20, {L"label_MouseLed_BrightValText"}},
    {21, {L"LedSpeedButton", L"label_MouseLed_SpeedText"}},
    {22, {L"slider_MouseLed_SpeedVal"}},
    {23, {L"label_MouseLed_SpeedValText"}},
    {24, {L"label_MouseLed_SymmeText"}},
    {25, {L"Chk_MouseLed_SymnetryVal"}},
    {26, {L"LedDirectionButton", L"label_MouseLed_DirtectText"}},
    {27, {L"opt_MouseLed_BackwardVal"}}, {28, {L"opt_MouseLed_PositiveVal"}},
    {29, {L"opt_MouseLed_TwowayVal"}}, {30, {L"opt_MouseLed_CoverVal"}},
};
// The highest element used in the table, 30, plus one. ShowLedModeControls compares the row's size
// with this once and then indexes without further checks, so a higher element in kLedControls
// needs this raised too.
constexpr size_t kLedRowElements = 31;
// Elements of the colour buttons and of their switches, one per colour.
constexpr int kLedColourElement = 4;
constexpr int kLedSwitchElement = 11;
constexpr int kLedSingleColours = 7;

// The unnamed rows holding a control, innermost first, up to the first named
// container (the panel).
void AddRowsOf(CControlUI* control, std::vector<std::pair<int, CContainerUI*>>& rows)
{
    // Counts the control and all its ancestors, so that depth is measured from the root. For a
    // direct child of the root the count is 2 and the step up gives the root 1. The root gets 1
    // from whichever control the walk began, which makes depths found from different controls
    // comparable.
    int depth = 0;
    for (CControlUI* up = control; up; up = up->GetParent())
        ++depth;
    for (CControlUI* up = control ? control->GetParent() : nullptr; up && up->GetName().IsEmpty();
         up = up->GetParent()) {
        auto* row = static_cast<CContainerUI*>(up->GetInterface(L"Container"));
        if (!row)
            break;
        --depth;
        // Controls that share a row reach it at the same depth, so the pair is found here and the
        // row is listed once.
        if (std::find(rows.begin(), rows.end(), std::make_pair(depth, row)) == rows.end())
            rows.emplace_back(depth, row);
    }
}

// A row of the lighting page takes no room when the mode shows none of its
// controls (no empty band where a mode has no colours).
void HideEmptyRows(CPaintManagerUI& pm)
{
    std::vector<std::pair<int, CContainerUI*>> rows;
    for (const LedControlRow& entry : kLedControls)
        for (const wchar_t* name : entry.names)
            if (name)
                AddRowsOf(pm.FindControl(name), rows);
    // Inner rows first: a row of rows knows then what its rows show.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Sets the flag both ways, so a row hidden for the previous mode comes back when this one
    // shows something in it. Every child counts, not just those in kLedControls: one visible child
    // of any kind keeps the row.
    for (const auto& [depth, row] : rows) {
        bool shown = false;
        for (int i = 0; i < row->GetCount() && !shown; ++i)
            shown = row->GetItemAt(i)->IsOwnVisible();
        row->SetVisible(shown);
    }
}

} // namespace

int GetSelectedOptionIndex(CPaintManagerUI& pm, const CDuiString& group)
{
    CStdPtrArray* options = pm.GetOptionGroup(group);
    if (!options)
        return -1;
    for (int i = 0; i < options->GetSize(); ++i)
        if (static_cast<COptionUI*>(options->GetAt(i))->IsSelected())
            return i;
    return -1;
}

bool SelectOptionByIndex(CPaintManagerUI& pm, const CDuiString& group, int index)
{
    if (COptionUI* option = OptionAt(pm, group, index)) {
        option->SetSelectedTextColor(option->GetSelectedTextColor());
        option->Selected(false, true);
        option->Selected(true, true);
    }
    return true;
}

void EnableDpiSlotControls(CPaintManagerUI& pm, int slot, int enabled)
{
    const std::wstring n = std::to_wstring(slot);
    // The cast gives null both for a missing control and for one of that name that is not an
    // option; either way the colour button below is still handled.
    if (auto* option = dynamic_cast<COptionUI*>(pm.FindControl((L"chk_MouseAdv_SelDPI" + n).c_str()))) {
        option->SetEnabled(enabled != 0);
        option->SetSelectedTextColor(option->GetSelectedTextColor());
    }
    if (CControlUI* button = pm.FindControl((L"btn_MouseAdv_Color" + n).c_str()))
        button->SetEnabled(enabled != 0);
}

bool IsPlainFileName(const std::wstring& name)
{
    // The colon rules out drive forms such as "C:a.gif", which contain no slash. "a.gif" passes,
    // "..\a.gif" fails on its backslash.
    return !name.empty() && name != L"." && name != L".." &&
           name.find_first_of(L"\\/:") == std::wstring::npos;
}

void MousePageHelper::ShowLedModeControls(CPaintManagerUI& pm, int mode)
{
    // An unknown mode leaves the page as it was, just like a row that is too short: both return
    // before any control is touched.
    const auto it = ledRows.find(mode);
    if (it == ledRows.end() || it->second.size() < kLedRowElements)
        return;
    const std::vector<CDuiString>& row = it->second;
    for (const LedControlRow& entry : kLedControls) {
        const bool visible = LeadingInt(row[static_cast<size_t>(entry.element)].GetData()) != 0;
        for (const wchar_t* name : entry.names)
            if (name)
                SetVisibleIfPresent(pm, name, visible);
    }
    // A mode that shows a colour without its switch lights one colour at a
    // time: the colour is chosen with the single-colour option under it.
    for (int k = 0; k < kLedSingleColours; ++k) {
        // Colour k pairs element 4 + k with switch element 11 + k, so colour 2 reads elements 6
        // and 13. With 6 set to 1 and 13 to 0 the option opt_MouseLed_Single2 appears; with both
        // set to 1 it is hidden.
        const bool colour = LeadingInt(row[static_cast<size_t>(kLedColourElement + k)].GetData()) != 0;
        const bool colourSwitch = LeadingInt(row[static_cast<size_t>(kLedSwitchElement + k)].GetData()) != 0;
        SetVisibleIfPresent(pm, (L"opt_MouseLed_Single" + std::to_wstring(k)).c_str(), colour && !colourSwitch);
    }
    HideEmptyRows(pm);
    // Element 1 names the preview file. When the name is refused, the controls have already
    // changed to the new mode and only the images keep what they had.
    const std::wstring preview = row[1].GetData();
    if (!IsPlainFileName(preview))
        return;
    const std::wstring image = kLedPreviewFolder + preview;
    for (const wchar_t* name : {L"gif_key", L"gif_light"})
        if (CControlUI* c = pm.FindControl(name))
            c->SetBkImage(image.c_str());
}
