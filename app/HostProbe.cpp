/*
 * Polls a folder on a thread of its own for a request file, runs its lines in order and writes the
 * collected answers back. For a report, that thread posts a message to the window thread, where a
 * message hook lists the windows and controls into m_windowsReport and sets m_reportDone; the
 * waiting thread then adds the mouse's state. Plug and unplug change the mouse directly from the
 * polling thread and then send the device message to the main window.
 */
#include "HostProbe.h"

#include "shell/Startup.h"
#include "ui/UIlib.h"

#include <dbt.h>

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

// Pause between two looks for the request file, so that the idle thread does not spin.
constexpr DWORD kPollMs = 20;
// A window thread that stays busy longer than this costs the driver an error line instead of an
// endless wait.
constexpr DWORD kReportWaitMs = 10000;

// A thread message of the window thread's queue that asks for the report.
UINT ProbeMessage()
{
    // Registered messages lie from 0xC000 to 0xFFFF, clear of the WM_USER and WM_APP ranges. The
    // static is set once even if both threads get here together.
    static const UINT message = ::RegisterWindowMessageW(L"MouseConfiguratorSimProbe");
    return message;
}

// A hook procedure is given no pointer of its own, so it finds the object here. This allows one
// HostProbe at a time.
HostProbe* g_probe = nullptr;

std::string Utf8(const std::wstring& text)
{
    // The conversion treats a length of zero as an error, so empty text is answered first.
    if (text.empty())
        return {};
    // The first call only measures. The length passed leaves out the terminator, so none is
    // counted: one character U+00E9 gives size 2.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string out(size, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// One field of a tab-separated line: no tabs or line breaks inside.
std::string Field(const std::wstring& text)
{
    std::string out = Utf8(text);
    // Going byte by byte suits UTF-8: the bytes of longer characters are 0x80 or above and cannot
    // be taken for a tab or line break.
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return out;
}

std::string Hex(const void* handle)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
    return text;
}

std::string Rect(const RECT& r)
{
    std::ostringstream out;
    out << r.left << '\t' << r.top << '\t' << r.right << '\t' << r.bottom;
    return out.str();
}

BOOL CALLBACK CollectOwnWindows(HWND hwnd, LPARAM list)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(hwnd, &process);
    if (process == ::GetCurrentProcessId())
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    // TRUE keeps the enumeration going, past windows of other processes too.
    return TRUE;
}

