/*
 * Shows the state of a simulated mouse as text in a small window, with a button that plugs the
 * mouse in or pulls it out. A timer rebuilds the text from the mouse's thread-safe accessors and
 * updates the window only when it differs. The button changes the mouse first and then sends the
 * main window the device-change message Windows would send. Start runs the window on a thread with
 * its own message loop; a window made by Create alone depends on the message loop of the calling
 * thread, and the destructor handles both cases.
 */
#include "support/SimulatedMousePanel.h"

#include <dbt.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

constexpr wchar_t kPanelClass[] = L"SimulatedMousePanel";
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 300;
constexpr int kPlugButtonId = 101;
constexpr int kWidth = 520;
constexpr int kHeight = 160;

std::wstring Hex(const std::vector<uint8_t>& bytes)
{
    std::wstring text;
    wchar_t cell[4] = {};
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::swprintf(cell, 4, L"%02x", bytes[i]);
        text += (i ? L" " : L"") + std::wstring(cell);
    }
    return text;
}

std::wstring Format(const wchar_t* format, ...)
{
    // The text has to fit in 255 characters plus the terminator, so hex dumps are appended to the
    // result, not passed through here.
    wchar_t buffer[256] = {};
    va_list args;
    va_start(args, format);
    std::vswprintf(buffer, 256, format, args);
    va_end(args);
    return buffer;
}

std::wstring DpiLine(const std::vector<uint8_t>& table)
{
    // A table too short for the fixed positions below is dumped as it is, so nothing is read past
    // its end.
    if (table.size() < 20)
        return L"DPI table: " + Hex(table) + L"\r\n";
    std::wstring text = Format(L"DPI stages: enabled mask %02x, current stage %d, registers", table[0], table[1]);
    // Eight little-endian 16-bit values fill bytes 2 to 17; the last one, k = 7, uses bytes 16 and
    // 17.
    for (int k = 0; k < 8; ++k)
        text += L" " + std::to_wstring(table[2 + 2 * k] | table[3 + 2 * k] << 8);
    return text + Format(L", ranges %02x %02x\r\n", table[18], table[19]);
}

std::wstring KeyLine(const SimulatedMouse& mouse)
{
    std::wstring text = L"Keys:";
    for (int slot = 0; slot < 16; ++slot) {
        const std::array<uint8_t, 4> key = mouse.KeyEncoding(0, slot);
        text += L" " + Hex({key.begin(), key.end()}) + (slot == 7 ? L" |" : L"");
    }
    return text + L"\r\n";
}

// For a child window the menu parameter carries the control id, which WM_COMMAND later returns in
// the low word of wParam.
HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id)
{
    HWND child = ::CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr),
                                   nullptr);
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    return child;
}

}  // namespace

// Each accessor locks the mouse for itself, so a write that arrives between two of them can give a
// text that mixes old and new values until the next call.
std::wstring DescribeSimulatedMouse(const SimulatedMouse& mouse)
{
    const std::vector<uint8_t> status = mouse.Object(1, 0);
    std::wstring text;
    // Profiles are shown from 1: an active byte of 5 gives 5 % 4 + 1 = 2.
    text += Format(L"Active profile %d; sync ids %u %u %u %u\r\n",
                   mouse.ActiveProfile() % SimulatedMouse::kProfiles + 1, mouse.SyncId(0), mouse.SyncId(1),
                   mouse.SyncId(2), mouse.SyncId(3));
    text += Format(L"Sleep %u s, power-down %u s, sensor flags %02x, lift-off %u, motion wake %u\r\n",
                   mouse.SleepSeconds(), mouse.PowerDownSeconds(), mouse.SensorFlags(), mouse.LiftOffCode(),
                   mouse.MiscValue(6));
    // Bit 7 marks charging and the low seven bits are the percentage: 0xD0 shows as 80%
    // (charging).
    text += Format(L"Battery %u%%%s\r\n", status.size() > 1 ? status[1] & 0x7F : 0,
                   status.size() > 1 && (status[1] & 0x80) ? L" (charging)" : L"");
    text += Format(L"Report rate code %u\r\n", mouse.RateCode());
    text += DpiLine(mouse.Object(6, 0));
    text += L"DPI colours: " + Hex(mouse.Object(7, 0)) + L"\r\n";
    text += KeyLine(mouse);
    text += L"Side keys: " + Hex(mouse.Object(5, 0)) + L"\r\n";
    const std::vector<uint8_t> header = mouse.LightingRecord(0);
    // The low six bits of the header's first byte select the record to show: 0x43 gives record 3.
    // For values outside 1 to 8 only the header is printed.
    const int record = header.empty() ? 0 : header[0] & 0x3F;
    text += L"Lighting: header " + Hex({header.begin(), header.begin() + std::min<size_t>(header.size(), 3)});
    if (record >= 1 && record <= 8)
        text += L", record " + std::to_wstring(record) + L" " + Hex(mouse.LightingRecord(record));
    text += L"\r\n";
    for (int slot = 0; slot < SimulatedMouse::kMacroSlots; ++slot) {
        const std::vector<uint8_t> macro = mouse.MacroSlot(slot);
        // A slot holding nothing but zeros counts as unused and gets no line.
        const bool used = std::any_of(macro.begin(), macro.end(), [](uint8_t b) { return b != 0; });
        if (used)
            text += Format(L"Macro slot %d: ", slot) +
                    Hex({macro.begin(), macro.begin() + std::min<size_t>(macro.size(), 16)}) + L" ...\r\n";
    }
    return text;
}

