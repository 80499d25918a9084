#pragma once
// The text of an INI file as the Windows profile functions read it, and one
// edit of it: the pieces of IniFile's whole-file writes.
#include <string>

// How the file's text is stored; a file without a byte-order mark is text of
// the ANSI code page, and so is a new file (as the profile functions make it).
enum class IniEncoding { Ansi, Utf16Le, Utf16Be, Utf8 };

struct IniFileText {
    std::wstring text;
    IniEncoding encoding = IniEncoding::Ansi;
};

// The file's bytes as text; a missing file gives an empty ANSI text. False
// when the file is there but cannot be read.
bool ReadIniFileText(const std::wstring& path, IniFileText& file);
// The bytes of the file in its encoding, with its byte-order mark.
std::string EncodeIniText(const IniFileText& file);

// The text with `key` of `section` set to `value` (names compared as the
// profile functions do, without regard to case and surrounding blanks): an
// existing line is replaced in place, a new key ends its section, a missing
// section is added at the end. A null value removes the key. Every other line
// stays as it was.
std::wstring EditIniText(const std::wstring& text, const std::wstring& section, const std::wstring& key,
                         const std::wstring* value);
