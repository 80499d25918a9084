// Page layouts applied to the controls of a real control tree.
#include "shell/LayoutPaintManager.h"
#include "shell/VerticalLayoutEx.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

using nlohmann::json;

namespace {

struct CardFactory : IDialogBuilderCallback {
    // Only the extended layout needs the factory; its creation function receives each class name
    // the builder passes on.
    CControlUI* CreateControl(LPCTSTR cls) override { return CreateVerticalLayoutEx(cls); }
};

class LayoutApplyTest : public ::testing::Test {
protected:
    // Can be called more than once in a test, as the skin loop does. Each call replaces the paint
    // manager, so control pointers taken from the previous tree must not be used afterwards.
    void Build(const wchar_t* body)
    {
        pm = std::make_unique<CPaintManagerUI>();
        pm->Init(nullptr);
        pm->SetInitSize(990, 690);
        CDialogBuilder builder;
        std::wstring xml = std::wstring(L"<Window size=\"990,690\">") + body + L"</Window>";
        CControlUI* root = builder.Create(xml.c_str(), nullptr, &factory, pm.get());
        ASSERT_NE(root, nullptr);
        pm->AttachDialog(root);
    }
    CardFactory factory;
    std::unique_ptr<CPaintManagerUI> pm;
};

TEST_F(LayoutApplyTest, PositionsImagesVisibilityAndCardChildren)
{
    Build(L"<VerticalLayout name=\"page\">"
          L"<Button name=\"btn\" float=\"true\" />"
          L"<Option name=\"opt\" float=\"true\" />"
          L"<VerticalLayoutEx name=\"card\" float=\"true\">"
          L"<Control name=\"switch\" float=\"true\" /><Label name=\"color\" float=\"true\" />"
          L"</VerticalLayoutEx></VerticalLayout>");
    // A "pos" holds x, y, width and height, while the attributes made from it hold left, top,
    // right and bottom. The second element has no type, and the last names a control that the
    // window does not contain.
    json doc = {{"Containerinfo", {{"containname", "page"}, {"width", 990}, {"height", 690}, {"bkimage", "bk.png"},
                                   {"normalimage", "a.png"}, {"overimage", "b.png"}, {"downimage", "c.png"}}},
                {"Controlinfo", json::array({
                    {{"type", "button"}, {"ctrlname", "btn"}, {"pos", {10, 20, 30, 40}}, {"visible", "false"}},
                    {{"ctrlname", "opt"}, {"pos", {100, 0, 50, 50}}},
                    {{"type", "optver"}, {"ctrlname", "card"}, {"pos", {0, 100, 256, 54}}},
                    {{"type", "label"}, {"ctrlname", "not_in_window"}, {"pos", {0, 0, 1, 1}}},
                })}};
    LayoutContainer container;
    container.ReadLayoutJson(doc);
    // The adapter lets the layout code, which knows only the LayoutWindow interface, find and
    // change controls of the real paint manager.
    PaintManagerLayoutWindow window(*pm);
    ASSERT_TRUE(container.ApplyLayoutContainer(window));
    pm->UpdateLayout();

    EXPECT_STREQ(pm->FindControl(L"page")->GetBkImage(), L"bk.png");
    auto* btn = static_cast<CButtonUI*>(pm->FindControl(L"btn"));
    // The width is the third number of the "pos", not the right edge.
    EXPECT_EQ(btn->GetFixedWidth(), 30);
    // The image is cut at the control's own rectangle: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_STREQ(btn->GetNormalImage(), L"file='a.png' source='10,20,40,60'");
    EXPECT_STREQ(btn->GetPushedImage(), L"file='c.png' source='10,20,40,60'");
    EXPECT_FALSE(btn->IsVisible());
    auto* opt = static_cast<COptionUI*>(pm->FindControl(L"opt"));
    // Without a type the element is handled as an option, which is why it also gets a selected
    // image, made from the "downimage" file.
    EXPECT_STREQ(opt->GetSelectedImage(), L"file='c.png' source='100,0,150,50'");  // "Selectedimage"
    auto* card = static_cast<COptionUI*>(pm->FindControl(L"card"));
    // For the card the lower edge is 100 + 54 = 154.
    EXPECT_STREQ(card->GetSelectedImage(), L"file='c.png' source='0,100,256,154'");
    auto* sw = static_cast<CControlUI*>(pm->FindControl(L"switch"));
    // The document does not name switch or color: applying the card places these children itself,
    // with fixed sizes.
    EXPECT_EQ(sw->GetFixedWidth(), 33);
    EXPECT_EQ(pm->FindControl(L"color")->GetFixedHeight(), 10);
    // The list holds every element that was read, so not_in_window counts although it was applied
    // to nothing.
    EXPECT_EQ(container.ListLayoutControls().size(), 4u);
}

TEST_F(LayoutApplyTest, ShippedHomeLayoutsFitTheirImages)
{
    for (const wchar_t* skin : {L"./res/skin/dark", L"./res/skin/light"}) {
        Build(L"<VerticalLayout><HorizontalLayout name=\"home_bar\" height=\"60\">"
              L"<Option name=\"btn_Null\" float=\"true\" /><Option name=\"btn_Mac\" float=\"true\" />"
              L"<Option name=\"ChangeSkin\" float=\"true\" /><Button name=\"btn_set\" float=\"true\" />"
              L"<Button name=\"btn_min\" float=\"true\" /><Button name=\"btn_close\" float=\"true\" />"
              L"</HorizontalLayout></VerticalLayout>");
        // A new loader for each skin, so nothing read from the first folder carries over to the
        // second.
        LayoutLoader loader;
        loader.m_resFolder = skin;
        PaintManagerLayoutWindow window(*pm);
        std::vector<std::wstring> names;
        loader.LoadHomeLayout(names, window);
        // One name for each of the six controls built above; a shipped layout with more or fewer
        // elements fails here.
        EXPECT_EQ(names.size(), 6u);
        for (const std::wstring& name : names) {
            // Options pass this cast too, because COptionUI derives from CButtonUI. A null result
            // means that the layout names a control missing from the tree or of another kind.
            auto* button = dynamic_cast<CButtonUI*>(pm->FindControl(name.c_str()));
            ASSERT_NE(button, nullptr);
            // The attribute holds the file and its source rectangle together, so only the part
            // with the file name is searched for.
            EXPECT_NE(std::wstring(button->GetHotImage()).find(L"Home/home_over.png"), std::wstring::npos);
        }
        // The images the layout names exist in the skin.
        for (const char* image : {"home_bk.png", "home_normal.png", "home_over.png", "home_down.png"}) {
            // Widening character by character is enough because the image names are plain ASCII.
            std::wstring path = std::wstring(skin) + L"/Home/" + std::wstring(image, image + strlen(image));
            EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
        }
    }
}

}  // namespace
