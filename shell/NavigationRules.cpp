/*
 * Answers the main window's questions about routing, closing, skins and mouse input from plain
 * arguments. The functions keep no state and touch no window, so the caller gathers names, classes
 * and flags first and acts on the result. Control names are compared exactly, except where a
 * function ignores case or looks for a part of the name.
 */
#include "shell/NavigationRules.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace {

bool EqualsNoCase(std::wstring_view a, std::wstring_view b)
{
    // The sizes are compared first because std::equal walks b for the length of a and would run
    // past a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return towlower(x) == towlower(y); });
}

template <size_t N>
bool OneOf(std::wstring_view name, const std::array<std::wstring_view, N>& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Controls of the macro editor whose clicks never send the bindings.
constexpr std::array<std::wstring_view, 9> kMacroEditorControls = {
    L"opt_Macro_CycleUntilRelease", L"opt_Macro_CycleUntilClick", L"opt_Macro_CycleTimes",
    L"Edit_Macro_Time",            L"btn_Macro_Record",          L"btn_Macro_InsertKey",
    L"btn_Macro_Delete",           L"opt_Macro_AddMacGroup",     L"opt_Macro_AddNewMac",
};

constexpr std::array<std::wstring_view, 2> kAssignmentListWindows = {L"macrogrp_list_wnd", L"macro_list_wnd"};
constexpr std::array<std::wstring_view, 4> kAssignmentListControls = {
    L"macrogrp_list_layout", L"macro_list_layout", L"mac_list_items", L"mac_grp_list_items"};
constexpr std::array<std::wstring_view, 3> kMoreMenuItems = {L"Import", L"Export", L"Reset"};
constexpr std::array<std::wstring_view, 2> kMousePageHeaderButtons = {L"btn_Mouse_SelProfile", L"btn_Mouse_More"};
constexpr std::array<std::wstring_view, 2> kLayoutClasses = {L"VerticalLayoutUI", L"HorizontalLayoutUI"};

} // namespace

PageRoute RouteNotification(bool macroTabSelected, std::wstring_view sender, bool hasSender,
                            std::wstring_view type, std::wstring_view menuItem)
{
    // On the macro tab even a notification without a sender goes to the macro page. The two header
    // buttons skip this block and reach the sender test below, which gives the mouse page.
    if (macroTabSelected && !OneOf(sender, kMousePageHeaderButtons)) {
        // The more-menu of the mouse page stays the mouse page's on the macro tab.
        if (type == L"MyMenuClick" && OneOf(menuItem, kMoreMenuItems))
            return PageRoute::MousePage;
        return PageRoute::MacroPage;
    }
    // A key recording notification counts for the mouse page even without a sender.
    if (hasSender || type == L"WM_RecordKey")
        return PageRoute::MousePage;
    return PageRoute::None;
}

bool IsRefusedWhileKeysOnly(std::wstring_view sender)
{
    // The settings button matches in any case, the other two just as spelled: "BTN_SET" is
    // refused, "BTN_CLOSE" is not.
    return EqualsNoCase(sender, L"btn_set") || sender == L"btn_close" || sender == L"btn_min";
}

bool IsDeviceButton(std::wstring_view sender)
{
    // Matches anywhere in the name, so numbered buttons such as "btn_display2" count too.
    return sender.find(L"btn_display") != std::wstring_view::npos;
}

// The tests run in order of precedence. With keysOnly false, remind 1 and closeOption 1 ask the
// user; remind 0 and closeOption 1 exit; both 0 hide to the tray.
CloseAction DecideCloseButton(bool keysOnly, int32_t remind, int32_t closeOption)
{
    if (keysOnly)
        return CloseAction::Refused;
    if (remind != 0)
        return CloseAction::AskUser;
    return closeOption != 0 ? CloseAction::Exit : CloseAction::HideToTray;
}

std::wstring SkinFolderOf(const std::wstring& resPath)
{
    const size_t slash = resPath.find(L'/');
    // "./res_black" gives "res_black", "a/b/c" gives "b/c", and a path without a slash is returned
    // whole. A path ending at its first slash gives an empty name.
    return slash == std::wstring::npos ? resPath : resPath.substr(slash + 1);
}

std::wstring NextSkinFolder(const std::wstring& currentFolder, const std::wstring& first, const std::wstring& second)
{
    // A current folder that is neither of the two also leads to the first.
    return currentFolder == first ? second : first;
}

std::optional<std::wstring> SkinChangeTarget(const std::wstring& resPath, const std::wstring& first,
                                             const std::wstring& second,
                                             const std::function<bool(const std::wstring&)>& holdsMainLayout)
{
    std::wstring next = NextSkinFolder(SkinFolderOf(resPath), first, second);
    // The empty test comes first, so the callback is never asked about an empty name. The callback
    // must be set, since calling an empty std::function throws.
    if (next.empty() || !holdsMainLayout(next))
        return std::nullopt;
    return next;
}

bool PointInRect(const RECT& rect, POINT point)
{
    // With a rectangle of 0,0,10,10 the point 10,5 is outside here but inside for
    // PointInRectInclusive. Neighbouring rectangles thus never share a point.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool PointInRectInclusive(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

POINT MessagePoint(LPARAM lParam)
{
    // The casts keep the sign, as coordinates can be negative left of or above the origin: a low
    // word of 0xFFF6 becomes -10, not 65526.
    return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

bool SwallowsClickWhileRecording(bool recording, std::wstring_view control)
{
    return recording && control != L"btn_Macro_Record";
}

bool ClickSendsMacroBindings(std::wstring_view control, bool insideTreeOrList, bool bindingsChanged)
{
    return bindingsChanged && !insideTreeOrList && !OneOf(control, kMacroEditorControls);
}

bool ClickKeepsAssignmentLists(std::wstring_view controlClass, std::wstring_view virtualWindow,
                               std::wstring_view control)
{
    // A scroll bar is recognised by the virtual window it belongs to; the lists below are
    // recognised by their own names, whatever their class.
    if (controlClass == L"ScrollBarUI" && OneOf(virtualWindow, kAssignmentListWindows))
        return true;
    return OneOf(control, kAssignmentListControls);
}

bool ClickClosesAssignmentPanel(std::wstring_view controlClass, bool insidePanel, bool isPanel)
{
    // The panel is itself excluded besides its contents, because it may be of a layout class too.
    return OneOf(controlClass, kLayoutClasses) && !insidePanel && !isPanel;
}

bool KeyDownIsConsumed(UINT message, WPARAM key)
{
    // The matching key-up is not consumed.
    return message == WM_KEYDOWN && (key == VK_RETURN || key == VK_SPACE);
}
