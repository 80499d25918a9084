/*
 * Converts text between wide characters and code page bytes, splits and trims it, and tests
 * whether a name is a plain file name. The conversions end in ToWide or FromWide, which measure
 * first, fill a buffer of that size and cut it at the first NUL. The trims work on the bytes
 * between a FromWide and a ToWide call. Nothing is shared between calls.
 */
#include "base/StringHelpers.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace {

// Converts length units of text (length -1: up to and with its NUL); the
// result stops at its first NUL. Empty when the conversion fails.
std::wstring ToWide(UINT codePage, const char* text, int length)
{
    if (!text)
        return {};
    // With a null buffer the call only returns the size needed. At length -1 that size counts the
    // NUL, so "abc" gives 4 units.
    const int units = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(units), L'\0');
    if (MultiByteToWideChar(codePage, 0, text, length, wide.data(), units) != units)
        return {};
    // Cuts off a converted NUL and whatever follows it: the 4 units of "abc" become 3.
    wide.resize(std::wcslen(wide.c_str()));
    return wide;
}

std::string FromWide(UINT codePage, const wchar_t* text, int length)
{
    if (!text)
        return {};
    const int bytes = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string narrow(static_cast<size_t>(bytes), '\0');
    if (WideCharToMultiByte(codePage, 0, text, length, narrow.data(), bytes, nullptr, nullptr) !=
        bytes)
        return {};
    narrow.resize(std::strlen(narrow.c_str()));
    return narrow;
}

// The Windows calls take an int. A plain cast of a larger size could turn negative, and -1 would
// mean "read up to the NUL", so longer text is cut at INT_MAX units instead.
int Length(size_t size)
{
    return size > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

// Trims blanks after a round trip through the thread's ANSI code page.
std::wstring TrimThroughAnsi(const std::wstring& text, bool leading, bool trailing)
{
    if (text.empty())
        return {};
    std::string bytes = FromWide(CP_THREAD_ACP, text.c_str(), Length(text.size()));
    if (leading) {
        const size_t first = bytes.find_first_not_of(' ');
        bytes.erase(0, first == std::string::npos ? bytes.size() : first);
    }
    if (trailing) {
        const size_t last = bytes.find_last_not_of(' ');
        // For "ab" and two blanks, last is 1 and the erase starts at 2; with nothing but blanks it
        // starts at 0.
        bytes.erase(last == std::string::npos ? 0 : last + 1);
    }
    if (bytes.empty())
        return {};
    return ToWide(CP_THREAD_ACP, bytes.data(), Length(bytes.size()));
}

}  // namespace

std::wstring CodePageToWide(unsigned codePage, const std::string& text)
{
    return text.empty() ? std::wstring() : ToWide(codePage, text.data(), Length(text.size()));
}

std::string WideToCodePage(unsigned codePage, const std::wstring& text)
{
    return text.empty() ? std::string() : FromWide(codePage, text.data(), Length(text.size()));
}

std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& separator)
{
    std::vector<std::wstring> pieces;
    // find would match an empty separator without moving start on, so the loop below would never
    // end; the text comes back whole as one piece.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    for (size_t found = text.find(separator); found != std::wstring::npos;
         found = text.find(separator, start)) {
        pieces.push_back(text.substr(start, found - start));
        // Goes on behind the separator, so matches never overlap: "aaa" split at "aa" gives "" and
        // "a".
        start = found + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::wstring TrimLeadingSpaces(const std::wstring& text)
{
    return TrimThroughAnsi(text, true, false);
}

std::wstring TrimTrailingSpaces(const std::wstring& text)
{
    return TrimThroughAnsi(text, false, true);
}

std::wstring TrimSpaces(const std::wstring& text)
{
    return TrimTrailingSpaces(TrimLeadingSpaces(text));
}

std::string WideToUtf8(const wchar_t* text)
{
    return FromWide(CP_UTF8, text, -1);
}

std::wstring AnsiToWide(const std::string& bytes)
{
    const std::string upToNul(bytes.c_str());
    if (upToNul.empty())
        return {};
    return ToWide(CP_ACP, upToNul.data(), Length(upToNul.size()));
}

std::string Utf8ToAnsi(const char* text)
{
    const std::wstring wide = ToWide(CP_UTF8, text, -1);
    // wide is empty when text is null or cannot be converted; length -1 then converts the NUL
    // alone, which is cut off again to give an empty result.
    return FromWide(CP_ACP, wide.c_str(), -1);
}

std::string AnsiToUtf8(const char* text)
{
    const std::wstring wide = ToWide(CP_ACP, text, -1);
    return FromWide(CP_UTF8, wide.c_str(), -1);
}

namespace {

// The part of a name Windows compares with the device names: before the
// first dot, without trailing blanks, in upper case.
std::wstring DeviceNameStem(const std::wstring& name)
{
    // Without a dot, find gives npos and the whole name is kept. "nul .tar.gz" becomes "nul " here
    // and "NUL" at the end.
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    for (wchar_t& c : stem)
        c = static_cast<wchar_t>(std::towupper(c));
    return stem;
}

bool IsReservedDeviceName(const std::wstring& name)
{
    const std::wstring stem = DeviceNameStem(name);
    for (const wchar_t* reserved : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (stem == reserved)
            return true;
    }
    // COM and LPT with a digit, the superscript digits included.
    if (stem.size() != 4 || (stem.compare(0, 3, L"COM") != 0 && stem.compare(0, 3, L"LPT") != 0))
        return false;
    // Only four-character stems get here, so COM1 is reserved and COM10 is not.
    const wchar_t digit = stem[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

} // namespace

bool IsPlainFileName(const std::wstring& name, size_t maxLength)
{
    if (name.empty() || name.size() > maxLength)
        return false;
    for (wchar_t c : name) {
        if (c < 32 || std::wcschr(L"\\/:*?\"<>|", c))
            return false;
    }
    // Windows drops trailing dots and blanks, which could make two names one
    // (and "." and ".." name no file of their own).
    if (name.back() == L'.' || name.back() == L' ')
        return false;
    return !IsReservedDeviceName(name);
}
