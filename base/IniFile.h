#pragma once
// An INI file read with the Windows profile functions and written whole (the
// file's text is read, changed and written to a temporary file that then
// replaces it, in the file's own encoding): values are decimal text, and a
// missing key reads as 0 or as empty text.
#include "base/FileWrite.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

class IniFile {
public:
    explicit IniFile(std::wstring path, ReplaceWait wait = ReplaceWait::Retry) : m_path(std::move(path)), m_wait(wait) {}

    const std::wstring& Path() const { return m_path; }

    // A value as read, at most capacity - 1 characters; empty when missing.
    std::wstring Text(const std::wstring& section, const std::wstring& key, size_t capacity = 260) const;
    // The value's leading decimal number (LeadingInt); 0 when missing.
    int Number(const std::wstring& section, const std::wstring& key) const;

    // A write to a missing file or section creates it. False when the file
    // could not be written; it then stays as it was.
    bool WriteText(const std::wstring& section, const std::wstring& key, const std::wstring& value) const;
    bool WriteNumber(const std::wstring& section, const std::wstring& key, int value) const;
    // Removes the key; true also when there was none.
    bool DeleteKey(const std::wstring& section, const std::wstring& key) const;

private:
    bool Edit(const std::wstring& section, const std::wstring& key, const std::wstring* value) const;

    std::wstring m_path;
    ReplaceWait m_wait;
};

// The same answers as IniFile's reads, from whole sections read once each: for
// a batch of reads from a file that nobody writes meanwhile (one profile call
// per section instead of one per value).
class IniReader {
public:
    explicit IniReader(std::wstring path) : m_path(std::move(path)) {}

    std::wstring Text(const std::wstring& section, const std::wstring& key, size_t capacity = 260) const;
    int Number(const std::wstring& section, const std::wstring& key) const;

private:
    using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;
    const Pairs& Section(const std::wstring& name) const;

    std::wstring m_path;
    mutable std::map<std::wstring, Pairs> m_sections;  // by lower-case name
};

// Every line of a section in file order, however long the section; empty when
// the file or the section is missing.
std::vector<std::wstring> ReadIniSectionLines(const std::wstring& section, const std::wstring& path);

// Leading blanks, an optional sign, then the digits up to the first other
// character ("12abc" gives 12, "" and "abc" give 0); saturates at the int range.
int LeadingInt(const std::wstring& text);
