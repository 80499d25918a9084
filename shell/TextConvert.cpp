/*
 * Converts text of a given code page to UTF-16, measuring first and then filling; empty input or a
 * failed measurement gives an empty string.
 */
#include "shell/TextConvert.h"

std::wstring WidenText(UINT codePage, const std::string& text)
{
    if (text.empty())
        return {};
    int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}
