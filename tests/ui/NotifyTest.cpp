// Notification order and the state rules of options, check boxes, groups,
// selections, focus and the asynchronous path.
#include "UiFixture.h"

namespace {

// The tests depend on the starting state set here: o2 holds the selection of group g, nav0 that of
// group nav with page 0 of the tab, while free and chk are off. Changing a selected attribute or
// the order of the options changes the expected logs and group indices below.
const wchar_t* kOptions = LR"(<VerticalLayout>
    <Option name="o1" group="g"/><Option name="o2" group="g" selected="true"/><Option name="o3" group="g"/>
    <Option name="free"/><CheckBox name="chk"/>
    <Option name="nav0" group="nav" bindtablayoutname="tab" bindtabindex="0" selected="true"/>
    <Option name="nav1" group="nav" bindtablayoutname="tab" bindtabindex="1"/>
    <TabLayout name="tab"><Control name="page0"/><Control name="page1"/></TabLayout>
    <Combo name="combo"><ListLabelElement name="c0" text="zero"/><ListLabelElement name="c1" text="one"/>
      <ListLabelElement name="c2" text="two"/></Combo>
    <List name="list"><ListLabelElement name="l0"/><ListLabelElement name="l1"/></List>
    <Button name="btn"/><Button name="hiddenBtn" visible="false"/><Edit name="edit"/>
  </VerticalLayout>)";

}  // namespace

class NotifyTest : public HeadlessUi {
protected:
    // Each test gets a newly built tree. Several compare the whole log without clearing it first,
    // so building must leave no notification behind, not even for the options selected in the XML.
    void SetUp() override { Build(kOptions); }
};

TEST_F(NotifyTest, ClickComesBeforeTheToggleAndSelectchanged) {
    // Starts as true, so the check for false also fails if the spy never sees the click.
    bool stateAtClick = true;
    LambdaNotifier spy([&](TNotifyUI& m) {
        if (m.sType == L"click" && m.pSender->GetName() == L"chk") stateAtClick = Get<CCheckBoxUI>(L"chk")->GetCheck();
    });
    pm->AddNotifier(&spy);
    ASSERT_TRUE(driver->Click(L"chk"));
    EXPECT_FALSE(stateAtClick);
    EXPECT_TRUE(Get<CCheckBoxUI>(L"chk")->GetCheck());
    EXPECT_EQ(Narrow(driver->Log()), "click:chk, selectchanged:chk");
    driver->Clear();
    driver->Click(L"chk");
    EXPECT_EQ(Narrow(driver->Log()), "click:chk, selectchanged:chk");
    EXPECT_FALSE(Get<CCheckBoxUI>(L"chk")->GetCheck());
    // The spy lives on the stack and has to be unregistered before it goes out of scope.
    pm->RemoveNotifier(&spy);
}

TEST_F(NotifyTest, StateSetByTheClickHandlerDropsThePendingToggle) {
    // A handler keeps the box checked (as the DPI stage guard does) or
    // unchecked (as the Record button does while nothing can be recorded).
    struct Case {
        bool initial;
        bool forced;
    } cases[] = {{true, true}, {false, false}, {true, false}};
    for (const Case& c : cases) {
        auto* chk = Get<CCheckBoxUI>(L"chk");
        // The second argument false keeps the change quiet, as it does in the handler, so a
        // selectchanged in the log could only come from the toggle.
        chk->SetCheck(c.initial, false);
        LambdaNotifier forcer([&](TNotifyUI& m) {
            // Setting the state cancels the toggle even when the value stays the same: in the case
            // {true, true} a toggle after the handler would leave the box unchecked.
            if (m.sType == L"click") chk->SetCheck(c.forced, false);
        });
        pm->AddNotifier(&forcer);
        // The log is cleared for each case, since the driver outlives the loop pass.
        driver->Clear();
        driver->Click(L"chk");
        pm->RemoveNotifier(&forcer);
        EXPECT_EQ(chk->GetCheck(), c.forced);
        EXPECT_EQ(driver->SendersOf(L"selectchanged").size(), 0u);
    }
}

