#pragma once
// The whole UI library; application code includes this and uses the names
// without the namespace.
#include "ui/UIBase.h"
#include "ui/UIButton.h"
#include "ui/UIColorPalette.h"
#include "ui/UICombo.h"
#include "ui/UIContainer.h"
#include "ui/UIControl.h"
#include "ui/UIDlgBuilder.h"
#include "ui/UIEdit.h"
#include "ui/UIGifAnim.h"
#include "ui/UILabel.h"
#include "ui/UILayout.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"
#include "ui/UIMarkup.h"
#include "ui/UIMenu.h"
#include "ui/UIProgress.h"
#include "ui/UIRender.h"
#include "ui/UIResourceManager.h"
#include "ui/UITrayIcon.h"
#include "ui/UITreeView.h"
#include "ui/UIWindow.h"
#include "ui/UIWindowImplBase.h"

using namespace DuiLib;
