#pragma once
// A scratch folder for one test, removed with its content when the object
// ends: "test_tmp/<suite>.<test>_<process id>" under the working directory.
// Files are written byte for byte as the test gives them; parent folders are
// made on the way.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

class TempFolder {
public:
    // `subfolders` are made empty inside it (for example {"Config"}).
    explicit TempFolder(std::initializer_list<const char*> subfolders = {})
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "no_test";
        m_root = std::filesystem::current_path() / "test_tmp" /
                 (name + "_" + std::to_string(GetCurrentProcessId()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        for (const char* sub : subfolders)
            std::filesystem::create_directories(m_root / sub);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    // The folder itself, without a trailing separator.
    std::wstring Folder() const { return m_root.wstring(); }
    // A path inside the folder.
    std::wstring Path(const std::filesystem::path& relative) const { return (m_root / relative).wstring(); }

    // Writes bytes as they stand; returns the file's path.
    std::wstring Write(const std::filesystem::path& relative, const std::string& bytes) const
    {
        const std::filesystem::path file = m_root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        return file.wstring();
    }
    // Writes a text as UTF-16LE with a byte-order mark, the form the profile
    // functions read Unicode from.
    std::wstring WriteUtf16(const std::filesystem::path& relative, const std::wstring& text) const
    {
        std::string bytes = "\xFF\xFE";
        for (wchar_t c : text) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
        }
        return Write(relative, bytes);
    }
    std::string Read(const std::filesystem::path& relative) const
    {
        std::ifstream in(m_root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_root;
};
