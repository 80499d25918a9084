// Building control trees from XML: window attributes, fonts, defaults,
// includes, custom classes, re-parsing and bad input.
#include <cstdio>
#include <fstream>

#include "UiFixture.h"

namespace {

// A vertical layout with a class name of its own, by which a test can tell the callback's object
// from a built-in layout.
class CustomCard : public CVerticalLayoutUI {
public:
    LPCTSTR GetClass() const override { return L"CustomCardUI"; }
};

class Factory : public IDialogBuilderCallback {
public:
    // Notes each name asked for, then answers only VerticalLayoutEx; null for the others leaves
    // the builder without a control for that element.
    CControlUI* CreateControl(LPCTSTR cls) override {
        asked.push_back(cls);
        return wcscmp(cls, L"VerticalLayoutEx") == 0 ? new CustomCard : nullptr;
    }
    std::vector<std::wstring> asked;
};

// A folder of layout files below the working directory, removed afterwards.
class TempSkin {
public:
    TempSkin() {
        wchar_t name[64];
        // The name ends in a backslash, so dir + file is already a full path; process 42 gets
        // "ui_builder_skin_42\". The process id keeps runs at the same time apart.
        swprintf(name, 64, L"ui_builder_skin_%lu\\", GetCurrentProcessId());
        dir = CPaintManagerUI::GetCurrentPath() + L"\\" + name;
        CreateDirectoryW(dir, nullptr);
        // The old resource path must be read before the next line replaces it, since the
        // destructor puts it back.
        old = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(dir);
    }
    // The files go first because RemoveDirectoryW takes only an empty folder. A file written twice
    // is listed twice; its second delete merely fails.
    ~TempSkin() {
        for (auto& f : files) DeleteFileW((dir + f.c_str()).GetData());
        RemoveDirectoryW(dir);
        CPaintManagerUI::SetResourcePath(old);
    }
    void Write(const std::wstring& file, const std::string& utf8) {
        files.push_back(file);
        // The stream is a temporary, closed at the end of this statement, so the builder finds the
        // complete content. Writing an existing name replaces what it held, which the re-parse
        // tests use to change a skin.
        std::ofstream(UiWideToUtf8((dir + file.c_str()).GetData()), std::ios::binary) << utf8;
    }
    CDuiString dir, old;
    std::vector<std::wstring> files;
};

}  // namespace

using BuilderTest = HeadlessUi;

TEST_F(BuilderTest, WindowFontsAndDefaultsApply) {
    Build(LR"(<?xml version="1.0" encoding="utf-8"?>
      <Window size="320,240" caption="0,0,0,30" roundcorner="4,4">
        <Font id="0" name="Arial" size="14" bold="true"/>
        <Font id="3" name="Arial" size="9" default="true"/>
        <Default name="Button" value="textcolor=&quot;#FF00FF00&quot; height=&quot;25&quot;"/>
        <VerticalLayout name="root"><Button name="b" text="按钮" font="0"/><Button name="c" height="40"/></VerticalLayout>
      </Window>)");
    EXPECT_EQ(pm->GetInitSize().cx, 320);
    EXPECT_EQ(pm->GetCaptionRect().bottom, 30);
    ASSERT_NE(pm->GetFont(0), nullptr);
    // Ids may have gaps: only 0 and 3 are declared, so 1 answers null and not a neighbouring font.
    EXPECT_EQ(pm->GetFont(1), nullptr);
    TFontInfo* info = pm->GetFontInfo(pm->GetFont(0));
    EXPECT_EQ(info->sFontName, L"Arial");
    EXPECT_TRUE(info->bBold);
    // A null handle stands for the default font, here id 3 with size 9, the one marked
    // default="true".
    EXPECT_EQ(pm->GetFontInfo(static_cast<HFONT>(nullptr)), pm->GetDefaultFontInfo());
    EXPECT_EQ(pm->GetDefaultFontInfo()->iSize, 9);
    auto* b = Get<CButtonUI>(L"b");
    EXPECT_EQ(b->GetText(), L"按钮");
    // Colour and height come from the Default element, whose value is itself an attribute list
    // with its quotes written as &quot;.
    EXPECT_EQ(b->GetTextColor(), 0xFF00FF00u);
    EXPECT_EQ(b->GetFixedHeight(), 25);
    EXPECT_EQ(Get<CButtonUI>(L"c")->GetFixedHeight(), 40);  // own attribute after the default
    // Rebuilding a font with a new face keeps its slot.
    info->sFontName = L"Tahoma";
    // RebuildFont works from the info changed just above. The check then asks for id 0 again and
    // does not rely on the handle from before.
    pm->RebuildFont(info);
    EXPECT_EQ(pm->GetFontInfo(pm->GetFont(0))->sFontName, L"Tahoma");
}

