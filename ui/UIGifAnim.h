#pragma once
// CGifAnimUI: shows the frames of an animated image (its bkimage) in turn.
#include "ui/UIControl.h"

namespace DuiLib {

/// Animated image. Plays while visible when "autoplay" is on (default).
/// Frame timers are control timers of the paint manager.
class CGifAnimUI : public CControlUI {
public:
    CGifAnimUI();
    ~CGifAnimUI() override;
    LPCTSTR GetClass() const override { return L"GifAnimUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void SetBkImage(LPCTSTR pStrImage) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetAutoPlay(bool bAuto) { m_bAutoPlay = bAuto; }
    bool IsAutoPlay() const { return m_bAutoPlay; }
    void PlayGif();
    void PauseGif();
    void StopGif();
    int GetFrameIndex() const { return m_nFrame; }
    int GetFrameCount();

    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkImage(HDC hDC) override;

private:
    enum { kFrameTimer = 0x4701 };
    void ScheduleNext();
    bool m_bAutoPlay = true;
    bool m_bPlaying = false;
    int m_nFrame = 0;
};

}  // namespace DuiLib
