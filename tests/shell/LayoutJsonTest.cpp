/*
 * Reads page layouts from JSON and applies them to fake windows, checking exactly which attributes
 * each kind of control receives and in what order. LayoutContainer first reads a document into its
 * list of elements and then applies that list through the LayoutWindow and LayoutControl
 * interfaces, which the fakes implement by recording calls. Page builds a well-formed document and
 * Apply runs both steps. Further tests feed damaged documents and positions out of range, and the
 * last one drives LayoutLoader with files on disk.
 */
#include "shell/LayoutJson.h"

#include "shell/ModalBoxHook.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <vector>

using nlohmann::json;

namespace {

// A window of recorded controls: every attribute set lands in a list.
struct FakeControl : LayoutControl {
    // Kept as a list and not a map, so that tests can see the order of the calls and any repeated
    // ones.
    std::vector<std::pair<std::wstring, std::wstring>> set;
    std::map<std::wstring, std::unique_ptr<FakeControl>> children;
    void SetAttribute(const std::wstring& n, const std::wstring& v) override { set.emplace_back(n, v); }
    LayoutControl* FindSubControl(const std::wstring& name) override
    {
        auto it = children.find(name);
        return it == children.end() ? nullptr : it->second.get();
    }
    // Searches from the end, so the last value set wins, as it would on a real control. The marker
    // keeps an attribute never set apart from one set to an empty text.
    std::wstring Get(const std::wstring& name) const
    {
        for (auto it = set.rbegin(); it != set.rend(); ++it)
            if (it->first == name)
                return it->second;
        return L"<unset>";
    }
};

struct FakeWindow : LayoutWindow {
    std::map<std::wstring, std::unique_ptr<FakeControl>> controls;
    // Adding a name again replaces the old control and ends references to it. References to other
    // controls stay valid as the map grows, because each control has its own allocation.
    FakeControl& Add(const std::wstring& name)
    {
        auto& c = controls[name];
        c = std::make_unique<FakeControl>();
        return *c;
    }
    LayoutControl* FindControl(const std::wstring& name) override
    {
        auto it = controls.find(name);
        return it == controls.end() ? nullptr : it->second.get();
    }
    // Throws for a name that was never added, unlike FindControl, which returns null.
    FakeControl& operator[](const std::wstring& name) { return *controls.at(name); }
};

// An empty second argument stands for a page without a normal image, on which some control types
// depend.
json Page(const json& controls, const std::string& normal = "a.png")
{
    return json{{"Containerinfo", {{"containname", "page"}, {"width", 990}, {"height", 600},
                                   {"bkimage", "bk.png"}, {"normalimage", normal}, {"overimage", "b.png"},
                                   {"downimage", "c.png"}}},
                {"Controlinfo", controls}};
}

void Apply(FakeWindow& window, const json& document)
{
    LayoutContainer container;
    container.ReadLayoutJson(document);
    container.ApplyLayoutContainer(window);
}

TEST(LayoutJson, ButtonGetsPositionAndImagesCutAtItsRectangle)
{
    FakeWindow w;
    w.Add(L"page");
    w.Add(L"btn");
    Apply(w, Page(json::array({{{"type", "button"}, {"ctrlname", "btn"}, {"pos", {10, 20, 30, 40}},
                                {"visible", "false"}}})));
    EXPECT_EQ(w[L"page"].Get(L"bkimage"), L"bk.png");
    // The edges are 10 + 30 = 40 and 20 + 40 = 60. The whole list is compared, so an extra
    // attribute or another order fails as well.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"pos", L"10,20,40,60"},
        {L"normalimage", L"file='a.png' source='10,20,40,60'"},
        {L"hotimage", L"file='b.png' source='10,20,40,60'"},
        {L"pushedimage", L"file='c.png' source='10,20,40,60'"},
        {L"visible", L"false"},
    };
    EXPECT_EQ(w[L"btn"].set, expected);

    // Without a normal image only the position is set, not even "visible".
    FakeWindow bare;
    bare.Add(L"page");
    bare.Add(L"btn");
    Apply(bare, Page(json::array({{{"type", "button"}, {"ctrlname", "btn"}, {"pos", {10, 20, 30, 40}},
                                   {"visible", "false"}}}), ""));
    ASSERT_EQ(bare[L"btn"].set.size(), 1u);
    EXPECT_EQ(bare[L"btn"].Get(L"pos"), L"10,20,40,60");
}

