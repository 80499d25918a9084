#pragma once
// Resources of the executable. The main window loads its window and tray icon
// by this number (CQENMainWnd::kTrayIconResource).
#define IDI_PROGRAM_ICON 107
