#pragma once
// Interface languages: the table of language codes, the language files
// res\Language\lan_<code>.ini and the lists of (id, text) pairs read from them.
#include <string>
#include <vector>

constexpr int kLanguageCount = 29;
constexpr int kDefaultLanguage = 1;  // "lan_en"

// The code of each language index, in the fixed order of the table.
extern const wchar_t* const kLanguageCodes[kLanguageCount];

// A code of the table (any letter case) gives true and its index; any other
// code gives false and leaves the index unchanged.
bool LanguageCodeToIndex(const std::wstring& code, int& index);
// The code of an index; an index outside the table gives "lan_en".
std::wstring LanguageIndexToCode(int index);
// instancePath (ending in a backslash) + "res\Language\" + code + ".ini".
std::wstring LanguageFilePath(const std::wstring& instancePath, int index);

struct LanguageText {
    std::wstring id;
    std::wstring text;
};
// The lines of one section in file order; duplicates stay, lookups take the first.
using LanguageTextList = std::vector<LanguageText>;

// The longest section line kept; longer lines are cut to this length.
constexpr size_t kMaxSectionLine = 199;

// Lines split at their first "=" (a line without one gives an empty id).
LanguageTextList ReadIniSection(const std::wstring& section, const std::wstring& path);

// The first text whose id matches, or null. The pointer lives as long as the list.
const wchar_t* FindLanguageText(const LanguageTextList& list, const std::wstring& id, bool ignoreCase);

// One line of [Controls]: name=kind,number.
struct ControlOverride {
    std::wstring kind;
    std::wstring name;
    int number = 0;
};
ControlOverride ParseControlOverride(const std::wstring& line);

// Everything one language file holds.
struct LanguageFile {
    std::wstring m_windowName;
    std::wstring m_fontName;
    LanguageTextList padUI, publicLedUI, othersUI, macroUI, macroPopUI, mouseUI, keyboardUI;
    LanguageTextList mouse;  // [Mouse]: messages of the mouse page and the main window
    LanguageTextList macro;  // [Macro]: messages of the macro page
    std::vector<ControlOverride> m_controlOverrides;  // [Controls]

    // Empties everything, then reads the file; a missing file leaves it empty.
    void Load(const std::wstring& path);
    void Clear();
};

// The text of a control whose text is a resource id: [OthersUI] first, then
// [MacroUI] while the macro page shows, else [MouseUI] while the selected
// device is a mouse (device type 1). Ids match without regard to case.
const wchar_t* QueryLanguageControlText(const LanguageFile& file, const std::wstring& id, bool macroPageShown,
                                        int curDevType);
