/*
 * Lets a test lay out controls and drive them without a window: Build parses the XML with a
 * manager initialised on a null window handle, attaches the resulting tree and puts a driver on
 * top. Tests call Build first, then reach controls through Get, while LambdaNotifier lets them
 * watch notifications with a plain function.
 */
#pragma once
// A headless paint manager with a layout built from an XML string.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ui/UITestDriver.h"

class HeadlessUi : public ::testing::Test {
protected:
    void Build(const wchar_t* xml, int cx = 400, int cy = 300, IDialogBuilderCallback* callback = nullptr) {
        pm = std::make_unique<CPaintManagerUI>();
        pm->Init(nullptr);
        pm->SetInitSize(cx, cy);
        CDialogBuilder builder;
        root = builder.Create(xml, nullptr, callback, pm.get());
        // A fatal assertion leaves just Build, so the calling test runs on with root and driver
        // null.
        ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage().GetData();
        pm->AttachDialog(root);
        driver = std::make_unique<UITestDriver>(*pm);
    }
    void TearDown() override {
        // The driver was built on *pm, so it goes before the manager.
        driver.reset();
        pm.reset();
    }
    template <class T>
    T* Get(const wchar_t* name) {
        T* c = dynamic_cast<T*>(pm->FindControl(name));
        // A missing name and a control of another type both fail here and return null.
        EXPECT_NE(c, nullptr) << "no control " << UiWideToUtf8(name);
        return c;
    }
    static std::string Narrow(const std::wstring& s) { return UiWideToUtf8(s.c_str()); }
    static std::string RectText(const RECT& rc) {
        return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
               std::to_string(rc.bottom);
    }

    std::unique_ptr<CPaintManagerUI> pm;
    std::unique_ptr<UITestDriver> driver;
    CControlUI* root = nullptr;
};

/// Notifier that runs a function for each notification.
class LambdaNotifier : public INotifyUI {
public:
    explicit LambdaNotifier(std::function<void(TNotifyUI&)> f) : m_f(std::move(f)) {}
    void Notify(TNotifyUI& msg) override { m_f(msg); }

private:
    std::function<void(TNotifyUI&)> m_f;
};
