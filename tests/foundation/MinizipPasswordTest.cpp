// minizip writes and reads archives with traditional PKWARE encryption.
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <string>

namespace {

// Writes one deflated, encrypted entry into a zip file in the current directory, then reads it
// with the right and with a wrong password. Writer and reader share the constants for the archive
// name and the content.
const char kArchive[] = "foundation_test.zip";
const std::string kContent = "{\"DevName\": \"MouseA\"}\n";

void WriteArchive(const char* password)
{
    zipFile zf = zipOpen(kArchive, APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info = {};
    // Traditional encryption stores part of the CRC in the header before the data, so the checksum
    // must be known before the entry is opened.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(kContent.data()), kContent.size());
    ASSERT_EQ(zipOpenNewFileInZip3(zf, "Ndevice.json", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                   password, crc),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, kContent.data(), kContent.size()), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// Returns the read result: bytes read, or a negative minizip error.
int ReadEntry(const char* password, std::string* out)
{
    unzFile uf = unzOpen(kArchive);
    if (!uf)
        return -1000;
    int rc = unzLocateFile(uf, "Ndevice.json", 0);
    if (rc == UNZ_OK)
        rc = unzOpenCurrentFilePassword(uf, password);
    if (rc == UNZ_OK) {
        char buf[256];
        // One read is enough because the 22 bytes of kContent fit into buf.
        rc = unzReadCurrentFile(uf, buf, sizeof buf);
        if (rc > 0)
            out->assign(buf, rc);
        // Closing a fully read entry checks its CRC, so a failed close replaces a good read
        // result, while an earlier read error is kept.
        int closeRc = unzCloseCurrentFile(uf);
        if (rc >= 0 && closeRc != UNZ_OK)
            rc = closeRc;
    }
    unzClose(uf);
    return rc;
}

} // namespace

TEST(MinizipPassword, RightPasswordReadsBackWrongOneFails)
{
    WriteArchive("s3cret");
    std::string text;
    EXPECT_EQ(ReadEntry("s3cret", &text), static_cast<int>(kContent.size()));
    EXPECT_EQ(text, kContent);

    std::string garbage;
    // Decrypting with another password yields noise, which must surface as a negative error from
    // one of ReadEntry's steps.
    EXPECT_LT(ReadEntry("wrong", &garbage), 0);
    std::remove(kArchive);
}
