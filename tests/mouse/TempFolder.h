#pragma once
// A folder of its own under the working directory for one test, removed
// afterwards; files are written as the test gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
public:
    TempFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::current_path() / "test_tmp" /
                 (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path / "Config");
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder as the readers take it ("<folder>/Config/...").
    std::wstring Folder() const { return m_path.wstring(); }
    std::wstring Path(const std::string& relative) const { return (m_path / relative).wstring(); }

    void Write(const std::string& relative, const std::string& text) const
    {
        std::ofstream out(m_path / relative, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(m_path / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_path;
};
