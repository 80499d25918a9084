/*
 * Reads a layout from JSON and applies it to a window's controls as attribute texts. LayoutLoader
 * reads the file, LayoutContainer::ReadLayoutJson builds one attributes object per listed control,
 * and ApplyLayoutContainer sets the container's background and lets each object find and change
 * its control. The container's normal, over and down images are shared by all its controls, each
 * cutting out its own rectangle. Reading errors are caught and reported here, and what was read
 * before them is kept, so reading must come before applying.
 */
#include "shell/LayoutJson.h"
#include "base/JsonGuard.h"

#include "base/StringHelpers.h"
#include "base/Trace.h"
#include "shell/ModalBoxHook.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <iterator>

using nlohmann::json;

// Four 32-bit numbers take at most 11 characters each; with three commas and the end mark that is
// 48, within the 64 of the buffer.
std::wstring RectToText(const RECT& rc)
{
    wchar_t text[64];
    swprintf(text, 64, L"%ld,%ld,%ld,%ld", static_cast<long>(rc.left), static_cast<long>(rc.top),
             static_cast<long>(rc.right), static_cast<long>(rc.bottom));
    return text;
}

// Uses the ANSI code page of the calling thread, so the result for non-ASCII names depends on that
// thread's locale.
std::wstring LayoutTextToWide(const std::string& text)
{
    return CodePageToWide(CP_THREAD_ACP, text);
}

// ---- one control ----

namespace {

// A number of a layout file as an int; anything else ends the reading.
int LayoutInt(const json& value, const char* what)
{
    // The exception is caught by the ReadJson or ReadLayoutJson that is running, which then skips
    // its remaining fields.
    const std::optional<int32_t> number = JsonToInt32(value);
    if (!number)
        throw std::runtime_error(std::string("layout value is no number or out of range: ") + what);
    return *number;
}

// The far edge of a rectangle: start + size, which must itself be a position.
LONG FarEdge(int start, int size)
{
    // Added in 64 bits so that the overflow can be seen: 2147483647 + 1 gives 2147483648 and is
    // refused, where a 32-bit sum would overflow.
    const int64_t edge = static_cast<int64_t>(start) + size;
    if (edge < INT32_MIN || edge > INT32_MAX)
        throw std::runtime_error("layout rectangle reaches out of range");
    return static_cast<LONG>(edge);
}

}  // namespace

void CControlAttributes::ReadPos(const json& element)
{
    if (element.contains("pos")) {
        const json& pos = element.at("pos");
        const int x = LayoutInt(pos.at(0), "pos"), y = LayoutInt(pos.at(1), "pos");
        const int w = LayoutInt(pos.at(2), "pos"), h = LayoutInt(pos.at(3), "pos");
        // The file gives position and size, the RECT wants edges: [10, 20, 30, 40] becomes
        // 10,20,40,60. The four numbers are read first, so a bad one leaves m_pos as it was.
        m_pos = {x, y, FarEdge(x, w), FarEdge(y, h)};
    } else {
        m_posMarker = "PosNotExist";
    }
}

// Errors stay inside this method, so one bad control does not end the list. The order counts: a
// missing "ctrlname" also skips "visible" and "pos".
void CControlAttributes::ReadJson(const json& element)
{
    try {
        m_ctrlName = element.at("ctrlname").get<std::string>();
        // "VisNoChange" stands for a missing entry and makes SetVisible leave the control alone.
        m_visible = element.contains("visible") ? element.at("visible").get<std::string>() : "VisNoChange";
        ReadPos(element);
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
    }
}

void SliderAttributes::ReadJson(const json& element)
{
    try {
        m_ctrlName = element.at("ctrlname").get<std::string>();
        // Required although ApplyTo sets just the position: without it the exception comes before
        // "pos" is read.
        m_thumbImage = element.at("thumbimage").get<std::string>();
        ReadPos(element);
    } catch (const std::exception& e) {
        Trace(e.what());
    }
}

// Finds the control by name and leaves the rest to the ApplyTo of the concrete type. False means
// that the window has no such control.
bool CControlAttributes::Apply(LayoutWindow& window, const std::wstring& normalImage,
                               const std::wstring& overImage, const std::wstring& downImage)
{
    LayoutControl* control = window.FindControl(GetCtrlName());
    if (!control)
        return false;
    ApplyTo(*control, normalImage, overImage, downImage);
    return true;
}

