// The drop-down window of CComboUI.
#include "ui/UICombo.h"

namespace DuiLib {

void CComboUI::OpenDropList() {}
void CComboUI::CloseDropList() {}

}  // namespace DuiLib
