// Layout of vertical, horizontal and tab layouts, floats and hit tests.
#include "UiFixture.h"

using LayoutTest = HeadlessUi;

// The hidden control takes neither its height of 40 nor a child padding, so the four visible
// children leave three gaps of 5. A child's own padding comes on top of the gap.
TEST_F(LayoutTest, VerticalStacksFixedAndSharesTheRest) {
    Build(LR"(<Window size="200,300"><VerticalLayout name="root" inset="10,10,10,10" childpadding="5">
        <Control name="a" height="50"/>
        <Control name="b"/>
        <Control name="c" padding="4,3,6,2"/>
        <Control name="hidden" height="40" visible="false"/>
        <Control name="d" height="30" width="60"/>
      </VerticalLayout></Window>)");
    // Inner 180x280; fixed 50+30, paddings 3+2, child padding 3*5 -> 180 left for b and c.
    EXPECT_EQ(RectText(Get<CControlUI>(L"a")->GetPos()), "10,10,190,60");
    EXPECT_EQ(RectText(Get<CControlUI>(L"b")->GetPos()), "10,65,190,155");
    // c starts at 155 + 5 + 3 = 163 and is 90 high like b. Its side paddings narrow it to 10 + 4 =
    // 14 and 190 - 6 = 184.
    EXPECT_EQ(RectText(Get<CControlUI>(L"c")->GetPos()), "14,163,184,253");
    // 253 + 2 + 5 = 260, and 30 more reach 290, the inner bottom edge: the two shares use up the
    // space exactly.
    EXPECT_EQ(RectText(Get<CControlUI>(L"d")->GetPos()), "10,260,70,290");
}

TEST_F(LayoutTest, HorizontalHonoursMinMaxAndAlignment) {
    Build(LR"(<HorizontalLayout childvalign="vcenter">
        <Control name="a" width="100" height="20"/>
        <Control name="b" maxwidth="50"/>
        <Control name="c"/>
      </HorizontalLayout>)", 400, 100);
    // Centred in the height of 100: (100 - 20) / 2 = 40.
    EXPECT_EQ(RectText(Get<CControlUI>(L"a")->GetPos()), "0,40,100,60");
    // An even share of the 300 left by a would be 150, but b stops at its maximum of 50. Without a
    // height it fills the row, so vcenter does not move it.
    EXPECT_EQ(RectText(Get<CControlUI>(L"b")->GetPos()), "100,0,150,100");
    // c begins where the capped b ends, not where an even share would.
    EXPECT_EQ(Get<CControlUI>(L"c")->GetPos().left, 150);
}

TEST_F(LayoutTest, FloatPositionsAreRelativeToTheParent) {
    Build(LR"(<VerticalLayout>
        <Control height="100"/>
        <VerticalLayout name="panel">
          <Control name="f" float="true" pos="10,20,40,60"/>
          <Control name="centre" float="true" floatalign="center,vcenter" width="20" height="10"/>
          <Button name="viaPos" pos="5,5,15,15"/>
        </VerticalLayout>
      </VerticalLayout>)", 200, 300);
    // The panel lies below the first control, at 0,100,200,300, so the y values of pos move down
    // by 100.
    EXPECT_EQ(RectText(Get<CControlUI>(L"f")->GetPos()), "10,120,40,160");
    // x is (200 - 20) / 2 = 90, y is 100 + (200 - 10) / 2 = 195.
    EXPECT_EQ(RectText(Get<CControlUI>(L"centre")->GetPos()), "90,195,110,205");
    // A pos attribute alone makes a control float; the XML sets no float for this one.
    EXPECT_TRUE(Get<CControlUI>(L"viaPos")->IsFloat());
    EXPECT_EQ(RectText(Get<CControlUI>(L"viaPos")->GetPos()), "5,105,15,115");
}

