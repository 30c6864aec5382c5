#pragma once
// A full-screen panel whose content is a row of pages shown one at a time,
// with a marker per page. A swipe across the pages, a marker or the Left and
// Right keys bring the neighbouring page in: the page shown follows the
// pointer while it is dragged, and the panel turns the page when the drag
// went farther than `threshold` of the page width; otherwise the page slides
// back.
#include <functional>
#include <string>
#include <vector>

#include "core/PanelControl.h"
#include "engine/Widgets.h"

namespace Spider {

class PagedPanel : public core::PanelControl {
public:
    // ---- set on the screen ----
    engine::View* pagesRoot = nullptr;           // the pages are made inside it, each stretched over it
    engine::LayoutGroup* markersRoot = nullptr;  // the markers are made inside it
    // Makes the marker of a page (a button) inside the markers' group.
    std::function<engine::ButtonView*(engine::View* parent, int page)> markerTemplate;
    // Colours of a marker: the page shown and the others.
    engine::Color markerOn{0.95f, 0.8f, 0.3f, 1}, markerOff{1, 1, 1, 0.55f};
    engine::ButtonView* btnExit = nullptr;
    engine::ButtonView* btnReset = nullptr;

    float swipeSpeed = 4;    // page widths per second while a page slides
    float threshold = 0.2f;  // the share of the page width a swipe must travel to turn the page

    // ---- state ----
    std::vector<engine::View*> pages;  // each page's content
    engine::View* currentPage = nullptr;
    int curentPageNo = 0;
    float contentHeight = 0;  // how far down the current page the next row goes

    // Removes every page and marker.
    void ClearPages();
    // Starts a new page with its marker and answers its content.
    engine::View* AddPage();
    // Shows page n at once (clamped to the pages there are).
    void ShowPage(int n);
    // Slides to page n.
    void SlideToPage(int n);
    int PageCount() const { return static_cast<int>(pages.size()); }
    // The caption of a page's marker: its position counted from 1.
    virtual std::string MarkerCaption(int page) const { return std::to_string(page + 1); }

    // ---- the swipe, from the pages' drag surface ----
    void BeginSwipe();
    void Swipe(float dx);
    void EndSwipe();

    void Update() override;

private:
    void Place(float offset);  // the current page's distance from its place, in canvas units
    void PaintMarkers();
    float PageWidth() const;
    std::vector<engine::ButtonView*> markers_;
    float offset_ = 0;  // where the shown page is now
    float target_ = 0;  // where it is sliding to
    bool dragging_ = false;
};

// The surface under the pages that takes the swipes and hands them to its panel.
class PageSwipeArea : public core::GameComponent {
public:
    PagedPanel* panel = nullptr;
    bool OnPointerDown(const engine::PointerEventData&) override { return true; }
    bool OnBeginDrag(const engine::PointerEventData&) override;
    void OnDrag(const engine::PointerEventData& d) override;
    void OnEndDrag(const engine::PointerEventData&) override;
    // A notch of the wheel slides in the next or the previous page.
    bool OnScroll(const engine::PointerEventData& d) override;

private:
    engine::WheelSteps wheel_;
};

}  // namespace Spider
