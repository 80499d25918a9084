#pragma once
// The one road out of the application. Whoever wants the program to end (a
// confirmed no-device or bridge notice, ...) asks for it here; the main window
// installs its exit steps (save the configuration, remove the tray icon and
// the fonts, stop the bridge process, post the quit message) as the handler.
#include <functional>

using ApplicationExitHandler = std::function<void()>;

// Installs the exit steps (an empty function removes them).
void SetApplicationExitHandler(ApplicationExitHandler handler);

// Runs the installed exit steps; without any, ends the message loop.
void RequestApplicationExit();