TEST(LayoutJson, EachTypeWithAndWithoutPosition)
{
    // "Button" with a capital and a missing type both give the attributes of an option: type names
    // are matched by exact case and whatever is not recognised falls to that branch. Without a
    // position only "button" still sets "visible"; the other types set nothing.
    struct Case { const char* type; bool withPos; std::vector<std::wstring> attributes; } cases[] = {
        {"option", true, {L"pos", L"normalimage", L"hotimage", L"pushedimage", L"Selectedimage", L"visible"}},
        {"Button", true, {L"pos", L"normalimage", L"hotimage", L"pushedimage", L"Selectedimage", L"visible"}},
        {nullptr, true, {L"pos", L"normalimage", L"hotimage", L"pushedimage", L"Selectedimage", L"visible"}},
        {"combo", true, {L"pos", L"normalimage", L"hotimage", L"pushedimage", L"visible"}},
        {"label", true, {L"pos", L"bkimage", L"visible"}},
        {"slider", true, {L"pos"}},
        {"optver", true, {L"pos", L"normalimage", L"hotimage", L"pushedimage", L"selectedimage"}},
        {"button", false, {L"visible"}},
        {"option", false, {}},
        {"combo", false, {}},
        {"label", false, {}},
        {"slider", false, {}},
        {"optver", false, {}},
    };
    for (const Case& c : cases) {
        FakeWindow w;
        w.Add(L"page");
        w.Add(L"ctl");
        // Every element carries "visible" and "thumbimage", so a type that does not list them in
        // its row is shown to ignore them.
        json element = {{"ctrlname", "ctl"}, {"visible", "false"}, {"thumbimage", "t.png"}};
        if (c.type)
            element["type"] = c.type;
        if (c.withPos)
            element["pos"] = {1, 2, 3, 4};
        Apply(w, Page(json::array({element})));
        std::vector<std::wstring> names;
        for (auto& [name, value] : w[L"ctl"].set)
            names.push_back(name);
        EXPECT_EQ(names, c.attributes) << (c.type ? c.type : "(none)") << " pos=" << c.withPos;
    }
}

TEST(LayoutJson, OptverCardPlacesItsChildrenAndSkipsAMissingOne)
{
    FakeWindow w;
    w.Add(L"page");
    FakeControl& card = w.Add(L"card");
    card.children[L"switch"] = std::make_unique<FakeControl>();
    card.children[L"color"] = std::make_unique<FakeControl>();
    // The normal image is empty here. That would stop a button after its position, but a card
    // still sets its images and places its children.
    Apply(w, Page(json::array({{{"type", "optver"}, {"ctrlname", "card"}, {"pos", {0, 0, 256, 54}}}}), ""));
    EXPECT_EQ(card.Get(L"normalimage"), L"file='' source='0,0,256,54'");  // also with an empty image
    FakeControl& sw = *card.children[L"switch"];
    // The switch is 33 wide and 6 high, and its image source has the same size. That source ends
    // one pixel inside the card's right and bottom edges: 255 of 256 and 53 of 54.
    EXPECT_EQ(sw.Get(L"pos"), L"34,9,67,15");
    EXPECT_EQ(sw.Get(L"hotimage"), L"file='b.png' source='222,47,255,53'");
    EXPECT_EQ(sw.Get(L"selectedimage"), L"file='c.png' source='222,47,255,53'");
    EXPECT_EQ(card.children[L"color"]->Get(L"pos"), L"0,80,40,90");
}

TEST(LayoutJson, DamagedFilesApplyWhatWasReadBeforeTheDamage)
{
    // "visible" that is not text: the element keeps a zero rectangle and no marker.
    FakeWindow w;
    w.Add(L"page");
    w.Add(L"first");
    w.Add(L"broken");
    w.Add(L"after");
    // Reading and applying are separate calls here, so that the list can be examined between them.
    LayoutContainer container;
    container.ReadLayoutJson(Page(json::array({
        {{"type", "label"}, {"ctrlname", "first"}, {"pos", {1, 1, 1, 1}}},
        {{"type", "button"}, {"ctrlname", "broken"}, {"visible", 5}, {"pos", {9, 9, 9, 9}}},
        {{"type", "button"}, {"ctrlname", "short"}, {"pos", {1, 2}}},
        7,  // not an object: ends the reading
        {{"type", "label"}, {"ctrlname", "after"}, {"pos", {1, 1, 1, 1}}},
    })));
    // first, broken and short are kept. The bare 7 ends the reading, so "after" never enters the
    // list although it is well formed.
    ASSERT_EQ(container.controls.size(), 3u);
    // Returns true although "short" has no control in the window: a missing control is skipped,
    // only a missing container makes it fail.
    EXPECT_TRUE(container.ApplyLayoutContainer(w));
    EXPECT_EQ(w[L"first"].Get(L"pos"), L"1,1,2,2");
    // The bad "visible" also costs the element its position: the zero rectangle is applied instead
    // of 9,9,9,9.
    EXPECT_EQ(w[L"broken"].Get(L"pos"), L"0,0,0,0");
    EXPECT_TRUE(w[L"after"].set.empty());
    EXPECT_EQ(container.ListLayoutControls(), (std::vector<std::wstring>{L"first", L"broken", L"short"}));

    // Missing keys stop the reading where they are.
    struct Case { json document; size_t controls; std::string containName; } cases[] = {
        {json::object(), 0, ""},
        {json{{"Containerinfo", {{"containname", "page"}}}}, 0, "page"},
        {json{{"Containerinfo", Page(json::array())["Containerinfo"]}, {"Controlinfo", 3}}, 0, "page"},
        {json(), 0, ""},
    };
    // What was read before the gap is kept, so the name "page" survives where the other container
    // keys or a proper control array are absent.
    for (const Case& c : cases) {
        LayoutContainer part;
        part.ReadLayoutJson(c.document);
        EXPECT_EQ(part.controls.size(), c.controls);
        EXPECT_EQ(part.containName, c.containName);
    }
}

