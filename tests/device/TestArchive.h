/*
 * Helpers for tests that need real files on disk. WriteTestZip turns a list of entries into an
 * archive, in list order, with control over the header fields a reader may look at. The two plain
 * file helpers work in binary mode, so line ends stay as given. ScratchFolderTest supplies the
 * folder: it is emptied before the test and removed after it.
 */
#pragma once
// Writes zip archives for the device table tests with minizip's writer, and a
// scratch folder below the working directory for each test.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct TestZipEntry {
    std::string name;
    std::string data;
    // Null leaves the entry unencrypted.
    const char* password = nullptr;
    int method = Z_DEFLATED;
    unsigned long versionMadeBy = 0;  // 0: minizip's default (MS-DOS host)
    unsigned long externalAttributes = 0;
    unsigned long dosDate = 0x5A8C6000; // 2025-04-12 12:00:00
    std::string localExtra;
};

// Returns void because the ASSERT macros need it. A failed ASSERT leaves just this function, so a
// caller that must stop has to check HasFatalFailure().
inline void WriteTestZip(const std::filesystem::path& path, const std::vector<TestZipEntry>& entries)
{
    std::filesystem::create_directories(path.parent_path());
    zipFile zf = zipOpen(path.string().c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr) << path;
    for (const TestZipEntry& e : entries) {
        zip_fileinfo info = {};
        info.dosDate = e.dosDate;
        info.external_fa = e.externalAttributes;
        // minizip wants the checksum of the plain data up front, because it goes into the
        // encryption header when a password is set.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
        // The extra field goes into the local header alone; the central directory gets none.
        // Method 0 stores the data, and negative window bits mean raw deflate without a zlib
        // header.
        ASSERT_EQ(zipOpenNewFileInZip4(zf, e.name.c_str(), &info, e.localExtra.empty() ? nullptr : e.localExtra.data(),
                                       static_cast<uInt>(e.localExtra.size()), nullptr, 0, nullptr, e.method,
                                       e.method ? Z_DEFAULT_COMPRESSION : 0, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                       Z_DEFAULT_STRATEGY, e.password, crc, e.versionMadeBy, 0),
                  ZIP_OK);
        if (!e.data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())), ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    // Closing writes the central directory, without which the file is not a readable archive.
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

inline std::string ReadTestFile(const std::filesystem::path& path)
{
    // A missing file reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteTestFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder named after the running test, removed again at the end.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Made absolute so that a test may change the working directory and still have its folder
        // cleaned up.
        folder_ = std::filesystem::absolute(std::string("scratch_") + info->test_suite_name() + "_" + info->name());
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Windows refuses to delete read-only files, so write permission is added before
        // remove_all.
        for (auto& p : std::filesystem::recursive_directory_iterator(folder_, ec))
            std::filesystem::permissions(p.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(folder_, ec);
    }
    std::filesystem::path folder_;
};