TEST_F(LayoutTest, TabShowsOnePageAndHitTestsFindTheTopControl) {
    Build(LR"(<VerticalLayout>
        <TabLayout name="tab" selectedid="1">
          <VerticalLayout name="p0"><Button name="b0"/></VerticalLayout>
          <VerticalLayout name="p1"><Button name="b1"/></VerticalLayout>
        </TabLayout>
      </VerticalLayout>)");
    auto* tab = Get<CTabLayoutUI>(L"tab");
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_FALSE(Get<CControlUI>(L"p0")->IsVisible());
    // b0 carries no visible attribute of its own: it is hidden because its page is.
    EXPECT_FALSE(Get<CControlUI>(L"b0")->IsVisible());
    EXPECT_EQ(pm->FindControl(POINT{50, 50}), Get<CControlUI>(L"b1"));
    tab->SelectItem(0);
    // Lay out before the next hit test, so that the page just shown has its position.
    pm->UpdateLayout();
    EXPECT_EQ(pm->FindControl(POINT{50, 50}), Get<CControlUI>(L"b0"));
    EXPECT_EQ(RectText(Get<CControlUI>(L"b0")->GetPos()), "0,0,400,300");
}

TEST_F(LayoutTest, ShowingAControlLaysTheParentOutAgain) {
    Build(LR"(<VerticalLayout><Control name="a" height="10" visible="false"/><Control name="b"/></VerticalLayout>)", 100, 100);
    EXPECT_EQ(Get<CControlUI>(L"b")->GetPos().top, 0);
    Get<CControlUI>(L"a")->SetVisible(true);
    pm->UpdateLayout();
    EXPECT_EQ(Get<CControlUI>(L"b")->GetPos().top, 10);
    // The layout pass must leave no further update pending.
    EXPECT_TRUE(pm->IsUpdateNeeded() == false);
}

TEST_F(LayoutTest, ListScrollsToShowItsItems) {
    Build(LR"(<List name="list" vscrollbar="true" itemheight="20"/>)", 100, 50);
    auto* list = Get<CListUI>(L"list");
    for (int i = 0; i < 10; ++i) {
        auto* item = new CListLabelElementUI;
        item->SetName((L"item" + std::to_wstring(i)).c_str());
        // The list takes over the item; the test does not delete it.
        list->Add(item);
    }
    pm->UpdateLayout();
    ASSERT_NE(list->GetVerticalScrollBar(), nullptr);
    // Ten items of 20 make 200, of which 50 are in view: 150 remain to scroll.
    EXPECT_EQ(list->GetScrollRange().cy, 150);
    list->EnsureVisible(9);
    EXPECT_EQ(list->GetScrollPos().cy, 150);
    // Item positions include the scroll offset: 200 - 150 = 50, the lower edge of the list.
    EXPECT_EQ(list->GetItemAt(9)->GetPos().bottom, 50);
    // The scroll bar reports the list's virtual window.
    list->SetVirtualWnd(L"list_wnd");
    EXPECT_EQ(list->GetVerticalScrollBar()->GetVirtualWnd(), L"list_wnd");
    // x = 97 lies in the strip of the bar at the right edge of the 100 wide list.
    CControlUI* bar = pm->FindControl(POINT{97, 10});
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(bar->GetClass(), L"ScrollBarUI");
}

TEST_F(LayoutTest, SetItemIndexMovesAChildAndKeepsItForABadIndex) {
    Build(LR"(<Window size="200,300"><VerticalLayout name="root">
        <Control name="a"/><Control name="b"/><Control name="c"/>
      </VerticalLayout></Window>)");
    auto* box = Get<CContainerUI>(L"root");
    CControlUI* a = Get<CControlUI>(L"a");
    EXPECT_TRUE(box->SetItemIndex(a, 2));
    EXPECT_EQ(box->GetItemIndex(a), 2);
    // With three children the valid indices are 0 to 2, so 3, the count itself, is already
    // refused. A refused move must not have taken the child out first, hence the checks of count
    // and index.
    for (int bad : {-1, 3, 100}) {
        EXPECT_FALSE(box->SetItemIndex(a, bad)) << bad;
        EXPECT_EQ(box->GetCount(), 3) << bad;
        EXPECT_EQ(box->GetItemIndex(a), 2) << bad;
    }
}
