// The macro records: zero blocks, kept counts, copies and moves.
#include "macro/MacroData.h"
#include "macro/MacroRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

namespace {

// Checks that a macro data block starts zeroed, that its counters can be brought into range and
// that copies share nothing with their source. MacroRecord, which holds such a block next to names
// and key bindings, is checked for its move rule: the source loses its binding map but keeps its
// strings.
TEST(MacroData, NewBlockIsAllZero)
{
    const MacroData data;
    EXPECT_EQ(data.num, 0);
    EXPECT_EQ(data.rptType, kLoopRepeatTimes);
    EXPECT_EQ(data.macRpt, 0);
    EXPECT_EQ(data.StepCount(), 0);
    // The fatal check stops at the first bad step instead of reporting each one after it.
    for (int k = 0; k < kMacroMaxSteps; ++k)
        ASSERT_TRUE(data.macVal[k] == 0 && data.macSta[k] == 0 && data.macDly[k] == 0 &&
                    data.extVal[k].x == 0 && data.extVal[k].y == 0);
}

TEST(MacroData, CountsAreKeptWithinTheArrays)
{
    struct Case {
        uint16_t num, numXY, numCpi;
        uint8_t numLed, numExt;
        uint16_t wantNum, wantXY, wantCpi;
        uint8_t wantLed, wantExt;
    };
    // The step count is capped at 500, and the other counters at their own limits and at the
    // capped step count. In the second row 600 moves become 500, and 9 and 9 become 5 and 6; in
    // the last row only 2 steps exist, so 7, 7, 4 and 4 all become 2.
    for (const Case& c : {Case{500, 3, 2, 5, 6, 500, 3, 2, 5, 6},
                          Case{501, 600, 0, 9, 9, 500, 500, 0, 5, 6},
                          Case{65535, 1, 1, 1, 1, 500, 1, 1, 1, 1},
                          Case{2, 7, 7, 4, 4, 2, 2, 2, 2, 2}}) {
        MacroData data;
        data.num = c.num;
        data.numXY = c.numXY;
        data.numCpi = c.numCpi;
        data.numLed = c.numLed;
        data.numExt = c.numExt;
        // StepCount limits its result even before ClampCounts has run, so a loop over it stays
        // within the arrays on raw counts such as 65535.
        EXPECT_EQ(data.StepCount(), std::min<int>(c.num, 500));
        data.ClampCounts();
        EXPECT_EQ(data.num, c.wantNum);
        EXPECT_EQ(data.numXY, c.wantXY);
        EXPECT_EQ(data.numCpi, c.wantCpi);
        EXPECT_EQ(data.numLed, c.wantLed);
        EXPECT_EQ(data.numExt, c.wantExt);
    }
}

TEST(MacroRecord, MoveTakesTheMapAndKeepsTheSourceStrings)
{
    MacroRecord source;
    source.guid = L"GUID";
    source.name = L"Macro";
    source.data.num = 3;
    source.bindKeys = 2;
    source.bindKeysInfo[L"Mouse"].push_back({L"MouseProfile1", L"Left"});

    MacroRecord copy = source;
    EXPECT_EQ(copy.bindKeysInfo.size(), 1u);

    MacroRecord moved;
    moved = std::move(source);
    EXPECT_EQ(moved.guid, L"GUID");
    EXPECT_EQ(moved.data.num, 3);
    EXPECT_EQ(moved.bindKeys, 2);
    ASSERT_EQ(moved.bindKeysInfo.at(L"Mouse").size(), 1u);
    EXPECT_EQ(moved.bindKeysInfo.at(L"Mouse")[0].keyName, L"Left");
    // The standard leaves a moved-from string unspecified, so this is a rule of MacroRecord's own
    // move: guid and name stay readable in the source.
    EXPECT_EQ(source.guid, L"GUID");
    EXPECT_EQ(source.name, L"Macro");
    EXPECT_TRUE(source.bindKeysInfo.empty());

    MacroRecord constructed(std::move(moved));
    EXPECT_EQ(constructed.bindKeysInfo.size(), 1u);
    // The move constructor has to empty the source's map just as the move assignment does.
    EXPECT_TRUE(moved.bindKeysInfo.empty());
}

TEST(MacroData, CopiesAreWholeAndIndependentAndANewBlockClearsOne)
{
    MacroData filled;
    filled.num = kMacroMaxSteps;
    filled.rptType = kLoopUntilClick;
    filled.macRpt = 9;
    for (int k = 0; k < kMacroMaxSteps; ++k) {
        // The remainder keeps the code within 200 values from kStepKeyFirst; with 500 steps the
        // last one, 499, gets kStepKeyFirst + 99.
        filled.macVal[k] = static_cast<uint8_t>(kStepKeyFirst + k % 200);
        filled.macSta[k] = k % 2 ? kStateRelease : kStatePress;
        filled.macDly[k] = static_cast<uint32_t>(1000 + k);
        filled.extVal[k] = {static_cast<uint16_t>(k), static_cast<uint16_t>(k * 2)};
    }
    // The last byte of the last record is set, so a copy that stops short of the end is noticed.
    filled.ledRecords[kMacroLedRecords - 1][kMacroLedRecordSize - 1] = 0xAB;
    filled.extRecords[kMacroExtRecords - 1][kMacroExtRecordSize - 1] = 0xCD;
    std::wcscpy(filled.name, L"legacy");

    MacroData copy = filled;
    // Changed after copying: if the two blocks shared storage, the copy's last delay would read 1
    // instead of 1499.
    filled.macDly[kMacroMaxSteps - 1] = 1;
    filled.ledRecords[kMacroLedRecords - 1][kMacroLedRecordSize - 1] = 0;
    EXPECT_EQ(copy.num, kMacroMaxSteps);
    EXPECT_EQ(copy.rptType, kLoopUntilClick);
    EXPECT_EQ(copy.macVal[kMacroMaxSteps - 1], kStepKeyFirst + (kMacroMaxSteps - 1) % 200);
    EXPECT_EQ(copy.macDly[kMacroMaxSteps - 1], 1000u + kMacroMaxSteps - 1);
    EXPECT_EQ(copy.extVal[kMacroMaxSteps - 1].y, 2 * (kMacroMaxSteps - 1));
    EXPECT_EQ(copy.ledRecords[kMacroLedRecords - 1][kMacroLedRecordSize - 1], 0xAB);
    EXPECT_EQ(copy.extRecords[kMacroExtRecords - 1][kMacroExtRecordSize - 1], 0xCD);
    EXPECT_STREQ(copy.name, L"legacy");

    // The assignment must overwrite the whole block, so the far ends of the arrays are checked
    // once more.
    copy = MacroData();
    EXPECT_EQ(copy.num, 0);
    EXPECT_EQ(copy.rptType, kLoopRepeatTimes);
    EXPECT_EQ(copy.macVal[kMacroMaxSteps - 1], 0);
    EXPECT_EQ(copy.macDly[kMacroMaxSteps - 1], 0u);
    EXPECT_EQ(copy.extVal[kMacroMaxSteps - 1].y, 0);
    EXPECT_EQ(copy.ledRecords[kMacroLedRecords - 1][kMacroLedRecordSize - 1], 0);
    EXPECT_EQ(copy.extRecords[kMacroExtRecords - 1][kMacroExtRecordSize - 1], 0);
    EXPECT_EQ(copy.name[0], L'\0');
}

}  // namespace
