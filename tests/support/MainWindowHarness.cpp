/*
 * Builds the surroundings for a window test: a private copy of the resources, DuiLib pointed at
 * that copy, and a hook that records modal boxes and answers them at once. Box records and the
 * answer share m_modalLock, so the hook may run on another thread than the test.
 */
#include "support/MainWindowHarness.h"

#include <filesystem>

namespace {

// The resource folder beside the test executables (the build copies it there).
std::filesystem::path BuiltResourceFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path() / L"res";
}

}  // namespace

MainWindowHarness::MainWindowHarness()
{
    // This throws if the folder is missing. It runs before the path and hook are set, since a
    // failed constructor gets no destructor call to undo them.
    std::filesystem::copy(BuiltResourceFolder(), m_folder.Root() / L"res",
                          std::filesystem::copy_options::recursive);
    DuiLib::CPaintManagerUI::SetInstancePath(m_folder.Folder().c_str());
    SetModalBoxHook([this](const ModalBoxRequest& request) {
        std::lock_guard<std::mutex> lock(m_modalLock);
        m_modalBoxes.push_back(request);
        return m_modalAnswer;
    });
}

MainWindowHarness::~MainWindowHarness()
{
    m_drivers.clear();
    // The hook captured this, so it must go before the members it uses.
    SetModalBoxHook(nullptr);
    DuiLib::CPaintManagerUI::SetInstancePath(L"");
}

void MainWindowHarness::SetModalAnswer(int answer)
{
    std::lock_guard<std::mutex> lock(m_modalLock);
    m_modalAnswer = answer;
}

std::vector<ModalBoxRequest> MainWindowHarness::ModalBoxes() const
{
    std::lock_guard<std::mutex> lock(m_modalLock);
    return m_modalBoxes;
}

DuiLib::UITestDriver& MainWindowHarness::Driver(DuiLib::CPaintManagerUI& pm)
{
    for (const auto& driver : m_drivers)
        if (&driver->Manager() == &pm)
            return *driver;
    m_drivers.push_back(std::make_unique<DuiLib::UITestDriver>(pm));
    return *m_drivers.back();
}

void MainWindowHarness::ForgetDriver(DuiLib::CPaintManagerUI& pm)
{
    // Drivers are matched by the manager's address alone, so forget one before a new manager can
    // reuse that address.
    std::erase_if(m_drivers, [&](const auto& driver) { return &driver->Manager() == &pm; });
}
