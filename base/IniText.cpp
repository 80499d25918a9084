/*
 * Turns an INI file's bytes into wide text, changes one key in that text and turns it back into
 * bytes. The byte-order mark picks the decoding on the way in and is kept as IniFileText's
 * encoding, which picks the encoding on the way out. The edit itself touches no file: it splits
 * the text into lines, walks them while tracking which section it is in, and joins them again.
 */
#include "base/IniText.h"

#include <windows.h>

#include <vector>

namespace {

// The bound also keeps sizes within the DWORD of a single ReadFile and the int lengths of the
// conversion calls.
constexpr size_t kMaxIniFileBytes = 16u << 20;

std::wstring Trimmed(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t\r") - first + 1);
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    // An ordinal compare does not depend on the user's locale, so the same file gives the same
    // match on every machine.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The section a header line opens, or nothing for any other line.
bool SectionHeader(const std::wstring& line, std::wstring& name)
{
    const std::wstring trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed.front() != L'[')
        return false;
    // In "[Main]" the bracket closes at 5, so 4 characters are taken. Without a closing bracket,
    // npos - 1 is still past the end and substr takes the rest of the line.
    name = Trimmed(trimmed.substr(1, trimmed.find(L']') - 1));
    return true;
}

std::wstring KeyOf(const std::wstring& line)
{
    // A line without '=' counts as a key as a whole, since substr up to npos takes all of it.
    return Trimmed(line.substr(0, line.find(L'=')));
}

std::vector<std::wstring> SplitLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(std::move(line));
        // A newline at the very end opens no further empty line: start then equals the size and
        // the loop ends.
        start = end + 1;
    }
    return lines;
}

std::wstring Widen(const std::string& bytes, size_t skip, UINT codePage)
{
    const char* data = bytes.data() + skip;
    const int size = static_cast<int>(bytes.size() - skip);
    // The conversion call treats a length of 0 as an error, so text with nothing after its mark
    // ends here.
    if (size <= 0)
        return {};
    // The first call measures and the second fills. The length is passed explicitly, so no ending
    // null is counted or written.
    std::wstring text(static_cast<size_t>(MultiByteToWideChar(codePage, 0, data, size, nullptr, 0)), L'\0');
    MultiByteToWideChar(codePage, 0, data, size, text.data(), static_cast<int>(text.size()));
    return text;
}

std::string Narrow(const std::wstring& text, UINT codePage)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    std::string bytes(static_cast<size_t>(WideCharToMultiByte(codePage, 0, text.c_str(), size, nullptr, 0, nullptr,
                                                              nullptr)), '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), size, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

std::wstring FromUtf16(const std::string& bytes, bool bigEndian)
{
    std::wstring text;
    // Starts behind the two-byte mark. The bytes 41 00 in little-endian order, or 00 41 in
    // big-endian order, both give 0x0041; surrogate halves pass through as separate units.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        text.push_back(static_cast<wchar_t>(lo | (hi << 8)));
    }
    return text;
}

std::string ToUtf16(const std::wstring& text, bool bigEndian)
{
    std::string bytes = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    for (const wchar_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
        bytes.push_back(bigEndian ? hi : lo);
        bytes.push_back(bigEndian ? lo : hi);
    }
    return bytes;
}

bool StartsWith(const std::string& bytes, const char* mark)
{
    // Text shorter than the mark simply compares unequal, so short and empty files need no check
    // of their own.
    return bytes.compare(0, std::char_traits<char>::length(mark), mark) == 0;
}

} // namespace

bool ReadIniFileText(const std::wstring& path, IniFileText& file)
{
    file = {};
    // Sharing everything, deletion included, lets other programs write, rename or replace the file
    // while it is being read.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A missing file or folder counts as empty ANSI text, which lets a first write create the
        // file. Any other error must stop the caller, or an existing file would be replaced by one
        // holding just the new key.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(handle, &size) && size.QuadPart >= 0 &&
              static_cast<unsigned long long>(size.QuadPart) <= kMaxIniFileBytes;
    std::string bytes(ok ? static_cast<size_t>(size.QuadPart) : 0, '\0');
    DWORD read = 0;
    // An empty file needs no read. A short read is refused, because the text is written back whole
    // and the missing rest would be lost.
    ok = ok && (bytes.empty() || (ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                                  read == bytes.size()));
    CloseHandle(handle);
    if (!ok)
        return false;
    if (StartsWith(bytes, "\xFF\xFE")) {
        file = {FromUtf16(bytes, false), IniEncoding::Utf16Le};
    } else if (StartsWith(bytes, "\xFE\xFF")) {
        file = {FromUtf16(bytes, true), IniEncoding::Utf16Be};
    } else if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        file = {Widen(bytes, 3, CP_UTF8), IniEncoding::Utf8};
    } else {
        file = {Widen(bytes, 0, CP_ACP), IniEncoding::Ansi};
    }
    return true;
}

std::string EncodeIniText(const IniFileText& file)
{
    switch (file.encoding) {
    case IniEncoding::Utf16Le:
        return ToUtf16(file.text, false);
    case IniEncoding::Utf16Be:
        return ToUtf16(file.text, true);
    case IniEncoding::Utf8:
        return "\xEF\xBB\xBF" + Narrow(file.text, CP_UTF8);
    case IniEncoding::Ansi:
        break;
    }
    return Narrow(file.text, CP_ACP);
}

std::wstring EditIniText(const std::wstring& text, const std::wstring& section, const std::wstring& key,
                         const std::wstring* value)
{
    const std::wstring wantedSection = Trimmed(section), wantedKey = Trimmed(key);
    std::vector<std::wstring> lines = SplitLines(text);
    // One line ending serves the whole result: CRLF if the text has one anywhere or has no newline
    // at all, as an empty file does; otherwise a bare newline.
    const std::wstring newLine = text.find(L"\r\n") != std::wstring::npos || text.find(L'\n') == std::wstring::npos
                                     ? L"\r\n" : L"\n";
    const std::wstring entry = value ? wantedKey + L"=" + *value : std::wstring();

    bool inSection = false, inFirst = false, sectionSeen = false, found = false;
    size_t insertAt = 0;  // after the last non-blank line of the section's first appearance
    for (size_t i = 0; i < lines.size(); ++i) {
        std::wstring name;
        if (SectionHeader(lines[i], name)) {
            // A section may appear more than once. The key is looked for in each appearance, but a
            // new key goes into the first.
            inSection = SameName(name, wantedSection);
            inFirst = inSection && !sectionSeen;
            if (inFirst) {
                sectionSeen = true;
                insertAt = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (SameName(KeyOf(lines[i]), wantedKey)) {
            found = true;
            // The key keeps the spelling it has in the file; blanks around it and around the '='
            // go.
            if (value)
                lines[i] = KeyOf(lines[i]) + L"=" + *value;
            else
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            // The first match ends the walk, so later duplicates stay, and i is not used again
            // after the erase.
            break;
        }
        // For "[A]", "x=1", "", "[B]" insertAt goes from 1 to 2 and stays there, so a new key
        // lands before the blank line.
        if (inFirst && !Trimmed(lines[i]).empty())
            insertAt = i + 1;
    }
    // Removing a key that is not there falls through and adds nothing, not even its section.
    if (!found && value) {
        if (sectionSeen) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
        } else {
            lines.push_back(L"[" + wantedSection + L"]");
            lines.push_back(entry);
        }
    }
    std::wstring out;
    // Each line gets an ending, so a last line that had none gains one.
    for (const std::wstring& line : lines)
        out += line + newLine;
    return out;
}
