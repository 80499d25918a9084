// Editing operations: selection, groups and macros with unique names and
// fresh GUIDs, loop modes, and inserting and deleting steps.
#include "macro/MacroJson.h"
#include "macro/MacroStore.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <set>

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// True when text is one decimal floating-point number with nothing but
// blanks before or after it.
bool IsLoneNumber(const std::wstring& text)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    if (i < n && (text[i] == L'+' || text[i] == L'-'))
        ++i;
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and a lone
    // sign fail.
    size_t digits = 0;
    while (i < n && iswdigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == L'.') {
        ++i;
        while (i < n && iswdigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == L'e' || text[i] == L'E')) {
        // The exponent is taken only when a digit follows. Otherwise i stays on the 'e' and the
        // final test fails, so "1e" is no number but "1e5" is.
        size_t j = i + 1;
        if (j < n && (text[j] == L'+' || text[j] == L'-'))
            ++j;
        if (j < n && iswdigit(text[j])) {
            i = j;
            while (i < n && iswdigit(text[i]))
                ++i;
        }
    }
    while (i < n && IsBlank(text[i]))
        ++i;
    return i == n;
}

// The number a name takes under base: -1 for the base itself, the integer at
// the start of a numeric rest, or nothing.
bool NumberOf(const std::wstring& name, const std::wstring& base, long long& number)
{
    if (name.compare(0, base.size(), base) != 0)
        return false;
    if (name.size() == base.size()) {
        number = -1;
        return true;
    }
    // The whole rest must be a number, but only its integer start counts: under base "Macro",
    // "Macro2.7" takes 2 and "Macro2b" takes nothing.
    const std::wstring rest = name.substr(base.size());
    if (!IsLoneNumber(rest))
        return false;
    // wcstoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number. Numbers outside the int range reserve nothing.
    errno = 0;
    const long long value = wcstoll(rest.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    number = value;
    return true;
}

template <class Names>
std::wstring UniqueName(const Names& names, const std::wstring& base)
{
    // Finds the lowest free number, where -1 means the bare base. With "Macro", "Macro0" and
    // "Macro2" present, taken is {-1, 0, 2} and the result is "Macro1". If the bare base is free
    // it is returned, even when numbered names exist.
    std::set<long long> taken;
    for (const std::wstring& name : names) {
        long long number = 0;
        if (NumberOf(name, base, number))
            taken.insert(number);
    }
    long long free = -1;
    while (taken.count(free))
        ++free;
    return free == -1 ? base : base + std::to_wstring(free);
}

// The leading decimal number of text (0 without one), at most 65535.
uint16_t LeadingDistance(const std::wstring& text)
{
    unsigned long value = 0;
    for (wchar_t c : text) {
        if (!iswdigit(c))
            break;
        // Capping at every digit keeps the value from overflowing however long the text is:
        // "70000" ends at 65535.
        value = std::min<unsigned long>(value * 10 + static_cast<unsigned long>(c - L'0'), 65535);
    }
    return static_cast<uint16_t>(value);
}

// After the deletion of a step at p that used record area `records`: the
// later steps of the same code move their records down one place; the record
// after the last one in use is cleared. Indexes outside the area are skipped.
template <size_t N, size_t Size>
void CompactRecords(MacroData& data, int p, int last, uint8_t code, uint8_t (&records)[N][Size], uint8_t inUse)
{
    // extVal.x of such a step is the index of its record. If three steps use records 0, 1 and 2
    // and the first is deleted, the others get 0 and 1, records 1 and 2 are copied down, and
    // record 2 is cleared. This relies on records being numbered in step order, since each copy
    // overwrites the place below. The caller passes inUse already lowered and has not yet moved
    // the steps.
    for (int k = p + 1; k <= last; ++k) {
        if (data.macVal[k] != code || data.extVal[k].x == 0)
            continue;
        const size_t x = --data.extVal[k].x;
        if (x + 1 < N)
            std::memcpy(records[x], records[x + 1], Size);
    }
    if (inUse < N)
        std::memset(records[inUse], 0, Size);
}

bool IsMoveState(int state)
{
    return state >= kStateMoveLeftUp && state <= kStateMoveRightDown;
}

} // namespace

bool MacroStore::SelectMacro(int g, int m)
{
    if (!ValidMacro(g, m))
        return false;
    // m_current is a working copy. The editing methods change it and write it back whole through
    // StoreCurrent, so the g and m given to them must be those of the macro selected or added
    // last; otherwise this copy replaces another macro.
    m_current = m_groups[static_cast<size_t>(g)].macros[static_cast<size_t>(m)];
    return true;
}

