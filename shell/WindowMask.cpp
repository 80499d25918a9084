/*
 * Moves the mask's top edge and adjusts its height to match.
 */
#include "shell/WindowMask.h"

void PlaceWindowMask(CPaintManagerUI& pm, MaskReach reach)
{
    CControlUI* mask = pm.FindControl(L"tranWnd");
    if (!mask)
        return;
    CControlUI* titleBar = pm.FindControl(L"home_bar");
    // A missing title bar counts as height 0.
    const int top = reach == MaskReach::BelowTitleBar && titleBar ? titleBar->GetFixedHeight() : 0;
    const SIZE place = mask->GetFixedXY();
    if (place.cy == top)
        return;
    // Top 0, height 690, new top 40: bottom 690, height 650.
    const int bottom = place.cy + mask->GetFixedHeight();
    mask->SetFixedXY({place.cx, top});
    mask->SetFixedHeight(bottom - top);
}
