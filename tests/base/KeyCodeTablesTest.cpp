// Scan codes, HID usages and key names.
#include "base/KeyCodeTables.h"

#include <gtest/gtest.h>

namespace {

// Checks the mapping between scan codes and HID usages in both directions, then the names shown
// for keys. Both mappings answer 255 for a code they do not know, so the tests treat that number
// as "no match". Sample pairs come first, then a sweep over the 16-bit scan codes proves that the
// two directions agree. Names are tested with a fixed layout function passed in, and then with the
// default one.
TEST(KeyCodeTables, ScanCodesAndUsages)
{
    struct Case {
        uint32_t scan;
        uint8_t usage;
    };
    for (const Case& c : {Case{0x1E, 0x04}, Case{0x01, 0x29}, Case{0x02, 0x1E}, Case{0x0B, 0x27},
                          Case{0x10, 0x14}, Case{0x1C, 0x28}, Case{0x2B, 0x31}, Case{0x3A, 0x39},
                          Case{0x44, 0x43}, Case{0x45, 0x48}, Case{0x57, 0x44}, Case{0x58, 0x45},
                          Case{0xF0, 0xF1}, Case{0xF1, 0xF3}, Case{0xF2, 0xF2},
                          Case{0xE036, 0xE5}, Case{0xE045, 0x53}, Case{0xE05D, 0x65}}) {
        EXPECT_EQ(ScanCodeToHidUsage(c.scan), c.usage) << std::hex << c.scan;
        EXPECT_EQ(HidUsageToScanCode(c.usage), c.scan) << std::hex << int(c.usage);
    }
    // 0x36 has no usage without its 0xE0 prefix, though 0xE036 has. 0x1001E must fail as well: cut
    // to 16 bits it would be 0x1E and wrongly give 0x04.
    for (uint32_t scan : {0x00u, 0x36u, 0x54u, 0xE000u, 0xE01Eu, 0xF3u, 0x1001Eu})
        EXPECT_EQ(ScanCodeToHidUsage(scan), 255) << std::hex << scan;
    // Usage 0x32 leads to the same scan code as 0x31, but 0x2B leads back only to 0x31, so this
    // pair works one way.
    EXPECT_EQ(HidUsageToScanCode(0x32), 0x2Bu);
    for (uint32_t usage : {0u, 1u, 3u, 0xFFu, 0xE8u})
        EXPECT_EQ(HidUsageToScanCode(usage), 255u) << usage;
    EXPECT_EQ(HidUsageToScanCode(0x104), 0x1Eu);  // only the low 8 bits count
}

TEST(KeyCodeTables, UsageToScanIsTheInverseOfScanToUsage)
{
    int mapped = 0;
    for (uint32_t scan = 0; scan < 0x10000; ++scan) {
        const uint8_t usage = ScanCodeToHidUsage(scan);
        if (usage == 255)
            continue;
        ++mapped;
        // Since each mapped scan code must come back from its usage, two scan codes can never
        // share one usage.
        EXPECT_EQ(HidUsageToScanCode(usage), scan) << std::hex << scan;
    }
    // The loop passes over unmapped codes, so only this count notices an entry that was lost or
    // added.
    EXPECT_EQ(mapped, 110);
}

// The layout's character through a stand-in: letters as a French layout
// gives them, control characters for Enter, Escape and Tab.
int FrenchLayout(uint32_t scan, wchar_t* character)
{
    switch (scan) {
    case 0x10: *character = L'a'; return 1;
    case 0x1E: *character = L'q'; return 1;
    // The negative result still comes with a character, and the name expected for this key is "^".
    case 0x1A: *character = L'^'; return -1;  // dead key
    case 0x1C: *character = L'\r'; return 1;
    case 0x01: *character = 0x1B; return 1;
    case 0x39: *character = L' '; return 1;
    default: return 0;
    }
}

TEST(KeyCodeTables, NamesFromTheLayoutOrTheFixedTable)
{
    struct Case {
        uint32_t scan;
        const wchar_t* name;
    };
    // Letters are shown in upper case, so 'a' becomes "A". Enter, Escape and Space get words
    // instead of their characters. Where the layout returns 0, the name comes from the fixed
    // table, or is "Unknown Key" if that has none.
    for (const Case& c : {Case{0x10, L"A"}, Case{0x1E, L"Q"}, Case{0x1A, L"^"},
                          Case{0x1C, L"Enter"}, Case{0x01, L"Escape"}, Case{0x39, L"Space"},
                          Case{0x36, L"Unknown Key"}, Case{0xE036, L"R-Shift"},
                          Case{0xF1, L"Right Click"}, Case{0xE048, L"\u2191"},
                          Case{0x7E, L"Num ."}, Case{0x1234, L"Unknown Key"}})
        EXPECT_EQ(ScanCodeKeyName(c.scan, FrenchLayout), c.name) << std::hex << c.scan;
}

TEST(KeyCodeTables, NamesWithTheThreadsLayout)
{
    EXPECT_EQ(ScanCodeKeyName(0x1C), L"Enter");
    EXPECT_EQ(ScanCodeKeyName(0xE036), L"R-Shift");
    EXPECT_EQ(ScanCodeKeyName(0xF0), L"Left Click");
    EXPECT_EQ(ScanCodeKeyName(0x3B), L"F1");
}

}  // namespace
