/*
 * Maps language codes to indexes and file paths, reads a language file into lists of id and text,
 * and looks texts up in them. LanguageFile::Load reads the sections through ReadIniSection, and
 * the [Controls] lines through ParseControlOverride. QueryLanguageControlText then picks the list
 * that fits the page and device and searches it with FindLanguageText. The pointers it returns
 * point into the lists, so they end with the next Load or Clear.
 */
#include "shell/LanguageTexts.h"

#include "base/IniFile.h"
#include "ui/UIBase.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cwchar>

// The position in this table is the language index, so a new code belongs at the end and "lan_en"
// must stay at kDefaultLanguage. kLanguageCount has to grow with it: a count above the number of
// codes would leave null entries, which the lookups here would use as text.
const wchar_t* const kLanguageCodes[kLanguageCount] = {
    L"lan_cn", L"lan_en", L"lan_fr", L"lan_bili", L"lan_de", L"lan_sp", L"lan_it", L"lan_ru",
    L"lan_tu", L"lan_po", L"lan_th", L"lan_kr", L"lan_jp", L"lan_ar", L"lan_pl", L"lan_cz",
    L"lan_se", L"lan_nl", L"lan_pobr", L"lan_cntw", L"lan_nlbe", L"lan_da", L"lan_sl", L"lan_fa",
    L"lan_ua", L"lan_frbe", L"lan_hun", L"lan_ind", L"lan_gr",
};

bool LanguageCodeToIndex(const std::wstring& code, int& index)
{
    for (int i = 0; i < kLanguageCount; ++i) {
        if (lstrcmpiW(code.c_str(), kLanguageCodes[i]) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

std::wstring LanguageIndexToCode(int index)
{
    if (index < 0 || index >= kLanguageCount)
        index = kDefaultLanguage;
    return kLanguageCodes[index];
}

std::wstring LanguageFilePath(const std::wstring& instancePath, int index)
{
    return instancePath + L"res\\Language\\" + LanguageIndexToCode(index) + L".ini";
}

namespace {

// A section's lines, each cut to the longest line kept.
std::vector<std::wstring> SectionLines(const std::wstring& section, const std::wstring& path)
{
    std::vector<std::wstring> lines = ReadIniSectionLines(section, path);
    // The smaller of the two lengths is taken because resize would otherwise pad a short line with
    // null characters.
    for (std::wstring& line : lines)
        line.resize(std::min(line.size(), kMaxSectionLine));
    return lines;
}

}  // namespace

// The cut to kMaxSectionLine comes before the split, so id, "=" and text share the 199 characters:
// an id of 10 leaves 188 for the text. Later equal signs belong to the text, as in "a=b=c", which
// gives "a" and "b=c".
LanguageTextList ReadIniSection(const std::wstring& section, const std::wstring& path)
{
    LanguageTextList list;
    for (const std::wstring& line : SectionLines(section, path)) {
        size_t eq = line.find(L'=');
        if (eq == std::wstring::npos)
            list.push_back({L"", line});
        else
            list.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
    return list;
}

namespace {

bool PrintableAscii(const std::wstring& s)
{
    return std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= 0x20 && c < 0x7F; });
}

// The system's comparison without regard to case. Ids are nearly always
// printable ASCII, where it comes down to the same letters folded, which the
// paint manager's comparison tells without a call into the system; a call
// takes a fraction of a microsecond each time (every control text is looked
// up in lists of some dozen ids at each start and each language change).
bool SameIdIgnoringCase(const std::wstring& a, bool aAscii, const std::wstring& b)
{
    if (aAscii && PrintableAscii(b))
        return DuiLib::CompareNoCaseText(a.c_str(), b.c_str()) == 0;
    return lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

}  // namespace

// The searched id is tested for ASCII once, before the loop, and each list id as it is compared.
// An empty id matches the first entry with an empty id, such as a line without "=".
const wchar_t* FindLanguageText(const LanguageTextList& list, const std::wstring& id, bool ignoreCase)
{
    const bool asciiId = ignoreCase && PrintableAscii(id);
    for (const LanguageText& t : list) {
        const bool same = ignoreCase ? SameIdIgnoringCase(id, asciiId, t.id) : t.id == id;
        if (same)
            return t.text.c_str();
    }
    return nullptr;
}

// "Title=font,12" gives the name "Title", the kind "font" and the number 12. A line without "="
// becomes the name as a whole and leaves the kind empty. Digits are read up to the first other
// character, and text that does not start with a number gives 0.
ControlOverride ParseControlOverride(const std::wstring& line)
{
    ControlOverride o;
    size_t eq = line.find(L'=');
    o.name = line.substr(0, eq);
    std::wstring rest = eq == std::wstring::npos ? std::wstring() : line.substr(eq + 1);
    size_t comma = rest.find(L',');
    o.kind = rest.substr(0, comma);
    // Without a comma the number is taken from the whole line (normally 0).
    std::wstring digits = comma == std::wstring::npos ? line : rest.substr(comma + 1);
    long long v = std::wcstoll(digits.c_str(), nullptr, 10);
    // Parsed as 64 bits and then limited to the range of int: 3000000000 becomes 2147483647
    // instead of wrapping to a negative number.
    o.number = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    return o;
}

void LanguageFile::Clear()
{
    *this = LanguageFile();
}

static std::wstring ReadKey(const wchar_t* section, const wchar_t* key, const std::wstring& path)
{
    return IniFile(path).Text(section, key, 4096);
}

void LanguageFile::Load(const std::wstring& path)
{
    // The overrides below are appended, so without this those of the previous language would
    // remain.
    Clear();
    m_windowName = ReadKey(L"WindowName", L"WindowName", path);
    m_fontName = ReadKey(L"FontName", L"FontName", path);
    padUI = ReadIniSection(L"PadUI", path);
    publicLedUI = ReadIniSection(L"PublicLedUI", path);
    othersUI = ReadIniSection(L"OthersUI", path);
    macroUI = ReadIniSection(L"MacroUI", path);
    macroPopUI = ReadIniSection(L"MacroPopUI", path);
    mouseUI = ReadIniSection(L"MouseUI", path);
    keyboardUI = ReadIniSection(L"KeyboardUI", path);
    mouse = ReadIniSection(L"Mouse", path);
    macro = ReadIniSection(L"Macro", path);
    for (const std::wstring& line : SectionLines(L"Controls", path))
        m_controlOverrides.push_back(ParseControlOverride(line));
}

const wchar_t* QueryLanguageControlText(const LanguageFile& file, const std::wstring& id, bool macroPageShown,
                                        int curDevType)
{
    if (const wchar_t* text = FindLanguageText(file.othersUI, id, true))
        return text;
    // While the macro page shows, its list decides: a miss returns null, even when a mouse is
    // selected and [MouseUI] has the id.
    if (macroPageShown)
        return FindLanguageText(file.macroUI, id, true);
    if (curDevType == 1)
        return FindLanguageText(file.mouseUI, id, true);
    return nullptr;
}
