// A JSON file parsed on a worker and taken by its reader: the same answer as
// reading it directly, and a fresh read whenever the file changed meanwhile.
#include "base/JsonFileRead.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

namespace {

// The outputs start with a marker text, so a failed read that still writes to the document shows
// up in the comparison.
struct Outcome {
    bool ok = false;
    nlohmann::json doc = "untouched";
    std::string error = "untouched";
};

// The reference result: the file is read on the calling thread, with no worker involved.
Outcome Direct(const std::wstring& path, bool strict = false, const JsonLimits& limits = {})
{
    Outcome o;
    o.ok = ReadJsonFileGuarded(path, o.doc, o.error, strict, limits);
    return o;
}

Outcome Taken(JsonFileRead& read, const std::wstring& path, bool strict = false, const JsonLimits& limits = {})
{
    Outcome o;
    o.ok = read.Take(path, o.doc, o.error, strict, limits);
    return o;
}

// All three parts are compared even on failure, so the error text and the untouched document have
// to agree as well.
void ExpectSame(const Outcome& expected, const Outcome& actual)
{
    EXPECT_EQ(expected.ok, actual.ok);
    EXPECT_EQ(expected.doc, actual.doc);
    EXPECT_EQ(expected.error, actual.error);
}

// Ticks are the 100-nanosecond units of FILETIME, split here into its low and high 32 bits. A
// failed assertion leaves only this helper, not the test that called it.
void SetWriteTime(const std::wstring& path, unsigned long long ticks)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
}

// A fixed time lets two different files carry exactly the same one.
constexpr unsigned long long kSomeTime = 133'000'000'000'000'000ull;

}  // namespace

// Whatever the file holds, the taken result is the direct one: document,
// error text, and an untouched output on failure.
TEST(JsonFileRead, TakesWhatADirectReadGives)
{
    TempFolder folder;
    // The "too large" document is about 80 bytes long, over the 64 set here, while the default
    // limits serve the other cases.
    const JsonLimits small{64, 64, 1000};
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: no file
        bool strict;
        JsonLimits limits;
    } cases[] = {
        {"plain", R"({"MacroInfo": [{"a": 1}, "b"], "n": null})", false, {}},
        {"trailing text", R"({"a": 1} trailing)", false, {}},
        {"trailing text, strict", R"({"a": 1} trailing)", true, {}},
        {"damaged", R"({"a": [1, 2)", false, {}},
        {"empty", "", false, {}},
        {"too large", R"({"text": "0123456789012345678901234567890123456789012345678901234567890123456789"})", false,
         small},
        {"missing", nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = c.bytes ? folder.Write(std::string(c.name) + ".json", c.bytes)
                                          : folder.Path("missing.json");
        const Outcome direct = Direct(path, c.strict, c.limits);

        JsonFileRead read;
        // The take follows at once, without Wait, so the result must be right whether or not the
        // worker has finished.
        read.Start(path, c.strict, c.limits);
        EXPECT_TRUE(read.Started());
        ExpectSame(direct, Taken(read, path, c.strict, c.limits));

        JsonFileRead never;  // nothing started: read at the take
        EXPECT_FALSE(never.Started());
        ExpectSame(direct, Taken(never, path, c.strict, c.limits));
    }
}

// A file that changed after the worker read it, or a take that does not ask
// for what was started, is read again; so is every take after the first.
TEST(JsonFileRead, ReadsAgainWhenTheFileOrTheAskChanged)
{
    TempFolder folder;
    // Both texts are 15 bytes long, so the size alone cannot give the change away.
    const std::string before = R"({"v": "before"})";
    const std::string after = R"({"v": "after!"})";  // the same size
    struct Case {
        const char* name;
        std::function<void(const std::wstring& path)> change;
        std::function<Outcome(JsonFileRead&, const std::wstring& path)> take;
    } cases[] = {
        {"rewritten longer",
         [&](const std::wstring& p) { folder.Write(p, R"({"v": "after, longer"})"); },
         [](JsonFileRead& r, const std::wstring& p) { return Taken(r, p); }},
        {"same size, other write time",
         [&](const std::wstring& p) {
             // The time is set after the write, because writing changes it. The added 10,000,000
             // ticks are one second.
             folder.Write(p, after);
             SetWriteTime(p, kSomeTime + 10'000'000);
         },
         [](JsonFileRead& r, const std::wstring& p) { return Taken(r, p); }},
        {"replaced by another file of the same size and time",
         [&](const std::wstring& p) {
             // Size and write time both equal the old ones, and the move keeps the time, so only
             // the identity of the file on disk tells the two apart.
             const std::wstring other = folder.Write("other.json", after);
             SetWriteTime(other, kSomeTime);
             ASSERT_TRUE(MoveFileExW(other.c_str(), p.c_str(), MOVEFILE_REPLACE_EXISTING));
         },
         [](JsonFileRead& r, const std::wstring& p) { return Taken(r, p); }},
        {"damaged",
         [&](const std::wstring& p) { folder.Write(p, R"({"v": )"); },
         [](JsonFileRead& r, const std::wstring& p) { return Taken(r, p); }},
        {"removed",
         [&](const std::wstring& p) { ASSERT_TRUE(DeleteFileW(p.c_str())); },
         [](JsonFileRead& r, const std::wstring& p) { return Taken(r, p); }},
        {"unchanged, taken with other limits",
         [](const std::wstring&) {},
         [](JsonFileRead& r, const std::wstring& p) { return Taken(r, p, false, JsonLimits{8, 64, 1000}); }},
        {"unchanged, taken for another file",
         [&](const std::wstring&) { folder.Write("second.json", after); },
         [&](JsonFileRead& r, const std::wstring&) { return Taken(r, folder.Path("second.json")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = folder.Write("file.json", before);
        SetWriteTime(path, kSomeTime);
        JsonFileRead read;
        read.Start(path);
        // The worker must have finished with the old content before the change. Otherwise it could
        // read the new file, and a stale result would go unnoticed.
        read.Wait();
        c.change(path);
        // This one is never started, so the same take reads the file directly and gives the
        // expected outcome.
        JsonFileRead direct;
        const Outcome expected = c.take(direct, path);
        ExpectSame(expected, c.take(read, path));
        // Guards the table itself: a case whose right answer is still the old document could not
        // show that a stale one was handed over.
        EXPECT_FALSE(expected.ok && expected.doc == nlohmann::json::parse(before)) << "the case changes nothing";
    }

    // Taken once: a second take reads the file as it is then.
    const std::wstring path = folder.Write("file.json", before);
    JsonFileRead read;
    read.Start(path);
    EXPECT_EQ(Taken(read, path).doc["v"], "before");
    folder.Write(path, after);
    // The first take used up the worker's result, so this one has to read the file again and sees
    // the new text.
    EXPECT_EQ(Taken(read, path).doc["v"], "after!");
    EXPECT_FALSE(read.Started());
}
