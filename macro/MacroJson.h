#pragma once
// The JSON forms of macros shared by macroConfig.json, the exchange files and
// the built-in macro lists: the macData object, names as arrays of UTF-16
// code units, texts in the ANSI code page, and the macro and group objects.
#include "base/JsonGuard.h"
#include "macro/MacroData.h"
#include "macro/MacroRecord.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

// A value of the wrong kind, a missing required key or a short array.
struct MacroJsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Fills the fields of the macData object into block (the fields the object
// does not carry keep their values). Every count is brought within the
// arrays. Throws MacroJsonError.
void MacroDataFromJson(const nlohmann::json& macData, MacroData& block);
// The macData object: 14 keys, the four arrays with all 500 entries.
nlohmann::json MacroDataToJson(const MacroData& block);

// Names: one number per UTF-16 code unit; numbers and booleans are taken,
// truncated to 16 bits.
std::wstring NameFromJson(const nlohmann::json& units);
nlohmann::json NameToJson(const std::wstring& name);
// GUIDs and binding texts: UTF-8 of the ANSI code page's text.
std::wstring TextFromJson(const nlohmann::json& text);
nlohmann::json TextToJson(const std::wstring& text);

// A macro object with its bindings ("BindKeys", "BindKeysInfo" optional).
MacroRecord MacroFromJson(const nlohmann::json& macro);
// The macro object as the rebuild writes it ("BindKeysInfo" only when the
// macro has bindings).
nlohmann::json MacroToJson(const MacroRecord& record);
// A group object ("GrpGuid" required, the rest optional).
MacroGroup GroupFromJson(const nlohmann::json& group);
nlohmann::json GroupToJson(const MacroGroup& group);
// The objects the editing operations add: {"GrpGuid", "GrpName"} and
// {"BindKeys", "MacroGuid", "MacroName", "macData"}.
nlohmann::json NewGroupObject(const std::wstring& guid, const std::wstring& name);
nlohmann::json NewMacroObject(const MacroRecord& record);

// The text of a macro file: indent 4, keys in byte order, CR LF line ends.
std::string MacroFileText(const nlohmann::json& doc);

// Limits of each kind of macro file, sized to the largest legitimate file.
// A macro takes about 115 KB and 3 020 values at indent 4 whatever its
// length, since its arrays always hold 500 entries (1 000 macros: 112 MiB).
JsonLimits MacroConfigLimits();    // macroConfig.json: 320 MiB, 8 M values (~2 600 macros)
JsonLimits MacroExchangeLimits();  // *.Macro.Config: one group as large as the whole macro file
JsonLimits MacroListLimits();      // ShortCutMac.json, OtherKeyMac.json: 4 MiB, 100 000 values

// Writes text to path whole: a temporary file beside it, then replace; the
// folder is created when missing. False when any step failed (the old file
// is then untouched).
bool WriteFileWhole(const std::wstring& path, const std::string& text);