SimulatedMousePanel::SimulatedMousePanel(SimulatedMouse& mouse, Link link, SimulatedMouse::LinkDesc desc,
                                         std::function<HWND()> mainWindow)
    : m_mouse(mouse), m_link(link), m_desc(std::move(desc)), m_mainWindow(std::move(mainWindow))
{
}

SimulatedMousePanel::~SimulatedMousePanel()
{
    // A window can be destroyed only by the thread that created it, so the panel's thread is asked
    // by message. WM_CLOSE leads by default to WM_DESTROY, which posts the quit message that ends
    // the loop and lets join return. If creation failed, the thread has no loop and join returns
    // without a message.
    if (m_thread.joinable()) {
        if (m_window)
            ::PostMessageW(m_window, WM_CLOSE, 0, 0);
        m_thread.join();
    } else if (m_window) {
        ::DestroyWindow(m_window);
    }
}

bool SimulatedMousePanel::Start()
{
    // The event holds Start back until Create has finished on the new thread, so m_window is
    // settled when it is read for the result.
    HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_thread = std::thread([this, ready] {
        // Set before the window exists, so that WM_DESTROY can tell that this thread's loop
        // belongs to the panel.
        m_loopThread = ::GetCurrentThreadId();
        const bool made = Create();
        ::SetEvent(ready);
        MSG msg;
        while (made && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    });
    ::WaitForSingleObject(ready, INFINITE);
    ::CloseHandle(ready);
    return m_window != nullptr;
}

bool SimulatedMousePanel::Create(int x, int y)
{
    // For a second panel in the process the registration fails because the class name exists, and
    // the window is made from the first one.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &SimulatedMousePanel::WindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kPanelClass;
    ::RegisterClassW(&wc);
    // Passing this lets WindowProc find the panel from WM_NCCREATE on; m_window itself is not set
    // until the call returns.
    m_window = ::CreateWindowExW(WS_EX_TOOLWINDOW, kPanelClass, L"Simulated mouse",
                                 WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, x, y, kWidth, kHeight, nullptr, nullptr,
                                 wc.hInstance, this);
    if (m_window) {
        RECT client = {};
        ::GetClientRect(m_window, &client);
        m_plugButton = Child(m_window, L"BUTTON", L"", BS_PUSHBUTTON, 6, 6, 110, 24, kPlugButtonId);
        m_contents = Child(m_window, L"EDIT", L"",
                           WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                               ES_AUTOHSCROLL,
                           6, 36, client.right - 12, client.bottom - 42, 0);
        // Needs both child windows, and fills them at once instead of after the first timer tick.
        Refresh();
        ::SetTimer(m_window, kRefreshTimer, kRefreshMs, nullptr);
    }
    return m_window != nullptr;
}

LRESULT CALLBACK SimulatedMousePanel::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before this one find a null panel, hence the checks below. The message
    // still goes on to DefWindowProcW, whose result lets creation continue.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* panel = reinterpret_cast<SimulatedMousePanel*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_TIMER:
        if (panel && wParam == kRefreshTimer)
            panel->Refresh();
        return 0;
    case WM_COMMAND:
        if (panel && LOWORD(wParam) == kPlugButtonId && HIWORD(wParam) == BN_CLICKED)
            panel->TogglePlug();
        return 0;
    case WM_DESTROY:
        ::KillTimer(hwnd, kRefreshTimer);
        // A window made on the caller's own thread must not end that thread's message loop.
        if (panel && panel->m_loopThread == ::GetCurrentThreadId())
            ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void SimulatedMousePanel::Refresh()
{
    const bool plugged = m_mouse.IsPlugged(m_link);
    ::SetWindowTextW(m_plugButton, plugged ? L"Unplug the mouse" : L"Plug the mouse in");
    // The firmware's contents are listed whether or not the link is plugged.
    const std::wstring text = std::wstring(m_link == Link::Wired ? L"Cable" : L"Receiver") +
                              (plugged ? L" plugged in\r\n" : L" unplugged\r\n") + DescribeSimulatedMouse(m_mouse);
    if (text == m_shown)
        return;  // an unchanged text keeps where its reader scrolled to
    m_shown = text;
    ::SetWindowTextW(m_contents, text.c_str());
}

void SimulatedMousePanel::TogglePlug()
{
    if (m_mouse.IsPlugged(m_link)) {
        // The path must be read before Unplug, since InputPath is empty for an unplugged link;
        // when plugging in, it is read afterwards for the same reason.
        const std::wstring path = m_mouse.InputPath(m_link);
        m_mouse.Unplug(m_link);
        TellMainWindow(DBT_DEVICEREMOVECOMPLETE, path);
    } else {
        m_mouse.Plug(m_link, m_desc);
        TellMainWindow(DBT_DEVICEARRIVAL, m_mouse.InputPath(m_link));
    }
    Refresh();
}

void SimulatedMousePanel::TellMainWindow(UINT_PTR event, const std::wstring& path)
{
    HWND target = m_mainWindow ? m_mainWindow() : nullptr;
    if (!target)
        return;
    // The structure already has room for one character of the name, which serves as the
    // terminator, so only the path's own length is added. The buffer can be local because
    // SendMessageW returns only after the main window has handled the message.
    std::vector<uint8_t> bytes(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + path.size() * sizeof(wchar_t));
    auto* header = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(bytes.data());
    header->dbcc_size = static_cast<DWORD>(bytes.size());
    header->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    wcscpy(header->dbcc_name, path.c_str());
    ::SendMessageW(target, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(bytes.data()));
}
