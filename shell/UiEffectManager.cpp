/*
 * Binds the optional animation library at run time and keeps its entry points in one process-wide
 * manager. The first call of UiEffectManager creates the manager, tries the library beside the
 * executable and registers the deletion for process exit. A failed load still leaves a manager,
 * with null entry points and IsLoaded false. FixBitmapAlpha stands apart and works on plain 32-bit
 * pixels.
 */
#include "shell/UiEffectManager.h"

#include <cstdint>
#include <cstdlib>

IUiEffectManagerImpl* g_EffectManager = nullptr;

IUiEffectManagerImpl::~IUiEffectManagerImpl()
{
    Unload();
}

bool IUiEffectManagerImpl::Load(const std::wstring& path)
{
    if (m_module)
        return true;
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module)
        return false;
    auto get = reinterpret_cast<GetAnimationFn>(reinterpret_cast<void*>(GetProcAddress(module, "GetAnimation")));
    auto release =
        reinterpret_cast<ReleaseAnimationFn>(reinterpret_cast<void*>(GetProcAddress(module, "ReleaseAnimation")));
    auto types = reinterpret_cast<GetSurportAnimationTypeFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "GetSurportAnimationType")));
    if (!get || !release || !types) {
        FreeLibrary(module);
        return false;
    }
    // The members are set only after all three entry points were found, so IsLoaded never reports
    // a half-bound library.
    m_module = module;
    m_getAnimation = get;
    m_releaseAnimation = release;
    m_getSupportedTypes = types;
    return true;
}

void IUiEffectManagerImpl::Unload()
{
    m_getAnimation = nullptr;
    m_releaseAnimation = nullptr;
    m_getSupportedTypes = nullptr;
    if (m_module) {
        FreeLibrary(m_module);
        m_module = nullptr;
    }
}

static void DestroyEffectManager()
{
    delete g_EffectManager;
    g_EffectManager = nullptr;
}

IUiEffectManagerImpl& UiEffectManager()
{
    if (!g_EffectManager) {
        g_EffectManager = new IUiEffectManagerImpl();
        // g_EffectManager must be set before this call: LoadUiEffectLibrary reads it and would
        // otherwise come back here without end.
        LoadUiEffectLibrary();
        std::atexit(DestroyEffectManager);
    }
    return *g_EffectManager;
}

bool LoadUiEffectLibrary()
{
    IUiEffectManagerImpl& manager = g_EffectManager ? *g_EffectManager : UiEffectManager();
    if (manager.IsLoaded())
        return true;
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut short.
    if (n == 0 || n >= MAX_PATH)
        return false;
    std::wstring folder(path, n);
    folder.resize(folder.find_last_of(L'\\') + 1);
    return manager.Load(folder + L"UiFeatureEffect.dll");
}

void FixBitmapAlpha(void* bits, int width, int height)
{
    if (!bits || width <= 0 || height <= 0)
        return;
    uint32_t* pixel = static_cast<uint32_t*>(bits);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        // 0x00112233 becomes 0xFF112233, while 0x00000000 and 0x80112233 stay as they are.
        if ((pixel[i] & 0xFF000000u) == 0 && (pixel[i] & 0x00FFFFFFu) != 0)
            pixel[i] |= 0xFF000000u;
    }
}
