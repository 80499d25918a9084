#pragma once
// The main window's decisions about notifications, clicks and mouse messages
// that need no window: which page a notification goes to, what the close
// button does, which skin folder comes next, and the rules by which mouse
// clicks close panels and send changed macro bindings to the device.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// --- Notifications -----------------------------------------------------------

enum class PageRoute { None, MousePage, MacroPage };

// Where a notification goes before the main window handles it. `menuItem` is
// the item of a "MyMenuClick" notification (empty otherwise).
PageRoute RouteNotification(bool macroTabSelected, std::wstring_view sender, bool hasSender,
                            std::wstring_view type, std::wstring_view menuItem);

// The settings, close and minimise buttons do nothing while a keys-only apply
// run is under way.
bool IsRefusedWhileKeysOnly(std::wstring_view sender);

// A device button of the home page.
bool IsDeviceButton(std::wstring_view sender);

// --- Close button -------------------------------------------------------------

enum class CloseAction { Refused, AskUser, Exit, HideToTray };

CloseAction DecideCloseButton(bool keysOnly, int32_t remind, int32_t closeOption);

// --- Skin change --------------------------------------------------------------

// The skin folder of a resource path: the part behind its first "/".
std::wstring SkinFolderOf(const std::wstring& resPath);

// The skin folder the skin change switches to: the second when the current
// one is the first, the first otherwise.
std::wstring NextSkinFolder(const std::wstring& currentFolder, const std::wstring& first,
                            const std::wstring& second);

// The folder to switch to, or nothing when it does not hold the main layout
// (`holdsMainLayout` is asked with the folder's name).
std::optional<std::wstring> SkinChangeTarget(const std::wstring& resPath, const std::wstring& first,
                                             const std::wstring& second,
                                             const std::function<bool(const std::wstring&)>& holdsMainLayout);

// --- Mouse messages -------------------------------------------------------------

// Left and top inclusive, right and bottom exclusive.
bool PointInRect(const RECT& rect, POINT point);
// All four edges inclusive.
bool PointInRectInclusive(const RECT& rect, POINT point);

// The signed 16-bit x and y of a mouse message's lParam.
POINT MessagePoint(LPARAM lParam);

// While a macro recording runs, a left click anywhere but on the record button
// is swallowed, and its release shows the recording notice.
bool SwallowsClickWhileRecording(bool recording, std::wstring_view control);

// On the macro tab: a left click off the group tree and the step list, on no
// control of the macro editor, sends changed bindings to the device.
bool ClickSendsMacroBindings(std::wstring_view control, bool insideTreeOrList, bool bindingsChanged);

// A click on one of these keeps the drop-down lists of the button-assignment
// panel open: their scroll bars and their lists.
bool ClickKeepsAssignmentLists(std::wstring_view controlClass, std::wstring_view virtualWindow,
                               std::wstring_view control);

// A click on an empty layout area outside the button-assignment panel closes it.
bool ClickClosesAssignmentPanel(std::wstring_view controlClass, bool insidePanel, bool isPanel);

// A key-down of Enter or Space is consumed before the recording sees it.
bool KeyDownIsConsumed(UINT message, WPARAM key);
