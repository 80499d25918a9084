// The two skins: every image they name exists, they build and paint, and
// the showcase windows (also used by scripts/screenshot) show them.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "ui/UITestDriver.h"

namespace {

// The order counts: tests index this array and expect the dark colours at 0 and the light ones at
// 1.
const wchar_t* kThemes[] = {L"dark", L"light"};

// Ends in a backslash, so callers append relative names directly.
CDuiString SkinFolder(const wchar_t* theme) {
    return CPaintManagerUI::GetInstancePath() + L"res\\skin\\" + theme + L"\\";
}

// A file that cannot be opened gives an empty string rather than an error, so callers have to
// check for that.
std::string ReadFile(const CDuiString& path) {
    std::ifstream in(UiWideToUtf8(path), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Swaps the resource path, which is static and so shared by all paint managers, and puts the old
// one back on leaving the scope. That also holds when a failed ASSERT returns early, so one test's
// skin does not leak into the next.
class ResourcePathScope {
public:
    explicit ResourcePathScope(const CDuiString& path) : m_old(CPaintManagerUI::GetResourcePath()) {
        CPaintManagerUI::SetResourcePath(path);
    }
    ~ResourcePathScope() { CPaintManagerUI::SetResourcePath(m_old); }

private:
    CDuiString m_old;
};

// The bitmap must not be selected into another DC during the call. A point outside it gives
// CLR_INVALID.
COLORREF PixelOf(HBITMAP bmp, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

}  // namespace

TEST(Skins, EveryNamedImageExistsInBothSkins) {
    // Finds paths with forward slashes that start at Common or Home, wherever they stand in the
    // text. Group 1 is the whole path, such as Home/UsbConnect.png, relative to the skin folder.
    const std::regex image(R"(((Common|Home)/[A-Za-z0-9_.]+\.png))");
    for (const wchar_t* theme : kThemes) {
        CDuiString folder = SkinFolder(theme);
        for (const wchar_t* file : {L"Common\\style.xml", L"showcase.xml"}) {
            std::string text = ReadFile(folder + file);
            ASSERT_FALSE(text.empty()) << UiWideToUtf8(folder + file);
            int count = 0;
            for (std::sregex_iterator it(text.begin(), text.end(), image), end; it != end; ++it, ++count) {
                std::wstring rel = UiUtf8ToWide((*it)[1].str().c_str());
                EXPECT_NE(CRenderEngine::LoadImage((folder + rel.c_str()).GetData()), nullptr) << (*it)[1].str();
            }
            // Guards against a pattern that no longer matches: with no hits the loop above would
            // check nothing and still pass.
            EXPECT_GT(count, 3);
        }
        // Checked by name, whether or not the XML files mention them.
        for (const wchar_t* icon : {L"Home/UsbConnect.png", L"Home/UsbNoConnect.png", L"Home/2.4GConnect.png", L"Home/2.4GNoConnect.png",
                                    L"Home/bluetooth.png"}) {
            TImageInfo* info = CRenderEngine::LoadImage((folder + icon).GetData());
            ASSERT_NE(info, nullptr) << UiWideToUtf8(icon);
            CRenderEngine::FreeImage(info);
        }
    }
}

TEST(Skins, BothSkinsBuildAndPaintWithTheirOwnColours) {
    COLORREF background[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Has to be in place before the builder runs, since showcase.xml is given without a folder
        // and both skins use that name.
        ResourcePathScope scope(SkinFolder(kThemes[i]));
        CPaintManagerUI pm;
        // No window is attached; the dialog is laid out and painted into a bitmap only.
        pm.Init(nullptr);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"showcase.xml", nullptr, nullptr, &pm);
        ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage().GetData();
        pm.AttachDialog(root);
        EXPECT_EQ(pm.GetInitSize().cx, 480);
        EXPECT_NE(pm.GetFont(1), nullptr);
        auto* ok = dynamic_cast<CButtonUI*>(pm.FindControl(L"btn_ok"));
        ASSERT_NE(ok, nullptr);
        EXPECT_STRNE(ok->GetNormalImage(), L"");  // the skin's defaults reached the button
        auto* combo = dynamic_cast<CComboUI*>(pm.FindControl(L"combo"));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetText(), L"Profile 1");
        HBITMAP bmp = CRenderEngine::GenerateBitmap(&pm, root, {0, 0, 480, 360});
        ASSERT_NE(bmp, nullptr);
        // Ten pixels in from the right and bottom edges of the 480 by 360 bitmap, a spot the test
        // takes as plain background.
        background[i] = PixelOf(bmp, 470, 350);
        RECT usb = pm.FindControl(L"usb")->GetPos();
        // The connection icon paints something other than the background.
        bool drawn = false;
        // Stops at the first pixel that differs from the background, as one is enough to show that
        // something was painted.
        for (int x = usb.left; x < usb.right && !drawn; ++x)
            for (int y = usb.top; y < usb.bottom && !drawn; ++y) drawn = PixelOf(bmp, x, y) != background[i];
        EXPECT_TRUE(drawn) << UiWideToUtf8(kThemes[i]);
        DeleteObject(bmp);
    }
    // Exact colours, so a skin that fell back to the other one's resources would fail here.
    EXPECT_EQ(background[0], RGB(0x1B, 0x1E, 0x24));
    EXPECT_EQ(background[1], RGB(0xF3, 0xF4, 0xF7));
}

namespace {

// A real window built from the same layout. Its flag turns true when the windowinit notification
// arrives, which tells the test that it may go on.
class ShowcaseWnd : public WindowImplBase {
public:
    LPCTSTR WindowClassName() const override { return L"UiSkinShowcase"; }
    CDuiString LayoutFile() override { return L"showcase.xml"; }
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == L"windowinit") ready = true;
        // The base class still gets every notification, windowinit included.
        WindowImplBase::Notify(msg);
    }
    bool ready = false;
};

