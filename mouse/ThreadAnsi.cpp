/*
 * Converts text with two Win32 calls each way, the first asking for the length and the second
 * filling a string of that size.
 */
#include "mouse/ThreadAnsi.h"

#include <windows.h>

std::wstring ThreadAnsiToWide(const std::string& text)
{
    // The API treats a length of 0 as an error, so empty text returns early.
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string WideToThreadAnsi(const std::wstring& text)
{
    if (text.empty())
        return {};
    // The explicit length keeps embedded NULs and adds no terminator.
    const int n = WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}
