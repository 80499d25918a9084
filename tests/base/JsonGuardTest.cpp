// The shared guard of every JSON reader against absurd documents.
#include "base/JsonGuard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <limits>
#include <optional>
#include <string>

// Feeds JSON texts and files to the guarded readers and checks what they accept, what they refuse
// and what they leave in the caller's variables. The tests pass a document to fill and an error
// string, then look at the returned flag and at one or both of these. The strict flag and the
// limits are optional last arguments; some tests shrink the limits so that short inputs already
// cross them. The last test covers the number conversion, which answers out-of-range values with
// an empty optional instead of clamping them.
TEST(JsonGuard, ParsesOrdinaryDocumentsAndReportsSyntaxErrors)
{
    nlohmann::json doc;
    std::string error;
    ASSERT_TRUE(ParseJsonGuarded(R"({"a": [1, 2, {"b": "c"}], "n": null})", doc, error));
    EXPECT_EQ(doc["a"][2]["b"], "c");

    // Holds a value before the failing call, so the check after it shows that a failed parse
    // leaves the caller's document as it was.
    nlohmann::json kept = {{"kept", 1}};
    EXPECT_FALSE(ParseJsonGuarded(R"({"a": [1, 2)", kept, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(kept["kept"], 1);
}

TEST(JsonGuard, TrailingTextIsIgnoredOnlyWhenNotStrict)
{
    nlohmann::json doc;
    std::string error;
    EXPECT_FALSE(ParseJsonGuarded("{\"a\": 1} trailing", doc, error, true));
    ASSERT_TRUE(ParseJsonGuarded("{\"a\": 1} trailing", doc, error, false));
    EXPECT_EQ(doc["a"], 1);
}

TEST(JsonGuard, RefusesDeepNestingManyValuesAndHugeTexts)
{
    nlohmann::json doc;
    std::string error;
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(ParseJsonGuarded(deep, doc, error));
    EXPECT_NE(error.find("deep"), std::string::npos);

    // 64 nested arrays are the deepest the default limits accept; the extra pair of brackets below
    // makes 65, which is refused.
    std::string nested = std::string(64, '[') + std::string(64, ']');
    EXPECT_TRUE(ParseJsonGuarded(nested, doc, error));
    nested = "[" + nested + "]";
    EXPECT_FALSE(ParseJsonGuarded(nested, doc, error));

    JsonLimits small;
    small.maxValues = 100;
    // One leading zero and 200 more give 201 values, over the limit of 100.
    std::string many = "[0";
    for (int i = 0; i < 200; ++i)
        many += ",0";
    many += "]";
    EXPECT_FALSE(ParseJsonGuarded(many, doc, error, true, small));
    EXPECT_NE(error.find("too many"), std::string::npos);

    // The text below is 13 bytes long but holds few values, so only the byte limit can refuse it.
    small.maxBytes = 10;
    EXPECT_FALSE(ParseJsonGuarded("[1,2,3,4,5,6]", doc, error, true, small));
}

TEST(JsonGuard, ReadsFilesAndRefusesMissingOrOversizedOnes)
{
    const std::wstring path = L"json_guard_test.json";
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    // The byte order mark and the final line break must not disturb the reader. The size passed to
    // WriteFile leaves out the terminating null, so the file is 18 bytes, over the limit of 8 used
    // further down.
    const char text[] = "\xEF\xBB\xBF{\"x\": [1, 2]}\r\n";
    DWORD n = 0;
    WriteFile(f, text, sizeof(text) - 1, &n, nullptr);
    CloseHandle(f);

    nlohmann::json doc;
    std::string error;
    ASSERT_TRUE(ReadJsonFileGuarded(path, doc, error));
    EXPECT_EQ(doc["x"][1], 2);

    JsonLimits small;
    small.maxBytes = 8;
    EXPECT_FALSE(ReadJsonFileGuarded(path, doc, error, false, small));
    DeleteFileW(path.c_str());
    EXPECT_FALSE(ReadJsonFileGuarded(path, doc, error));
}

TEST(JsonGuard, NumbersBecomeIntsOnlyWithinTheirRange)
{
    using nlohmann::json;
    // Fractions are cut toward zero before the range counts: 2147483647.9 gives INT32_MAX, while
    // 2147483648.0 gives nothing. Booleans, null and strings give nothing, even "5".
    const struct {
        json value;
        std::optional<int32_t> expected;
    } cases[] = {
        {json(7), 7},
        {json(-2147483648LL), INT32_MIN},
        {json(2147483647u), INT32_MAX},
        {json(2147483648u), std::nullopt},
        {json(-2147483649LL), std::nullopt},
        {json(18446744073709551615ull), std::nullopt},
        {json(80.9), 80},
        {json(-2.7), -2},
        {json(2147483647.9), INT32_MAX},
        {json(-2147483648.9), INT32_MIN},
        {json(2147483648.0), std::nullopt},
        {json(1e300), std::nullopt},
        {json(-1e300), std::nullopt},
        {json(std::numeric_limits<double>::infinity()), std::nullopt},
        {json(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {json(true), std::nullopt},
        {json("5"), std::nullopt},
        {json(nullptr), std::nullopt},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(JsonToInt32(tc.value), tc.expected) << tc.value.dump();
}
