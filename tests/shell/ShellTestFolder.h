#pragma once
// A scratch folder under the working directory, removed with its content.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

class ShellTestFolder {
public:
    explicit ShellTestFolder(const std::wstring& name)
    {
        m_path = std::filesystem::current_path() / L"shell_test_tmp" /
                 (name + L"_" + std::to_wstring(GetCurrentProcessId()));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ShellTestFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::wstring File(const std::wstring& name) const { return (m_path / name).wstring(); }
    const std::filesystem::path& Path() const { return m_path; }

    // Writes bytes as they stand.
    std::wstring WriteBytes(const std::wstring& name, const std::string& bytes) const
    {
        std::ofstream out(m_path / name, std::ios::binary);
        out << bytes;
        return File(name);
    }
    // Writes a text as UTF-16LE with a byte-order mark, the form the profile
    // functions read Unicode from.
    std::wstring WriteUtf16(const std::wstring& name, const std::wstring& text) const
    {
        std::string bytes = "\xFF\xFE";
        for (wchar_t c : text) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
        }
        return WriteBytes(name, bytes);
    }

private:
    std::filesystem::path m_path;
};
