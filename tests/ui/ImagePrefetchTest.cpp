// Images decoded ahead of the paint on workers.
#include "UiFixture.h"

#include <cstring>

namespace {

std::wstring SkinImage(const wchar_t* name)
{
    return std::wstring(CPaintManagerUI::GetInstancePath().GetData()) + L"res\\skin\\dark\\Common\\" + name;
}

std::vector<BYTE> Pixels(HBITMAP bitmap)
{
    DIBSECTION dib = {};
    if (!bitmap || GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits)
        return {};
    const BYTE* bits = static_cast<const BYTE*>(dib.dsBm.bmBits);
    return std::vector<BYTE>(bits, bits + dib.dsBm.bmWidthBytes * dib.dsBm.bmHeight);
}

// Only what the visible controls draw now is decoded ahead, once, and the
// paint's request takes exactly what a load of its own gives.
TEST_F(HeadlessUi, PrefetchDecodesWhatTheVisibleControlsDraw)
{
    const std::wstring cached = SkinImage(L"btn_normal.png"), selected = SkinImage(L"opt_selected.png"),
                       notDrawn = SkinImage(L"opt_normal.png"), hidden = SkinImage(L"btn_disabled.png");
    const std::wstring xml = L"<Window size=\"400,300\"><VerticalLayout>"
                             L"<Control bkimage=\"file='" + cached + L"'\" height=\"20\" />"
                             L"<Option selected=\"true\" normalimage=\"" + notDrawn + L"\" selectedimage=\"" +
                             selected + L"\" height=\"20\" />"
                             L"<Control name=\"hidden\" visible=\"false\" bkimage=\"" + hidden + L"\" height=\"20\" />"
                             L"</VerticalLayout></Window>";
    Build(xml.c_str());
    ASSERT_NE(pm->GetImage(cached.c_str()), nullptr);

    pm->PrefetchImages();
    EXPECT_EQ(pm->PrefetchPending(), 1u);  // the selected image only
    pm->PrefetchImages();
    EXPECT_EQ(pm->PrefetchPending(), 1u);  // not asked for twice

    const TImageInfo* taken = pm->GetImage(selected.c_str());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(pm->PrefetchPending(), 0u);
    TImageInfo* own = CRenderEngine::LoadImage(selected.c_str());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(taken->nX, own->nX);
    EXPECT_EQ(taken->nY, own->nY);
    EXPECT_EQ(Pixels(taken->hBitmap), Pixels(own->hBitmap));
    CRenderEngine::FreeImage(own);
    EXPECT_EQ(pm->GetImage(selected.c_str()), taken);  // kept in the cache

    // Shown later: its image is decoded ahead too; dropped with the cache.
    Get<CControlUI>(L"hidden")->SetVisible(true);
    pm->PrefetchImages();
    EXPECT_EQ(pm->PrefetchPending(), 1u);
    pm->RemoveAllImages();
    EXPECT_EQ(pm->PrefetchPending(), 0u);
}

}  // namespace
