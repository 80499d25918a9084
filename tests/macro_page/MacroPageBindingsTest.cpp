// Bound macros on the macro page: the bindings panel, the markers of changed
// bound macros, the road to the device, and the main window's rules of the
// macro tab.
#include "MacroPageFixture.h"

#include "macro/MacroData.h"

namespace {

// HID usage of the A key, the code a macro step stores.
constexpr int kKeyA = 4;

// The middle of the control's rectangle, used as the place of a mouse press on it.
POINT CentreOf(CControlUI* c)
{
    const RECT& rc = c->GetPos();
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

TEST_F(MacroPageTest, BindingsAreListedByDeviceAndCounted)
{
    // Three bindings on two devices, with Zeta bound first, so the order of the rows below shows
    // that the list goes by device name and not by the order of binding.
    MacroRecord macro = Bound(Bound(Macro(L"m"), L"Zeta", L"Forward", L"MouseProfile2"), L"Alpha", L"Left");
    macro = Bound(macro, L"Alpha", L"Right", L"MouseProfile3");
    UseGroups({Group(L"G", {macro, Macro(L"free")})});
    SelectMacro(0, 0);
    EXPECT_TRUE(Shown(L"VLayout_BindKeys_Info"));
    EXPECT_TRUE(Shown(L"label_bindkeys"));
    EXPECT_EQ(Text(L"label_bindkeys_num"), L"3");
    auto* list = dynamic_cast<CContainerUI*>(page.m_pm->FindControl(L"VLayout_BindKeys"));
    // The rows are read by index next, so a wrong count has to stop the test.
    ASSERT_EQ(list->GetCount(), 3);
    // Looks inside one row, because the same control names occur in every row.
    auto cell = [list](int row, LPCTSTR name) {
        return std::wstring(dynamic_cast<CContainerUI*>(list->GetItemAt(row))->FindSubControl(name)->GetText().GetData());
    };
    EXPECT_EQ(cell(0, L"DeviceName"), L"Alpha");
    EXPECT_EQ(cell(0, L"DeviceKey"), L"Left");
    EXPECT_EQ(cell(1, L"DeviceConfig"), L"MouseProfile3");
    EXPECT_EQ(cell(2, L"DeviceName"), L"Zeta");

    SelectMacro(0, 1);
    EXPECT_FALSE(Shown(L"VLayout_BindKeys_Info"));
    EXPECT_FALSE(Shown(L"label_bindkeys_num"));
    SelectRow(0);
    EXPECT_FALSE(Shown(L"VLayout_BindKeys_Info"));
}

TEST_F(MacroPageTest, ChangedBoundMacrosAreMarkedAndSentOnceFromTheMarker)
{
    // Bound to two buttons, so the counts below show that one click sends once and not once for
    // each binding.
    UseGroups({Group(L"G", {Bound(Bound(Macro(L"m", {{kKeyA, 1}, {kKeyA, 2}}), L"Mouse", L"Left"), L"Mouse",
                                  L"Right", L"MouseProfile2"),
                            Macro(L"free", {{kKeyA, 1}})})});
    SelectMacro(0, 1);
    page.m_list->SelectItem(0, false, false);
    Click(L"btn_Macro_Delete");  // an unbound macro: no marker
    EXPECT_FALSE(MarkerShown(0, 1));
    EXPECT_EQ(page.m_bindingsDirty, 0);

    SelectMacro(0, 0);
    page.m_list->SelectItem(1, false, false);
    Click(L"btn_Macro_Delete");
    EXPECT_TRUE(MarkerShown(0, 0));
    EXPECT_EQ(page.m_bindingsDirty, 1);
    // Deleting a step sets the marker and the pending change, but the device is not written until
    // the marker is clicked.
    EXPECT_EQ(host->sends, 0);

    // A send the apply worker did not take keeps the change pending.
    host->acceptSends = false;
    // The marker is a control inside the macro's tree node, so the click is sent to that control
    // directly.
    page.m_pm->SendNotify(page.MacroNode(0, 0)->FindSubControl(L"ToSave"), L"click");
    EXPECT_EQ(host->sends, 1);
    EXPECT_TRUE(MarkerShown(0, 0));
    EXPECT_EQ(page.m_bindingsDirty, 1);

    host->acceptSends = true;
    page.m_pm->SendNotify(page.MacroNode(0, 0)->FindSubControl(L"ToSave"), L"click");
    // The host counts attempts: the refused one and this one. The marker and the pending change go
    // away only with the send that was taken.
    EXPECT_EQ(host->sends, 2);
    EXPECT_FALSE(MarkerShown(0, 0));
    EXPECT_EQ(page.m_bindingsDirty, 0);
}

TEST_F(MacroPageTest, RecordingIntoABoundMacroMarksIt)
{
    UseGroups({Group(L"G", {Bound(Macro(L"m"), L"Mouse", L"Left")})});
    SelectMacro(0, 0);
    Click(L"btn_Macro_Record");
    // Hands the key events to the page directly, with the virtual key and scan code of the A key.
    page.OnRecordingKey(WM_KEYDOWN, 'A', 0x1E);
    page.OnRecordingKey(WM_KEYUP, 'A', 0x1E);
    // The same button starts and stops the recording; the stop stores the steps, and that marks
    // the bound macro.
    Click(L"btn_Macro_Record");
    EXPECT_TRUE(MarkerShown(0, 0));
    EXPECT_EQ(page.m_bindingsDirty, 1);
}

TEST_F(MacroPageTest, ALoopModeChangeOfABoundMacroIsSentAtOnceWithoutAMarker)
{
    UseGroups({Group(L"G", {Bound(Macro(L"m"), L"Mouse", L"Left"), Macro(L"free")})});
    // The unbound macro goes first, so the single send counted later can only come from the bound
    // one.
    SelectMacro(0, 1);
    Click(L"opt_Macro_CycleUntilRelease");
    EXPECT_EQ(host->sends, 0);
    SelectMacro(0, 0);
    Click(L"opt_Macro_CycleUntilRelease");
    EXPECT_EQ(host->sends, 1);
    EXPECT_FALSE(MarkerShown(0, 0));
    // The loop mode is in the two lowest bits, so the others are masked off.
    EXPECT_EQ(page.m_store.m_groups[0].macros[0].data.rptType & 3, kLoopUntilRelease);
}

TEST_F(MacroPageTest, APressOutsideTheEditingAreaSendsAPendingChange)
{
    UseGroups({Group(L"G", {Bound(Macro(L"m", {{kKeyA, 1}}), L"Mouse", L"Left"), Macro(L"free")})});
    CControlUI* count = page.m_pm->FindControl(L"Edit_Macro_Time");
    CControlUI* caption = page.m_pm->FindControl(L"lab_Macro_Groups");
    CControlUI* list = page.m_pm->FindControl(L"list_Macro_KeyDisplay");

    // The repeat count of a macro on no button needs no device write.
    SelectMacro(0, 1);
    EXPECT_FALSE(page.OnMainLeftButtonDown(count, CentreOf(count)));
    EXPECT_EQ(page.m_bindingsDirty, 0);
    // Nothing is pending yet, so even a press outside the editing area has nothing to send.
    EXPECT_FALSE(page.OnMainLeftButtonDown(caption, CentreOf(caption)));

    // A press on the repeat count of a bound macro marks the page.
    SelectMacro(0, 0);
    EXPECT_FALSE(page.OnMainLeftButtonDown(count, CentreOf(count)));
    EXPECT_EQ(page.m_bindingsDirty, 1);
    // Inside the step list or the tree, and on the page's own buttons: not yet.
    EXPECT_FALSE(page.OnMainLeftButtonDown(list, CentreOf(list)));
    EXPECT_FALSE(page.OnMainLeftButtonDown(page.m_tree, CentreOf(page.m_tree)));
    CControlUI* insert = page.m_pm->FindControl(L"btn_Macro_InsertKey");
    EXPECT_FALSE(page.OnMainLeftButtonDown(insert, CentreOf(insert)));
    // Anywhere else: sent.
    EXPECT_TRUE(page.OnMainLeftButtonDown(caption, CentreOf(caption)));
    // A press that hits no control gives false.
    EXPECT_FALSE(page.OnMainLeftButtonDown(nullptr, {1, 1}));
}

TEST_F(MacroPageTest, WhileRecordingPressesGoOnlyToTheRecordButton)
{
    UseGroups({Group(L"G", {Macro(L"m")})});
    SelectMacro(0, 0);
    Click(L"btn_Macro_Record");
    CControlUI* record = page.m_pm->FindControl(L"btn_Macro_Record");
    CControlUI* insert = page.m_pm->FindControl(L"btn_Macro_InsertKey");
    // The main window swallows the press (SystemMessagesTest); nothing is sent.
    page.m_bindingsDirty = 1;
    EXPECT_FALSE(page.OnMainLeftButtonDown(insert, CentreOf(insert)));
    EXPECT_FALSE(page.OnMainLeftButtonDown(record, CentreOf(record)));
    // Letting go on the record button passes without a box, since that click is what ends the
    // recording.
    EXPECT_FALSE(page.OnMainLeftButtonUp(record));
    EXPECT_TRUE(boxes.empty());
    // On another button the answer is true and the user is told to stop first. The box comes with
    // the release and not with the press, which is why none was there above.
    EXPECT_TRUE(page.OnMainLeftButtonUp(insert));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, L"Stop the recording first.");
    page.ForceStopRecording();
    EXPECT_FALSE(page.IsRecording());
    // With the recording stopped, the same button is let through again.
    EXPECT_FALSE(page.OnMainLeftButtonUp(insert));
}

}  // namespace
