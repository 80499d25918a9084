// Buttons bound to user macros and keyboard keys: their texts from the macro
// store and the keyboard layout, and the store's use counters and binding
// lists of this device, rebuilt from the four key maps. Also the page's saves.
#include "mouse/page/MousePage.h"
#include "mouse/page/PageDecisions.h"

#include "base/KeyCodeTables.h"
#include "base/WindowMessages.h"
#include "macro/MacroStore.h"

namespace {

constexpr wchar_t kMacroGone[] = L"Macro_Null";
constexpr int kKeyUsageBase = 256;   // a keyboard key's code is 256 + its HID usage

bool IsMacroCode(int code)
{
    return code >= kFirstMacroCode && code < kFirstKeyboardCode;
}

std::wstring KeyNameOfCode(int code)
{
    return ScanCodeKeyName(HidUsageToScanCode(static_cast<uint32_t>(code - kKeyUsageBase)));
}

// What a button shows for a function or key code: the function's text, or
// for a code above 255 the key's name.
std::wstring CodeText(const MouseConfig& config, int code)
{
    return code > 255 ? KeyNameOfCode(code) : config.GetFunctionText(code);
}

} // namespace

CDuiString MousePage::GetMacroBindingText(const CDuiString& groupGuid, const CDuiString& macroGuid) const
{
    if (m_macroStore)
        for (const MacroGroup& group : m_macroStore->m_groups) {
            if (group.guid != groupGuid.GetData())
                continue;
            for (const MacroRecord& macro : group.macros)
                if (macro.guid == macroGuid.GetData())
                    return (L"M:" + macro.name).c_str();
            break;   // only the first group of that GUID counts
        }
    return kMacroGone;
}

void MousePage::ResolveMacroBindings()
{
    for (KeyBindingMap& map : m_config.keyMaps)
        for (auto& [name, binding] : map) {
            if (!IsMacroCode(binding.code))
                continue;
            const CDuiString text = GetMacroBindingText(binding.grpGuid.c_str(), binding.macGuid.c_str());
            binding.text = text.GetData();
            if (text != kMacroGone)
                continue;
            // The macro is gone: the button takes its own function again, and
            // the GUIDs go too, so that a macro of the same GUIDs cannot
            // claim it later.
            binding.code = binding.defaultCode;
            binding.text = CodeText(m_config, binding.code);
            binding.grpGuid.clear();
            binding.macGuid.clear();
        }
}

void MousePage::RefreshKeyNames()
{
    for (KeyBindingMap& map : m_config.keyMaps)
        for (auto& [name, binding] : map)
            if (binding.code >= kFirstKeyboardCode)
                binding.text = KeyNameOfCode(binding.code);
}

void MousePage::UpdateMacroBindKeys()
{
    if (!m_macroStore)
        return;
    const std::wstring device = m_deviceName.GetData();
    for (MacroGroup& group : m_macroStore->m_groups)
        for (MacroRecord& macro : group.macros) {
            macro.bindKeys = 0;
            macro.bindKeysInfo.erase(device);
        }
    for (MacroGroup& group : m_macroStore->m_groups)
        for (MacroRecord& macro : group.macros) {
            std::vector<BindKeyEntry> entries;
            for (size_t i = 0; i < m_config.keyMaps.size(); ++i)
                for (const auto& [name, binding] : m_config.keyMaps[i]) {
                    // Only a macro binding counts: a button whose code is a
                    // function or a key is not the macro's, whatever GUIDs it kept.
                    if (!IsMacroCode(binding.code) || binding.grpGuid.empty() || binding.macGuid.empty() ||
                        binding.grpGuid != group.guid || binding.macGuid != macro.guid)
                        continue;
                    ++macro.bindKeys;
                    entries.push_back({L"MouseProfile" + std::to_wstring(i + 1),
                                       CodeText(m_config, binding.defaultCode)});
                }
            if (!entries.empty())
                macro.bindKeysInfo[device] = std::move(entries);
        }
}

BindKeyEntry MousePage::ShownBindKeyEntry(const BindKeyEntry& entry) const
{
    return ::ShownBindKeyEntry(entry, m_config.functionTexts, m_langTexts);
}

void MousePage::SaveConfigAndMacros()
{
    SaveConfig();
    UpdateMacroBindKeys();
    if (m_macroStore)
        m_macroStore->RebuildMacroJson();
    if (m_hwnd)
        PostMessageW(m_hwnd, WM_MacroBindingsChanged, 1, 0);
}
