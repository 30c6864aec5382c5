#include "ui/PagedPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"

namespace Spider {

namespace {

// The drag beyond the first or the last page gives way to a third of the pointer's travel.
constexpr float kEdgeGive = 0.35f;

void SetCaption(engine::ButtonView* b, const std::string& text) {
    if (auto* t = b->Caption()) t->text = text;
}

}  // namespace

// ---- pages and markers ----

void PagedPanel::ClearPages() {
    for (engine::View* p : pages) p->Destroy();
    for (engine::ButtonView* m : markers_) m->Destroy();
    pages.clear();
    markers_.clear();
    currentPage = nullptr;
    contentHeight = 0;
    offset_ = target_ = 0;
    dragging_ = false;
}

engine::View* PagedPanel::AddPage() {
    if (!pagesRoot) return nullptr;
    const int index = PageCount();
    auto* page = pagesRoot->AddChild<engine::OpacityGroup>("Page" + std::to_string(index));
    page->rect.Stretch();
    page->SetActive(false);
    pages.push_back(page);
    currentPage = page;
    contentHeight = 0;
    if (markersRoot && markerTemplate) {
        engine::ButtonView* marker = markerTemplate(markersRoot, index);
        SetCaption(marker, MarkerCaption(index));
        marker->onClick.Add([this, index] { SlideToPage(index); });
        markers_.push_back(marker);
    }
    return page;
}

float PagedPanel::PageWidth() const {
    if (!pagesRoot) return 1;
    // In the pages' own units: the world width without the scales above.
    const float scale = pagesRoot->WorldScale().x;
    const float w = pagesRoot->WorldRect().Width() / (scale > 0.01f ? scale : 1.0f);
    return w > 1 ? w : 1;
}

void PagedPanel::Place(float offset) {
    if (!currentPage) return;
    const float w = PageWidth();
    currentPage->rect.anchoredPosition = {offset, 0};
    // The page fades as it leaves its place, so the pages never need clipping.
    if (auto* group = dynamic_cast<engine::OpacityGroup*>(currentPage))
        group->alpha = std::clamp(1.0f - 1.6f * std::fabs(offset) / w, 0.0f, 1.0f);
}

void PagedPanel::PaintMarkers() {
    for (size_t i = 0; i < markers_.size(); ++i)
        markers_[i]->color = static_cast<int>(i) == curentPageNo ? markerOn : markerOff;
}

void PagedPanel::ShowPage(int n) {
    if (pages.empty()) return;
    curentPageNo = std::clamp(n, 0, PageCount() - 1);
    for (int i = 0; i < PageCount(); ++i) pages[static_cast<size_t>(i)]->SetActive(i == curentPageNo);
    currentPage = pages[static_cast<size_t>(curentPageNo)];
    offset_ = target_ = 0;
    dragging_ = false;
    Place(0);
    PaintMarkers();
}

void PagedPanel::SlideToPage(int n) {
    if (pages.empty()) return;
    n = std::clamp(n, 0, PageCount() - 1);
    if (n == curentPageNo) return;
    const float from = (n > curentPageNo ? 0.4f : -0.4f) * PageWidth();
    ShowPage(n);
    offset_ = from;  // the new page comes in from the side it lies on
    Place(offset_);
}

// ---- the swipe ----

void PagedPanel::BeginSwipe() {
    if (!currentPage) return;
    dragging_ = true;
    target_ = offset_;
}

void PagedPanel::Swipe(float dx) {
    if (!dragging_ || !currentPage) return;
    // Beyond the first and the last page the page only gives a little.
    const bool pastEdge = (dx > 0 && offset_ >= 0 && curentPageNo == 0) ||
                          (dx < 0 && offset_ <= 0 && curentPageNo == PageCount() - 1);
    offset_ += pastEdge ? dx * kEdgeGive : dx;
    Place(offset_);
}

void PagedPanel::EndSwipe() {
    if (!dragging_) return;
    dragging_ = false;
    const float w = PageWidth();
    int next = curentPageNo;
    if (offset_ <= -threshold * w) next = curentPageNo + 1;
    if (offset_ >= threshold * w) next = curentPageNo - 1;
    if (next >= 0 && next < PageCount() && next != curentPageNo) {
        // The next page lies beside the one that was dragged and slides on from there.
        const float from = offset_ + (next > curentPageNo ? w : -w);
        ShowPage(next);
        offset_ = from;
        Place(offset_);
    }
    target_ = 0;
}

void PagedPanel::Update() {
    core::PanelControl::Update();
    auto* rt = engine::Runtime::Instance();
    if (!rt) return;
    const bool dialogOpen = dialogControl && dialogControl->IsOpen();
    if (!dialogOpen && !dragging_) {
        // Left and Right turn the pages, not the keyboard focus.
        if (rt->input().TakeKey("Left")) SlideToPage(curentPageNo - 1);
        if (rt->input().TakeKey("Right")) SlideToPage(curentPageNo + 1);
    }
    if (dragging_ || offset_ == target_) return;
    const float step = swipeSpeed * PageWidth() * static_cast<float>(rt->time().unscaledDeltaTime);
    offset_ = offset_ > target_ ? std::max(target_, offset_ - step) : std::min(target_, offset_ + step);
    Place(offset_);
}

// ---- the drag surface ----

bool PageSwipeArea::OnBeginDrag(const engine::PointerEventData&) {
    if (!panel) return false;
    panel->BeginSwipe();
    return true;
}

void PageSwipeArea::OnDrag(const engine::PointerEventData& d) {
    if (!panel) return;
    const float scale = view() ? view()->WorldScale().x : 1.0f;
    panel->Swipe(d.delta.x / (scale > 0.01f ? scale : 1.0f));
}

void PageSwipeArea::OnEndDrag(const engine::PointerEventData&) {
    if (panel) panel->EndSwipe();
}

bool PageSwipeArea::OnScroll(const engine::PointerEventData& d) {
    if (!panel) return false;
    if (const int step = wheel_.Add(d.scrollDelta); step != 0) panel->SlideToPage(panel->curentPageNo + step);
    return true;
}

}  // namespace Spider
