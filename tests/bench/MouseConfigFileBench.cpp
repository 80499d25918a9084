// What reading and writing MouseConfig.json costs beside the JSON library's
// own parse and dump of the same document: prints the time of each step and
// the ratio of load + save (the file's durable flush aside) to parse + dump.
#include "base/JsonGuard.h"
#include "mouse/MouseConfig.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 300;

// Returns the mean time of one call in microseconds: the loop's total divided by kRounds, so 3 ms
// over 300 rounds gives 10 us.
template <class Step>
double MicrosecondsEach(Step step)
{
    // This call runs before the clock starts, so first-call costs stay out of the mean.
    step();  // warm
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kRounds; ++i)
        step();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kRounds;
}

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    // Cuts at the last separator of either kind and drops it; with no separator, npos keeps the
    // whole string.
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

} // namespace

int main()
{
    const std::wstring folder = ProgramFolder() + L"\\res\\MouseSkev\\MouseA";
    nlohmann::json sample;
    std::string error;
    if (!ReadJsonFileGuarded(folder + L"\\Config\\MouseConfig.json", sample, error)) {
        std::printf("the sample configuration cannot be read: %s\n", error.c_str());
        return 1;
    }
    // The parse is timed on this re-dumped text, not on the file's own bytes, so reading from disk
    // stays out of the figure.
    const std::string text = sample.dump(4);
    MouseConfig config;
    config.ReadDeviceFeature(folder);
    config.FromJson(sample);

    nlohmann::json parsed;
    // Must come first: it fills `parsed`, which the dump and FromJson steps below take as input.
    const double parse = MicrosecondsEach([&] { ParseJsonGuarded(text, parsed, error); });
    const double dump = MicrosecondsEach([&] { (void)parsed.dump(4); });
    const double fromJson = MicrosecondsEach([&] { config.FromJson(parsed); });
    const double toText = MicrosecondsEach([&] { (void)config.ToJsonText(); });
    const double viaDocument = MicrosecondsEach([&] { (void)config.ToJson().dump(4); });
    const double raw = parse + dump;
    // The guarded parse counts on both sides of the ratio. With parse 100, dump 50, FromJson 30
    // and ToJsonText 70 us, it is 200 / 150, or 1.33 x.
    const double ours = parse + fromJson + toText;

    std::printf("document of %zu bytes, %d rounds each\n", text.size(), kRounds);
    std::printf("parse (guarded)            %9.1f us\n", parse);
    std::printf("dump                       %9.1f us\n", dump);
    std::printf("FromJson                   %9.1f us\n", fromJson);
    std::printf("ToJsonText (the saved text) %8.1f us  (%.2f x dump)\n", toText, toText / dump);
    std::printf("ToJson, then dump           %8.1f us  (%.2f x dump; the document built first)\n", viaDocument,
                viaDocument / dump);
    std::printf("load + save / parse + dump %9.2f x  (goal: at most 1.5 x)\n", ours / raw);
    std::printf("  with the document built first: %.2f x\n", (parse + fromJson + viaDocument) / raw);
    return 0;
}
