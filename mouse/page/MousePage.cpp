// The mouse page object: construction, start, language texts, the position
// layouts of the pages and the full refresh of the pages from the record.
#include "mouse/page/MousePage.h"

#include "base/IniFile.h"
#include "base/JsonGuard.h"
#include "macro/MacroStore.h"
#include "mouse/page/PopColorWnd.h"
#include "mouse/page/PopTipWnd.h"
#include "shell/LayoutJson.h"
#include "shell/LayoutPaintManager.h"
#include "shell/MsgWnd.h"

#include <nlohmann/json.hpp>
#include <algorithm>

namespace {

// The paths are relative to the working directory. PreloadFiles and Init must name the same
// constants, because Init asks each early read for the path it was started with.
constexpr wchar_t kShortCutMacros[] = L".\\res\\MouseSkev\\ShortCutMac.json";
constexpr wchar_t kOtherKeyMacros[] = L".\\res\\MouseSkev\\OtherKeyMac.json";
constexpr wchar_t kFunctionTexts[] = L"./res/MouseSkev/Language/LanguageText.json";
// Marks 0 to 12 have their image remembered.
constexpr int kRememberedMarks = 13;

} // namespace

MousePage::MousePage()
{
    m_config.Normalise();
}

// The order matters. Dropping the waiting loads first makes DeviceLoading() false, otherwise the
// unbounded wait would also wait for the device's answer. The run must end next, as its thread
// works on this object. The message window goes last, because the worker's end is posted to it.
MousePage::~MousePage()
{
    m_deviceLoads.clear();  // an answer still on its way finds nobody waiting
    WaitForApplyIdle(INFINITE);
    WaitForConfigSave();
    if (m_runWindow)
        DestroyWindow(m_runWindow);
}

void MousePage::PreloadFiles()
{
    PreloadMacroList(m_shortCutRead, kShortCutMacros);
    PreloadMacroList(m_otherKeyRead, kOtherKeyMacros);
    m_functionTextsRead.Start(kFunctionTexts);
}

// Stores the manager and window first, since everything after them looks up controls or needs an
// owner. The names returned are those the last ApplyPositionLayouts collected, so the list is
// empty when no layouts have been applied yet.
std::vector<CDuiString> MousePage::Init(CPaintManagerUI* pm, HWND hwnd)
{
    m_hwnd = hwnd;
    m_pm = pm;
    m_device.shortCutMacros = ReadMacroList(kShortCutMacros, &m_shortCutRead);
    m_device.otherKeyMacros = ReadMacroList(kOtherKeyMacros, &m_otherKeyRead);
    if (!m_tipWnd && m_hwnd)
        m_tipWnd = CPopTipWnd::CreateHidden(m_hwnd);

    nlohmann::json texts;
    std::string error;
    // When the file cannot be taken, the function texts stay as they were and the start goes on;
    // the error text is not shown. This comes before ApplyLanguageTexts, which ends by writing the
    // key texts.
    if (m_functionTextsRead.Take(kFunctionTexts, texts, error))
        m_config.LoadFunctionTexts(texts);
    ApplyLanguageTexts();

    m_setIniPath = CPaintManagerUI::GetInstancePath() + L"res\\Set.ini";
    m_popColorIniPath = CPopColorWnd::DefaultIniPath();
    m_onlyOnePage = IniFile(m_setIniPath.GetData()).Number(L"Set", L"OnlyOnePageVersion");
    if (CControlUI* panel = FindCtl(L"ver_mousekeysel"))
        panel->SetVisible(m_onlyOnePage != 0);
    if (m_onlyOnePage == 0)
        if (CControlUI* hid = FindCtl(L"ver_mousehid"))
            hid->SetVisible(true);
    // Made here so that the window belongs to the calling thread: what the workers post to it is
    // then handled on that thread.
    EnsureRunWindow();
    return m_layoutNames;
}

// Copies the language list into the page's and the helper's texts by key, ignoring case, so
// "messageok" fills m_textOk. A key absent from the list keeps its earlier text, such as the
// built-in m_textSharedMacroSlot, and of two entries with one key the later wins.
void MousePage::ApplyLanguageTexts()
{
    struct Target {
        const wchar_t* key;
        CDuiString* text;
    };
    const Target targets[] = {
        {L"Json Warn", &m_textJsonWarn}, {L"Tip", &m_textTip}, {L"OnlyOneKey", &m_textOnlyOneKey},
        {L"MessageOK", &m_textOk}, {L"MessageCancel", &m_textCancel}, {L"NoDevice", &m_textNoDevice},
        {L"WireLessUnconnectTip", &m_textWireLess[0]}, {L"WireLessUnconnectTip1", &m_textWireLess[1]},
        {L"WireLessUnconnectTip2", &m_textWireLess[2]}, {L"WireLessUnconnectTip3", &m_textWireLess[3]},
        {L"Error", &m_helper.errorTitle}, {L"ImportErr", &m_helper.importErrText},
        {L"ExportErr", &m_helper.exportErrText}, {L"ResetErr", &m_helper.resetErrText},
        {L"SetSaveErr", &m_helper.setSaveErrText}, {L"ConfigSaveErr", &m_helper.configSaveErrText},
        {L"IdSaveErr", &m_helper.idSaveErrText}, {L"SharedMacroSlot", &m_textSharedMacroSlot},
    };
    for (const LanguageText& pair : m_langTexts)
        for (const Target& target : targets)
            if (_wcsicmp(pair.id.c_str(), target.key) == 0)
                *target.text = pair.text.c_str();
    // Copied after the loop, when both texts have their final value for this language.
    m_helper.okText = m_textOk;
    m_helper.cancelText = m_textCancel;
    RefreshKeyTexts();  // the functions' names are the language's too
}

