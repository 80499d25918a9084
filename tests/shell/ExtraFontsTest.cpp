/*
 * Installs fonts from JSON lists into a temporary font folder and checks which entries are
 * accepted, which files appear and disappear, and how often a font change is announced. The
 * fixture copies a shipped font into that folder, and List and Entry together write the JSON that
 * InstallExtraFonts reads. The tests compare Listed, the entries read, with Installed, the ones
 * that were registered. Shipped resources are reached by relative paths, so the working directory
 * must contain res.
 */
#include "shell/ExtraFonts.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace {

class ExtraFontsTest : public ::testing::Test {
protected:
    TempFolder dir;
    std::wstring fontFolder;
    std::wstring fontFile;
    void SetUp() override
    {
        fs::create_directories(dir.Root() / L"Font");
        // The trailing backslash matters, because the tests append file names to this string
        // directly.
        fontFolder = dir.Path(L"Font") + L"\\";
        fontFile = dir.Path(L"Font\\TestFace.ttf");
        fs::copy_file(L"res\\Font\\DejaVuSans.ttf", fontFile);
    }
    std::wstring List(const std::string& elements)
    {
        return dir.Write(L"ExFont.json", "{\"Font\": [" + elements + "]}");
    }
    // Only the path is escaped for JSON here; the name goes in as it is, so a caller must escape
    // its own backslashes. The literal "..\\\\escaped.fot" reaches the file with two backslashes
    // and is parsed back to one.
    std::string Entry(const std::string& name)
    {
        std::string path = fs::path(fontFile).string();
        std::string escaped;
        for (char c : path) {
            if (c == '\\')
                escaped += "\\\\";
            else
                escaped += c;
        }
        return "{\"FontName\": \"" + name + "\", \"FontPath\": \"" + escaped + "\"}";
    }
    // Whether the system takes back a font it registered: the notice of a
    // removal follows the system's answer.
    bool SystemTakesFontsBack() const
    {
        // The probe lies beside the Font folder, not in it, so it does not change
        // FilesInFontFolder. Later calls reuse the copy.
        const std::wstring probe = dir.Path(L"Probe.ttf");
        if (!fs::exists(probe))
            fs::copy_file(fontFile, probe);
        return AddFontResourceW(probe.c_str()) != 0 && RemoveFontResourceW(probe.c_str()) != 0;
    }
        // Counts every entry in the folder. The result is 1 when only TestFace.ttf, copied in by
        // SetUp, is there.
        size_t FilesInFontFolder() const
    {
        size_t n = 0;
        for (auto& e : fs::directory_iterator(dir.Root() / L"Font")) {
            (void)e;
            ++n;
        }
        return n;
    }
};

TEST_F(ExtraFontsTest, InstallsFirstOfEachNameAndRemovesEverythingAtExit)
{
    ExtraFonts fonts(fontFolder);
    // Three entries with two different names: the repeated Face.fot is dropped, which leaves two.
    fonts.InstallExtraFonts(List(Entry("Face.fot") + "," + Entry("Face.fot") + "," + Entry("Other.fot")));
    EXPECT_EQ(fonts.Listed().size(), 2u);
    ASSERT_EQ(fonts.Installed().size(), 2u);
    EXPECT_TRUE(fs::exists(fontFolder + L"Face.fot"));
    EXPECT_TRUE(fs::exists(fontFolder + L"Other.fot"));

    fonts.RemoveAll();
    EXPECT_TRUE(fonts.Installed().empty());
    EXPECT_EQ(FilesInFontFolder(), 1u);  // only the font file itself is left
    EXPECT_TRUE(fs::exists(fontFile));
}

// Every window reloads its fonts on each notice: a list is one notice when
// it is installed and one when it is removed, however long it is.
TEST_F(ExtraFontsTest, OneFontChangeNoticePerBatch)
{
    // Declared outside the block because the callback refers to it and may still run while fonts
    // is being destroyed.
    int notices = 0;
    {
        ExtraFonts fonts(fontFolder);
        fonts.notifyFontChange = [&notices] { ++notices; };
        fonts.InstallExtraFonts(List(Entry("A.fot") + "," + Entry("B.fot") + "," + Entry("C.fot")));
        ASSERT_EQ(fonts.Installed().size(), 3u);
        // The exchange reads the count and sets it back to zero, so each check sees only the
        // notices of the step before it.
        EXPECT_EQ(std::exchange(notices, 0), 1);
        // One notice for all three, when the system takes fonts back (this
        // Wine's RemoveFontResourceW refuses every font, and then none).
        fonts.RemoveAll();
        EXPECT_EQ(std::exchange(notices, 0), SystemTakesFontsBack() ? 1 : 0);
        EXPECT_EQ(FilesInFontFolder(), 1u);
        fonts.InstallExtraFonts(List(Entry("D.fot")));
        // RemoveAll empties Installed, so four here means that the three earlier entries are
        // registered again together with D.fot.
        EXPECT_EQ(fonts.Installed().size(), 4u);
        EXPECT_EQ(std::exchange(notices, 0), 1);
    }
    EXPECT_EQ(notices, SystemTakesFontsBack() ? 1 : 0) << "the font still registered is taken back when the object ends";
    EXPECT_EQ(FilesInFontFolder(), 1u) << "the fonts still registered go when the object ends";
}

