/*
 * Checks a card control that is an option button and a container at once: how it reads attributes
 * and how it places, owns, finds, hit-tests and paints its children. The first tests call a card
 * directly, without a window. The last one builds two cards from layout text through a builder
 * callback, clicks them and paints them into memory. Children are made with new and handed to the
 * card, which deletes them unless automatic destruction is turned off.
 */
#include "shell/VerticalLayoutEx.h"

#include "MemoryCanvas.h"

#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// A child that reports its destruction.
struct Probe : CControlUI {
    // The flag is written from the destructor, so it must outlive the probe; the tests declare it
    // outside the card's scope.
    bool* destroyed;
    explicit Probe(bool* flag) : destroyed(flag) {}
    ~Probe() override { *destroyed = true; }
};

// Answering to "ListItem" is what makes a child selectable for FindSelectable; a plain control
// doesn't and is skipped.
struct ListItemProbe : CControlUI {
    LPVOID GetInterface(LPCTSTR name) override
    {
        if (wcscmp(name, L"ListItem") == 0)
            return this;
        return CControlUI::GetInterface(name);
    }
};

TEST(VerticalLayoutEx, ChildrenFillTheInnerAreaWithinTheirLimits)
{
    CVerticalLayoutExUI card;
    auto* a = new CControlUI;
    auto* b = new CControlUI;
    b->SetMaxWidth(50);
    b->SetMinHeight(200);
    auto* floating = new CControlUI;
    floating->SetFloat(true);
    floating->SetFixedXY({5, 6});
    floating->SetFixedWidth(10);
    floating->SetFixedHeight(12);
    ASSERT_TRUE(card.Add(a));
    ASSERT_TRUE(card.Add(b));
    ASSERT_TRUE(card.Add(floating));
    card.SetAttribute(L"inset", L"10,20,30,40");
    card.SetPos({100, 100, 300, 250}, false);

    // The inset is taken off each side in the order left, top, right, bottom: 100+10, 100+20,
    // 300-30 and 250-40.
    const RECT inner = {110, 120, 270, 210};
    EXPECT_TRUE(EqualRect(&a->GetPos(), &inner));
    // This child starts at the same corner as the first, since children lie over each other and
    // are not stacked. Its width of 160 is cut to 50 and its height of 90 raised to 200, so it
    // ends at 320, below the card's own bottom at 250.
    const RECT bExpected = {110, 120, 160, 320};
    EXPECT_TRUE(EqualRect(&b->GetPos(), &bExpected));
    // A floating child is placed from the card's corner and not from the inner area: 100+5 and
    // 100+6, with its fixed size of 10 by 12.
    const RECT fExpected = {105, 106, 115, 118};
    EXPECT_TRUE(EqualRect(&floating->GetPos(), &fExpected));
    EXPECT_EQ(a->GetParent(), static_cast<CControlUI*>(&card));
}

