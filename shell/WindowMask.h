#pragma once
// The main window's mask "tranWnd": it dims the window over everything while
// the device is written whole, and over all but the title bar while no device
// is there, so that close, minimise, settings and skin stay in reach.
#include "ui/UIlib.h"

enum class MaskReach { WholeWindow, BelowTitleBar };

// Places the mask (shown or not) for what it is about to cover; its bottom
// stays where the layout put it.
void PlaceWindowMask(CPaintManagerUI& pm, MaskReach reach);
