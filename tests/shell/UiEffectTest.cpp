// The effect library beside the executable and its loader.
#include "shell/UiEffectManager.h"

#include "support/PumpMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Counts the callbacks of one run. The finished value starts at 0, so a non-zero one later must
// have come from the end callback.
struct Recorder : IUIEffectCallBack {
    int begins = 0, draws = 0, ends = 0;
    WPARAM lastFinished = 0;
    void OnUiEffectBegin(WPARAM, DWORD) override { ++begins; }
    void OnUiEffectEnd(WPARAM finished, DWORD) override { ++ends; lastFinished = finished; }
    void OnUiEffectDraw() override { ++draws; }
};

// A 32-bit DIB of solid colour, as the animated control hands it over.
struct Snapshot {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    int w, h;
    Snapshot(int width, int height, uint32_t colour) : w(width), h(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = w;
        // A negative height makes the rows run from the top down, so pixel 0 is the top left
        // corner and, at a width of 40, pixel 39 is the top right one.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        // The pixel memory belongs to the bitmap, so bits is valid only until the bitmap is
        // deleted.
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        SelectObject(dc, bitmap);
        std::fill(Pixels(), Pixels() + w * h, colour);
    }
    ~Snapshot()
    {
        // The device context goes first, because a bitmap can't be deleted while it is selected
        // into one.
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    uint32_t* Pixels() { return static_cast<uint32_t*>(bits); }
    UiEffectParam Param(int type, int direction)
    {
        // The effect gets the snapshot's own handles and pixels, not copies, so the snapshot must
        // outlive the run.
        return UiEffectParam{this, bitmap, dc, w, h, bits, type, 30, direction};
    }
};

TEST(UiEffectLibrary, LoadsBesideTheExecutableAndRefusesAnIncompleteOne)
{
    ASSERT_TRUE(LoadUiEffectLibrary());
    EXPECT_TRUE(UiEffectManager().IsLoaded());
    // The supported types are a bit mask in which type n has bit n.
    EXPECT_NE(UiEffectManager().m_getSupportedTypes() & (1u << kUiEffectFadeOut), 0u);

    IUiEffectManagerImpl other;
    EXPECT_FALSE(other.Load(L"missing\\UiFeatureEffect.dll"));
    // This library is found but lacks the functions asked for. Load must then fail as a whole and
    // leave the function pointers null, which the last check confirms.
    EXPECT_FALSE(other.Load(L"version.dll"));  // a library without the entry points
    EXPECT_FALSE(other.IsLoaded());
    EXPECT_EQ(other.m_getAnimation, nullptr);
}

TEST(UiEffectLibrary, ShowAndHideRunTheirFramesAndEnd)
{
    ASSERT_TRUE(LoadUiEffectLibrary());
    IUiEffectManagerImpl& m = UiEffectManager();
    const uint32_t colour = 0xFF336699;
    // The last colour is what the pixels must hold once the run is over: the snapshot's colour
    // after fading in, 0 after fading out.
    struct Case { int type, direction; uint32_t last; } cases[] = {
        {kUiEffectSlideFadeIn, 1, colour},  // ends on the snapshot itself
        {kUiEffectFadeOut, 0, 0},           // ends transparent
    };
    for (const Case& c : cases) {
        Snapshot snap(40, 20, colour);
        IUiEffect* effect = m.m_getAnimation();
        ASSERT_NE(effect, nullptr);
        UiEffectParam param = snap.Param(c.type, c.direction);
        ASSERT_TRUE(effect->SetParam(&param));
        Recorder rec;
        ASSERT_TRUE(effect->Start(&rec, 0));
        EXPECT_FALSE(effect->Start(&rec, 0));  // one run at a time
        // Frames arrive through the message queue, so without pumping no callback would come.
        PumpMessagesUntil([&] { return rec.ends > 0; });
        EXPECT_EQ(rec.begins, 1);
        // One draw for each of the 30 frames that Param asks for.
        EXPECT_EQ(rec.draws, 30);
        EXPECT_EQ(rec.ends, 1);
        EXPECT_NE(rec.lastFinished, 0u);
        EXPECT_EQ(snap.Pixels()[39], c.last);
        EXPECT_EQ(snap.Pixels()[0], c.last);
        // Releasing takes the address of the pointer and sets it to null, so it can't be used
        // again by mistake.
        m.m_releaseAnimation(&effect);
        EXPECT_EQ(effect, nullptr);
    }
}

TEST(UiEffectLibrary, StoppedEffectCallsBackNoMore)
{
    ASSERT_TRUE(LoadUiEffectLibrary());
    IUiEffectManagerImpl& m = UiEffectManager();
    Snapshot snap(8, 8, 0xFFFFFFFF);
    IUiEffect* effect = m.m_getAnimation();
    UiEffectParam param = snap.Param(kUiEffectFadeOut, 0);
    ASSERT_TRUE(effect->SetParam(&param));
    Recorder rec;
    ASSERT_TRUE(effect->Start(&rec, 0));
    // Two of the 30 frames are awaited so that Stop falls in the middle of a run.
    PumpMessagesUntil([&] { return rec.draws >= 2; });
    effect->Stop();
    const int draws = rec.draws;
    // The condition is never true, so the queue is pumped for the full 200 ms.
    PumpMessagesUntil([] { return false; }, std::chrono::milliseconds(200));  // frames would have come by now
    EXPECT_EQ(rec.draws, draws);
    EXPECT_EQ(rec.ends, 0);
    m.m_releaseAnimation(&effect);
}

TEST(UiEffectSnapshot, FixBitmapAlphaMakesColouredPixelsOpaque)
{
    // Only a pixel with zero alpha and some colour is changed: 0x00102030 becomes 0xFF102030. An
    // all-zero pixel stays transparent, and one that has an alpha, such as 0x80102030, keeps it.
    std::vector<uint32_t> px = {0x00000000, 0x00102030, 0x80102030, 0xFF000000, 0x00FFFFFF};
    FixBitmapAlpha(px.data(), 5, 1);
    EXPECT_EQ(px, (std::vector<uint32_t>{0x00000000, 0xFF102030, 0x80102030, 0xFF000000, 0xFFFFFFFF}));
}

}  // namespace
