// UiFeatureEffect.dll: a few animation effects on a control's snapshot bitmap.
// Frames are driven by a thread timer of the thread that starts the effect, so
// every callback runs on that thread from its message loop.
#include "effects/UiEffect.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr UINT kFrameMs = 15;

class Effect final : public IUiEffect {
public:
    // Stopping here takes the object out of s_running, so a later tick cannot reach freed memory.
    ~Effect() { Stop(); }

    BOOL SetParam(const UiEffectParam* param) override
    {
        if (!param || !param->bits || param->width <= 0 || param->height <= 0 || IsRunning())
            return FALSE;
        m_param = *param;
        if (m_param.frames < 1)
            m_param.frames = 1;
        // The snapshot is copied because Render overwrites bits. Computing each frame from the
        // copy keeps rounding losses from adding up. The rows must be exactly width pixels long,
        // with no padding.
        const size_t pixels = static_cast<size_t>(m_param.width) * static_cast<size_t>(m_param.height);
        const uint32_t* src = static_cast<const uint32_t*>(m_param.bits);
        m_original.assign(src, src + pixels);
        return TRUE;
    }

    BOOL IsRunning() override { return m_timer != 0; }

    void Stop() override
    {
        if (!m_timer)
            return;
        KillTimer(nullptr, m_timer);
        // A WM_TIMER already in the queue survives KillTimer. With its id gone from the map,
        // OnTimer finds nothing and ignores it.
        std::lock_guard<std::mutex> lock(s_lock);
        s_running.erase(m_timer);
        m_timer = 0;
    }

    BOOL Start(IUIEffectCallBack* callback, WPARAM key) override
    {
        if (!callback || m_original.empty() || IsRunning())
            return FALSE;
        m_callback = callback;
        m_frame = 0;
        // Ticks arrive only when this thread dispatches messages, so entering the id in the map
        // after SetTimer is early enough.
        m_timer = SetTimer(nullptr, 0, kFrameMs, &Effect::OnTimer);
        if (!m_timer)
            return FALSE;
        {
            std::lock_guard<std::mutex> lock(s_lock);
            s_running[m_timer] = this;
        }
        callback->OnUiEffectBegin(key, static_cast<DWORD>(m_param.type));
        return TRUE;
    }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        Effect* effect = nullptr;
        {
            // The lock must end before Step runs: Step may call Stop, which takes the same
            // non-recursive mutex and would deadlock.
            std::lock_guard<std::mutex> lock(s_lock);
            auto it = s_running.find(id);
            if (it != s_running.end())
                effect = it->second;
        }
        if (effect)
            effect->Step();
    }

    void Step()
    {
        ++m_frame;
        Render(static_cast<double>(m_frame) / m_param.frames);
        // A local copy, because the last callbacks may release this object. Stop comes before
        // them, so they find IsRunning false and may start the effect again.
        IUIEffectCallBack* callback = m_callback;
        if (m_frame >= m_param.frames) {
            Stop();
            callback->OnUiEffectDraw();
            callback->OnUiEffectEnd(1, 0);
        } else {
            callback->OnUiEffectDraw();
        }
    }

    // progress 0..1 of the effect; 1 is its last frame.
    void Render(double progress)
    {
        progress = std::clamp(progress, 0.0, 1.0);
        // How much of the content shows, and how far it is moved to the right.
        double visible = m_param.direction ? progress : 1.0 - progress;
        int offset = 0;
        // The content starts up to a quarter of the width to the right. With width 400, direction
        // 1 and frame 15 of 30, visible is 0.5, offset 50 and factor 128.
        if (m_param.type == kUiEffectSlideFadeIn)
            offset = static_cast<int>((1.0 - visible) * m_param.width / 4);
        const uint32_t factor = static_cast<uint32_t>(visible * 256.0 + 0.5);
        uint32_t* dst = static_cast<uint32_t*>(m_param.bits);
        const int w = m_param.width;
        for (int y = 0; y < m_param.height; ++y) {
            const uint32_t* srcRow = m_original.data() + static_cast<size_t>(y) * w;
            uint32_t* dstRow = dst + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                // offset is never negative, so sx cannot pass the row's end. Columns left of the
                // moved content become fully transparent.
                const int sx = x - offset;
                dstRow[x] = sx >= 0 ? Scale(srcRow[sx], factor) : 0;
            }
        }
    }

    // Premultiplied pixels fade by scaling every channel alike.
    static uint32_t Scale(uint32_t pixel, uint32_t factor)
    {
        // A full factor returns the pixel exactly. Below that the shift rounds down: 255 at factor
        // 128 gives 127.
        if (factor >= 256)
            return pixel;
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= ((((pixel >> shift) & 0xFF) * factor) >> 8) << shift;
        return out;
    }

    UiEffectParam m_param{};
    std::vector<uint32_t> m_original;
    IUIEffectCallBack* m_callback = nullptr;
    UINT_PTR m_timer = 0;
    int m_frame = 0;

    static std::mutex s_lock;
    static std::map<UINT_PTR, Effect*> s_running;
};

std::mutex Effect::s_lock;
std::map<UINT_PTR, Effect*> Effect::s_running;

}  // namespace

extern "C" {

__declspec(dllexport) IUiEffect* GetAnimation()
{
    return new Effect();
}

__declspec(dllexport) void ReleaseAnimation(IUiEffect** effect)
{
    if (!effect || !*effect)
        return;
    // The interface's destructor is protected and not virtual, so the delete needs the concrete
    // type.
    delete static_cast<Effect*>(*effect);
    *effect = nullptr;
}

__declspec(dllexport) DWORD GetSurportAnimationType()
{
    // Bit n stands for effect type n: bits 7 and 8 give 0x180.
    return (1u << kUiEffectSlideFadeIn) | (1u << kUiEffectFadeOut);
}

}  // extern "C"