// This process's top-level windows, top of the z-order first.
std::vector<HWND> OwnWindows()
{
    std::vector<HWND> windows;
    ::EnumWindows(CollectOwnWindows, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND MainWindow()
{
    for (HWND hwnd : OwnWindows()) {
        wchar_t cls[260] = {};
        ::GetClassNameW(hwnd, cls, 260);
        // g_MutexName is matched against the window class. While it is still empty no window
        // matches, and the caller gets null.
        if (g_MutexName[0] && wcscmp(cls, g_MutexName) == 0)
            return hwnd;
    }
    return nullptr;
}

// window  HWND  X-WINDOW  CLASS  TITLE  VISIBLE  ENABLED  OWNER  LEFT TOP RIGHT BOTTOM  TOPMOST
void WindowLine(std::ostream& out, HWND hwnd)
{
    // Zeroed, so a failed call leaves an empty field. Longer text is cut to 259 characters.
    wchar_t cls[260] = {}, title[260] = {};
    ::GetClassNameW(hwnd, cls, 260);
    ::GetWindowTextW(hwnd, title, 260);
    RECT r = {};
    ::GetWindowRect(hwnd, &r);
    out << "window\t" << Hex(hwnd) << '\t' << Hex(::GetPropW(hwnd, L"__wine_x11_whole_window")) << '\t' << Field(cls)
        << '\t' << Field(title) << '\t' << (::IsWindowVisible(hwnd) ? 1 : 0) << '\t'
        << (::IsWindowEnabled(hwnd) ? 1 : 0) << '\t' << Hex(::GetWindow(hwnd, GW_OWNER)) << '\t' << Rect(r) << '\t'
        << ((::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0) << '\n';
}

// control  HWND  NAME  CLASS  VISIBLE  ENABLED  SELECTED  LEFT TOP RIGHT BOTTOM  TEXT
void ControlLines(std::ostream& out, CControlUI* c)
{
    if (!c)
        return;
    CPaintManagerUI* pm = c->GetManager();
    const HWND hwnd = pm ? pm->GetPaintWindow() : nullptr;
    // A control without a name gets no line of its own, but its children are still visited below.
    if (hwnd && !c->GetName().IsEmpty()) {
        RECT r = c->GetPos();
        // From the window's client area to the screen: with the client origin at (100, 50), a
        // control at 10, 20, 60, 40 is reported as 110, 70, 160, 90.
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ::MapWindowPoints(hwnd, nullptr, corners, 2);
        const RECT screen = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        auto* option = dynamic_cast<COptionUI*>(c);
        out << "control\t" << Hex(hwnd) << '\t' << Field(c->GetName().GetData()) << '\t' << Field(c->GetClass())
            << '\t' << (c->IsVisible() ? 1 : 0) << '\t' << (c->IsEnabled() ? 1 : 0) << '\t'
            << (option && option->IsSelected() ? 1 : 0) << '\t' << Rect(screen) << '\t'
            << Field(c->GetText().GetData()) << '\n';
    }
    // Depth first, so a container's line comes before those of its items. A control without this
    // interface ends the recursion.
    if (auto* items = static_cast<IContainerUI*>(c->GetInterface(L"IContainer")))
        for (int i = 0; i < items->GetCount(); ++i)
            ControlLines(out, items->GetItemAt(i));
}

std::string Bytes(const std::vector<uint8_t>& bytes)
{
    std::string out;
    // Two digits and the terminator fit; the bytes 0x0A and 0xFF become "0aff".
    char two[4];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// A device-interface notification for a path, as the system sends it.
std::vector<uint8_t> Notification(const std::wstring& path)
{
    // The structure already contains one character of the name, which makes room for the
    // terminator, so the path adds just its own length. The vector is zero-filled, which leaves
    // the fields not set below at zero.
    std::vector<uint8_t> bytes(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + path.size() * sizeof(wchar_t));
    auto* h = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(bytes.data());
    h->dbcc_size = static_cast<DWORD>(bytes.size());
    h->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    wcscpy(h->dbcc_name, path.c_str());
    return bytes;
}

std::string ReadWhole(const std::wstring& path)
{
    std::string text;
    if (FILE* f = _wfopen(path.c_str(), L"rb")) {
        char chunk[4096];
        // fread gives 0 at the end and on an error alike; either way the text read so far is
        // returned.
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
            text.append(chunk, n);
        std::fclose(f);
    }
    return text;
}

void WriteWhole(const std::wstring& path, const std::string& text)
{
    // Written beside the target and renamed over it, so that a driver waiting for the file never
    // reads half an answer.
    const std::wstring temp = path + L".new";
    if (FILE* f = _wfopen(temp.c_str(), L"wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        ::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
}

}  // namespace

SimulatedMouse::LinkDesc SimulatedLinkDesc(SimulatedMouse::Link link)
{
    SimulatedMouse::LinkDesc desc;
    desc.vendorId = 0x3A7C;
    desc.productId = link == SimulatedMouse::Link::Wired ? 0xA7E1 : 0xA7E2;
    desc.product = link == SimulatedMouse::Link::Wired ? L"MouseA Gaming Mouse" : L"MouseA 2.4G Receiver";
    return desc;
}

HostProbe::HostProbe(std::wstring folder, SimulatedMouse& mouse)
    : m_folder(std::move(folder)), m_mouse(mouse), m_windowThread(::GetCurrentThreadId())
{
    // The file names are simply appended later, so the folder must end in a separator. An empty
    // folder stays empty and means the current one.
    if (!m_folder.empty() && m_folder.back() != L'\\' && m_folder.back() != L'/')
        m_folder += L'\\';
    // The pointer and the event must exist before the hook can run, and the thread starts last
    // because Serve uses all of them.
    g_probe = this;
    m_reportDone = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_hook = ::SetWindowsHookExW(WH_GETMESSAGE, &HostProbe::OnWindowThreadMessage, nullptr, m_windowThread);
    m_server = std::thread([this] { Serve(); });
}

HostProbe::~HostProbe()
{
    // The thread uses the event, so it must end before the handle is closed. Serve checks m_stop
    // between requests, so a request already taken is finished first.
    m_stop = true;
    m_server.join();
    if (m_hook)
        ::UnhookWindowsHookEx(m_hook);
    ::CloseHandle(m_reportDone);
    g_probe = nullptr;
}

void HostProbe::Serve()
{
    const std::wstring request = m_folder + L"request";
    while (!m_stop.load()) {
        if (::GetFileAttributesW(request.c_str()) == INVALID_FILE_ATTRIBUTES) {
            ::Sleep(kPollMs);
            continue;
        }
        // Taken away before its lines run, so that the next round does not find the same request
        // again.
        const std::string lines = ReadWhole(request);
        ::DeleteFileW(request.c_str());
        std::istringstream in(lines);
        std::string answer;
        for (std::string line; std::getline(in, line);) {
            // The file is read in binary, so CRLF leaves a '\r' behind. On a blank line it would
            // count as text and be answered as an unknown request.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                answer += Run(line);
        }
        WriteWhole(m_folder + L"reply", answer);
    }
}

std::string HostProbe::Run(const std::string& line)
{
    std::istringstream words(line);
    std::string verb, link;
    // A missing word leaves its string empty, so "plug" alone is answered as an unknown link.
    // Words after the second are ignored.
    words >> verb >> link;
    if (verb == "report")
        return Report();
    if (verb == "plug" || verb == "unplug")
        return ChangePlug(verb == "plug", link);
    return "error\tunknown request " + verb + "\n";
}

// The windows' part is read on the window thread, between its messages.
std::string HostProbe::Report()
{
    // An answer that came after an earlier wait ran out leaves the event set; without the reset
    // this wait would end at once on that old signal.
    m_windowsReport.clear();
    ::ResetEvent(m_reportDone);
    if (!::PostThreadMessageW(m_windowThread, ProbeMessage(), 0, 0) ||
        ::WaitForSingleObject(m_reportDone, kReportWaitMs) != WAIT_OBJECT_0)
        return "error\tthe window thread did not answer\n";
    std::ostringstream out;
    out << m_windowsReport;
    using Link = SimulatedMouse::Link;
    out << "mouse\twired\t" << m_mouse.IsPlugged(Link::Wired) << "\nmouse\treceiver\t" << m_mouse.IsPlugged(Link::Receiver)
        << "\nmouse\tprofile\t" << int(m_mouse.ActiveProfile()) << "\nmouse\tsleep_seconds\t" << m_mouse.SleepSeconds()
        << "\nmouse\tpower_down_seconds\t" << m_mouse.PowerDownSeconds() << "\nmouse\tsensor_flags\t"
        << int(m_mouse.SensorFlags()) << "\nmouse\tlift_off\t" << int(m_mouse.LiftOffCode()) << "\nmouse\trate\t"
        << int(m_mouse.RateCode()) << "\nmouse\tdpi\t" << Bytes(m_mouse.Object(6, 0)) << "\nmouse\twrites\t"
        << m_mouse.SetReports().size() << '\n';
    return out.str();
}

LRESULT CALLBACK HostProbe::OnWindowThreadMessage(int code, WPARAM wParam, LPARAM lParam)
{
    auto& msg = *reinterpret_cast<MSG*>(lParam);
    // PM_REMOVE skips mere peeks, which would make the report twice for one request. A null hwnd
    // marks a message posted to the thread, not to a window.
    if (code == HC_ACTION && wParam == PM_REMOVE && msg.hwnd == nullptr && msg.message == ProbeMessage() && g_probe) {
        std::ostringstream out;
        for (HWND hwnd : OwnWindows())
            WindowLine(out, hwnd);
        out << "active\t" << Hex(::GetActiveWindow()) << "\nfocus\t" << Hex(::GetFocus()) << "\nforeground\t"
            << Hex(::GetForegroundWindow()) << '\n';
        CStdPtrArray* managers = CPaintManagerUI::GetPaintManagers();
        for (int i = 0; i < managers->GetSize(); ++i) {
            auto* pm = static_cast<CPaintManagerUI*>(managers->GetAt(i));
            // Managers without a living window are skipped, as their controls have no place on the
            // screen.
            if (pm->GetPaintWindow() && ::IsWindow(pm->GetPaintWindow()))
                ControlLines(out, pm->GetRoot());
        }
        // Stored before the event is set, because Report reads it without a lock as soon as it
        // wakes. WM_NULL leaves the message loop nothing to act on.
        g_probe->m_windowsReport = out.str();
        msg.message = WM_NULL;
        ::SetEvent(g_probe->m_reportDone);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

std::string HostProbe::ChangePlug(bool plug, const std::string& link)
{
    using Link = SimulatedMouse::Link;
    if (link != "wired" && link != "receiver")
        return "error\tunknown link " + link + "\n";
    const Link which = link == "wired" ? Link::Wired : Link::Receiver;
    if (plug)
        m_mouse.Plug(which, SimulatedLinkDesc(which));
    // The path is asked for after plugging but before unplugging, so the order of these steps
    // differs by direction.
    const std::wstring path = m_mouse.InputPath(which);
    if (!plug)
        m_mouse.Unplug(which);
    // SendMessageW returns once the window has handled the message, so this local buffer outlives
    // its use. Without a main window the mouse still changes and the answer is still "ok".
    std::vector<uint8_t> notification = Notification(path);
    if (HWND main = MainWindow())
        ::SendMessageW(main, WM_DEVICECHANGE, plug ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                       reinterpret_cast<LPARAM>(notification.data()));
    return "ok\n";
}
