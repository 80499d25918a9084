// The program's icon: resource 107 of the executable, taken by the main
// window for its title bar, task bar and notification-area icons.
#include "MainWindowFixture.h"

namespace main_window_test {
namespace {

constexpr UINT kProgramIcon = CQENMainWnd::kTrayIconResource;

// The product beside the test executables.
HMODULE LoadProgramResources()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring exe = (std::filesystem::path(self).parent_path() / L"MouseConfigurator.exe").wstring();
    return LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

int IconWidth(HICON icon)
{
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap = {};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

// The executable holds the icon at the sizes of the window, the notification
// area and the shell.
TEST(ProgramIcon, TheExecutableHoldsItAtEverySize)
{
    HMODULE program = LoadProgramResources();
    ASSERT_NE(program, nullptr);
    EXPECT_NE(FindResourceW(program, MAKEINTRESOURCEW(kProgramIcon), RT_GROUP_ICON), nullptr);
    for (int size : {16, 24, 32, 48}) {
        SCOPED_TRACE(size);
        auto* icon = static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(IconWidth(icon), size);  // drawn at that size, not scaled from another
        DestroyIcon(icon);
    }
    FreeLibrary(program);
}

// The main window of a program whose resources are the executable's shows
// the icon in its title bar and task bar entry from its creation on: its
// class carries it.
TEST_F(MainWindowTest, TheWindowTakesTheProgramsIcon)
{
    HMODULE program = LoadProgramResources();
    ASSERT_NE(program, nullptr);
    const HINSTANCE previous = CPaintManagerUI::GetInstance();
    CPaintManagerUI::SetInstance(program);
    Open();
    CPaintManagerUI::SetInstance(previous);
    const auto big = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICON));
    const auto small = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICONSM));
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(IconWidth(big), GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(IconWidth(small), GetSystemMetrics(SM_CXSMICON));
    Close();
    FreeLibrary(program);
}

}  // namespace
}  // namespace main_window_test
