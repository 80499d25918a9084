/*
 * Reads and changes INI values along two paths. Reads go through the Windows profile functions,
 * one value at a time in IniFile or a whole section at a time in IniReader, which keeps what it
 * has read. Writes go through Edit, which loads the file's text, changes one entry and hands the
 * encoded whole to WriteWholeFile. An IniReader does not see a change made to a section after it
 * has read it, so reading after a write needs a new reader.
 */
#include "base/IniFile.h"

#include "base/FileWrite.h"
#include "base/IniText.h"

#include <windows.h>

#include <climits>
#include <cwchar>
#include <mutex>
#include <vector>

std::wstring IniFile::Text(const std::wstring& section, const std::wstring& key, size_t capacity) const
{
    // The ending null needs room too, so a capacity of 0 still gets one element. The returned n
    // leaves the null out.
    std::vector<wchar_t> buffer(capacity > 0 ? capacity : 1, L'\0');
    const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer.data(),
                                             static_cast<DWORD>(buffer.size()), m_path.c_str());
    return std::wstring(buffer.data(), n);
}

int IniFile::Number(const std::wstring& section, const std::wstring& key) const
{
    return LeadingInt(Text(section, key));
}

namespace {

// Whole-file writes of this process follow one another, so that no change of
// one writer is lost to another that read the file before it.
std::mutex g_writeLock;

} // namespace

bool IniFile::Edit(const std::wstring& section, const std::wstring& key, const std::wstring* value) const
{
    // Held from the read to the replace: two writers that both start from the old text would each
    // write it back with just their own change.
    std::lock_guard hold(g_writeLock);
    IniFileText file;
    if (!ReadIniFileText(m_path, file))
        return false;
    std::wstring edited = EditIniText(file.text, section, key, value);
    // Removing a key from a missing file compares empty text with empty text, so it succeeds and
    // creates no file.
    if (edited == file.text)
        return true;  // nothing to change
    // file.encoding stays as it was read, so the file is written back in the same encoding.
    file.text = std::move(edited);
    return WriteWholeFile(m_path, EncodeIniText(file), m_wait);
}

bool IniFile::WriteText(const std::wstring& section, const std::wstring& key, const std::wstring& value) const
{
    return Edit(section, key, &value);
}

bool IniFile::DeleteKey(const std::wstring& section, const std::wstring& key) const
{
    return Edit(section, key, nullptr);
}

bool IniFile::WriteNumber(const std::wstring& section, const std::wstring& key, int value) const
{
    return WriteText(section, key, std::to_wstring(value));
}

namespace {

std::wstring Trimmed(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

std::wstring Lower(std::wstring text)
{
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// A value as the profile functions give it: one pair of enclosing quotes
// (both single or both double) is taken off.
std::wstring Unquoted(const std::wstring& value)
{
    if (value.size() > 1 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::wstring IniReader::Text(const std::wstring& section, const std::wstring& key, size_t capacity) const
{
    const std::wstring wanted = Trimmed(key);
    for (const auto& [name, value] : Section(section)) {
        // Case is ignored, and the first of repeated keys wins. The quotes go before the cut: with
        // capacity 5, the quoted value "abcdef" gives abcd.
        if (CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), wanted.c_str(),
                                 static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL)
            return Unquoted(value).substr(0, capacity > 0 ? capacity - 1 : 0);
    }
    return {};
}

int IniReader::Number(const std::wstring& section, const std::wstring& key) const
{
    return LeadingInt(Text(section, key));
}

const IniReader::Pairs& IniReader::Section(const std::wstring& name) const
{
    const std::wstring id = Lower(Trimmed(name));
    auto found = m_sections.find(id);
    if (found != m_sections.end())
        return found->second;
    // The entry is made before the read, so a missing section is remembered as empty and not asked
    // for again. A std::map keeps references valid when entries are added, which is why Section
    // can return one.
    Pairs& pairs = m_sections[id];
    for (const std::wstring& line : ReadIniSectionLines(name, m_path)) {
        // The first '=' splits the line: a=b=c gives the name a and the value b=c.
        const size_t eq = line.find(L'=');
        if (eq == std::wstring::npos)
            pairs.emplace_back(Trimmed(line), std::wstring());
        else
            pairs.emplace_back(Trimmed(line.substr(0, eq)), Trimmed(line.substr(eq + 1)));
    }
    return pairs;
}

std::vector<std::wstring> ReadIniSectionLines(const std::wstring& section, const std::wstring& path)
{
    // The profile function reports a cut section by returning size - 2; grow
    // the buffer until the whole section fits (up to a sane bound).
    std::vector<wchar_t> buffer(4096);
    DWORD n = 0;
    for (;;) {
        n = GetPrivateProfileSectionW(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                      path.c_str());
        // A cut read into 4096 characters returns 4094, and 4094 + 2 is not below 4096, so the
        // buffer doubles. At the bound the loop ends with what fitted.
        if (n + 2 < buffer.size() || buffer.size() >= (16u << 20))
            break;
        buffer.assign(buffer.size() * 2, L'\0');
    }
    std::vector<std::wstring> lines;
    size_t pos = 0;
    while (pos < n) {
        // A null ends each line: a=1 and b=2 give n = 8, with lines at 0 and 4.
        const size_t len = wcsnlen(buffer.data() + pos, n - pos);
        if (len == 0)
            break;
        lines.emplace_back(buffer.data() + pos, len);
        pos += len + 1;
    }
    return lines;
}

int LeadingInt(const std::wstring& text)
{
    // Parsed in 64 bits so that a number past the int range can be seen and clamped: 99999999999
    // gives INT_MAX.
    const long long v = std::wcstoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}
