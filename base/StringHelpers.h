#pragma once
// Conversions and cuts between wide texts, ANSI code page bytes and UTF-8.
// None keeps state; a conversion that fails gives an empty text.
#include <string>
#include <vector>

// Splits at every occurrence of separator (never empty; case matters); always
// one piece more than there are separators.
std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& separator);

// Remove blanks (0x20 only) at the start / end / both. The text passes through
// the thread's ANSI code page: characters it cannot hold become its default
// character.
std::wstring TrimLeadingSpaces(const std::wstring& text);
std::wstring TrimTrailingSpaces(const std::wstring& text);
std::wstring TrimSpaces(const std::wstring& text);

std::string WideToUtf8(const wchar_t* text);
std::wstring AnsiToWide(const std::string& bytes);  // up to the first NUL, system ANSI code page
std::string Utf8ToAnsi(const char* text);           // UTF-8 to the system ANSI code page
std::string AnsiToUtf8(const char* text);           // system ANSI code page to UTF-8

// Text of any code page (CP_UTF8, CP_THREAD_ACP, ...) to wide text and back,
// up to the first NUL; empty when the conversion fails. Characters a code
// page cannot hold become its default character.
std::wstring CodePageToWide(unsigned codePage, const std::string& text);
std::string WideToCodePage(unsigned codePage, const std::wstring& text);

// True for a name that can only mean one file or folder inside a folder: not
// empty, at most `maxLength` characters, no separator, drive, stream or
// wildcard character, no control character, no trailing dot or blank, and no
// reserved device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0..9,
// LPT0..9), with or without an extension.
bool IsPlainFileName(const std::wstring& name, size_t maxLength);
