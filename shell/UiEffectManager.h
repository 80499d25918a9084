#pragma once
// Loader of the animation-effect library UiFeatureEffect.dll beside the
// executable. Without the library (or with one that lacks an entry point)
// nothing is animated and everything else works as before.
#include "effects/UiEffect.h"

#include <string>

class IUiEffectManagerImpl {
public:
    IUiEffectManagerImpl() = default;
    IUiEffectManagerImpl(const IUiEffectManagerImpl&) = delete;
    IUiEffectManagerImpl& operator=(const IUiEffectManagerImpl&) = delete;
    virtual ~IUiEffectManagerImpl();

    // Loads the library once from a full path; false when it is missing or
    // lacks one of its three entry points.
    bool Load(const std::wstring& path);
    bool IsLoaded() const { return m_module != nullptr; }
    void Unload();

    HMODULE m_module = nullptr;
    GetAnimationFn m_getAnimation = nullptr;
    ReleaseAnimationFn m_releaseAnimation = nullptr;
    GetSurportAnimationTypeFn m_getSupportedTypes = nullptr;
};

// The one manager, made on first use (which also tries to load the library)
// and destroyed at process exit.
extern IUiEffectManagerImpl* g_EffectManager;
IUiEffectManagerImpl& UiEffectManager();

// Loads <executable's folder>\UiFeatureEffect.dll into the manager once.
bool LoadUiEffectLibrary();

// A snapshot rendered without alpha: every pixel whose alpha is 0 but whose
// colour is not black becomes opaque.
void FixBitmapAlpha(void* bits, int width, int height);
