// Exchange files: a group exported to "*.Macro.Config" and imported again,
// and the import of legacy "*.dat" macro files.
#include "macro/MacroJson.h"
#include "macro/MacroStore.h"

#include "base/IniFile.h"
#include "base/Trace.h"

#include <windows.h>

#include <algorithm>

using nlohmann::json;

namespace {

// The legacy image of one macro.
constexpr size_t kImageBytes = 14'283;
// Three characters for each byte, so a full image is 42849 characters long.
constexpr size_t kImageText = kImageBytes * 3;
constexpr size_t kNameUnits = 30;
// The steps follow 60 bytes of name, the mode and count fields at 60 to 76 and four spare bytes at
// 77 to 80.
constexpr size_t kStepsAt = 81;
constexpr size_t kStepBytes = 8;
// The end of the step area: 81 + 500 * 8 = 4081.
constexpr size_t kLedAt = 4081;
// More macros than a legacy file of the old program could hold are not read.
constexpr int kMaxDatMacros = 256;
// A legacy file larger than its macros can take is refused unread.
constexpr LONGLONG kMaxDatFileBytes = 16LL << 20;

uint16_t Word(const std::vector<uint8_t>& image, size_t at)
{
    // Low byte first: 44 followed by 1 gives 300. There is no bounds check, so at + 1 must lie
    // inside the image.
    return static_cast<uint16_t>(image[at] | image[at + 1] << 8);
}

// Each three-character field of the text is one byte: its leading number.
std::vector<uint8_t> DecodeImage(const std::wstring& text)
{
    // Starting from zeros lets a short text decode as an image whose tail is empty, so the fixed
    // offsets stay readable. "065000" fills the first two bytes with 65 and 0, which Word reads as
    // the letter A.
    std::vector<uint8_t> image(kImageBytes, 0);
    for (size_t k = 0; k < kImageBytes && 3 * k < text.size(); ++k)
        image[k] = static_cast<uint8_t>(LeadingInt(text.substr(3 * k, 3)));
    return image;
}

LONGLONG FileBytes(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info))
        return -1;
    // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
    return static_cast<LONGLONG>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
}

} // namespace

bool MacroStore::ExportMacroGroup(int g, HWND owner)
{
    const json* group = DocGroup(g);
    if (!group)
        return false;
    MacroFileChoice choice;
    if (!m_platform->ChooseExportFile(owner, choice))
        return false;
    // Works on a copy, so that dropping the key bindings for the file leaves them in place in the
    // document.
    json copy = *group;
    if (copy.contains("MacroInfo") && copy["MacroInfo"].is_array()) {
        for (json& macro : copy["MacroInfo"]) {
            // Indexing by key throws on a JSON value that is neither object nor null, so other
            // elements are passed through unchanged.
            if (!macro.is_object())
                continue;
            macro["BindKeys"] = 0;
            macro.erase("BindKeysInfo");
        }
    }
    if (!WriteFileWhole(choice.path, MacroFileText(copy))) {
        m_platform->ShowError(owner, m_errorTitle, m_notices.exportFailed, m_okText);
        return false;
    }
    return true;
}

bool MacroStore::ImportMacroGroup(int position, HWND owner)
{
    MacroFileChoice choice;
    if (!m_platform->ChooseImportFile(owner, choice))
        return false;
    // Both the title and the chosen filter must point to a legacy file; every other choice is read
    // as an exchange file.
    if (choice.title.find(L".dat") != std::wstring::npos && choice.filterIndex == 2)
        return ImportDatFile(choice, position, owner);
    return ImportExchangeFile(choice.path, position, owner);
}

void MacroStore::ShowImportError(HWND owner)
{
    m_platform->ShowError(owner, m_errorTitle, m_importErrText, m_okText);
}

bool MacroStore::InsertGroup(json group, int position, HWND owner)
{
    // Read back as a load would read it, so memory and document agree.
    MacroGroup read;
    try {
        // Parsing comes first because it may throw, and nothing has been changed at that point. It
        // also has to precede DocInsertGroup, which group is moved into.
        read = GroupFromJson(group);
    } catch (const std::exception& e) {
        Trace(std::string(e.what()) + "\n");
        ShowImportError(owner);
        return false;
    }
    const int count = static_cast<int>(m_groups.size());
    // A position outside the list appends: with three groups, -1 and 3 both give 3. The same index
    // serves document and memory, which keeps them paired.
    const int at = position >= 0 && position < count ? position : count;
    if (!DocInsertGroup(std::move(group), at)) {
        ShowImportError(owner);
        return false;
    }
    m_groups.insert(m_groups.begin() + at, std::move(read));
    SaveMacroConfig();
    return true;
}

