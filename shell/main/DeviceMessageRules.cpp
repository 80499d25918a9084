/*
 * Checks values from device messages before they serve as indexes or options.
 */
#include "shell/main/DeviceMessageRules.h"

namespace {

constexpr int kDpiStages = 8;
constexpr int kProfiles = 3;

}  // namespace

std::optional<int> DeviceDpiStage(WPARAM wParam)
{
    // Low byte 3 gives stage 2; 0 becomes -1 and is refused, as is 9.
    const int stage = static_cast<int>(wParam & 0xFF) - 1;
    if (stage < 0 || stage >= kDpiStages)
        return std::nullopt;
    return stage;
}

int DeviceProfile(WPARAM wParam)
{
    const int profile = static_cast<int>(wParam & 0xFF);
    return profile < kProfiles ? profile : 0;
}

std::optional<int> ReportRateOptionForBit(int bit)
{
    // Combined bits such as 3 match no case.
    switch (bit) {
    case 1: return 3;
    case 2: return 2;
    case 4: return 1;
    case 8: return 0;
    default: return std::nullopt;
    }
}
