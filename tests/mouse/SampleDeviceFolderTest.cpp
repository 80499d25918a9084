// The device folder that ships beside the executable must be readable and
// complete: every built-in function has its texts.
#include "device/JsonGuard.h"
#include "mouse/MouseConfig.h"

#include <gtest/gtest.h>

TEST(SampleDeviceFolder, FunctionTextsCoverEveryBuiltInFunction)
{
    nlohmann::json doc;
    std::string error;
    ASSERT_TRUE(ReadJsonFileGuarded(L"./res/MouseSkev/Language/LanguageText.json", doc, error)) << error;
    MouseConfig c;
    c.LoadFunctionTexts(doc);
    const int codes[] = {0,  1,  2,  3,  4,  5,  6,  10, 11, 12, 16,  17,  20,  21,  22,  23,  24,  25,  26,
                         27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,  38,  39,  50,  51,  52,  53,  98,  99,
                         100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118};
    for (int code : codes) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(c.functionTexts.count(code));
        // the popup finds the item by this name and reads the code back from it
        EXPECT_EQ(c.GetFunctionListText(code).rfind(L"ItemValue" + std::to_wstring(code) + L"_", 0), 0u);
        EXPECT_FALSE(c.GetFunctionText(code).empty());
    }
    EXPECT_EQ(c.functionTexts.size(), std::size(codes));
}