TEST(VerticalLayoutEx, Attributes)
{
    CVerticalLayoutExUI card;
    // This name is matched without regard to case, unlike childalign below.
    card.SetAttribute(L"CHILDPADDING", L"7");
    EXPECT_EQ(card.GetChildPadding(), 7);
    card.SetAttribute(L"childalign", L"Center");  // values compare exactly
    EXPECT_EQ(card.GetChildAlign(), 0u);
    card.SetAttribute(L"childalign", L"right");
    EXPECT_EQ(card.GetChildAlign(), 2u);
    card.SetAttribute(L"ChildAlign", L"center");  // so does the name
    EXPECT_EQ(card.GetChildAlign(), 2u);
    card.SetAttribute(L"childvalign", L"vcenter");
    EXPECT_EQ(card.GetChildVAlign(), 4u);
    card.SetAttribute(L"mousechild", L"FALSE");
    EXPECT_FALSE(card.IsMouseChildEnabled());
    card.SetAttribute(L"scrollstepsize", L"0");
    EXPECT_EQ(card.GetScrollStepSize(), 0);
    card.SetAttribute(L"scrollstepsize", L"12");
    EXPECT_EQ(card.GetScrollStepSize(), 12);
    card.SetAttribute(L"vscrollbar", L"true");
    // Asking for a scroll bar creates none, though a style given for it is still kept.
    EXPECT_EQ(card.GetVerticalScrollBar(), nullptr);
    card.SetAttribute(L"vscrollbarstyle", L"width=\"8\"");
    EXPECT_EQ(card.GetVerticalScrollBarStyle(), L"width=\"8\"");
    // Anything else is the option button's.
    card.SetAttribute(L"group", L"cards");
    EXPECT_STREQ(card.GetGroup(), L"cards");

    // Missing numbers become 0, a text without numbers gives all zeros, blanks separate as well as
    // commas do, and a fifth number is dropped.
    struct Case { const wchar_t* text; RECT rc; } cases[] = {
        {L"1,2,3,4", {1, 2, 3, 4}}, {L"1,2", {1, 2, 0, 0}}, {L"1,", {1, 0, 0, 0}}, {L"", {0, 0, 0, 0}},
        {L"x", {0, 0, 0, 0}}, {L"5 6 7 8 9", {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        RECT rc = CVerticalLayoutExUI::ParseInset(c.text);
        EXPECT_TRUE(EqualRect(&rc, &c.rc)) << std::string(c.text, c.text + wcslen(c.text));
    }
}

TEST(VerticalLayoutEx, InterfacesAndClass)
{
    CVerticalLayoutExUI card;
    EXPECT_STREQ(card.GetClass(), L"ContainerUI");
    // The container and the option button are different base classes and may lie at different
    // addresses within the card. GetInterface returns an untyped pointer, so each result is
    // compared with the matching base.
    EXPECT_EQ(card.GetInterface(L"ICONTAINER"), static_cast<IContainerUI*>(&card));
    EXPECT_EQ(card.GetInterface(L"cverticallayoutexui"), static_cast<IContainerUI*>(&card));
    EXPECT_EQ(card.GetInterface(L"COptionUI"), static_cast<COptionUI*>(&card));
    EXPECT_EQ(card.GetInterface(L"Option"), nullptr);
    EXPECT_NE(CreateVerticalLayoutEx(L"VerticalLayoutEx"), nullptr);
    // The factory compares the class name exactly, while GetInterface above takes any case.
    EXPECT_EQ(CreateVerticalLayoutEx(L"verticallayoutex"), nullptr);
}

TEST(VerticalLayoutEx, SetItemIndexOutOfRangeKeepsTheChild)
{
    CVerticalLayoutExUI card;
    auto* a = new CControlUI;
    auto* b = new CControlUI;
    card.Add(a);
    card.Add(b);
    // With two children the valid indexes are 0 and 1. A bad index must be refused before the
    // child is taken out, or the child would be lost; the count and index below confirm that it
    // stays.
    EXPECT_FALSE(card.SetItemIndex(a, 2));
    EXPECT_FALSE(card.SetItemIndex(a, -1));
    EXPECT_EQ(card.GetCount(), 2);
    EXPECT_EQ(card.GetItemIndex(a), 0);
    EXPECT_TRUE(card.SetItemIndex(a, 1));
    EXPECT_EQ(card.GetItemAt(1), a);
    CControlUI stranger;
    EXPECT_FALSE(card.SetItemIndex(&stranger, 0));
}

TEST(VerticalLayoutEx, RemovedChildrenAreDestroyedAtOnceOrLater)
{
    bool first = false, second = false;
    {
        // Declared before the card, so the paint manager is still there when the card is
        // destroyed.
        CPaintManagerUI pm;
        CVerticalLayoutExUI card;
        card.SetManager(&pm, nullptr, false);
        card.Add(new Probe(&first));
        card.Add(new Probe(&second));
        ASSERT_TRUE(card.RemoveAt(0));
        EXPECT_FALSE(first);  // waits for the paint manager's clean-up
        pm.DoDelayedCleanup();
        EXPECT_TRUE(first);
        card.SetDelayedDestroy(false);
        // The second probe has moved up to index 0, and without the delay it is destroyed inside
        // this call.
        ASSERT_TRUE(card.RemoveAt(0));
        EXPECT_TRUE(second);
        EXPECT_FALSE(card.RemoveAt(0));
    }
    bool kept = false;
    auto* survivor = new Probe(&kept);
    {
        CVerticalLayoutExUI card;
        // From here the card no longer owns its children: neither RemoveAll nor its destructor
        // deletes the survivor, so the test does.
        card.SetAutoDestroy(false);
        card.Add(survivor);
        card.RemoveAll();
    }
    EXPECT_FALSE(kept);
    delete survivor;
    bool owned = false;
    {
        CVerticalLayoutExUI card;
        card.Add(new Probe(&owned));
    }
    EXPECT_TRUE(owned);  // the card takes its children with it
}

TEST(VerticalLayoutEx, FindSelectable)
{
    CVerticalLayoutExUI card;
    EXPECT_EQ(card.FindSelectable(0), -1);
    card.Add(new CControlUI);
    card.Add(new ListItemProbe);
    card.Add(new CControlUI);
    auto* hidden = new ListItemProbe;
    hidden->SetVisible(false);
    card.Add(hidden);
    // The start 9 is brought down to 3, the last index. Going backward, 3 is hidden and 2 is a
    // plain control, so 1 is found.
    EXPECT_EQ(card.FindSelectable(9, false), 1);  // starts at the last child
    EXPECT_EQ(card.FindSelectable(0, true), 1);
    // Going forward, 2 is plain and 3 is hidden, and the search does not wrap round to 1.
    EXPECT_EQ(card.FindSelectable(2, true), -1);
    EXPECT_EQ(card.FindSelectable(0, false), 1);  // backward found none: forward from 0
}

// Accepts the first control it is offered, so the result shows which one the search reaches first.
CControlUI* CALLBACK AnyControl(CControlUI* c, LPVOID) { return c; }

TEST(VerticalLayoutEx, HitTestReachesChildrenUnlessMouseChildIsOff)
{
    CVerticalLayoutExUI card;
    auto* child = new CControlUI;
    card.Add(child);
    card.SetPos({0, 0, 100, 100}, false);
    POINT pt = {50, 50};
    const FINDCONTROLPROC hit = AnyControl;
    EXPECT_EQ(card.FindControl(hit, &pt, UIFIND_HITTEST | UIFIND_VISIBLE | UIFIND_TOP_FIRST), child);
    card.SetMouseChildEnabled(false);
    EXPECT_EQ(card.FindControl(hit, &pt, UIFIND_HITTEST | UIFIND_VISIBLE | UIFIND_TOP_FIRST),
              static_cast<CControlUI*>(&card));
    POINT outside = {150, 50};
    EXPECT_EQ(card.FindControl(hit, &outside, UIFIND_HITTEST), nullptr);
}

}  // namespace

namespace {

// The builder asks this callback for class names it does not know itself, which is how
// VerticalLayoutEx can stand in layout text.
struct CardFactory : IDialogBuilderCallback {
    CControlUI* CreateControl(LPCTSTR cls) override { return CreateVerticalLayoutEx(cls); }
};

TEST(VerticalLayoutExInWindow, ClickSelectsTheCardAndItsChildrenPaintInside)
{
    CardFactory factory;
    CPaintManagerUI pm;
    pm.Init(nullptr);
    pm.SetInitSize(200, 100);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(
        L"<Window size=\"200,100\"><HorizontalLayout>"
        L"<VerticalLayoutEx name=\"card1\" group=\"cards\" width=\"100\" bkcolor=\"#FF102030\" inset=\"10,10,10,10\">"
        L"<Control name=\"inner\" bkcolor=\"#FF00FF00\" />"
        L"<Control name=\"color\" float=\"true\" pos=\"0,80,40,90\" bkcolor=\"#FFFF0000\" />"
        L"</VerticalLayoutEx>"
        L"<VerticalLayoutEx name=\"card2\" group=\"cards\" width=\"100\" />"
        L"</HorizontalLayout></Window>",
        nullptr, &factory, &pm);
    ASSERT_NE(root, nullptr);
    pm.AttachDialog(root);
    // There is no window whose painting would start the layout, so it is run by hand before the
    // clicks need positions.
    pm.UpdateLayout();

    UITestDriver driver(pm);
    ASSERT_TRUE(driver.Click(L"card1"));
    auto* card1 = dynamic_cast<COptionUI*>(pm.FindControl(L"card1"));
    auto* card2 = dynamic_cast<COptionUI*>(pm.FindControl(L"card2"));
    ASSERT_NE(card1, nullptr);
    EXPECT_TRUE(card1->IsSelected());
    ASSERT_TRUE(driver.Click(L"card2"));
    EXPECT_TRUE(card2->IsSelected());
    EXPECT_FALSE(card1->IsSelected());  // one card of the group at a time

    MemoryCanvas canvas(200, 100);
    RECT all = {0, 0, 200, 100};
    EXPECT_TRUE(root->DoPaint(canvas.dc, all, nullptr));
    // The first card covers 0 to 100 both ways and its inset of 10 leaves 10 to 90 for the inner
    // child. The floating one covers 0,80 to 40,90, so the point 5,85 lies in it but left of the
    // inner area.
    EXPECT_EQ(canvas.Pixel(5, 5), RGB(0x10, 0x20, 0x30));   // the card itself, in its inset
    EXPECT_EQ(canvas.Pixel(50, 50), RGB(0x00, 0xFF, 0x00));  // the child fills the inner area
    EXPECT_EQ(canvas.Pixel(5, 85), RGB(0xFF, 0x00, 0x00));   // a floating child is painted outside it
}

}  // namespace