void CControlAttributes::SetPos(LayoutControl& control) const
{
    control.SetAttribute(L"pos", RectToText(m_pos));
}

void CControlAttributes::SetVisible(LayoutControl& control) const
{
    if (m_visible != "VisNoChange")
        control.SetAttribute(L"visible", GetVisible());
}

void CControlAttributes::SetStateImages(LayoutControl& control, const std::wstring& normalImage,
                                        const std::wstring& overImage, const std::wstring& downImage) const
{
    control.SetAttribute(L"normalimage", Cut(normalImage));
    control.SetAttribute(L"hotimage", Cut(overImage));
    control.SetAttribute(L"pushedimage", Cut(downImage));
}

// m_pos is both the place in the window and the rectangle in the image, so the images must be
// drawn in the same coordinates as the layout. With 10,20,40,60 and "a.png" the result is
// file='a.png' source='10,20,40,60'.
std::wstring CControlAttributes::Cut(const std::wstring& image) const
{
    return L"file='" + image + L"' source='" + RectToText(m_pos) + L"'";
}

void COptionAttributes::ApplyTo(LayoutControl& c, const std::wstring& n, const std::wstring& o,
                                const std::wstring& d)
{
    if (!HasPos())
        return;
    SetPos(c);
    // With no normal image the control is moved but keeps its images and its visibility.
    if (n.empty())
        return;
    SetStateImages(c, n, o, d);
    c.SetAttribute(L"Selectedimage", Cut(d));
    SetVisible(c);
}

void CButtonAttributes::ApplyTo(LayoutControl& c, const std::wstring& n, const std::wstring& o,
                                const std::wstring& d)
{
    if (!HasPos()) {
        // A button without a position can still be shown or hidden, provided the container names a
        // normal image.
        if (!n.empty())
            SetVisible(c);
        return;
    }
    SetPos(c);
    if (n.empty())
        return;
    SetStateImages(c, n, o, d);
    SetVisible(c);
}

void CComboAttributes::ApplyTo(LayoutControl& c, const std::wstring& n, const std::wstring& o,
                               const std::wstring& d)
{
    // Unlike a plain button, a combo without a position does not get its visibility changed
    // either.
    if (HasPos())
        CButtonAttributes::ApplyTo(c, n, o, d);
}

void CLabelAttributes::ApplyTo(LayoutControl& c, const std::wstring& n, const std::wstring&, const std::wstring&)
{
    if (!HasPos())
        return;
    SetPos(c);
    if (n.empty())
        return;
    // A label has a single state, so the normal image becomes its background and the other two are
    // ignored.
    c.SetAttribute(L"bkimage", Cut(n));
    SetVisible(c);
}

void SliderAttributes::ApplyTo(LayoutControl& c, const std::wstring&, const std::wstring&, const std::wstring&)
{
    if (HasPos())
        SetPos(c);
}

void VerExAuttributes::ApplyTo(LayoutControl& c, const std::wstring& n, const std::wstring& o,
                               const std::wstring& d)
{
    if (!HasPos())
        return;
    SetPos(c);
    // There is no test for an empty image name here, and "visible" is not applied, unlike for the
    // plain option.
    SetStateImages(c, n, o, d);
    c.SetAttribute(L"selectedimage", Cut(d));
    if (LayoutControl* sw = c.FindSubControl(L"switch")) {
        sw->SetAttribute(L"pos", L"34,9,67,15");
        // The source rectangle is fixed for every such control and measures 33 by 6 (222 to 255,
        // 47 to 53), the same as the switch's place (34 to 67, 9 to 15), so the picture is not
        // scaled.
        auto fixed = [](const std::wstring& image) { return L"file='" + image + L"' source='222,47,255,53'"; };
        sw->SetAttribute(L"normalimage", fixed(n));
        sw->SetAttribute(L"hotimage", fixed(o));
        sw->SetAttribute(L"pushedimage", fixed(d));
        sw->SetAttribute(L"selectedimage", fixed(d));
    }
    if (LayoutControl* value = c.FindSubControl(L"value"))
        value->SetAttribute(L"pos", L"0,40,40,70");
    if (LayoutControl* color = c.FindSubControl(L"color"))
        color->SetAttribute(L"pos", L"0,80,40,90");
}

// ---- the container ----