std::wstring MacroStore::UniqueGroupName(const std::wstring& base) const
{
    std::vector<std::wstring> names;
    for (const MacroGroup& group : m_groups)
        names.push_back(group.name);
    return UniqueName(names, base);
}

std::wstring MacroStore::UniqueMacroName(int g, const std::wstring& base) const
{
    std::vector<std::wstring> names;
    // An unknown group contributes no names, so base comes back unchanged.
    if (ValidGroup(g))
        for (const MacroRecord& macro : m_groups[static_cast<size_t>(g)].macros)
            names.push_back(macro.name);
    return UniqueName(names, base);
}

bool MacroStore::NewMacroGroup(const std::wstring& name, int index)
{
    std::wstring guid;
    if (!NewGuid(guid, nullptr))
        return false;
    const int count = static_cast<int>(m_groups.size());
    // The new group goes behind index. With three groups, index 1 gives position 2, -1 gives 0 and
    // 9 gives 3.
    const int position = count == 0 ? 0 : std::clamp(index + 1, 0, count);
    if (!DocInsertGroup(NewGroupObject(guid, name), position))
        return false;  // the document could not take it: memory stays as it is
    m_groups.insert(m_groups.begin() + position, MacroGroup(guid, name, {}));
    return SaveMacroConfig();
}

bool MacroStore::RenameMacroGroup(int g, const std::wstring& name)
{
    // Memory and document hold the name separately, so both must be reachable before either
    // changes. The name is stored as given; UniqueGroupName supplies a free one.
    nlohmann::json* group = DocGroup(g);
    if (!ValidGroup(g) || !group)
        return false;
    m_groups[static_cast<size_t>(g)].name = name;
    (*group)["GrpName"] = NameToJson(name);
    return SaveMacroConfig();
}

bool MacroStore::AddMacro(int g, int index, const std::wstring& name)
{
    if (!ValidGroup(g) || !DocGroup(g))
        return false;
    MacroRecord record;
    if (!NewGuid(record.guid, nullptr))
        return false;
    record.name = name;
    std::vector<MacroRecord>& macros = m_groups[static_cast<size_t>(g)].macros;
    const int count = static_cast<int>(macros.size());
    const int position = count == 0 ? 0 : std::clamp(index + 1, 0, count);
    // The document comes first, as in NewMacroGroup: if it refuses, neither the list nor the
    // selection has changed.
    if (!DocInsertMacro(g, NewMacroObject(record), position))
        return false;
    // The new macro becomes the selected one. The copy must be made before record is moved into
    // the list, which leaves its strings unspecified.
    m_current = record;
    macros.insert(macros.begin() + position, std::move(record));
    return SaveMacroConfig();
}

bool MacroStore::RenameMacro(int g, int m, const std::wstring& name)
{
    if (!ValidMacro(g, m))
        return false;
    m_current.name = name;
    StoreCurrent(g, m);
    return SaveMacroToJson(g, m);
}

bool MacroStore::DeleteMacro(int g, int m)
{
    if (!ValidGroup(g))
        return false;
    std::vector<MacroRecord>& macros = m_groups[static_cast<size_t>(g)].macros;
    // An empty group is handled before the index check, because no index is valid in it and the
    // user would get no notice.
    if (macros.empty()) {
        m_platform->ShowNotice(nullptr, m_notices.caption, m_notices.deleteFromEmpty);
        return false;
    }
    // The macro must exist on both sides, since list and document are matched by index; removing
    // it from one alone would shift all later pairs.
    if (!ValidMacro(g, m) || !DocMacro(g, m))
        return false;
    macros.erase(macros.begin() + m);
    (*DocGroup(g))["MacroInfo"].erase(static_cast<size_t>(m));
    return SaveMacroConfig();
}

bool MacroStore::SetLoopMode(int g, int m, const std::wstring& option, int count)
{
    if (!ValidMacro(g, m))
        return false;
    // The first two options replace the low three bits and keep the upper five: 0x0A becomes 0x09
    // for until release.
    const uint8_t v = m_current.data.rptType;
    uint8_t mode = 0;
    if (option == kLoopOptionUntilRelease)
        mode = static_cast<uint8_t>((v & 0xF8) | kLoopUntilRelease);
    else if (option == kLoopOptionUntilClick)
        mode = static_cast<uint8_t>((v & 0xF8) | kLoopUntilClick);
    else
        mode = static_cast<uint8_t>(v & 0xF4);
    m_current.data.rptType = mode;
    m_current.data.macRpt = static_cast<uint16_t>(count);
    StoreCurrent(g, m);
    return SaveMacroToJson(g, m);
}

