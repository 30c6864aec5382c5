#include "ui/MainMenuHowToPlay.h"

#include <algorithm>
#include <cmath>

#include "core/CrossSceneParameters.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "services/AnalyticsManager.h"
#include "sound/ClickSound.h"
#include "text/FontsManager.h"
#include "text/LocalizationManager.h"
#include "ui/MainMenu.h"

namespace Spider {

namespace {
constexpr engine::Color kMarkerOn{0.95f, 0.8f, 0.3f, 1};
constexpr engine::Color kMarkerOff{1, 1, 1, 0.45f};
}  // namespace

// ================================================================ swipe area

bool HowToPlaySwipeArea::OnBeginDrag(const engine::PointerEventData&) {
    dragging_ = true;
    dragged_ = 0;
    return true;
}

void HowToPlaySwipeArea::OnDrag(const engine::PointerEventData& d) {
    const engine::Vec2 s = WorldScale();
    const float step = sideways ? d.delta.x / (s.x == 0 ? 1 : s.x) : d.delta.y / (s.y == 0 ? 1 : s.y);
    offset += step;
    dragged_ += step;
}

void HowToPlaySwipeArea::OnEndDrag(const engine::PointerEventData&) {
    dragging_ = false;
    // This swipe's own length decides, whatever is left of the previous one.
    if (!panel || std::abs(dragged_) < swipeThreshold) return;
    // A drag to the left (sideways) or upwards (the next page comes from below)
    // shows the next page; the page then eases in from where the finger left it.
    const bool next = sideways ? dragged_ < 0 : dragged_ > 0;
    const int before = panel->currentPage();
    panel->ShowPage(before + (next ? 1 : -1));
    if (panel->currentPage() != before) offset = -offset;
}

bool HowToPlaySwipeArea::OnScroll(const engine::PointerEventData& d) {
    if (!panel) return false;
    if (const int step = wheel_.Add(d.scrollDelta); step != 0 && !dragging_)
        panel->ShowPage(panel->currentPage() + step);
    return true;
}

void HowToPlaySwipeArea::LateLayout() {
    ImageView::LateLayout();
    if (!dragging_ && offset != 0) {
        auto* rt = engine::Runtime::Instance();
        const double dt = rt ? rt->time().unscaledDeltaTime : 1.0 / 60;
        offset *= static_cast<float>(std::max(0.0, 1.0 - swipeSpeed * dt));
        if (std::abs(offset) < 0.5f) offset = 0;
    }
    // The pages carry the offset; their holder keeps its place beside the markers.
    if (panel && panel->content)
        for (auto& page : panel->content->children())
            page->rect.anchoredPosition = sideways ? engine::Vec2{offset, 0} : engine::Vec2{0, offset};
}

// ================================================================ the panel

std::vector<std::string> HowToPlayPanel::SplitWords(const std::string& text) {
    std::vector<std::string> words;
    size_t from = 0;
    for (;;) {
        const size_t blank = text.find(' ', from);
        words.push_back(text.substr(from, blank == std::string::npos ? std::string::npos : blank - from));
        if (blank == std::string::npos) break;
        from = blank + 1;
    }
    return words;
}

int HowToPlayPanel::PageCount(size_t words, int wordsPerPage) {
    if (wordsPerPage <= 0) return words == 0 ? 0 : 1;
    return static_cast<int>((words + static_cast<size_t>(wordsPerPage) - 1) /
                            static_cast<size_t>(wordsPerPage));
}

int HowToPlayPanel::WordsPerPage() const {
    const bool portrait = gm && gm->isPortrait;
    return portrait ? chrCountVertical : chrCountHorizontal;
}

void HowToPlayPanel::Start() {
    isFrameRateSensitive = false;
    Enable();
}

void HowToPlayPanel::Enable() {
    core::PanelControl::Enable();
    Show();
}

void HowToPlayPanel::Initialize() {
    core::PanelControl::Initialize();
    if (!linked_) {
        linked_ = true;
        if (!gm) SetGameManagerLink();
        if (btnExit) {
            btnExit->onClick.Add([this] { OnExitClick(); });
            ClickSound::AddTo(btnExit);
        }
        if (!content && swipeArea) content = swipeArea->FindChild("Content");
    }
    const bool portrait = gm && gm->isPortrait;
    if (swipeArea) {
        swipeArea->panel = this;
        swipeArea->swipeThreshold = swipeThreshold;
        swipeArea->swipeSpeed = swipeSpeed;
        swipeArea->sideways = portrait;
    }
    if (header && gm && Game(gm)->localizationManager)
        header->text = Game(gm)->localizationManager->GetPhrase("Help_Header");
    if (markersHorizontal) markersHorizontal->SetActive(portrait);
    if (markersVertical) markersVertical->SetActive(!portrait);
}

void HowToPlayPanel::RemovePages() {
    for (engine::View* page : pages_) page->Destroy();
    pages_.clear();
    texts_.clear();
    for (engine::ButtonView* m : markers_) m->Destroy();
    markers_.clear();
    current_ = 0;
}

void HowToPlayPanel::SetPageSize() {
    if (!swipeArea) return;
    const bool portrait = gm && gm->isPortrait;
    // The pages fill the area but for a thin border; in landscape the page
    // markers stand in a strip on the side of the playing hand.
    const float share = portrait ? 0.9f : 0.97f;
    for (engine::View* page : pages_) {
        page->rect.anchorMin = {0, (1 - share) / 2};
        page->rect.anchorMax = {1, 1 - (1 - share) / 2};
        page->rect.sizeDelta = {0, 0};
        page->rect.anchoredPosition = {0, 0};
    }
    if (content) {
        const float inset = portrait ? 0 : handInset;
        const bool left = gm && gm->isLeftHand;
        content->rect.Stretch();
        content->rect.SetOffsetMin({left ? inset : 0, 0});
        content->rect.SetOffsetMax({left ? 0 : -inset, 0});
    }
    if (markersVertical) {
        const bool left = gm && gm->isLeftHand;
        markersVertical->rect.anchorMin = markersVertical->rect.anchorMax = {left ? 0.0f : 1.0f, 0.5f};
        markersVertical->rect.pivot = {0.5f, 0.5f};
        markersVertical->rect.anchoredPosition = {left ? handInset / 2 : -handInset / 2, 0};
    }
}

void HowToPlayPanel::Show() {
    Initialize();
    RemovePages();
    if (auto* a = AnalyticsManager::Of(gm)) a->CustomEventSingle(AnalyticsKey::action_HowToPlayOpen);
    const std::string text = gm && Game(gm)->localizationManager
                                 ? Game(gm)->localizationManager->GetPhrase("Help_Text")
                                 : std::string();
    const std::vector<std::string> words = SplitWords(text);
    const int perPage = std::max(1, WordsPerPage());
    engine::View* holder = content ? content : swipeArea;
    auto newPage = [&] {
        if (!holder || !pageTemplate) return;
        auto* page = holder->AddChild<engine::View>("Page" + std::to_string(pages_.size()));
        pages_.push_back(page);
        texts_.push_back(pageTemplate(page));
    };
    newPage();
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0 && i % static_cast<size_t>(perPage) == 0) newPage();
        if (!texts_.empty() && texts_.back()) texts_.back()->text += words[i] + " ";
    }
    SetPageSize();
    ShowMarkers();
    ShowPage(0);
    if (gm && Game(gm)->fonts && view()) Game(gm)->fonts->SetMainFontForAllObjects(view());
    if (view()) view()->SetActive(true);
}

