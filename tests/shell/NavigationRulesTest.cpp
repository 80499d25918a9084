// The main window's rules for notifications, the close button, the skin
// change and mouse clicks.
#include <gtest/gtest.h>

#include "shell/NavigationRules.h"

#include <set>

// The selected tab decides first, then sender, type and item. On the macro tab MouseDevice with
// MyMenuClick goes to the mouse page for Import, Export and Reset, but Rename stays with the macro
// page.
TEST(NavigationRules, NotificationsGoToThePageOfTheSelectedTab)
{
    struct Case {
        bool macroTab;
        const wchar_t* sender;
        // Kept apart from the name because a missing sender and an unnamed one are different
        // cases: on the mouse tab a missing sender leads to no page, except for WM_RecordKey.
        bool hasSender;
        const wchar_t* type;
        const wchar_t* item;
        PageRoute route;
    };
    const Case cases[] = {
        // Macro tab: the macro page takes everything but the mouse page's header
        // buttons and its more-menu items.
        {true, L"tre_Macro_GroupDisplay", true, L"click", L"", PageRoute::MacroPage},
        {true, L"", false, L"macsetclose", L"", PageRoute::MacroPage},
        {true, L"MouseDevice", true, L"MyMenuClick", L"Import", PageRoute::MousePage},
        {true, L"MouseDevice", true, L"MyMenuClick", L"Export", PageRoute::MousePage},
        {true, L"MouseDevice", true, L"MyMenuClick", L"Reset", PageRoute::MousePage},
        {true, L"MouseDevice", true, L"MyMenuClick", L"Rename", PageRoute::MacroPage},
        {true, L"btn_Mouse_SelProfile", true, L"click", L"", PageRoute::MousePage},
        {true, L"btn_Mouse_More", true, L"click", L"", PageRoute::MousePage},
        // Mouse tab: only notifications with a sender, and the recorded key.
        {false, L"btn_MouseKey_Click3", true, L"click", L"", PageRoute::MousePage},
        {false, L"", false, L"WM_RecordKey", L"", PageRoute::MousePage},
        {false, L"", false, L"popcolor_ok", L"", PageRoute::None},
        {false, L"", false, L"mouseleave", L"", PageRoute::None},
    };
    for (const Case& c : cases) {
        // Names the failing row, since the check in the loop is the same line for each of them.
        SCOPED_TRACE(std::wstring(c.sender) + L" " + c.type + L" " + c.item);
        EXPECT_EQ(RouteNotification(c.macroTab, c.sender, c.hasSender, c.type, c.item), c.route);
    }
}

TEST(NavigationRules, CloseButtonAndKeysOnlyRefusal)
{
    // The first argument wins over both numbers. Without it, 1 as the second asks the user
    // whatever the third says; with 0 there, the third picks the tray for 0 and exit for other
    // values such as -1.
    EXPECT_EQ(DecideCloseButton(true, 1, 0), CloseAction::Refused);
    EXPECT_EQ(DecideCloseButton(true, 0, 1), CloseAction::Refused);
    EXPECT_EQ(DecideCloseButton(false, 1, 1), CloseAction::AskUser);
    EXPECT_EQ(DecideCloseButton(false, 0, 0), CloseAction::HideToTray);
    EXPECT_EQ(DecideCloseButton(false, 0, 1), CloseAction::Exit);
    EXPECT_EQ(DecideCloseButton(false, 0, -1), CloseAction::Exit);

    // Letter case doesn't matter for btn_set, as BTN_Set is refused too, but it does for
    // btn_close, as btn_Close in the next list passes. There btn_settings shows that the whole
    // name is compared, not its start.
    for (const wchar_t* name : {L"btn_set", L"BTN_Set", L"btn_close", L"btn_min"})
        EXPECT_TRUE(IsRefusedWhileKeysOnly(name)) << name;
    for (const wchar_t* name : {L"btn_Close", L"ChangeSkin", L"btn_Mac", L"btn_settings"})
        EXPECT_FALSE(IsRefusedWhileKeysOnly(name)) << name;
}

TEST(NavigationRules, SkinChangeTogglesBetweenFoldersHoldingTheMainLayout)
{
    // This set stands in for the disk: the rule asks the callback whether a folder holds the
    // layout, so the test needs no files.
    const std::set<std::wstring> withLayout = {L"skin/dark", L"skin/light"};
    const auto holds = [&](const std::wstring& folder) { return withLayout.count(folder) != 0; };
    struct Case {
        const wchar_t* resPath;
        const wchar_t* first;
        const wchar_t* second;
        std::optional<std::wstring> target;
    };
    // The current path carries a leading "./" that the two folder names lack, so it is cut off
    // before comparing. "./skin/light" becomes "skin/light", equals the second folder, and gives
    // the first, "skin/dark". A target without the layout gives no value, even when the current
    // skin is fine.
    const Case cases[] = {
        {L"./skin/dark", L"skin/dark", L"skin/light", L"skin/light"},
        {L"./skin/light", L"skin/dark", L"skin/light", L"skin/dark"},
        {L"./skin/other", L"skin/dark", L"skin/light", L"skin/dark"},  // neither: the first
        {L"./skin/dark", L"skin/dark", L"", std::nullopt},             // no second skin
        {L"./skin/dark", L"skin/dark", L"skin/missing", std::nullopt}, // no MainWnd.xml there
        {L"./skin/light", L"skin/missing", L"skin/light", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resPath);
        EXPECT_EQ(SkinChangeTarget(c.resPath, c.first, c.second, holds), c.target);
    }
    EXPECT_EQ(SkinFolderOf(L"./skin/dark"), L"skin/dark");
}

