// Logic of sliders, edits, combos, lists, trees, the palette, text
// resources and the tree dump.
#include "UiFixture.h"

using ControlsTest = HeadlessUi;

TEST_F(ControlsTest, SliderDragRaisesMoveValuesThenValueOnRelease) {
    Build(LR"(<HorizontalLayout><Slider name="s" min="0" max="10" thumbsize="10,10" width="110"/></HorizontalLayout>)", 200, 20);
    auto* s = Get<CSliderUI>(L"s");
    // Gives events straight to the slider, without a window or hit test; y stays at 10, as only x
    // matters here.
    auto send = [&](int type, int x) {
        TEventUI e;
        e.Type = type;
        e.ptMouse = {x, 10};
        s->Event(e);
    };
    // The 10-wide thumb leaves 100 of the 110 pixels for the range 0 to 10, counted from the
    // thumb's centre: x 5 is 0, 55 is 5, 56 is still 5 and 105 is 10.
    send(UIEVENT_BUTTONDOWN, 5);
    send(UIEVENT_MOUSEMOVE, 55);
    send(UIEVENT_MOUSEMOVE, 56);  // same value: nothing
    send(UIEVENT_MOUSEMOVE, 105);
    send(UIEVENT_BUTTONUP, 105);
    EXPECT_EQ(s->GetValue(), 10);
    // Two moves changed the value and the release reports the final one; the press itself reports
    // nothing.
    EXPECT_EQ(Narrow(driver->Log()), "movevaluechanged:s, movevaluechanged:s, valuechanged:s");
    s->SetValue(50);  // clamped, silent
    EXPECT_EQ(s->GetValue(), 10);
    EXPECT_EQ(driver->Records().size(), 3u);
}

TEST_F(ControlsTest, EditTypingReturnAndCommitOnFocusLoss) {
    Build(LR"(<VerticalLayout><Edit name="e" text="12" maxchar="4"/><Button name="other"/></VerticalLayout>)");
    auto* e = Get<CEditUI>(L"e");
    // Typing stops at maxchar: of six characters the first four stay.
    driver->TypeText(L"e", L"123456");
    EXPECT_EQ(e->GetText(), L"1234");
    driver->TypeText(L"e", L"1234");  // no change, no notification
    driver->PressReturn(L"e");
    e->SetText(L"from code");  // silent
    driver->ClickCentre(L"other");
    // One textchanged covers both typings, since the second left the text as it was. The click on
    // the button moves the focus first, so killfocus and setfocus come before click.
    EXPECT_EQ(Narrow(driver->Log()), "setfocus:e, textchanged:e, return:e, killfocus:e, setfocus:other, click:other");
    e->SetEnabled(false);
    // A disabled edit refuses typing, and the driver says so by returning false.
    EXPECT_FALSE(driver->TypeText(L"e", L"x"));
}

TEST_F(ControlsTest, ComboItemsAreNamedControlsThatCanBeHidden) {
    Build(LR"(<VerticalLayout><Combo name="combo" height="24">
        <ListLabelElement name="LED_0" text="steady"/><ListLabelElement name="LED_1" text="breath"/>
      </Combo><Control/></VerticalLayout>)");
    auto* combo = Get<CComboUI>(L"combo");
    auto* item = Get<CControlUI>(L"LED_1");
    item->SetVisible(false);
    // A hidden item still counts, so the indexes of the others do not shift when an entry is
    // hidden.
    EXPECT_EQ(combo->GetCount(), 2);
    EXPECT_FALSE(item->IsVisible());
    // Items are not hit while the box is closed.
    EXPECT_EQ(pm->FindControl(POINT{10, 10}), combo);
    driver->Click(L"combo");
    // predropdown comes before dropdown, which gives a handler the chance to act before the box is
    // reported open.
    EXPECT_EQ(Narrow(driver->Log()), "predropdown:combo, dropdown:combo");
    combo->SelectItem(0);
    EXPECT_EQ(combo->GetText(), L"steady");
}

TEST_F(ControlsTest, ListKeepsItsSelectionThroughInsertAndRemove) {
    Build(LR"(<List name="list"/>)");
    auto* list = Get<CListUI>(L"list");
    for (int i = 0; i < 3; ++i) {
        auto* item = new CListLabelElementUI;
        item->SetText((L"item" + std::to_wstring(i)).c_str());
        list->Add(item);
    }
    list->SelectItem(1);
    auto* front = new CListLabelElementUI;
    list->AddAt(front, 0);
    // The selection follows the item, not the number: item1 was at 1 and moves to 2 when a row is
    // put in front.
    EXPECT_EQ(list->GetCurSel(), 2);
    // The item's own index has to be renumbered along with the list, or it would still say 1.
    EXPECT_EQ(static_cast<CListLabelElementUI*>(list->GetItemAt(2))->GetIndex(), 2);
    list->RemoveAt(2);
    // Removing the selected item clears the selection; it does not pass to a neighbour.
    EXPECT_EQ(list->GetCurSel(), -1);
    list->RemoveAll();
    EXPECT_EQ(list->GetCount(), 0);
    driver->Pump();
}

