/*
 * Builds a small dialog in memory around one animated layout and follows an effect from start to
 * end, both with the effect library and without it. The factory supplies the layout class to the
 * dialog builder, Build attaches the finished tree to a paint manager, and the tests then start
 * effects and pump messages until they end. The library is state shared by the tests, so each one
 * loads or unloads it before calling Build, and the second loads it again at its end.
 */
#include "shell/AnimLayout.h"

#include "MemoryCanvas.h"
#include "support/PumpMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct AnimFactory : IDialogBuilderCallback {
    CControlUI* CreateControl(LPCTSTR cls) override
    {
        // The class name is compared without regard to case; any other name gives null.
        return _wcsicmp(cls, L"AnimLayout") == 0 ? new AnimLayout() : nullptr;
    }
};

class AnimLayoutTest : public ::testing::Test {
protected:
    // A failed ASSERT in here leaves only Build, not the calling test, and anim then stays null.
    void Build()
    {
        pm = std::make_unique<CPaintManagerUI>();
        pm->Init(nullptr);
        pm->SetInitSize(200, 100);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(
            L"<Window size=\"200,100\"><AnimLayout name=\"animlayout\" bkcolor=\"#FF204080\">"
            L"<Label text=\"DPI\" /></AnimLayout></Window>",
            nullptr, &factory, pm.get());
        ASSERT_NE(root, nullptr);
        pm->AttachDialog(root);
        pm->UpdateLayout();
        anim = static_cast<AnimLayout*>(pm->FindControl(L"animlayout"));
    }
        AnimFactory factory;
    std::unique_ptr<CPaintManagerUI> pm;
    AnimLayout* anim = nullptr;
};

TEST_F(AnimLayoutTest, EffectRunsOnASnapshotAndASecondOneIsRefused)
{
    ASSERT_TRUE(LoadUiEffectLibrary());
    Build();
    ASSERT_NE(anim, nullptr);
    EXPECT_STREQ(anim->GetClass(), L"AnimLayoutUI");
    EXPECT_EQ(anim->GetInterface(L"AnimLayout"), anim);
    ASSERT_TRUE(anim->HasEffect());
    ASSERT_TRUE(anim->StartEffect(kUiEffectSlideFadeIn, 1));
    EXPECT_TRUE(anim->IsAnimating());
    EXPECT_FALSE(anim->StartEffect(kUiEffectFadeOut, 0));

    // While it runs the snapshot is drawn instead of the children.
    MemoryCanvas canvas(200, 100);
    RECT all = {0, 0, 200, 100};
    EXPECT_TRUE(anim->DoPaint(canvas.dc, all, nullptr));

    // The effect advances through window messages, so the test has to pump them for it to finish.
    PumpMessagesUntil([&] { return !anim->IsAnimating(); });
    EXPECT_FALSE(anim->IsAnimating());
    EXPECT_TRUE(anim->DoPaint(canvas.dc, all, nullptr));
    // The last frame is the layout itself.
    EXPECT_EQ(canvas.Pixel(100, 5), RGB(0x20, 0x40, 0x80));
    // The next effect may start once the first has ended.
    EXPECT_TRUE(anim->StartEffect(kUiEffectFadeOut, 0));
}

TEST_F(AnimLayoutTest, WithoutTheLibraryNothingAnimates)
{
    UiEffectManager().Unload();
    Build();
    EXPECT_FALSE(anim->HasEffect());
    EXPECT_FALSE(anim->StartEffect(kUiEffectSlideFadeIn, 1));
    EXPECT_FALSE(anim->IsAnimating());
    // The paint manager goes, with the tree attached to it, before the library is loaded again for
    // whatever test runs next.
    pm.reset();
    EXPECT_TRUE(LoadUiEffectLibrary());
}

}  // namespace