void HowToPlayPanel::ShowMarkers() {
    const bool portrait = gm && gm->isPortrait;
    engine::View* row = portrait ? markersHorizontal : markersVertical;
    if (!row || !markerTemplate) return;
    // One page needs no markers.
    row->SetActive(pages_.size() > 1);
    if (pages_.size() <= 1) return;
    for (int i = 0; i < GetPageCount(); ++i) {
        engine::ButtonView* m = markerTemplate(row, i);
        if (!m) continue;
        m->onClick.Add([this, i] { ShowPage(i); });
        markers_.push_back(m);
    }
}

void HowToPlayPanel::ShowPage(int page) {
    if (pages_.empty()) return;
    current_ = std::clamp(page, 0, GetPageCount() - 1);
    for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->SetActive(static_cast<int>(i) == current_);
    for (size_t i = 0; i < markers_.size(); ++i)
        markers_[i]->color = static_cast<int>(i) == current_ ? kMarkerOn : kMarkerOff;
}

void HowToPlayPanel::Update() {
    core::PanelControl::Update();
    auto* rt = engine::Runtime::Instance();
    if (!rt) return;
    // The arrows turn the pages, not the keyboard focus (Tab moves it).
    auto& in = rt->input();
    auto any = [&](std::initializer_list<const char*> keys) {
        bool pressed = false;
        for (const char* k : keys) pressed = in.TakeKey(k) || pressed;
        return pressed;
    };
    if (any({"Right", "Down", "PageDown"})) ShowPage(current_ + 1);
    if (any({"Left", "Up", "PageUp"})) ShowPage(current_ - 1);
}

void HowToPlayPanel::OnExitClick() {
    // Back where the player came from: the menu's help level, from the menu.
    ReturnToPreviousScene();
}

}  // namespace Spider
