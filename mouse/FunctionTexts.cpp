// Texts of the built-in button functions (LanguageText.json).
#include "mouse/MouseConfig.h"

#include "base/StringHelpers.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <stdexcept>

namespace {

const wchar_t kUnknownKey[] = L"Unknown Key";

// The function code of a member name: its leading digits, 0 without any.
int CodeOfName(const std::string& name)
{
    // Reading stops once the value passes 0x7FFFFFFF, so a long run of digits cannot overflow the
    // long long; the result is then capped. "12abc" gives 12.
    long long code = 0;
    for (size_t i = 0; i < name.size() && name[i] >= '0' && name[i] <= '9' && code <= 0x7FFFFFFF; ++i)
        code = code * 10 + (name[i] - '0');
    return code > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(code);
}

std::wstring TextElement(const nlohmann::json& value, size_t i)
{
    // All four elements must be present although only 1 and 3 are read; the check also keeps
    // value[i] within the array.
    if (!value.is_array() || value.size() < 4)
        throw std::runtime_error("function text entry is not an array of four texts");
    if (!value[i].is_string())
        throw std::runtime_error("function text is not a text");
    return CodePageToWide(CP_THREAD_ACP, value[i].get_ref<const std::string&>());
}

} // namespace

void MouseConfig::LoadFunctionTexts(const nlohmann::json& doc)
{
    // Cleared first, so a document without the section leaves no texts and every lookup gives
    // kUnknownKey.
    functionTexts.clear();
    if (!doc.is_object() || !doc.contains("MouseFunctionText"))
        return;
    try {
        const nlohmann::json& texts = doc.at("MouseFunctionText");
        if (!texts.is_object())
            throw std::runtime_error("MouseFunctionText is not an object");
        for (const auto& [name, value] : texts.items()) {
            FunctionText entry{TextElement(value, 1), TextElement(value, 3)};
            // emplace keeps the first entry when two names give the same code, as "7" and "7a"
            // would.
            functionTexts.emplace(CodeOfName(name), std::move(entry));
        }
    } catch (const std::exception& e) {
        // A malformed entry ends the loading: entries read before it stay, later ones are missing,
        // and the caller gets no error.
        std::printf("%s\n", e.what());
        std::fflush(stdout);
    }
}

std::wstring MouseConfig::GetFunctionText(int code) const
{
    const auto it = functionTexts.find(code);
    return it == functionTexts.end() ? kUnknownKey : it->second.buttonText;
}

std::wstring MouseConfig::GetFunctionListText(int code) const
{
    const auto it = functionTexts.find(code);
    return it == functionTexts.end() ? kUnknownKey : it->second.listText;
}

void MouseConfig::RefreshBindingTexts()
{
    for (auto& map : keyMaps) {
        for (auto& [name, binding] : map) {
            // Codes from kFirstMacroCode up keep the text they already have.
            if (binding.code < kFirstMacroCode)
                binding.text = GetFunctionText(binding.code);
            const int n = ButtonNumber(name);
            if (n >= 0)
                binding.defaultCode = K_DEF[n];
        }
    }
}