// A null path counts as missing. A folder of that name would count as present.
bool FileExists(const char* path) { return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// Shows both skins side by side. With UI_SHOWCASE_READY/UI_SHOWCASE_DONE
// set (scripts/screenshot) it announces the painted windows and stays until
// told to go.
TEST(SkinShowcase, ShowsBothSkins) {
    ShowcaseWnd windows[2];
    for (int i = 0; i < 2; ++i) {
        // Each window is created, initialised and painted while its own skin is the current one,
        // because the path is shared.
        ResourcePathScope scope(SkinFolder(kThemes[i]));
        // The windows start at x = 20 and x = 520, so with a width of 480 they leave a gap of 20
        // and neither covers the other.
        ASSERT_NE(windows[i].Create(nullptr, kThemes[i], WS_POPUP | WS_VISIBLE, 0, 20 + i * 500, 20, 480, 360), nullptr);
        ASSERT_TRUE(UITestDriver::PumpUntil([&] { return windows[i].ready; }, 15000));
        // RDW_UPDATENOW paints before the call returns, so the pixels are there for GetPixel and
        // for a screenshot.
        RedrawWindow(windows[i].GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    HDC dc = GetDC(windows[1].GetHWND());
    EXPECT_EQ(GetPixel(dc, 470, 350), RGB(0xF3, 0xF4, 0xF7));
    ReleaseDC(windows[1].GetHWND(), dc);
    const char* ready = getenv("UI_SHOWCASE_READY");
    const char* done = getenv("UI_SHOWCASE_DONE");
    // Both variables are needed. The wait ends when the done file appears or the limit runs out,
    // and running out does not fail the test.
    if (ready && done) {
        // The temporary stream closes at the end of this statement, so the text is written before
        // the wait begins.
        std::ofstream(ready) << "painted\n";
        UITestDriver::PumpUntil([&] { return FileExists(done); }, 120000);
    }
    for (auto& w : windows) DestroyWindow(w.GetHWND());
}

TEST(Skins, ReparsingTheOtherSkinRecoloursTheSameControls) {
    CPaintManagerUI pm;
    pm.Init(nullptr);
    // Declared outside the block because the dark skin's path must be restored before the light
    // one is set, while the controls live on.
    CControlUI* root = nullptr;
    {
        ResourcePathScope scope(SkinFolder(L"dark"));
        CDialogBuilder builder;
        root = builder.Create(L"showcase.xml", nullptr, nullptr, &pm);
        ASSERT_NE(root, nullptr);
        pm.AttachDialog(root);
    }
    // Kept to show afterwards that reparsing changed the existing button instead of building a new
    // one.
    CControlUI* ok = pm.FindControl(L"btn_ok");
    ResourcePathScope scope(SkinFolder(L"light"));
    CDialogBuilder again;
    ASSERT_TRUE(again.ReParseFile(L"showcase.xml", &pm));
    CPaintManagerUI::ReloadSkin();
    EXPECT_EQ(pm.FindControl(L"btn_ok"), ok);
    HBITMAP bmp = CRenderEngine::GenerateBitmap(&pm, root, {0, 0, 480, 360});
    // The same spot and the same light background as when that skin is built from scratch.
    EXPECT_EQ(PixelOf(bmp, 470, 350), RGB(0xF3, 0xF4, 0xF7));
    DeleteObject(bmp);
}

TEST(Skins, AnimatedImagesPlayWhileVisible) {
    ResourcePathScope scope(SkinFolder(L"dark"));
    CPaintManagerUI pm;
    pm.Init(nullptr);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"showcase.xml", nullptr, nullptr, &pm);
    ASSERT_NE(root, nullptr);
    pm.AttachDialog(root);
    auto* ring = dynamic_cast<CGifAnimUI*>(pm.FindControl(L"ring"));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetFrameCount(), 8);
    ring->PlayGif();
    // Frames advance only while messages are pumped. Index 2 shows more than a single step from
    // the first frame.
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return ring->GetFrameIndex() >= 2; }));
    ring->SetVisible(false);
    // Read after hiding, so a step taken before that does not count against the check.
    int frame = ring->GetFrameIndex();
    // The condition is never met, so this pumps for the full time and gives a running animation
    // the chance to move on.
    UITestDriver::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(ring->GetFrameIndex(), frame);
}