bool MacroStore::InsertStep(int g, int m, int position, const StepView& step)
{
    if (!ValidMacro(g, m))
        return false;
    if (m_locked) {
        m_platform->ShowNotice(nullptr, m_notices.caption, m_notices.locked);
        return false;
    }
    MacroData& data = m_current.data;
    // Must run before num is used as an index: a stored count beyond 500 would send the shift
    // below past the arrays.
    data.ClampCounts();
    if (data.num >= kMacroMaxSteps) {
        m_platform->ShowNotice(nullptr, m_notices.caption, m_notices.stepLimit);
        return false;
    }
    const bool move = step.code == kStepMove;
    if (move && !IsMoveState(step.state))
        return false;  // a move needs its direction
    // An out-of-range position is not an error: a negative one inserts in front, one beyond num
    // appends.
    const int p = std::clamp(position, 0, static_cast<int>(data.num));
    // Runs from the end downwards so that each step is copied before its slot is overwritten. The
    // four arrays describe one step together and must move together.
    for (int k = data.num; k > p; --k) {
        data.macSta[k] = data.macSta[k - 1];
        data.macVal[k] = data.macVal[k - 1];
        data.extVal[k] = data.extVal[k - 1];
        data.macDly[k] = data.macDly[k - 1];
    }
    ++data.num;
    data.macSta[p] = static_cast<uint8_t>(step.state);
    data.macVal[p] = static_cast<uint8_t>(step.code);
    data.macDly[p] = static_cast<uint32_t>(step.delay);
    data.extVal[p] = {};
    if (move) {
        // The move text "[←]:x,[↓]:y" carries the distances.
        const size_t comma = step.text.find(L',');
        if (comma != std::wstring::npos) {
            // Four characters precede x, and five from the comma on precede y. In "[←]:12,[↓]:7"
            // the comma is at 6, so x is read from 4 with length 2 and y from 11, giving 12 and 7.
            // The size tests keep substr from throwing on short text, and the min keeps the length
            // from wrapping when the comma comes before place 4.
            data.extVal[p].x = LeadingDistance(step.text.size() > 4 ? step.text.substr(4, comma - std::min<size_t>(comma, 4)) : L"");
            data.extVal[p].y = LeadingDistance(comma + 5 <= step.text.size() ? step.text.substr(comma + 5) : L"");
        }
        ++data.numXY;
    }
    data.ClampCounts();
    StoreCurrent(g, m);
    return SaveMacroToJson(g, m);
}

bool MacroStore::DeleteStep(int g, int m, int position)
{
    if (!ValidMacro(g, m))
        return false;
    MacroData& data = m_current.data;
    data.ClampCounts();
    // With no steps the position is not looked at; the macro is still stored and saved.
    if (data.num > 0) {
        if (position < 0 || position >= data.num)
            return false;
        const int p = position;
        const int last = data.num - 1;
        // Generic because the counts are 8 or 16 bits wide. Stopping at 0 matters because a stored
        // count may be lower than the real number of steps, and an unsigned 0 would wrap.
        auto lower = [](auto& count) {
            if (count > 0)
                --count;
        };
        // Counts and records are settled before the steps move, while macVal[p] still names the
        // deleted step and later steps have their old positions.
        switch (data.macVal[p]) {
        case kStepMove: lower(data.numXY); break;
        case kStepWheel: lower(data.numWhl); break;
        case kStepDpi: lower(data.numCpi); break;
        case kStepMedia: lower(data.numMedia); break;
        case kStepLighting:
            // Lowered first, because CompactRecords clears the record at the new count: from 3 to
            // 2 clears records[2].
            lower(data.numLed);
            CompactRecords(data, p, last, kStepLighting, data.ledRecords, data.numLed);
            break;
        case kStepExtension:
            lower(data.numExt);
            CompactRecords(data, p, last, kStepExtension, data.extRecords, data.numExt);
            break;
        default: break;
        }
        for (int k = p; k < last; ++k) {
            data.macSta[k] = data.macSta[k + 1];
            data.macVal[k] = data.macVal[k + 1];
            data.extVal[k] = data.extVal[k + 1];
            data.macDly[k] = data.macDly[k + 1];
        }
        // The freed slot goes back to zero, as in a new block; otherwise it would keep a second
        // copy of the last step.
        data.macSta[last] = 0;
        data.macVal[last] = 0;
        data.extVal[last] = {};
        data.macDly[last] = 0;
        --data.num;
    }
    StoreCurrent(g, m);
    return SaveMacroToJson(g, m);
}

void MacroStore::StoreCurrent(int g, int m)
{
    // Does no index check of its own, so callers must have passed ValidMacro. They call it before
    // SaveMacroToJson, which is given only the indexes.
    m_groups[static_cast<size_t>(g)].macros[static_cast<size_t>(m)] = m_current;
}