bool MacroStore::ImportExchangeFile(const std::wstring& path, int position, HWND owner)
{
    json group;
    std::string error;
    if (!ReadJsonFileGuarded(path, group, error, false, MacroExchangeLimits())) {
        // A file that cannot be opened ends the import without a message; any other read error is
        // traced and shown.
        if (error == "file cannot be opened")
            return false;
        Trace(error + "\n");
        ShowImportError(owner);
        return false;
    }
    std::wstring guid;
    try {
        if (!group.is_object() || !group.contains("GrpName")) {
            ShowImportError(owner);
            return false;
        }
        // Name and GUID are replaced so that importing a group that is still present adds a second
        // one beside it: "Work" comes in as "Work0" when "Work" is taken. A name of the wrong JSON
        // type may throw, hence the try block.
        const std::wstring name = UniqueGroupName(NameFromJson(group["GrpName"]));
        if (!NewGuid(guid, owner))
            return false;
        group["GrpName"] = NameToJson(name);
        group["GrpGuid"] = TextToJson(guid);
        group["bEncrypt"] = 0;
    } catch (const std::exception& e) {
        Trace(std::string(e.what()) + "\n");
        ShowImportError(owner);
        return false;
    }
    return InsertGroup(std::move(group), position, owner);
}

bool MacroStore::ImportDatFile(const MacroFileChoice& choice, int position, HWND owner)
{
    const LONGLONG bytes = FileBytes(choice.path);
    if (bytes < 0)
        return false;
    const IniFile dat(choice.path);
    if (bytes > kMaxDatFileBytes || dat.Number(L"Init", L"DAT_VER") != 3) {
        ShowImportError(owner);
        return false;
    }
    // Fills m_datBlocks, which the loop below turns into macros. The group is built locally and
    // reaches the document only in InsertGroup, so a failed GUID on the way adds nothing.
    ReadDatMacros(choice.path);

    json group;
    std::wstring guid;
    if (!NewGuid(guid, owner))
        return false;
    // Cuts the last four characters, the length of ".dat"; the size test keeps the subtraction
    // from wrapping on a shorter title.
    const std::wstring title = choice.title.size() >= 4 ? choice.title.substr(0, choice.title.size() - 4) : L"";
    group = NewGroupObject(guid, UniqueGroupName(title));
    json& macros = group["MacroInfo"] = json::array();
    for (const MacroData& block : m_datBlocks) {
        MacroRecord record;
        if (!NewGuid(record.guid, owner))
            return false;
        // A name that fills all 30 units has no terminator, so the search is bounded by the array
        // and then takes the whole of it.
        record.name.assign(block.name, std::find(block.name, block.name + kNameUnits, L'\0'));
        record.data = block;
        macros.push_back(NewMacroObject(record));
    }
    return InsertGroup(std::move(group), position, owner);
}

void MacroStore::ReadDatMacros(const std::wstring& path)
{
    const IniFile dat(path);
    // A negative count reads as no macros, and a huge one cannot make the loop run on.
    const int count = std::clamp(dat.Number(L"Macros", L"macroNum"), 0, kMaxDatMacros);
    // The lock belongs to the store, not to one macro: every legacy file read sets it anew, and
    // InsertStep refuses while it is not 0.
    m_locked = dat.Text(L"Init", L"MacMd5") == L"MacMd5" ? 1 : 0;
    m_datBlocks.clear();
    for (int i = 0; i < count; ++i) {
        const std::wstring text = dat.Text(L"Macros", std::to_wstring(i), kImageText + 2);
        if (text.empty())
            continue;  // a missing or empty line holds no macro: no more macros than the file holds
        const std::vector<uint8_t> image = DecodeImage(text);
        MacroData block;
        // The fields are assembled from bytes at fixed offsets, since several words start at odd
        // places and the image does not match the layout of MacroData.
        for (size_t u = 0; u < kNameUnits; ++u)
            block.name[u] = static_cast<wchar_t>(Word(image, 2 * u));
        block.rptType = image[60];
        block.macRpt = Word(image, 61);
        block.num = Word(image, 63);
        block.numXY = Word(image, 65);
        block.numWhl = Word(image, 67);
        block.numCpi = Word(image, 69);
        block.numMedia = Word(image, 71);
        block.numLed = image[73];
        block.numExt = image[74];
        block.YStepEn = image[75];
        block.YStep = image[76];
        std::copy_n(image.begin() + 77, 4, block.spare);
        for (size_t k = 0; k < kMacroMaxSteps; ++k) {
            // Step 1 starts at 89: state at 89, key code at 90, x at 91, y at 93 and delay at 95.
            // The key code is converted because the rest of the program works with HID usages.
            const size_t at = kStepsAt + kStepBytes * k;
            block.macSta[k] = image[at];
            block.macVal[k] = VkToHidUsage(image[at + 1]);
            block.extVal[k] = {Word(image, at + 2), Word(image, at + 4)};
            block.macDly[k] = Word(image, at + 6);
        }
        // Records lie back to back, 68 bytes each, so record 1 starts at 4149.
        for (size_t r = 0; r < kMacroLedRecords; ++r)
            std::copy_n(image.begin() + kLedAt + r * kMacroLedRecordSize, kMacroLedRecordSize, block.ledRecords[r]);
        // The counts come straight from the file and may exceed the arrays; 700 steps become 500
        // before the block is kept.
        block.ClampCounts();
        m_datBlocks.push_back(block);
    }
}
