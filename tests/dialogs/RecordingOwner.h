#pragma once
// An owner window for dialogs that records the application messages it gets
// (sent or posted), as the main window would receive them.
#include <windows.h>

#include <string>
#include <vector>

class RecordingOwner {
public:
    struct Message {
        UINT id;
        WPARAM wParam;
        LPARAM lParam;
        std::wstring text;  // the text wParam points to, for WM_ChangeLanguage
        bool operator==(const Message& o) const
        {
            return id == o.id && wParam == o.wParam && lParam == o.lParam && text == o.text;
        }
    };

    RecordingOwner();
    ~RecordingOwner();
    RecordingOwner(const RecordingOwner&) = delete;
    RecordingOwner& operator=(const RecordingOwner&) = delete;

    HWND hwnd = nullptr;
    std::vector<Message> messages;

    // Messages with this id.
    std::vector<Message> Of(UINT id) const;
    size_t Count(UINT id) const { return Of(id).size(); }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l);
};