TEST(NavigationRules, ClicksOnTheMacroTabSendChangedBindings)
{
    struct Case {
        const wchar_t* control;
        bool insideTreeOrList;
        bool changed;
        bool sends;
    };
    // A click sends when the bindings changed, it fell outside the tree and list, and the control
    // isn't one of the four named last. The third row has a change but lies inside the tree or
    // list, so nothing is sent.
    const Case cases[] = {
        {L"ver_macro_page", false, true, true},
        {L"ver_macro_page", false, false, false},
        {L"ver_macro_page", true, true, false},
        {L"Edit_Macro_Time", false, true, false},
        {L"btn_Macro_Record", false, true, false},
        {L"opt_Macro_AddNewMac", false, true, false},
        {L"opt_Macro_CycleTimes", false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClickSendsMacroBindings(c.control, c.insideTreeOrList, c.changed), c.sends) << c.control;

    // While recording, the record button still gets its click; when not recording, nothing is
    // swallowed.
    EXPECT_TRUE(SwallowsClickWhileRecording(true, L"btn_Macro_Delete"));
    EXPECT_FALSE(SwallowsClickWhileRecording(true, L"btn_Macro_Record"));
    EXPECT_FALSE(SwallowsClickWhileRecording(false, L"btn_Macro_Delete"));
}

TEST(NavigationRules, AssignmentPanelClosesOnlyOnEmptyAreasOutsideIt)
{
    // A scroll bar counts by the second name, that of the window it belongs to, so one in
    // other_wnd doesn't keep the lists open. The list itself is known by the third name.
    EXPECT_TRUE(ClickKeepsAssignmentLists(L"ScrollBarUI", L"macro_list_wnd", L""));
    EXPECT_TRUE(ClickKeepsAssignmentLists(L"ScrollBarUI", L"macrogrp_list_wnd", L""));
    EXPECT_FALSE(ClickKeepsAssignmentLists(L"ScrollBarUI", L"other_wnd", L""));
    EXPECT_TRUE(ClickKeepsAssignmentLists(L"ListUI", L"", L"mac_grp_list_items"));
    EXPECT_FALSE(ClickKeepsAssignmentLists(L"ButtonUI", L"", L"btn_MouseKey_Click2"));

    // The panel closes when a bare layout was hit and both flags are false; either flag alone
    // keeps it open, and so does a button.
    EXPECT_TRUE(ClickClosesAssignmentPanel(L"VerticalLayoutUI", false, false));
    EXPECT_TRUE(ClickClosesAssignmentPanel(L"HorizontalLayoutUI", false, false));
    EXPECT_FALSE(ClickClosesAssignmentPanel(L"VerticalLayoutUI", true, false));
    EXPECT_FALSE(ClickClosesAssignmentPanel(L"VerticalLayoutUI", false, true));
    EXPECT_FALSE(ClickClosesAssignmentPanel(L"ButtonUI", false, false));
}

TEST(NavigationRules, MousePointsAndRectangles)
{
    // The cast turns -5 into 65531 in the low word, and it must come back signed. Points left of
    // or above the origin would otherwise land far to the right or below.
    const POINT p = MessagePoint(MAKELPARAM(static_cast<WORD>(-5), 300));
    EXPECT_EQ(p.x, -5);
    EXPECT_EQ(p.y, 300);
    // The plain test leaves out the right and bottom edges, so x = 30 and y = 40 are outside. The
    // inclusive one takes (30, 40) and refuses x = 31.
    const RECT r = {10, 20, 30, 40};
    EXPECT_TRUE(PointInRect(r, {10, 20}));
    EXPECT_FALSE(PointInRect(r, {30, 25}));
    EXPECT_FALSE(PointInRect(r, {15, 40}));
    EXPECT_TRUE(PointInRectInclusive(r, {30, 40}));
    EXPECT_FALSE(PointInRectInclusive(r, {31, 40}));

    // Both the message and the key must match: releasing Enter passes, and so does pressing a
    // letter.
    EXPECT_TRUE(KeyDownIsConsumed(WM_KEYDOWN, VK_RETURN));
    EXPECT_TRUE(KeyDownIsConsumed(WM_KEYDOWN, VK_SPACE));
    EXPECT_FALSE(KeyDownIsConsumed(WM_KEYUP, VK_RETURN));
    EXPECT_FALSE(KeyDownIsConsumed(WM_KEYDOWN, 'A'));
}
