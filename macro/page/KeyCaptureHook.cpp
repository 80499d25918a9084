#include "macro/page/KeyCaptureHook.h"

#include "macro/MacroRecording.h"

namespace {

// The store's capture hook: it posts every key to the editor's own window
// handle and swallows it.
KeyCaptureHooks RealHooks()
{
    return {&InstallMacroCaptureHook, &RemoveMacroCaptureHook};
}

KeyCaptureHooks& Hooks()
{
    static KeyCaptureHooks hooks = RealHooks();
    return hooks;
}

}  // namespace

const KeyCaptureHooks& CurrentKeyCaptureHooks()
{
    return Hooks();
}

void SetKeyCaptureHooks(KeyCaptureHooks hooks)
{
    Hooks() = hooks.install && hooks.remove ? std::move(hooks) : RealHooks();
}
