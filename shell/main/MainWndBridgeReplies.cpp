// Input reports and read answers that arrive through the bridge.
#include "shell/main/MainWnd.h"

void CQENMainWnd::OnBridgeInputReport(const std::wstring&)
{
    // The bridge's input reports take the readers' way to the pages; built
    // with the rest of the bridge replies.
}

void CQENMainWnd::OnBridgeReadReply(const std::wstring&, int)
{
    // Stored into the page's configuration; built with the rest of the
    // bridge replies.
}
