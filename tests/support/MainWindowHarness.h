#pragma once
// MainWindowHarness: the one starting point of every test of the application's
// windows (main window, mouse page, macro page, dialogs). Make it first in the
// test (or as the fixture's first member); it gives
//
//   - a copy of the program's resource folder in a scratch folder, made the
//     program folder (CPaintManagerUI::GetInstancePath, ProgramFolder): the
//     windows read and write "<ProgramFolder>\res\..." there, never in the
//     build's own bin\res;
//   - a simulated mouse installed as the HID backend (nothing plugged yet:
//     Plug(Link::Wired), Plug(Link::Receiver));
//   - counted protocol waits instead of real sleeps (Sleeps());
//   - the modal box hook: no box blocks; every box is recorded (ModalBoxes())
//     and answered with ModalAnswer() (1 unless set);
//   - the device globals of a fresh run, restored afterwards;
//   - a UI test driver for a window's paint manager (Driver(pm));
//   - the user's pointer and keys (Input()): presses, moves, releases, wheel
//     turns and keys sent as window messages at a control's screen position,
//     to the window the system would give them (UserInput.h).
//
//   TEST(MainWindow, SomethingVisible)
//   {
//       MainWindowHarness harness;
//       harness.Plug(SimulatedMouse::Link::Wired);
//       CQENMainWnd window;  // created as the program does
//       ...
//       UITestDriver& ui = harness.Driver(window.m_pm);
//       EXPECT_TRUE(ui.Click(L"btn_setting"));
//       EXPECT_TRUE(harness.Input().Click(UserInput::At(window.m_pm, L"btn_set")));
//   }
//
// Everything is undone in reverse order when the harness ends; destroy the
// windows under test first.
#include "support/DeviceGlobalsGuard.h"
#include "support/ProtocolTestSupport.h"
#include "support/SimulatedMouse.h"
#include "support/TempFolder.h"
#include "support/UserInput.h"

#include "shell/ModalBoxHook.h"
#include "ui/UITestDriver.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MainWindowHarness {
public:
    using Link = SimulatedMouse::Link;

    MainWindowHarness();
    ~MainWindowHarness();
    MainWindowHarness(const MainWindowHarness&) = delete;
    MainWindowHarness& operator=(const MainWindowHarness&) = delete;

    // The program folder of this test, without a trailing backslash, and its
    // resource folder with one ("<ProgramFolder>\res\").
    std::wstring ProgramFolder() const { return m_folder.Folder(); }
    std::wstring ResourceFolder() const { return m_folder.Folder() + L"\\res\\"; }
    const TempFolder& Folder() const { return m_folder; }

    SimulatedMouse& Mouse() { return m_mouse; }
    void Plug(Link link) { m_mouse.Plug(link); }
    void Unplug(Link link) { m_mouse.Unplug(link); }
    SleepCounter& Sleeps() { return m_sleeps; }

    // What the next modal boxes return, and the boxes asked for so far.
    void SetModalAnswer(int answer);
    std::vector<ModalBoxRequest> ModalBoxes() const;

    // A driver recording the notifications of `pm` (made once per manager,
    // ended with the harness or with ForgetDriver).
    DuiLib::UITestDriver& Driver(DuiLib::CPaintManagerUI& pm);
    void ForgetDriver(DuiLib::CPaintManagerUI& pm);

    // The user's pointer and keyboard.
    UserInput& Input() { return m_input; }

private:
    DeviceGlobalsGuard m_globals;
    TempFolder m_folder;
    SimulatedMouse m_mouse;
    SimulatedMouse::Installation m_installed{m_mouse};
    SleepCounter m_sleeps;

    mutable std::mutex m_modalLock;
    int m_modalAnswer = 1;
    std::vector<ModalBoxRequest> m_modalBoxes;

    std::vector<std::unique_ptr<DuiLib::UITestDriver>> m_drivers;
    UserInput m_input;
};
