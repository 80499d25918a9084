// A file made into a value on a worker and handed over once; the value of a
// file that changed meanwhile is never handed over. (The unchanged-file rule
// itself is tested case by case through JsonFileRead.)
#include "base/FileReadAhead.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

// What one call of the reader saw: the file's bytes, the path it was given
// and the thread it ran on. Move-only, as a value that is too big to copy.
struct Read {
    std::unique_ptr<std::string> bytes;
    std::wstring path;
    DWORD thread = 0;
};

Read ReadBytes(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    Read read;
    read.bytes = std::make_unique<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    read.path = path;
    read.thread = GetCurrentThreadId();
    return read;
}

}  // namespace

TEST(FileReadAhead, TheWorkersValueIsHandedOverOnceForTheSameUnchangedFile)
{
    TempFolder folder;
    const std::wstring path = folder.Write("file.txt", "first");
    wchar_t current[MAX_PATH];
    ASSERT_TRUE(GetCurrentDirectoryW(MAX_PATH, current));
    const std::wstring relative = std::filesystem::relative(path, current).wstring();

    FileReadAhead<Read> read;
    EXPECT_FALSE(read.Take(path)) << "nothing started";
    read.Start(relative, ReadBytes);
    EXPECT_TRUE(read.Started());
    const Read taken = read.TakeOr(path, ReadBytes);  // the same file by its full path
    ASSERT_TRUE(taken.bytes);
    EXPECT_EQ(*taken.bytes, "first");
    EXPECT_NE(taken.thread, GetCurrentThreadId()) << "read on the worker";
    EXPECT_EQ(taken.path, path) << "the worker is given the full path";
    EXPECT_FALSE(read.Started());

    // Taken once: later takes read the file as it is then, here.
    folder.Write("file.txt", "second, longer");
    EXPECT_FALSE(read.Take(path));
    const Read again = read.TakeOr(path, ReadBytes);
    EXPECT_EQ(*again.bytes, "second, longer");
    EXPECT_EQ(again.thread, GetCurrentThreadId());
}

TEST(FileReadAhead, NoValueForAChangedMissingOrOtherFile)
{
    TempFolder folder;
    const std::wstring path = folder.Write("file.txt", "first");
    const std::wstring other = folder.Write("other.txt", "other");
    struct Case {
        const char* name;
        std::function<void()> change;
        std::wstring takenPath;
        const char* expected;  // what TakeOr gives
    } cases[] = {
        {"rewritten", [&] { folder.Write("file.txt", "rewritten"); }, path, "rewritten"},
        {"removed", [&] { ASSERT_TRUE(DeleteFileW(path.c_str())); }, path, ""},
        {"taken for another file", [] {}, other, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("file.txt", "first");
        FileReadAhead<Read> read, readOr;
        read.Start(path, ReadBytes);
        readOr.Start(path, ReadBytes);
        read.Wait();
        readOr.Wait();
        c.change();
        EXPECT_FALSE(read.Take(c.takenPath));
        const Read taken = readOr.TakeOr(c.takenPath, ReadBytes);
        EXPECT_EQ(*taken.bytes, c.expected);
        EXPECT_EQ(taken.thread, GetCurrentThreadId());
    }

    // A file missing when the worker looks is not read there.
    FileReadAhead<Read> read;
    int calls = 0;
    read.Start(folder.Path("missing.txt"), [&](const std::wstring& p) {
        ++calls;
        return ReadBytes(p);
    });
    read.Wait();
    EXPECT_FALSE(read.Take(folder.Path("missing.txt")));
    EXPECT_EQ(calls, 0);
}