TEST_F(ControlsTest, TreeRowsFollowNodesAndExpansion) {
    Build(LR"(<TreeView name="tree"/>)");
    auto* tree = Get<CTreeViewUI>(L"tree");
    // Set before any node exists, so nodes added later must take the setting over; g1's check box
    // is tested for it below.
    tree->SetVisibleCheckBtn(true);
    auto makeNode = [](const wchar_t* name) {
        auto* n = new CTreeNodeUI;
        n->SetName(name);
        n->SetItemText(name);
        return n;
    };
    CTreeNodeUI* g1 = makeNode(L"g1");
    CTreeNodeUI* g2 = makeNode(L"g2");
    tree->Add(g1);
    tree->Add(g2);
    // g1 is already in the tree, so its children must be slipped in as rows behind it and ahead of
    // g2, not appended at the end.
    g1->AddChildNode(makeNode(L"m1"));
    g1->AddChildNode(makeNode(L"m2"));
    g1->AddChildNodeAt(makeNode(L"m0"), 0);
    // Joins the row names in list order, which shows how the tree is laid flat.
    auto names = [&] {
        std::wstring s;
        for (int i = 0; i < tree->GetCount(); ++i) s += tree->GetItemAt(i)->GetName().str() + L" ";
        return Narrow(s);
    };
    EXPECT_EQ(names(), "g1 m0 m1 m2 g2 ");
    EXPECT_EQ(g1->GetCountChild(), 3);
    // Child 1 is m1 because m0 was put in at 0 afterwards; child numbers count within the node,
    // not in the tree's rows.
    EXPECT_EQ(g1->GetChildNode(1)->GetItemText(), L"m1");
    EXPECT_EQ(g1->GetChildNode(1)->GetParentNode(), g1);
    EXPECT_TRUE(g1->GetCheckBox()->IsVisible());

    tree->SetItemExpand(false);
    // A collapsed child is only hidden: the manager still finds it by name.
    EXPECT_FALSE(pm->FindControl(L"m1")->IsVisible());
    // The folder button expands its node and reports through its parts.
    driver->Click(L"g1") ;
    g1->GetFolderButton()->Activate();
    EXPECT_TRUE(g1->IsExpanded());
    EXPECT_TRUE(pm->FindControl(L"m1")->IsVisible());
    TNotifyUI last = {};
    // Keeps the sender of the last selectchanged, the one the folder button caused.
    for (auto& r : driver->Records())
        if (r.type == L"selectchanged") last.pSender = r.pSender;
    ASSERT_NE(last.pSender, nullptr);
    // The sender is a part inside the node, two levels below it, so a handler has to climb two
    // parents to reach the node.
    EXPECT_EQ(last.pSender->GetParent()->GetParent(), g1);

    driver->Clear();
    // Rows are now g1 0, m0 1, m1 2, m2 3 and g2 4, so this selects m1.
    tree->SelectItem(2);
    driver->RightClick(L"g2");
    // The first itemselect comes from SelectItem, the second from the right click, which moves
    // focus and selection to g2 before it reports itemrclick.
    EXPECT_EQ(Narrow(driver->Log()), "itemselect:tree, killfocus:g1, setfocus:g2, itemselect:tree, itemrclick:g2");
    EXPECT_EQ(tree->GetCurSel(), 4);

    tree->Remove(g1);
    // Removing a node takes its children's rows too: four rows go, and the selected g2 moves from
    // 4 to 0.
    EXPECT_EQ(names(), "g2 ");
    EXPECT_EQ(tree->GetCurSel(), 0);
    driver->Pump();
    EXPECT_EQ(pm->FindControl(L"m1"), nullptr);
}

TEST_F(ControlsTest, PaletteReportsColoursPickedWithTheMouse) {
    Build(LR"(<ColorPalette name="pal"/>)", 360, 120);
    auto* pal = Get<CColorPaletteUI>(L"pal");
    pal->SetSelectColor(0x00123456);
    // The colour was given without alpha and comes back opaque; setting it by code raises no
    // notification.
    EXPECT_EQ(pal->GetSelectColor(), 0xFF123456u);
    EXPECT_EQ(driver->Records().size(), 0u);
    TEventUI e;
    e.Type = UIEVENT_BUTTONDOWN;
    e.ptMouse = {0, 0};
    pal->Event(e);
    EXPECT_EQ(driver->SendersOf(L"colorchanged").size(), 1u);
    DWORD picked = pal->GetSelectColor();
    // Only the alpha is checked here, not which colour lies at that corner.
    EXPECT_EQ(picked & 0xFF000000u, 0xFF000000u);
    double h, s, b;
    CColorPaletteUI::ArgbToHsb(0xFF3366CC, h, s, b);
    // The way through three doubles and back must return the same bytes, with no rounding loss.
    EXPECT_EQ(CColorPaletteUI::HsbToArgb(h, s, b), 0xFF3366CCu);
}

