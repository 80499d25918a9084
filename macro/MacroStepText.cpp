// Step texts of the step list and the built-in macro lists.
#include "macro/MacroJson.h"
#include "macro/MacroStore.h"

#include "base/KeyCodeTables.h"
#include "base/Trace.h"

#include <windows.h>

#include <cstdio>

using nlohmann::json;

namespace {

// Builds the display texts of macro steps and reads the built-in macro lists. MacroStepText picks
// the text by the step's code and passes state and extra value to the helpers that need them. On
// the list side, MacroListOfFile does the reading and returns its trace text with the records
// instead of tracing, since PreloadMacroList has it run on a worker; ReadMacroList then traces for
// its caller.
std::wstring Format(const wchar_t* pattern, unsigned x, unsigned y = 0)
{
    // Room for the longest pattern here: a move text has 9 fixed characters and two numbers of at
    // most 10 digits, 29 in all.
    wchar_t text[64];
    swprintf(text, 64, pattern, x, y);
    return text;
}

std::wstring MoveText(uint8_t state, const MacroExtValue& xy)
{
    switch (state) {
    case kStateMoveLeftUp: return Format(L"[←]:%u,[↑]:%u", xy.x, xy.y);
    case kStateMoveLeftDown: return Format(L"[←]:%u,[↓]:%u", xy.x, xy.y);
    case kStateMoveRightUp: return Format(L"[→]:%u,[↑]:%u", xy.x, xy.y);
    case kStateMoveRightDown: return Format(L"[→]:%u,[↓]:%u", xy.x, xy.y);
    default: return L"[X]:error,[Y]:error";
    }
}

std::wstring DpiLevelText(unsigned level)
{
    // Some neighbouring levels share a text, such as 7 and 8. Level 4, 0 and everything above 15
    // fall to the default, 800.
    switch (level) {
    case 1: return L"[DPI]:200 ";
    case 2: return L"[DPI]:400 ";
    case 3: return L"[DPI]:600 ";
    case 5: return L"[DPI]:1000 ";
    case 6: return L"[DPI]:1200 ";
    case 7: case 8: return L"[DPI]:1600 ";
    case 9: case 10: return L"[DPI]:2000 ";
    case 11: case 12: return L"[DPI]:2400 ";
    case 13: return L"[DPI]:3200 ";
    case 14: return L"[DPI]:4000 ";
    case 15: return L"[DPI]:4800 ";
    default: return L"[DPI]:800 ";
    }
}

std::wstring DpiText(uint8_t state, const MacroExtValue& xy)
{
    if (state == kStateDpiSet)
        return DpiLevelText(xy.x);
    if (state == kStateDpiRestore)
        return L"[DPI]:返回执行前的值";
    return L"[DPI]:Error";
}

std::wstring LightingText(uint8_t state, const MacroExtValue& xy)
{
    if (state == 13)
        return Format(L"LED  %u ", xy.x);
    if (state == 14 || state == 15)
        return Format(L"LED  %u", xy.x);
    return L"[LED0/1/2]:error";
}

} // namespace

StepView MacroStore::MacroStepText(int p) const
{
    StepView view;
    // Checked against the capacity of the step arrays, not the number of steps in use. Outside it
    // the caller gets a default StepView.
    if (p < 0 || p >= kMacroMaxSteps)
        return view;
    const MacroData& data = m_current.data;
    const uint8_t code = data.macVal[p];
    const uint8_t state = data.macSta[p];
    view.code = code;
    view.state = state;
    view.delay = static_cast<int32_t>(data.macDly[p]);
    switch (code) {
    case kStepMove: view.text = MoveText(state, data.extVal[p]); break;
    case kStepDpi: view.text = DpiText(state, data.extVal[p]); break;
    case kStepLighting: view.text = LightingText(state, data.extVal[p]); break;
    case kStepDelayOnly: view.text = L"[Delay]"; break;
    // The remaining codes are HID usages, while the name table is looked up by scan code, hence
    // the conversion first.
    default: view.text = ScanCodeKeyName(HidUsageToScanCode(code)); break;
    }
    return view;
}

namespace {

MacroListFile MacroListOfFile(const std::wstring& path)
{
    MacroListFile file;
    json doc;
    std::string error;
    if (!ReadJsonFileGuarded(path, doc, error, false, MacroListLimits())) {
        file.trace = error + "\n";
        return file;
    }
    try {
        // A document without "MacroInfo" gives an empty list and no trace; one where it is not an
        // array throws and leaves a trace.
        const auto macros = doc.is_object() ? doc.find("MacroInfo") : doc.end();
        if (!doc.is_object() || macros == doc.end())
            return file;
        if (!macros->is_array())
            throw MacroJsonError("\"MacroInfo\" is not an array");
        for (const json& macro : *macros) {
            MacroRecord record;
            // GUID and macData are required, and at() throws when either is absent; the name may
            // be missing. The record is appended last, so a macro that fails halfway is not
            // listed: if the third of five is damaged, the first two are returned.
            record.guid = TextFromJson(macro.at("MacroGuid"));
            if (macro.contains("MacroName"))
                record.name = NameFromJson(macro["MacroName"]);
            MacroDataFromJson(macro.at("macData"), record.data);
            file.list.push_back(std::move(record));
        }
    } catch (const std::exception& e) {
        file.trace = std::string(e.what()) + "\n";
    }
    return file;
}

} // namespace

void PreloadMacroList(MacroListRead& read, const std::wstring& path)
{
    read.Start(path, MacroListOfFile);
}

std::vector<MacroRecord> ReadMacroList(const std::wstring& path, MacroListRead* preload)
{
    MacroListFile file = preload ? preload->TakeOr(path, MacroListOfFile) : MacroListOfFile(path);
    if (!file.trace.empty())
        Trace(file.trace);
    // The list is a member of a local, which a plain return would copy; the move avoids that.
    return std::move(file.list);
}