TEST_F(ExtraFontsTest, DamagedListKeepsWhatCameBefore)
{
    ExtraFonts fonts(fontFolder);
    // The second entry has no FontPath. Reading ends there, so Third.fot is not listed although it
    // is complete.
    fonts.InstallExtraFonts(List(Entry("First.fot") + ", {\"FontName\": \"Second.fot\"}," + Entry("Third.fot")));
    ASSERT_EQ(fonts.Listed().size(), 1u);
    EXPECT_EQ(fonts.Listed().begin()->first, L"First.fot");
    fonts.RemoveAll();

    ExtraFonts none(fontFolder);
    // Neither text that is not JSON nor a missing file yields an entry or throws out of the call.
    none.InstallExtraFonts(dir.Write(L"bad.json", "{not json"));
    none.InstallExtraFonts(dir.Path(L"missing.json"));
    EXPECT_TRUE(none.Listed().empty());
    EXPECT_TRUE(none.Installed().empty());
}

TEST_F(ExtraFontsTest, HostileNamesCreateNothingOutsideTheFontFolder)
{
    ExtraFonts fonts(fontFolder);
    fonts.InstallExtraFonts(List(Entry("..\\\\escaped.fot") + "," + Entry("../escaped2.fot") + "," + Entry("C:escaped3.fot") +
                       "," + Entry("CON") + "," + Entry("nul.fot") + "," + Entry("sub\\\\x.fot") + "," +
                       Entry("") + "," + Entry("TestFace.ttf")));
    // All eight names are listed but none is installed: reading the list does not filter names,
    // the refusal comes at installation.
    EXPECT_EQ(fonts.Listed().size(), 8u);
    EXPECT_TRUE(fonts.Installed().empty());
    EXPECT_FALSE(fs::exists(dir.Root() / L"escaped.fot"));
    EXPECT_FALSE(fs::exists(dir.Root() / L"escaped2.fot"));
    // A name equal to the font file's own name never deletes the font.
    EXPECT_TRUE(fs::exists(fontFile));
    EXPECT_EQ(FilesInFontFolder(), 1u);

    // Windows reserves COM and LPT names with a single digit, with or without an extension, so
    // COM1.fot is refused and COM10 is an ordinary name. A trailing dot is refused because Windows
    // drops it and would open a file of another name.
    struct Case { const wchar_t* name; bool plain; } cases[] = {
        {L"Face.fot", true}, {L"Face", true}, {L"..", false}, {L".", false}, {L"a\\b", false},
        {L"a/b", false}, {L"c:x", false}, {L"COM1.fot", false}, {L"lpt9", false}, {L"COM10", true},
        {L"trailing.", false}, {L"a?b", false}, {L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtraFonts::IsPlainFileName(c.name), c.plain) << c.name;
}

TEST_F(ExtraFontsTest, StaleResourceFileFromACrashDoesNotBlockTheFont)
{
    // The leftover has the very name that the new resource file needs. The font must be installed
    // all the same, and RemoveAll must then delete the file.
    dir.Write(L"Font\\Face.fot", "left over by a crash");
    ExtraFonts fonts(fontFolder);
    fonts.InstallExtraFonts(List(Entry("Face.fot")));
    EXPECT_EQ(fonts.Installed().size(), 1u);
    fonts.RemoveAll();
    EXPECT_FALSE(fs::exists(fontFolder + L"Face.fot"));
}

TEST(ShippedFonts, FontListNamesAShippedFont)
{
    ExtraFonts fonts(L"./shell_test_tmp/");
    // The folder has to exist before the install writes into it. It is no TempFolder and stays
    // after the test; create_directories accepts one that is already there.
    fs::create_directories(L"shell_test_tmp");
    fonts.InstallExtraFonts(L"res\\Language\\ExFont.json");
    ASSERT_EQ(fonts.Listed().size(), 1u);
    EXPECT_TRUE(fs::exists(fonts.Listed().begin()->second));
    EXPECT_EQ(fonts.Installed().size(), 1u);
    fonts.RemoveAll();
}

}  // namespace