namespace {
class Texts : public IQueryControlText {
public:
    // Null means the id is unknown; the default text passed in is ignored. The pointer leads into
    // the map's own string, so the map must not change while it is in use.
    LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override {
        auto it = map.find(id);
        return it == map.end() ? nullptr : it->second.c_str();
    }
    std::map<std::wstring, std::wstring> map;
};
}  // namespace

TEST_F(ControlsTest, ResourceTextsComeFromTheCurrentProvider) {
    CResourceManager* rm = CResourceManager::GetInstance();
    // The manager is one object for the process, so texts left by an earlier test are cleared
    // first and again at the end.
    rm->ResetTextMap();
    Texts english, other;
    english.map = {{L"Tip", L"Tip"}, {L"Insert", L"Insert item"}};
    other.map = {{L"Tip", L"Hinweis"}};
    rm->SetTextQueryInterface(&english);
    Build(LR"(<VerticalLayout><Label name="a" text="Tip" resourcetext="true"/>
        <Label name="b" text="Unknown" resourcetext="true"/><Label name="c"/></VerticalLayout>)");
    EXPECT_EQ(Get<CLabelUI>(L"a")->GetText(), L"Tip");
    // Without an answer the label shows the text from the markup.
    EXPECT_EQ(Get<CLabelUI>(L"b")->GetText(), L"Unknown");
    auto* c = Get<CLabelUI>(L"c");
    // The flag comes before the text: with it set, "Insert" is taken as an id and looked up.
    c->SetResourceText(true);
    c->SetText(L"Insert");
    rm->SetTextQueryInterface(&other);
    // Changing the provider alone does not refresh the labels; ReloadText asks the new one for
    // each id.
    rm->ReloadText();
    EXPECT_EQ(Get<CLabelUI>(L"a")->GetText(), L"Hinweis");
    EXPECT_EQ(c->GetText(), L"Insert item");  // NULL answer keeps the text
    // Both providers are locals of this test, so the manager must let go of them before they are
    // destroyed.
    rm->SetTextQueryInterface(nullptr);
    rm->ResetTextMap();
}

TEST_F(ControlsTest, DumpShowsClassesNamesRectsAndStates) {
    Build(LR"(<VerticalLayout name="root"><Button name="b" text="Go" height="20"/>
        <CheckBox name="c" selected="true" height="10" enabled="false"/><Label visible="false"/></VerticalLayout>)", 100, 50);
    // Each level is indented by two spaces, and name and text appear only where set. "c" starts at
    // y 20, below the button; the hidden label takes no space and keeps an empty rectangle.
    EXPECT_EQ(Narrow(driver->DumpTree()),
              "VerticalLayoutUI name=\"root\" pos=0,0,100,50\n"
              "  ButtonUI name=\"b\" text=\"Go\" pos=0,0,100,20\n"
              "  CheckBoxUI name=\"c\" pos=0,20,100,30 disabled selected\n"
              "  LabelUI pos=0,0,0,0 hidden\n");
}

// The text colour an option paints with: a disabled selected option keeps the
// colour of its selected image unless it names a disabled colour.
class ColourProbe : public COptionUI {
public:
    using COptionUI::CurrentTextColor;
};

TEST_F(ControlsTest, OptionTextColourByStateAndSelection) {
    constexpr DWORD kText = 0xFF7C8494, kSelected = 0xFFFFFFFF, kDisabled = 0xFF404040;
    struct Case {
        bool selected, enabled, ownDisabledColour;
        DWORD expected;
    } cases[] = {
        {false, true, false, kText},     {true, true, false, kSelected},  {true, true, true, kSelected},
        {true, false, false, kSelected}, {true, false, true, kDisabled},  {false, false, true, kDisabled},
        {false, false, false, kText},
    };
    // Each case gets a fresh option, so no colour or state carries over from the one before.
    for (const Case& c : cases) {
        ColourProbe option;
        option.SetTextColor(kText);
        option.SetSelectedTextColor(kSelected);
        // Left unset otherwise, since having no disabled colour is itself a case: an unselected
        // option then keeps its normal text colour when disabled.
        if (c.ownDisabledColour)
            option.SetDisabledTextColor(kDisabled);
        option.Selected(c.selected, false);
        option.SetEnabled(c.enabled);
        EXPECT_EQ(option.CurrentTextColor(), c.expected)
            << "selected " << c.selected << " enabled " << c.enabled << " own " << c.ownDisabledColour;
    }
}