TEST_F(BuilderTest, CustomClassesComeFromTheCallbackAndUnknownOnesAreSkipped) {
    Factory factory;
    Build(LR"(<VerticalLayout><VerticalLayoutEx name="card"><Button name="inner"/></VerticalLayoutEx>
        <Mystery name="m"><Button name="lost"/></Mystery><Button name="after"/></VerticalLayout>)",
          400, 300, &factory);
    EXPECT_STREQ(Get<CControlUI>(L"card")->GetClass(), L"CustomCardUI");
    EXPECT_EQ(Get<CControlUI>(L"inner")->GetParent(), Get<CControlUI>(L"card"));
    // An element nobody can create takes its whole subtree with it: "lost" is an ordinary Button
    // but is never reachable, while the sibling "after" is still built.
    EXPECT_EQ(pm->FindControl(L"m"), nullptr);
    EXPECT_EQ(pm->FindControl(L"lost"), nullptr);
    EXPECT_NE(pm->FindControl(L"after"), nullptr);
    // The exact list shows that the callback is asked only for classes the builder does not know
    // itself; VerticalLayout and Button are absent.
    EXPECT_EQ(factory.asked, (std::vector<std::wstring>{L"VerticalLayoutEx", L"Mystery"}));
}

TEST_F(BuilderTest, AttributeNamesIgnoreCaseAndVirtualWindowsInherit) {
    Build(LR"(<VerticalLayout virtualwnd="page"><Option name="o" Selectedimage="sel.png" NormalImage="n.png"/>
        <HorizontalLayout virtualwnd="inner"><Button name="b"/></HorizontalLayout></VerticalLayout>)");
    auto* o = Get<COptionUI>(L"o");
    EXPECT_STREQ(o->GetSelectedImage(), L"sel.png");
    EXPECT_STREQ(o->GetNormalImage(), L"n.png");
    EXPECT_EQ(o->GetVirtualWnd(), L"page");
    // The nearest ancestor with a virtualwnd wins: "b" has none of its own and takes "inner", not
    // the outer "page".
    EXPECT_EQ(Get<CControlUI>(L"b")->GetVirtualWnd(), L"inner");
    driver->Click(L"b");
    ASSERT_EQ(driver->Records().size(), 1u);
}

