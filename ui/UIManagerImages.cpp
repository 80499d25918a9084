// The paint manager's images: the cache, keyed by the file description, and
// images decoded ahead of the paint: the files the visible controls draw are
// read and decoded on a worker while the window's thread goes on, and the
// paint takes them from there instead of reading them itself.
#include "ui/UIManager.h"

#include "base/BackgroundWork.h"
#include "ui/UIControl.h"
#include "ui/UIRender.h"

#include <algorithm>
#include <future>
#include <set>

namespace DuiLib {

namespace {

std::wstring ImageKey(const CDuiString& file, DWORD mask) {
    std::wstring key = file.GetData();
    if (mask) key += L"|" + std::to_wstring(mask);
    return key;
}

CControlUI* CALLBACK CollectPaintImages(CControlUI* control, LPVOID data) {
    control->AddPaintImages(*static_cast<std::vector<CDuiString>*>(data));
    return nullptr;  // every visible control
}

}  // namespace

// --- the cache

const TImageInfo* CPaintManagerUI::GetImage(LPCTSTR bitmap) { return GetImageEx(bitmap); }

const TImageInfo* CPaintManagerUI::GetImageEx(LPCTSTR bitmap, LPCTSTR, DWORD mask) {
    if (!bitmap || !*bitmap) return nullptr;
    const std::wstring key = ImageKey(bitmap, mask);
    auto it = m_images.find(key);
    if (it != m_images.end()) return it->second.get();
    if (TakePrefetched(key)) {
        it = m_images.find(key);
        if (it != m_images.end()) return it->second.get();
    }
    TImageInfo* info = CRenderEngine::LoadImage(bitmap, mask);
    if (!info) return nullptr;
    m_images[key].reset(info);
    return info;
}

void CPaintManagerUI::RemoveImage(LPCTSTR bitmap) {
    TakePrefetched(bitmap ? bitmap : L"");  // not to come back from a worker later
    auto it = m_images.find(bitmap ? bitmap : L"");
    if (it == m_images.end()) return;
    for (HBITMAP h : it->second->frames) DeleteObject(h);
    m_images.erase(it);
}

void CPaintManagerUI::RemoveAllImages() {
    DropPrefetched();
    for (auto& [k, info] : m_images)
        for (HBITMAP h : info->frames) DeleteObject(h);
    m_images.clear();
}

void CPaintManagerUI::ReloadImages() {
    RemoveAllImages();
    Invalidate();
}

// --- decoded ahead

void CPaintManagerUI::PrefetchImages() {
    if (!m_pRoot) return;
    std::vector<CDuiString> described;
    m_pRoot->FindControl(CollectPaintImages, &described, UIFIND_VISIBLE);
    std::set<std::wstring> wanted;
    for (const auto& batch : m_imageBatches)
        for (const auto& item : batch->items) wanted.insert(item.key);
    std::vector<ImageBatch::Item> items;
    for (const CDuiString& description : described) {
        TDrawInfo info;
        if (!CRenderEngine::ParseImageString(description, info) || info.sFile.IsEmpty()) continue;
        const std::wstring key = ImageKey(info.sFile, info.dwMask);
        if (m_images.count(key) || !wanted.insert(key).second) continue;
        items.push_back({key, info.sFile, info.dwMask, nullptr});
    }
    if (items.empty()) return;
    // Decoded in turn with the program's other background jobs; the worker
    // gets the resource path as it is now: this thread may change it.
    auto batch = std::make_unique<ImageBatch>();
    batch->items = std::move(items);
    batch->done = RunInBackground([b = batch.get(), resources = GetResourcePath()] {
        for (ImageBatch::Item& item : b->items) {
            const CDuiString file = CRenderEngine::ResolveFile(item.file, resources);
            if (GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES)  // a missing one is left to the paint
                item.image = CRenderEngine::LoadImage(file, item.mask);
        }
    });
    m_imageBatches.push_back(std::move(batch));
}

size_t CPaintManagerUI::PrefetchPending() const {
    size_t count = 0;
    for (const auto& batch : m_imageBatches) count += batch->items.size();
    return count;
}

bool CPaintManagerUI::TakePrefetched(const std::wstring& key) {
    for (auto b = m_imageBatches.begin(); b != m_imageBatches.end(); ++b) {
        auto& items = (*b)->items;
        if (std::none_of(items.begin(), items.end(), [&](const ImageBatch::Item& i) { return i.key == key; })) continue;
        (*b)->done.wait();
        for (ImageBatch::Item& item : items) {
            if (!item.image) continue;
            auto& slot = m_images[item.key];
            if (slot) CRenderEngine::FreeImage(item.image);
            else slot.reset(item.image);
        }
        m_imageBatches.erase(b);
        return true;
    }
    return false;
}

void CPaintManagerUI::DropPrefetched() {
    for (auto& batch : m_imageBatches) {
        batch->done.wait();
        for (ImageBatch::Item& item : batch->items)
            if (item.image) CRenderEngine::FreeImage(item.image);
    }
    m_imageBatches.clear();
}

}  // namespace DuiLib
