// What the main window reads from the messages of changes made on the device.
#include "shell/main/DeviceMessageRules.h"

#include <gtest/gtest.h>

TEST(DeviceMessageRules, StageProfileAndRateValues)
{
    // The button sits in the high byte and never changes the value.
    const struct {
        WPARAM wParam;
        std::optional<int> stage;
        int profile;
        std::optional<int> rateOption;
    } cases[] = {
        {0x0501, 0, 1, 3},
        {0x0002, 1, 2, 2},
        {0x1208, 7, 0, 0},              // stage 8 is the last slot; profile 8 counts as 0
        {0x0003, 2, 0, std::nullopt},   // profile 3 counts as 0; rate bit 3 is none
        {0x0004, 3, 0, 1},
        {0x0000, std::nullopt, 0, std::nullopt},  // stage 0: no slot
        {0x0009, std::nullopt, 0, std::nullopt},  // beyond the eight slots
        {0x00FF, std::nullopt, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wParam);
        EXPECT_EQ(DeviceDpiStage(c.wParam), c.stage);
        EXPECT_EQ(DeviceProfile(c.wParam), c.profile);
        EXPECT_EQ(ReportRateOptionForBit(static_cast<int>(c.wParam & 0xFF)), c.rateOption);
    }
    EXPECT_EQ(DeviceMessageButton(0x1208), 0x12);
}

TEST(DeviceMessageRules, WhichDeviceMessagesShowOnThePage)
{
    EXPECT_TRUE(DeviceMessageShowsOnPage(0, 0, 1, false));
    EXPECT_FALSE(DeviceMessageShowsOnPage(1, 0, 1, false));  // not the active record
    EXPECT_FALSE(DeviceMessageShowsOnPage(0, 0, 2, false));  // not a mouse
    EXPECT_TRUE(DeviceMessageShowsOnPage(1, 0, 0, true));    // the bridge always
}