namespace {

std::unique_ptr<CControlAttributes> MakeAttributes(const json& element)
{
    std::string type;
    // The test for a string keeps get from throwing on another kind of value; a missing, non-text
    // or unknown type ends as a plain option.
    if (element.contains("type") && element.at("type").is_string())
        type = element.at("type").get<std::string>();
    if (type == "button")
        return std::make_unique<CButtonAttributes>();
    if (type == "optver")
        return std::make_unique<VerExAuttributes>();
    if (type == "slider")
        return std::make_unique<SliderAttributes>();
    if (type == "label")
        return std::make_unique<CLabelAttributes>();
    if (type == "combo")
        return std::make_unique<CComboAttributes>();
    return std::make_unique<COptionAttributes>();
}

}  // namespace

// Fields are read in a fixed order, and the first missing or wrong one ends the reading, so an
// error in "Containerinfo" leaves no controls read. Controls are appended: a container used again
// needs Clear first.
void LayoutContainer::ReadLayoutJson(const json& document)
{
    try {
        if (document.is_null())
            return;  // an empty document reads nothing
        const json& info = document.at("Containerinfo");
        containName = info.at("containname").get<std::string>();
        width = LayoutInt(info.at("width"), "width");
        height = LayoutInt(info.at("height"), "height");
        bkImage = info.at("bkimage").get<std::string>();
        normalImage = info.at("normalimage").get<std::string>();
        overImage = info.at("overimage").get<std::string>();
        downImage = info.at("downimage").get<std::string>();
        const json& list = document.at("Controlinfo");
        if (!list.is_array())
            throw std::runtime_error("Controlinfo is not an array");
        for (const json& element : list) {
            // This ends the whole list, keeping the controls before it, whereas an error inside an
            // element is caught by its own ReadJson.
            if (!element.is_object())
                throw std::runtime_error("a Controlinfo element is not an object");
            std::unique_ptr<CControlAttributes> attributes = MakeAttributes(element);
            attributes->ReadJson(element);
            controls.push_back(std::move(attributes));
        }
    } catch (const std::exception& e) {
        Trace(e.what());
    }
}

bool LayoutContainer::ApplyLayoutContainer(LayoutWindow& window)
{
    // Without the container nothing is applied, not even to controls that do exist.
    LayoutControl* container = window.FindControl(LayoutTextToWide(containName));
    if (!container) {
        Trace(L"背景图片设置异常 未找到控件");
        return false;
    }
    container->SetAttribute(L"bkimage", LayoutTextToWide(bkImage));
    const std::wstring normal = LayoutTextToWide(normalImage);
    const std::wstring over = LayoutTextToWide(overImage);
    const std::wstring down = LayoutTextToWide(downImage);
    // The result is not looked at: a control missing from the window does not keep the others from
    // being set.
    for (const auto& control : controls)
        control->Apply(window, normal, over, down);
    return true;
}

// Lists what was read, not what was applied, so names the window does not have are included.
std::vector<std::wstring> LayoutContainer::ListLayoutControls() const
{
    std::vector<std::wstring> names;
    names.reserve(controls.size());
    for (const auto& control : controls)
        names.push_back(control->GetCtrlName());
    return names;
}

void LayoutContainer::Clear()
{
    containName.clear();
    width = height = 0;
    bkImage.clear();
    normalImage.clear();
    overImage.clear();
    downImage.clear();
    controls.clear();
}

// False means the file is not there; a damaged one gives true and a null document. The document is
// reset after the failure so that no partly read content reaches the caller.
bool ReadLayoutFile(const std::wstring& path, json& document)
{
    document = json();
    std::string error;
    if (!ReadJsonFileGuarded(path, document, error, true)) {
        // A missing file is the caller's to report; a damaged one reads as empty.
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return false;
        Trace(error);
        document = json();
    }
    return true;
}

void LayoutLoader::LoadHomeLayout(std::vector<std::wstring>& names, LayoutWindow& window)
{
    json document;
    // After the message the work goes on with a null document, from which ReadLayoutJson reads
    // nothing, so no names are added.
    if (!ReadLayoutFile(m_resFolder + L"/Home/Home.json", document))
        ShowPlainMessageBox(nullptr, L"无法打开json文件", L"", MB_OK);
    LayoutContainer container;
    container.ReadLayoutJson(document);
    container.ApplyLayoutContainer(window);
    std::vector<std::wstring> listed = container.ListLayoutControls();
    // The caller's list is extended and keeps its earlier entries, while m_names is replaced by
    // the names of this load.
    names.insert(names.end(), listed.begin(), listed.end());
    m_names = listed;
    container.Clear();
}