// Reads six layout files, applies five of them and returns the control names of all six. Then it
// remembers the look of the marks and of the first key button, which must wait until the layouts
// are in place.
std::vector<CDuiString> MousePage::ApplyPositionLayouts(const CDuiString& deviceFolder)
{
    m_layoutNames.clear();
    const std::wstring folder = deviceFolder.GetData();
    const struct {
        std::wstring path;
        bool apply;
        bool popup;
    } files[] = {
        {folder + L"/Position/mousekey.json", true, false},
        {folder + L"/Position/mousekey2.json", true, false},
        {folder + L"/Position/mouseadv.json", false, false},
        {folder + L"/Position/mouselight.json", true, false},
        {folder + L"/Position/mousemain.json", true, false},
        {std::wstring(m_skinRoot.GetData()) + L"/MouseSkev/MouseKeySel.json", true, true},
    };
    // The mouseadv.json layout is only listed, not applied. MouseKeySel.json comes from the skin
    // folder instead of the device's, and its names are also kept apart in m_keyPopupControls.
    for (const auto& file : files) {
        nlohmann::json document;
        // An unreadable file is told to the user, but the loop goes on with the remaining files.
        if (!ReadLayoutFile(file.path, document))
            ShowModalMsgBox(m_hwnd, m_textTip, m_textJsonWarn, 0, m_textOk, m_textCancel);
        LayoutContainer layout;
        layout.ReadLayoutJson(document);
        if (file.apply && m_pm) {
            PaintManagerLayoutWindow window(*m_pm);
            layout.ApplyLayoutContainer(window);
        }
        std::vector<CDuiString> names;
        for (const std::wstring& name : layout.ListLayoutControls())
            names.emplace_back(name);
        if (file.popup)
            m_keyPopupControls = names;
        m_layoutNames.insert(m_layoutNames.end(), names.begin(), names.end());
    }

    // The position in the list is the mark's number. A missing mark adds an empty entry, so that
    // later marks keep their index and entry 0 exists for the code below.
    m_keyMarkImages.clear();
    for (int n = 0; n < kRememberedMarks; ++n) {
        auto* mark = Find<COptionUI>((L"btn_MouseKey_Mark" + std::to_wstring(n)).c_str());
        m_keyMarkImages.emplace_back(mark ? mark->GetSelectedImage() : L"");
    }
    auto* first = Find<COptionUI>(L"btn_MouseKey_Click0");
    m_keyTextColour = first ? first->GetSelectedTextColor() : 0;
    // A panel left open stays with its button: its number is the one the
    // marks show and the writes of its choices name.
    m_selectedKey = m_selectedKeyButton ? KeyNumberOf(m_selectedKeyButton->GetName().GetData()) : 0;
    // The one-page version starts with button 0 selected. Its hot and pushed looks are set equal
    // to the selected one, so that moving over or pressing the button does not change it.
    if (m_onlyOnePage && first) {
        m_selectedKey = 0;
        first->SetSelectedTextColor(m_keyTextColour);
        first->SetHotTextColor(m_keyTextColour);
        first->SetPushedTextColor(m_keyTextColour);
        if (auto* check = dynamic_cast<CCheckBoxUI*>(first))
            check->SetCheck(true);
        else
            first->Selected(true);
        m_selectedKeyButton = first;
        if (auto* mark = Find<COptionUI>(L"btn_MouseKey_Mark0")) {
            const CDuiString& image = m_keyMarkImages[0];
            mark->SetSelectedImage(image);
            mark->SetHotImage(image);
            mark->SetPushedImage(image);
            mark->Selected(true);
        }
    }
    return m_layoutNames;
}

// Brings every page in line with m_config. The busy scope marks the control changes as the page's
// own, and an apply asked for meanwhile is parked by LaunchOrQueue. The record is normalised and
// its binding texts are renewed before the controls are filled from them.
void MousePage::RefreshPages()
{
    BusyScope busy(*this);
    m_config.Normalise();
    m_config.RefreshBindingTexts();
    ResolveMacroBindings();
    RefreshKeyNames();
    // Clamped because m_curProfile is used as an array index: a stored -1 shows profile 0.
    m_curProfile = std::clamp(m_config.curporfile, 0, kProfileCount - 1);
    SelectComboItem(L"btn_Mouse_SelProfile", m_curProfile);
    RefreshLedModeList();
    RefreshKeyTexts();
    RefreshDpiPage();
    RefreshLightingPage();
    DisableSlotsBeyondModel(m_config, m_curProfile);
    LoadSensorPowerSettings();
    ShowKeySelection();   // the marks as the panel is: open for its button, or none
}

// RetryIdClears builds this same path from a stored folder name, so the two must change together.
std::wstring MousePage::FeatureIniPath() const
{
    return std::wstring(m_deviceFolder.GetData()) + L"/Config/DeviceFeature.ini";
}

void MousePage::SelectComboItem(const wchar_t* name, int index)
{
    if (auto* combo = Find<CComboUI>(name))
        combo->SelectItem(index, false);
}

// Selects one option of a group by its position. An unknown group or an index outside it leaves
// the selection alone.
void MousePage::ReselectOption(const wchar_t* group, int index, bool notify)
{
    CStdPtrArray* options = m_pm ? m_pm->GetOptionGroup(group) : nullptr;
    if (!options || index < 0 || index >= options->GetSize())
        return;
    auto* option = static_cast<COptionUI*>(options->GetAt(index));
    option->SetSelectedTextColor(option->GetSelectedTextColor());
    // Cleared first, so that selecting is a real change even for an option that was already
    // selected.
    option->Selected(false, notify);
    option->Selected(true, notify);
}