// Numbers no int holds, and rectangles whose far edge no int holds, are
// refused like a "pos" that is no array of four numbers.
TEST(LayoutJson, PositionsOutOfRangeAreRefused)
{
    // The limits are those of a 32-bit int. 2147483000 + 1000 passes 2147483647 and is refused,
    // while 2147482647 + 1000 meets it exactly and is accepted. Fractions are cut before the edges
    // are added: 1.9 and 3.2 give 1 + 3 = 4, where adding first would give 5.
    const struct {
        const char* name;
        json pos;
        std::wstring applied;
    } cases[] = {
        {"huge x", {1e300, 0, 10, 10}, L"0,0,0,0"},
        {"huge width", {0, 0, 1e300, 10}, L"0,0,0,0"},
        {"x beyond int", {2147483648.0, 0, 1, 1}, L"0,0,0,0"},
        {"right edge beyond int", {2147483000, 0, 1000, 10}, L"0,0,0,0"},
        {"bottom edge below int", {0, -2147483000, 10, -1000}, L"0,0,0,0"},
        {"not a number", {0, true, 1, 1}, L"0,0,0,0"},
        {"largest edges", {2147482647, -2147483648, 1000, 0}, L"2147482647,-2147483648,2147483647,-2147483648"},
        {"fractions cut", {1.9, 2.5, 3.2, 4.99}, L"1,2,4,6"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeWindow w;
        w.Add(L"page");
        w.Add(L"btn");
        // A slider receives only its position, which makes it the simplest control for looking at
        // the rectangle alone.
        Apply(w, Page(json::array({{{"type", "slider"}, {"ctrlname", "btn"}, {"thumbimage", "t.png"},
                                    {"pos", tc.pos}}})));
        EXPECT_EQ(w[L"btn"].Get(L"pos"), tc.applied);
    }

    LayoutContainer container;
    json page = Page(json::array({{{"ctrlname", "btn"}}}));
    // The width is read before the height, so it is kept while the height stays 0.
    page["Containerinfo"]["height"] = -1e300;
    container.ReadLayoutJson(page);
    EXPECT_EQ(container.width, 990);
    EXPECT_EQ(container.height, 0);
    EXPECT_TRUE(container.controls.empty());   // the reading ended at the height
}

TEST(LayoutJson, MissingContainerTouchesNoControl)
{
    FakeWindow w;
    w.Add(L"btn");
    LayoutContainer container;
    container.ReadLayoutJson(Page(json::array({{{"type", "button"}, {"ctrlname", "btn"}, {"pos", {1, 2, 3, 4}}}})));
    // The window has btn but not the container "page", so applying fails before any control is
    // touched.
    EXPECT_FALSE(container.ApplyLayoutContainer(w));
    EXPECT_TRUE(w[L"btn"].set.empty());
    container.Clear();
    EXPECT_TRUE(container.controls.empty());
    EXPECT_TRUE(container.containName.empty());
}

TEST(LayoutLoader, HomeLayoutMissingFileAsksAndDamagedFileApplyNothing)
{
    TempFolder dir;
    std::filesystem::create_directories(dir.Root() / L"Home");
    std::vector<ModalBoxRequest> asked;
    // The hook answers in place of a real message box, which would block the test, and records
    // each request. It refers to the local vector, so it must be removed before the test ends.
    SetModalBoxHook([&](const ModalBoxRequest& r) { asked.push_back(r); return IDOK; });

    LayoutLoader loader;
    loader.m_resFolder = dir.Folder();
    FakeWindow w;
    w.Add(L"page");
    // The name already in the vector shows that the loader appends to the caller's list and does
    // not clear it.
    std::vector<std::wstring> names{L"kept"};
    loader.LoadHomeLayout(names, w);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, L"无法打开json文件");
    EXPECT_EQ(names, std::vector<std::wstring>{L"kept"});

    dir.Write(L"Home\\Home.json", "{ damaged");
    loader.LoadHomeLayout(names, w);
    // Still one request: a damaged file is passed over without a message, unlike a missing one.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(w[L"page"].set.empty());

    dir.Write(L"Home\\Home.json", Page(json::array({{{"ctrlname", "opt"}, {"pos", {1, 2, 3, 4}}}})).dump());
    // The same loader is used again after both failures, so neither may leave anything behind that
    // spoils a later load.
    loader.LoadHomeLayout(names, w);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"kept", L"opt"}));
    EXPECT_EQ(w[L"page"].Get(L"bkimage"), L"bk.png");
    SetModalBoxHook(nullptr);
}

}  // namespace
