#pragma once
// The interface between an animated control and the animation-effect library
// UiFeatureEffect.dll. The control renders itself into a 32-bit bitmap, hands
// the bitmap to an effect object and draws that bitmap while the effect runs;
// the library changes the bitmap frame by frame and calls back after each one.
#include <windows.h>

#include <cstdint>

// Effects the library knows.
enum UiEffectType : int32_t {
    kUiEffectSlideFadeIn = 7,   // direction 1: slides in from the right while it appears
    kUiEffectFadeOut = 8,       // direction 0: fades out
};

// The callbacks of the animated control. The library calls them on the thread
// that started the effect, from that thread's message loop.
class IUIEffectCallBack {
public:
    virtual void OnUiEffectBegin(WPARAM effectKey, DWORD animationType) = 0;
    // finished is not 0 when the effect has run to its end.
    virtual void OnUiEffectEnd(WPARAM finished, DWORD unused) = 0;
    // A new frame is in the bitmap.
    virtual void OnUiEffectDraw() = 0;

protected:
    ~IUIEffectCallBack() = default;
};

// What an effect works on. The bitmap stays owned by the control and must
// live until the effect has ended or been stopped.
struct UiEffectParam {
    void* owner;          // the animated control
    HBITMAP bitmap;       // the snapshot, selected into dc
    HDC dc;
    int32_t width;
    int32_t height;
    void* bits;           // top-down or bottom-up rows of 32-bit BGRA, premultiplied
    int32_t type;         // UiEffectType
    int32_t frames;       // frames of the effect (the control passes 30)
    int32_t direction;    // 0 or 1
};

// An effect object of the library, in the order of its virtual slots.
class IUiEffect {
public:
    virtual BOOL SetParam(const UiEffectParam* param) = 0;          // slot 0
    virtual BOOL IsRunning() = 0;                                    // slot 1
    virtual void Stop() = 0;                                         // slot 2: no more callbacks
    virtual BOOL Start(IUIEffectCallBack* callback, WPARAM key) = 0; // slot 3

protected:
    ~IUiEffect() = default;
};

// The library's entry points, looked up by name.
using GetAnimationFn = IUiEffect* (*)();
using ReleaseAnimationFn = void (*)(IUiEffect** effect);
using GetSurportAnimationTypeFn = DWORD (*)();