TEST_F(NotifyTest, GroupSelectionIsExclusiveAndOnlyTheNewOptionNotifies) {
    auto *o1 = Get<COptionUI>(L"o1"), *o2 = Get<COptionUI>(L"o2");
    CStdPtrArray* group = pm->GetOptionGroup(L"g");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetSize(), 3);
    // The group lists its options in the order of the XML.
    EXPECT_EQ(group->GetAt(0), o1);
    EXPECT_EQ(pm->GetOptionGroup(L"none"), nullptr);

    driver->Click(L"o1");
    EXPECT_TRUE(o1->IsSelected());
    EXPECT_FALSE(o2->IsSelected());
    // o2 loses the selection without a notification of its own; a listener has to infer it from
    // o1's.
    EXPECT_EQ(Narrow(driver->Log()), "click:o1, selectchanged:o1");
    driver->Clear();
    driver->Click(L"o1");  // clicking the selected option keeps it
    EXPECT_TRUE(o1->IsSelected());
    EXPECT_EQ(Narrow(driver->Log()), "click:o1");
    driver->Clear();
    // Deselect then select with notification: one notification.
    o1->Selected(false, true);
    o2->Selected(true, true);
    EXPECT_EQ(Narrow(driver->Log()), "selectchanged:o2");
    driver->Clear();
    o2->Selected(true, true);  // unchanged: nothing
    // free is already off, so this changes nothing and stays silent.
    Get<COptionUI>(L"free")->Selected(false);
    EXPECT_EQ(driver->Records().size(), 0u);
    // An option without a group reports both directions, select and deselect, unlike a group
    // member that is deselected. Both calls rely on the default of notifying.
    Get<COptionUI>(L"free")->Selected(true);
    Get<COptionUI>(L"free")->Selected(false);
    EXPECT_EQ(driver->SendersOf(L"selectchanged").size(), 2u);
}

TEST_F(NotifyTest, OptionsSwitchTheirBoundTabPage) {
    auto* tab = Get<CTabLayoutUI>(L"tab");
    EXPECT_EQ(tab->GetCurSel(), 0);
    driver->Click(L"nav1");
    EXPECT_EQ(tab->GetCurSel(), 1);
    // The page is switched before selectchanged goes out, so a handler of that notification
    // already finds the new page.
    EXPECT_EQ(Narrow(driver->Log()), "click:nav1, tabselect:tab, selectchanged:nav1");
    // Record 1 is the tabselect: wParam holds the new index 1, and lParam is 0, the index of the
    // page shown before.
    EXPECT_EQ(driver->Records()[1].wParam, 1u);
    EXPECT_EQ(driver->Records()[1].lParam, 0);
}

TEST_F(NotifyTest, SelectItemNotifiesOnlyWhenTheIndexChanges) {
    struct Case {
        const wchar_t* name;
        const wchar_t* type;
    } cases[] = {{L"combo", L"itemselect"}, {L"list", L"itemselect"}, {L"tab", L"tabselect"}};
    for (const Case& c : cases) {
        driver->Clear();
        EXPECT_TRUE(driver->SelectItem(c.name, 1));
        // The second call still returns true: the result says that the item is selected, not that
        // anything changed.
        EXPECT_TRUE(driver->SelectItem(c.name, 1));
        EXPECT_EQ(driver->SendersOf(c.type).size(), 1u) << Narrow(c.name);
    }
    // The combo shows the text of its selected element, c1.
    EXPECT_EQ(Get<CComboUI>(L"combo")->GetText(), L"one");
    driver->Clear();
    // Index 1 is still selected from the loop above. Clearing returns false although it takes
    // effect.
    EXPECT_FALSE(Get<CListUI>(L"list")->SelectItem(-1));  // clears quietly
    EXPECT_EQ(Get<CListUI>(L"list")->GetCurSel(), -1);
    EXPECT_EQ(driver->Records().size(), 0u);
}

TEST_F(NotifyTest, ClickingAListItemSelectsItThenReportsTheClick) {
    // -1 already means no selection, so -2 tells a handler that never ran from one that found
    // nothing selected.
    int selAtClick = -2;
    LambdaNotifier spy([&](TNotifyUI& m) {
        if (m.sType == L"itemclick") selAtClick = Get<CListUI>(L"list")->GetCurSel();
    });
    pm->AddNotifier(&spy);
    driver->Click(L"l1");
    pm->RemoveNotifier(&spy);
    // The selection is reported by the list, the click by the item itself.
    EXPECT_EQ(Narrow(driver->Log()), "setfocus:l1, itemselect:list, itemclick:l1");
    EXPECT_EQ(selAtClick, 1);
}

