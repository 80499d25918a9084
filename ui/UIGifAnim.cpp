/*
 * Steps an image control through its frames with a one-shot style cycle: PlayGif arms a manager
 * timer for the current frame's delay, and the tick in DoEvent advances m_nFrame, repaints and
 * arms the next. m_bPlaying tells whether that cycle runs, and painting simply draws whichever
 * frame m_nFrame names. Visibility changes pause and resume it, while a new image rewinds it.
 */
#include "ui/UIGifAnim.h"

#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace DuiLib {

using namespace ui_parse;

CGifAnimUI::CGifAnimUI() = default;

CGifAnimUI::~CGifAnimUI() {
    if (m_pManager) m_pManager->KillTimer(this, kFrameTimer);
}

LPVOID CGifAnimUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"GifAnim")) return static_cast<CGifAnimUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

// Null covers a control with no manager yet as well as a description that does not parse, so
// callers test only the result.
static const TImageInfo* ImageOf(CPaintManagerUI* pm, LPCTSTR description) {
    TDrawInfo info;
    if (!pm || !CRenderEngine::ParseImageString(description, info)) return nullptr;
    return pm->GetImageEx(info.sFile, nullptr, info.dwMask);
}

int CGifAnimUI::GetFrameCount() {
    const TImageInfo* image = ImageOf(m_pManager, m_sBkImage);
    return image ? static_cast<int>(image->frames.size()) : 0;
}

void CGifAnimUI::SetBkImage(LPCTSTR pStrImage) {
    if (m_sBkImage == CDuiString(pStrImage)) return;
    // Rewind before the image changes, since m_nFrame counts frames of the old one.
    StopGif();
    CControlUI::SetBkImage(pStrImage);
    if (m_bAutoPlay && IsVisible()) PlayGif();
}

void CGifAnimUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    // IsVisible() is read back after the base class has taken the change, rather than trusting
    // bVisible. Pausing keeps m_nFrame, so showing the control again resumes at the same frame.
    if (!IsVisible()) PauseGif();
    else if (m_bAutoPlay) PlayGif();
}

void CGifAnimUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    if (!IsVisible()) PauseGif();
    else if (m_bAutoPlay) PlayGif();
}

void CGifAnimUI::ScheduleNext() {
    const TImageInfo* image = ImageOf(m_pManager, m_sBkImage);
    // A still image needs no timer.
    if (!image || image->frames.size() < 2) return;
    UINT delay = image->frameDelays[static_cast<size_t>(m_nFrame) % image->frameDelays.size()];
    m_pManager->SetTimer(this, kFrameTimer, delay);
}

void CGifAnimUI::PlayGif() {
    if (m_bPlaying || !m_pManager) return;
    m_bPlaying = true;
    ScheduleNext();
}

void CGifAnimUI::PauseGif() {
    if (!m_bPlaying) return;
    m_bPlaying = false;
    if (m_pManager) m_pManager->KillTimer(this, kFrameTimer);
}

void CGifAnimUI::StopGif() {
    PauseGif();
    m_nFrame = 0;
    Invalidate();
}

void CGifAnimUI::DoInit() {
    // PlayGif does nothing without a manager, so an image set before there was one starts here.
    if (m_bAutoPlay && IsVisible() && !m_sBkImage.IsEmpty()) PlayGif();
}

void CGifAnimUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kFrameTimer) {
        int count = GetFrameCount();
        // Wraps to the start: with 3 frames, 2 becomes 0. Advancing comes before ScheduleNext so
        // that the delay used is the new frame's.
        if (count > 0) m_nFrame = (m_nFrame + 1) % count;
        Invalidate();
        if (m_bPlaying) ScheduleNext();
        return;
    }
    CControlUI::DoEvent(event);
}

void CGifAnimUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"bkimage")) SetBkImage(pstrValue);
    else if (NameIs(pstrName, L"autoplay")) SetAutoPlay(ParseBool(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CGifAnimUI::PaintBkImage(HDC hDC) {
    if (m_sBkImage.IsEmpty()) return;
    CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_sBkImage, nullptr, m_nFrame);
}

}  // namespace DuiLib
