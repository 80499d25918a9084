#pragma once
// Page layout files: a JSON file names one container of a window, gives it a
// background and places and skins controls inside it. Each control's state
// images are cut out of three whole-page images at the control's rectangle.
#include <windows.h>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

// What applying a layout needs of one control of a window.
class LayoutControl {
public:
    virtual ~LayoutControl() = default;
    virtual void SetAttribute(const std::wstring& name, const std::wstring& value) = 0;
    // A child of a container, found by name; null when missing.
    virtual LayoutControl* FindSubControl(const std::wstring& name) = 0;
};

// What applying a layout needs of a window: its controls by name. The
// controls returned stay valid while the window lives.
class LayoutWindow {
public:
    virtual ~LayoutWindow() = default;
    virtual LayoutControl* FindControl(const std::wstring& name) = 0;
};

// "%d,%d,%d,%d" of left, top, right, bottom.
std::wstring RectToText(const RECT& rc);
// Texts of the layout files are taken byte for byte in the ANSI code page.
std::wstring LayoutTextToWide(const std::string& text);

// One control of a layout file and how it is applied.
class CControlAttributes {
public:
    virtual ~CControlAttributes() = default;

    virtual void ReadJson(const nlohmann::json& element);
    std::wstring GetCtrlName() const { return LayoutTextToWide(m_ctrlName); }
    RECT GetPos() const { return m_pos; }
    std::wstring GetVisible() const { return LayoutTextToWide(m_visible); }
    std::wstring GetPosMarker() const { return LayoutTextToWide(m_posMarker); }
    // False when the window has no control of this name.
    virtual bool Apply(LayoutWindow& window, const std::wstring& normalImage, const std::wstring& overImage,
                       const std::wstring& downImage);

protected:
    bool HasPos() const { return m_posMarker != "PosNotExist"; }
    void SetPos(LayoutControl& control) const;
    void SetVisible(LayoutControl& control) const;
    // "file='<image>' source='<rect>'" with this control's rectangle.
    std::wstring Cut(const std::wstring& image) const;
    // "normalimage", "hotimage" and "pushedimage" cut from the three page images.
    void SetStateImages(LayoutControl& control, const std::wstring& normalImage, const std::wstring& overImage,
                        const std::wstring& downImage) const;
    void ReadPos(const nlohmann::json& element);
    // Applies to a control that was found.
    virtual void ApplyTo(LayoutControl& control, const std::wstring& normalImage, const std::wstring& overImage,
                         const std::wstring& downImage) = 0;

    std::string m_ctrlName;
    RECT m_pos = {0, 0, 0, 0};
    std::string m_visible;
    std::string m_posMarker;
};

class COptionAttributes : public CControlAttributes {
protected:
    void ApplyTo(LayoutControl& c, const std::wstring& n, const std::wstring& o, const std::wstring& d) override;
};
class CButtonAttributes : public CControlAttributes {
protected:
    void ApplyTo(LayoutControl& c, const std::wstring& n, const std::wstring& o, const std::wstring& d) override;
};
class CComboAttributes : public CButtonAttributes {
protected:
    void ApplyTo(LayoutControl& c, const std::wstring& n, const std::wstring& o, const std::wstring& d) override;
};
class CLabelAttributes : public CControlAttributes {
protected:
    void ApplyTo(LayoutControl& c, const std::wstring& n, const std::wstring& o, const std::wstring& d) override;
};
class SliderAttributes : public CControlAttributes {
public:
    void ReadJson(const nlohmann::json& element) override;
    std::wstring GetThumbImage() const { return LayoutTextToWide(m_thumbImage); }

protected:
    void ApplyTo(LayoutControl& c, const std::wstring& n, const std::wstring& o, const std::wstring& d) override;
    std::string m_thumbImage;
};
// The selectable cards of the extended vertical layout, with their children
// "switch", "value" and "color".
class VerExAuttributes : public CControlAttributes {
protected:
    void ApplyTo(LayoutControl& c, const std::wstring& n, const std::wstring& o, const std::wstring& d) override;
};

class LayoutContainer {
public:
    LayoutContainer() = default;
    LayoutContainer(const LayoutContainer&) = delete;
    LayoutContainer& operator=(const LayoutContainer&) = delete;

    // Fills the container; a JSON error ends the reading and keeps what was
    // read before it.
    void ReadLayoutJson(const nlohmann::json& document);
    // False when the window lacks the container control.
    bool ApplyLayoutContainer(LayoutWindow& window);
    std::vector<std::wstring> ListLayoutControls() const;
    void Clear();

    std::string containName;
    int width = 0;
    int height = 0;
    std::string bkImage, normalImage, overImage, downImage;
    std::vector<std::unique_ptr<CControlAttributes>> controls;
};

// Opens and parses a layout file: false when it cannot be opened; a file that
// does not parse gives an empty document.
bool ReadLayoutFile(const std::wstring& path, nlohmann::json& document);

// The home page's loader of the main window.
class LayoutLoader {
public:
    // Applies the skin folder's "/Home/Home.json" and appends its control names.
    void LoadHomeLayout(std::vector<std::wstring>& names, LayoutWindow& window);

    std::vector<std::wstring> m_names;
    std::wstring m_resFolder = L"./res_black";
};