TEST_F(NotifyTest, FocusMovesWithKillAndSetNotificationsEvenToHiddenControls) {
    ASSERT_TRUE(driver->Focus(L"edit"));
    // Visibility is not checked here: a hidden control may take the focus, and the old owner is
    // told before the new one.
    Get<CControlUI>(L"hiddenBtn")->SetFocus();
    EXPECT_EQ(pm->GetFocus(), Get<CControlUI>(L"hiddenBtn"));
    EXPECT_EQ(Narrow(driver->Log()), "setfocus:edit, killfocus:edit, setfocus:hiddenBtn");
    EXPECT_FALSE(Get<CControlUI>(L"edit")->IsFocused());
    driver->Clear();
    // Focusing the owner again must not send a kill and set pair.
    Get<CControlUI>(L"hiddenBtn")->SetFocus();
    EXPECT_EQ(driver->Records().size(), 0u);
    // A mouse press gives the button the focus.
    driver->ClickCentre(L"btn");
    EXPECT_EQ(Narrow(driver->Log()), "killfocus:hiddenBtn, setfocus:btn, click:btn");
}

TEST_F(NotifyTest, HiddenOrDisabledControlsCannotBeActivated) {
    EXPECT_FALSE(driver->Click(L"hiddenBtn"));
    // The first check covers a hidden control through the driver, this one a disabled control
    // through Activate itself.
    Get<CControlUI>(L"btn")->SetEnabled(false);
    EXPECT_FALSE(Get<CControlUI>(L"btn")->Activate());
    EXPECT_EQ(driver->Records().size(), 0u);
}

TEST_F(NotifyTest, AsyncNotificationsWaitAndOutliveTheirSenders) {
    auto* list = Get<CListUI>(L"list");
    CControlUI* item = list->GetItemAt(0);
    // The last argument true queues the notification; it is delivered when the messages are
    // pumped.
    pm->SendNotify(Get<CControlUI>(L"btn"), L"click", 0, 0, true);
    pm->SendNotify(item, L"later", 0, 0, true);
    // A temporary sender without a manager, released before delivery.
    auto* temp = new CControlUI;
    temp->SetName(L"group_rename");
    pm->SendNotify(temp, L"EditFoucs", 0, 0, true);
    // The log below still shows this control's name, so the queue must keep the name itself and
    // not read it from the sender at delivery.
    delete temp;
    EXPECT_EQ(driver->Records().size(), 0u);
    list->RemoveAt(0);  // destroyed (delayed) before delivery
    // Removal only schedules the deletion; this carries it out, so item is gone before the pump.
    pm->DoDelayedCleanup();
    driver->Pump();
    EXPECT_EQ(Narrow(driver->Log()), "click:btn, later:l0, EditFoucs:group_rename");
    // The name l0 is delivered, but the record must not hold the pointer to the destroyed item.
    EXPECT_NE(driver->Records()[1].pSender, item);
}

TEST_F(NotifyTest, WindowInitIsSentOncePerWindow) {
    // The log is not cleared before, so one sent while building would count too.
    pm->SendWindowInit();
    pm->SendWindowInit();
    EXPECT_EQ(driver->SendersOf(L"windowinit").size(), 1u);
}

TEST_F(NotifyTest, NotifiersMayRemoveThemselvesWhileNotified) {
    LambdaNotifier* self = nullptr;
    int calls = 0;
    LambdaNotifier once([&](TNotifyUI&) {
        // The notifier unregisters in the middle of a delivery. The driver must still get both
        // clicks, so the removal may not disturb the pass over the other notifiers.
        ++calls;
        pm->RemoveNotifier(self);
    });
    // Set before the first click, because the lambda reaches its own notifier through this
    // pointer.
    self = &once;
    pm->AddNotifier(&once);
    driver->Click(L"btn");
    driver->Click(L"btn");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(driver->SendersOf(L"click").size(), 2u);
}