TEST_F(BuilderTest, IncludesReParseAndBadFiles) {
    TempSkin skin;
    skin.Write(L"part.xml", R"(<HorizontalLayout name="part"><Label name="lab" text="one" textcolor="#FF000001"/></HorizontalLayout>)");
    skin.Write(L"main.xml", R"(<Window size="100,100"><VerticalLayout name="root"><Include source="part.xml"/>
        <Include source="missing.xml"/><Include source="self.xml"/></VerticalLayout></Window>)");
    // This file includes itself, so an unbounded include would never finish building.
    skin.Write(L"self.xml", R"(<VerticalLayout name="loop"><Include source="self.xml"/></VerticalLayout>)");
    skin.Write(L"bad.xml", "<Window><VerticalLayout></Window>");
    // The manager is set up by hand here, without a window, because the tree has to come from a
    // file and be attached after Create.
    pm = std::make_unique<CPaintManagerUI>();
    pm->Init(nullptr);
    CDialogBuilder builder;
    CControlUI* r = builder.Create(L"main.xml", nullptr, nullptr, pm.get());
    ASSERT_NE(r, nullptr);
    pm->AttachDialog(r);
    auto* lab = Get<CLabelUI>(L"lab");
    EXPECT_EQ(lab->GetParent(), Get<CControlUI>(L"part"));
    // An Include leaves no control of its own: the included root hangs directly under the
    // including layout. The missing file is skipped without failing the whole build.
    EXPECT_EQ(Get<CControlUI>(L"part")->GetParent(), r);
    EXPECT_NE(pm->FindControl(L"loop"), nullptr);  // the cycle ends, the tree stands

    // Re-parse a changed skin: same control object, new attributes.
    lab->SetText(L"changed by code");
    // The new version drops the text attribute and changes the colour. A re-parse applies only
    // what the markup names, so the colour must change and the text set by code must stay.
    skin.Write(L"part.xml", R"(<HorizontalLayout name="part"><Label name="lab" textcolor="#FF000002"/></HorizontalLayout>)");
    CDialogBuilder again;
    EXPECT_TRUE(again.ReParseFile(L"main.xml", pm.get()));
    EXPECT_EQ(pm->FindControl(L"lab"), lab);
    EXPECT_EQ(lab->GetTextColor(), 0xFF000002u);
    EXPECT_EQ(lab->GetText(), L"changed by code");

    CDialogBuilder bad;
    // Three ways to fail, each giving null: a file with an unclosed element, a file that does not
    // exist, and markup passed directly that breaks off. The first must also leave an error
    // message.
    EXPECT_EQ(bad.Create(L"bad.xml", nullptr, nullptr, pm.get()), nullptr);
    EXPECT_FALSE(bad.GetLastErrorMessage().IsEmpty());
    EXPECT_EQ(bad.Create(L"nothing-here.xml", nullptr, nullptr, pm.get()), nullptr);
    EXPECT_EQ(bad.Create(L"<VerticalLayout", nullptr, nullptr, pm.get()), nullptr);
}

// Controls without a name take the new skin too: each element finds the
// control made of it at its place, also behind an Include and a runtime item
// added after the layout's own children; a control of another class is left.
TEST_F(BuilderTest, ReParseReachesControlsWithoutAName) {
    TempSkin skin;
    auto write = [&skin](const std::string& c) {
        // Each raw string stops right after textcolor=" and the next starts with the closing
        // quote, so c lands inside the attribute, as in textcolor="#FF000001".
        skin.Write(L"row.xml", R"(<HorizontalLayout><Label text="x" textcolor=")" + c + R"("/></HorizontalLayout>)");
        skin.Write(L"main.xml", R"(<Window size="100,100"><VerticalLayout name="root">
            <Label textcolor=")" + c + R"("/><Include source="row.xml" count="2"/>
            <HorizontalLayout><Control bkcolor=")" + c + R"("/><Label textcolor=")" + c + R"("/></HorizontalLayout>
            <Button textcolor=")" + c + R"("/></VerticalLayout></Window>)");
    };
    write("#FF000001");
    pm = std::make_unique<CPaintManagerUI>();
    pm->Init(nullptr);
    CDialogBuilder builder;
    auto* root = static_cast<CContainerUI*>(builder.Create(L"main.xml", nullptr, nullptr, pm.get()));
    ASSERT_NE(root, nullptr);
    pm->AttachDialog(root);
    // Five children at places 0 to 4: the label, the included row twice (count="2"), the inner
    // layout and the button.
    ASSERT_EQ(root->GetCount(), 5);
    // The last element's place holds a label the program put there.
    auto* button = static_cast<CLabelUI*>(root->GetItemAt(4));
    root->Remove(button);
    auto* stranger = new CLabelUI;
    stranger->SetTextColor(0xFF0000AA);
    // Added last, it takes place 4, where the markup has a Button. Matching by place alone would
    // recolour it.
    root->Add(stranger);

    write("#FF000002");
    CDialogBuilder again;
    ASSERT_TRUE(again.ReParseFile(L"main.xml", pm.get()));
    // The cast holds only for places known to carry a label, so the plain Control below is checked
    // through GetBkColor.
    auto label = [](CControlUI* c) { return static_cast<CLabelUI*>(c)->GetTextColor(); };
    EXPECT_EQ(label(root->GetItemAt(0)), 0xFF000002u);
    // Both rows come from one Include element, so the re-parse has to repeat the file for places 1
    // and 2.
    for (int row : {1, 2})
        EXPECT_EQ(label(static_cast<CContainerUI*>(root->GetItemAt(row))->GetItemAt(0)), 0xFF000002u) << row;
    // Place 3 is reached only if the two included rows were counted; one row too few would shift
    // every later element.
    auto* pair = static_cast<CContainerUI*>(root->GetItemAt(3));
    EXPECT_EQ(pair->GetItemAt(0)->GetBkColor(), 0xFF000002u);
    EXPECT_EQ(label(pair->GetItemAt(1)), 0xFF000002u);
    EXPECT_EQ(stranger->GetTextColor(), 0xFF0000AAu);  // a label where a button was
}

TEST_F(BuilderTest, TemplatesJoinAnExistingTree) {
    Build(LR"(<List name="list"/>)");
    CDialogBuilder builder;
    // The first argument may be the markup itself as well as a file name. The row is built on its
    // own, with the manager given but no parent.
    CControlUI* row = builder.Create(
        L"<ListContainerElement name=\"row\"><Label name=\"type\"/><Button name=\"modify\"/></ListContainerElement>",
        nullptr, nullptr, pm.get());
    ASSERT_NE(row, nullptr);
    Get<CListUI>(L"list")->Add(row);
    auto* modify = Get<CButtonUI>(L"modify");
    // FindSubControl ignores case: "TYPE" finds the label named "type", the same object the
    // manager finds by name.
    EXPECT_EQ(static_cast<CContainerUI*>(row)->FindSubControl(L"TYPE"), pm->FindControl(L"type"));
    driver->Click(L"modify");
    // A handler can tell which row was clicked from the sender's parent.
    EXPECT_EQ(driver->Records().back().pSender->GetParent(), row);
    EXPECT_EQ(modify->GetManager(), pm.get());
}

TEST(PaintManagerPaths, InstanceAndResourcePathsEndWithASeparator) {
    CDuiString instance = CPaintManagerUI::GetInstancePath();
    ASSERT_FALSE(instance.IsEmpty());
    EXPECT_EQ(instance.Right(1), L"\\");
    // The instance path is joined to the file name without a separator, so this also needs the
    // test program to be called ui_tests.exe.
    EXPECT_NE(GetFileAttributesW((instance + L"ui_tests.exe").GetData()), INVALID_FILE_ATTRIBUTES);
    CDuiString old = CPaintManagerUI::GetResourcePath();
    // A missing final separator is added as a backslash, and the forward slashes inside stay. The
    // second path already ends in one and must not get another.
    CPaintManagerUI::SetResourcePath(L"./res/skin/dark");
    EXPECT_EQ(CPaintManagerUI::GetResourcePath(), L"./res/skin/dark\\");
    CPaintManagerUI::SetResourcePath(L"C:\\skin\\");
    EXPECT_EQ(CPaintManagerUI::GetResourcePath(), L"C:\\skin\\");
    // The path is shared by the whole process, so later tests need the old one back.
    CPaintManagerUI::SetResourcePath(old);
}
