#pragma once
// The how-to-play screen: the help text cut into pages of a number of words,
// one page shown at a time. A swipe turns the page (sideways in portrait, up
// and down in landscape), and so do the page markers and the arrow keys. The
// way out returns to the table, and the main menu then opens on its help level.
#include <functional>
#include <string>
#include <vector>

#include "core/PanelControl.h"
#include "engine/Widgets.h"

namespace Spider {

class HowToPlayPanel;

// The area a swipe turns the pages in. A drag carries the page with the
// finger; let go past the threshold it turns the page, else the page eases back.
class HowToPlaySwipeArea : public engine::ImageView, public engine::PointerHandler {
public:
    explicit HowToPlaySwipeArea(std::string name = "SwipeArea") : engine::ImageView(std::move(name)) {
        raycastTarget = true;
    }
    HowToPlayPanel* panel = nullptr;
    bool sideways = true;       // sideways swipes (portrait), else up and down
    float swipeThreshold = 80;  // layout units of drag that turn a page
    float swipeSpeed = 10;      // how fast a page eases back into place, per second
    float offset = 0;           // the page's drag offset along the swipe
    engine::PointerHandler* SelfHandler() override { return this; }
    bool OnPointerDown(const engine::PointerEventData&) override { return true; }
    bool OnBeginDrag(const engine::PointerEventData&) override;
    void OnDrag(const engine::PointerEventData& d) override;
    void OnEndDrag(const engine::PointerEventData& d) override;
    // A notch of the wheel turns one page.
    bool OnScroll(const engine::PointerEventData& d) override;
    void LateLayout() override;

private:
    engine::WheelSteps wheel_;
    bool dragging_ = false;
    float dragged_ = 0;  // along the swipe, since this drag began
};

class HowToPlayPanel : public core::PanelControl {
public:
    engine::TextView* header = nullptr;
    // The template of one page's text element, made in a page.
    std::function<engine::TextView*(engine::View* page)> pageTemplate;
    int chrCountVertical = 400;    // words per page in portrait
    int chrCountHorizontal = 400;  // words per page in landscape

    HowToPlaySwipeArea* swipeArea = nullptr;
    engine::View* content = nullptr;            // holds the pages (found in the swipe area when not set)
    engine::View* markersHorizontal = nullptr;  // the page markers in portrait
    engine::View* markersVertical = nullptr;    // ... and in landscape
    std::function<engine::ButtonView*(engine::View* row, int page)> markerTemplate;
    engine::ButtonView* btnExit = nullptr;
    float swipeThreshold = 80;
    float swipeSpeed = 10;
    // Inset of the page area on the side of the playing hand, in landscape.
    float handInset = 120;

    void Start() override;
    void Update() override;
    // Builds the pages of the help text and shows the first.
    void Show() override;
    void Initialize() override;
    void Enable() override;
    void OnExitClick();
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    void SetPageSize();
    void ShowPage(int page);
    int currentPage() const { return current_; }
    const std::vector<engine::TextView*>& pageTexts() const { return texts_; }
    void EscapePressed() override { OnExitClick(); }

    // The words of a text: cut at every blank, empty words kept.
    static std::vector<std::string> SplitWords(const std::string& text);
    // Pages for a number of words: the words divided by the words per page,
    // taken up to the next whole number.
    static int PageCount(size_t words, int wordsPerPage);
    int WordsPerPage() const;

private:
    void RemovePages();
    void ShowMarkers();
    bool linked_ = false;
    int current_ = 0;
    std::vector<engine::View*> pages_;
    std::vector<engine::TextView*> texts_;
    std::vector<engine::ButtonView*> markers_;
};

}  // namespace Spider
