#pragma once
// Windows that delete themselves when their window is gone: the objects of one
// class that are still alive, so that a caller can tell whether a pointer may
// still be used and can find the object of a window handle. User-interface
// thread only.
#include <windows.h>

#include <algorithm>
#include <vector>

template <class T>
class LiveWindows {
public:
    LiveWindows() { List().push_back(this); }
    ~LiveWindows()
    {
        auto& list = List();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    LiveWindows(const LiveWindows&) = delete;
    LiveWindows& operator=(const LiveWindows&) = delete;

    static bool IsAlive(T* object)
    {
        const auto& list = List();
        return std::find(list.begin(), list.end(), static_cast<LiveWindows*>(object)) != list.end();
    }
    // The live object of a window handle, or null.
    static T* FromHandle(HWND hWnd)
    {
        for (LiveWindows* entry : List()) {
            T* object = static_cast<T*>(entry);
            if (hWnd && object->GetHWND() == hWnd)
                return object;
        }
        return nullptr;
    }
    // After a failed creation: the window may have deleted its object already.
    static void DeleteIfAlive(T* object)
    {
        if (IsAlive(object))
            delete object;
    }

private:
    static std::vector<LiveWindows*>& List()
    {
        static std::vector<LiveWindows*> list;
        return list;
    }
};
