// What loading the main window's first-paint images costs: every PNG of the
// dark skin's Common, Home and MouseSkev folders, loaded through
// the UI library's loader (our PNG decoder) and through GDI+ alone (as the
// loader did before); then the animated GIF images (the lighting previews and
// the dark skin's loading ring), every frame, through the loader (our GIF
// decoder) and through GDI+ alone. Each set runs in a fresh process so that
// its first image pays for whatever start-up its path needs. Median of
// several runs per image.
//
//   bench_ImageLoadBench.exe [--runs N]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ui/GifTestImages.h"
#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path ProgramFolder() {
    wchar_t buf[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, buf, MAX_PATH);
    return fs::path(buf).parent_path();
}

std::vector<fs::path> Images(const std::string& set) {
    const fs::path res = ProgramFolder() / "res";
    const std::string extension = "." + set;
    std::vector<fs::path> files;
    auto add = [&](const fs::path& folder, bool recursive) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) return;
        auto take = [&](const fs::directory_entry& e) {
            if (e.is_regular_file() && e.file_size() > 0 && e.path().extension() == extension)
                files.push_back(e.path());
        };
        if (recursive)
            for (const auto& e : fs::recursive_directory_iterator(folder)) take(e);
        else
            for (const auto& e : fs::directory_iterator(folder)) take(e);
    };
    add(res / "skin" / "dark" / "Common", false);
    if (set == "png") {
        add(res / "skin" / "dark" / "Home", false);
        add(res / "skin" / "dark" / "MouseSkev", true);
    } else {
        add(res / "MouseSkev" / "mouseled", false);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// GDI+ alone, as the loader did it before it had a PNG decoder of its own
// (start-up with the first image, decoding, premultiplied pixels copied out).
// GIF files: every frame, as the loader composed them through GDI+.
bool LoadWithGdiplusOnly(const fs::path& file) {
    if (file.extension() == ".gif") return !gif_test::GdiplusFrames(file.wstring()).frames.empty();
    return !png_test::GdiplusPixels(file.wstring()).bgra.empty();
}

bool LoadWithLoader(const fs::path& file) {
    DuiLib::TImageInfo* info = DuiLib::CRenderEngine::LoadImage(file.wstring().c_str());
    if (!info) return false;
    DuiLib::CRenderEngine::FreeImage(info);
    return true;
}

// One run in this process: a line "<index> <ms>" per image, cold pass only.
int RunChild(bool gdiplusOnly, const std::string& set) {
    const std::vector<fs::path> files = Images(set);
    for (size_t i = 0; i < files.size(); ++i) {
        const auto start = Clock::now();
        const bool ok = gdiplusOnly ? LoadWithGdiplusOnly(files[i]) : LoadWithLoader(files[i]);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        printf("%zu %.4f\n", i, ok ? ms : -1.0);
    }
    return 0;
}

std::string RunSelf(const std::wstring& mode) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring cmd = L"\"" + std::wstring(self) + L"\" " + mode;
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return "";
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
    const BOOL started = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(writeEnd);
    std::string out;
    if (started) {
        char buf[4096];
        DWORD got = 0;
        while (ReadFile(readEnd, buf, sizeof(buf), &got, nullptr) && got > 0) out.append(buf, got);
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(readEnd);
    return out;
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Per image, the times of every run.
std::map<size_t, std::vector<double>> Collect(const std::wstring& mode, int runs) {
    std::map<size_t, std::vector<double>> times;
    for (int r = 0; r < runs; ++r) {
        std::istringstream in(RunSelf(mode));
        size_t index;
        double ms;
        while (in >> index >> ms) times[index].push_back(ms);
    }
    return times;
}

std::string ImageSize(const fs::path& file) {
    DuiLib::TImageInfo* info = DuiLib::CRenderEngine::LoadImage(file.wstring().c_str());
    if (!info) return "?";
    std::string s = std::to_string(info->nX) + "x" + std::to_string(info->nY);
    if (info->frames.size() > 1) s += " x" + std::to_string(info->frames.size());
    DuiLib::CRenderEngine::FreeImage(info);
    return s;
}

void PrintSet(const std::string& set, const char* title, int runs) {
    const std::vector<fs::path> files = Images(set);
    const std::wstring wset(set.begin(), set.end());
    const auto loader = Collect(L"--child-loader " + wset, runs);
    const auto gdiplus = Collect(L"--child-gdiplus " + wset, runs);
    const fs::path res = ProgramFolder() / "res";
    printf("%s (%zu files), a fresh process per run, median of %d runs:\n", title, files.size(), runs);
    printf("  %-44s %12s %12s %12s\n", "image", "size", "loader", "GDI+ only");
    double sumLoader = 0, sumGdiplus = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const double a = loader.count(i) ? Median(loader.at(i)) : -1;
        const double b = gdiplus.count(i) ? Median(gdiplus.at(i)) : -1;
        sumLoader += a;
        sumGdiplus += b;
        printf("  %-44s %12s %9.3f ms %9.3f ms\n", fs::relative(files[i], res).string().c_str(),
               ImageSize(files[i]).c_str(), a, b);
    }
    printf("  %-44s %12s %9.3f ms %9.3f ms   (%.1f x)\n", "all of them", "", sumLoader, sumGdiplus,
           sumLoader > 0 ? sumGdiplus / sumLoader : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        const bool child = !strcmp(argv[i], "--child-loader") || !strcmp(argv[i], "--child-gdiplus");
        if (child && i + 1 < argc) return RunChild(!strcmp(argv[i], "--child-gdiplus"), argv[i + 1]);
        if (!strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, atoi(argv[++i]));
    }
    PrintSet("png", "Loading the first-paint images (PNG)", runs);
    PrintSet("gif", "Loading the animated images (GIF, every frame; size x frames)", runs);
    return 0;
}
