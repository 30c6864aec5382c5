#include "app/DailyDealScene.h"

#include "app/SceneFrame.h"
#include "core/CrossSceneParameters.h"
#include "core/EventManager.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PanelControl.h"
#include "core/PlayerPrefs.h"
#include "deals/DataBaseManager.h"
#include "deals/DealOfTheDay.h"
#include "engine/Widgets.h"
#include "game/GameManagerSPDR.h"
#include "sound/ClickSound.h"
#include "spider/DealById.h"
#include "text/LocalizationManager.h"
#include "text/TextForms.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kAccent{0.95f, 0.8f, 0.3f, 1};
constexpr Color kCream{1, 0.95f, 0.82f, 1};
constexpr Color kWon{0.55f, 0.95f, 0.5f, 1};
constexpr Color kNotWon{0.78f, 0.8f, 0.76f, 1};
constexpr Color kGlass{0, 0, 0, 0.35f};

using Spider::Phrase;

Spider::GameManagerSPDR* Gm() { return Spider::GameManagerSPDR::Of(nullptr); }

TextView* Text(View* parent, const std::string& name, float size, Vec2 box, Vec2 at, Color color = kCream) {
    auto* t = parent->AddChild<TextView>(name);
    t->fontSize = size;
    t->rect.sizeDelta = box;
    t->rect.anchoredPosition = at;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

// A day of the calendar as the screen shows it.
Spider::DateTime DayOf(const Spider::CalendarDay& d) { return {d.year, d.month, d.day}; }

std::string WithValue(const std::string& key, const std::string& value) {
    std::string s = Phrase(key);
    if (const size_t at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, value);
    return s;
}

}  // namespace

// The screen's component: fills the texts for the chosen rule, plays today's deal.
class DailyDealPanel : public core::PanelControl {
public:
    TextView* date = nullptr;
    TextView* number = nullptr;
    TextView* streak = nullptr;
    TextView* longest = nullptr;
    TextView* todayState = nullptr;
    ButtonView* play = nullptr;
    ButtonView* back = nullptr;
    ButtonView* rules[3] = {};
    std::vector<TextView*> days;  // the last 30 days, today first
    std::string rule = "0";
    std::string todayId;

    void Start() override {
        PanelControl::Initialize();
        SetGameManagerLink();
        rule = std::to_string(core::PlayerPrefs::GetInt("_Rule", 0));
        if (rule != "0" && rule != "1" && rule != "2") rule = "0";
        for (int r = 0; r < 3; ++r)
            if (rules[r]) {
                rules[r]->onClick.Add([this, r] { Choose(std::to_string(r)); });
                plain_ = rules[r]->color;
                if (auto* t = rules[r]->Caption()) caption_ = t->color;
            }
        if (play) play->onClick.Add([this] { Play(); });
        if (back) back->onClick.Add([this] { EscapePressed(); });
        if (gm && gm->eventManager)
            languageHandle_ = gm->eventManager->languageChanged.Add([this] { Fill(); });
        Fill();
    }
    ~DailyDealPanel() override {
        if (languageHandle_ && gm && gm->eventManager)
            gm->eventManager->languageChanged.Remove(languageHandle_);
    }

    void Choose(const std::string& r) {
        rule = r;
        Fill();
    }

    std::string BackupFile() const {
        return gm && Spider::Game(gm)->dataBaseManager ? Spider::Game(gm)->dataBaseManager->backupFile
                                                       : std::string();
    }

    void Fill() {
        using Spider::DealOfTheDay;
        const Spider::CalendarDay today = Spider::CalendarDay::Today();
        const auto& ids = DealOfTheDay::ShippedIds(BackupFile(), rule);
        todayId = DealOfTheDay::IdFor(today, rule, ids);
        const bool wonToday = DealOfTheDay::WonOn(today, rule);
        // The chosen rule stands out in gold with dark ink.
        for (int r = 0; r < 3; ++r)
            if (rules[r]) {
                const bool chosen = std::to_string(r) == rule;
                rules[r]->color = chosen ? kAccent : plain_;
                if (auto* t = rules[r]->Caption())
                    t->color = chosen ? Color{0.08f, 0.12f, 0.09f, 1} : caption_;
            }
        if (date) date->text = Spider::TextForms::LongDate(DayOf(today));
        if (number)
            number->text = todayId.empty() ? Phrase("DailyDeal_NoDeal")
                                           : WithValue("DailyDeal_Number", Spider::DealById::Shown(todayId));
        if (streak)
            streak->text =
                WithValue("DailyDeal_Streak", std::to_string(DealOfTheDay::CurrentStreak(today, rule)));
        if (longest)
            longest->text = WithValue("DailyDeal_Longest", std::to_string(DealOfTheDay::LongestStreak(rule)));
        if (todayState) {
            todayState->text = Phrase(wonToday ? "DailyDeal_WonToday" : "DailyDeal_NotWonToday");
            todayState->color = wonToday ? kWon : kNotWon;
        }
        if (play) {
            play->interactable = !todayId.empty();
            if (auto* t = play->Caption())
                t->text = Phrase(wonToday ? "DailyDeal_PlayAgain" : "DailyDeal_Play");
        }
        for (size_t i = 0; i < days.size(); ++i) {
            const Spider::CalendarDay d = today.Plus(-static_cast<int>(i));
            const bool won = DealOfTheDay::WonOn(d, rule);
            days[i]->text = Spider::TextForms::Date(DayOf(d)) + "   " +
                            Phrase(won ? "DailyDeal_Won" : "DailyDeal_NotWon");
            days[i]->color = won ? kWon : kNotWon;
        }
    }

    void Play() {
        if (todayId.empty() || !gm || !gm->loader) return;
        Spider::DealById::Ask({todayId, Spider::CalendarDay::Today().ToString()});
        core::CrossSceneParameters parameters;
        parameters.PreviousScene = "DailyDeal";
        gm->loader->LoadScene("Board", parameters);
    }

    void EscapePressed() override {
        if (gm && gm->loader) gm->loader->LoadScene("MainMenu");
    }

private:
    int languageHandle_ = 0;
    Color plain_ = Color::White(), caption_ = Color::White();
};

void BuildDailyDeal(Scene& scene) {
    BuildSceneFrame(scene, Color{0.06f, 0.28f, 0.16f, 1}, [&](View* content) {
        const bool portrait = Gm() && Gm()->isPortrait;
        auto* panel = content->AddChild<View>("DailyDeal");
        panel->rect.Stretch();
        auto* screen = panel->AddComponent<DailyDealPanel>();

        auto top = [&](View* v) {
            v->rect.anchorMin = v->rect.anchorMax = {0.5f, 1};
            v->rect.pivot = {0.5f, 1};
        };
        auto* title = Text(panel, "Title", portrait ? 52 : 48, {portrait ? 660.0f : 900.0f, 70},
                           {0, portrait ? -50.0f : -24.0f}, kAccent);
        top(title);
        title->bold = true;
        title->text = Phrase("DailyDeal_Title");
        title->AddComponent<Spider::LocalizedText>(title, "DailyDeal_Title");

        // The rule variants, side by side.
        auto* row = panel->AddChild<LayoutGroup>("Rules", LayoutGroup::Direction::Horizontal);
        top(row);
        row->rect.sizeDelta = {3 * 210 + 2 * 16, 60};
        row->rect.anchoredPosition = {0, portrait ? -140.0f : -104.0f};
        row->spacing = 16;
        for (int r = 0; r < 3; ++r) {
            const std::string key = "_Rule" + std::to_string(r);
            screen->rules[r] = AddButton(row, "btnDailyRule" + std::to_string(r), Phrase(key), {210, 60}, 24);
            screen->rules[r]->Caption()->AddComponent<Spider::LocalizedText>(screen->rules[r]->Caption(),
                                                                             key);
            Spider::ClickSound::AddTo(screen->rules[r]);
        }

        // Today: its date, number, streaks and the play button.
        auto* today = panel->AddChild<ImageView>("Today");
        today->color = kGlass;
        today->raycastTarget = false;
        top(today);
        today->rect.sizeDelta = portrait ? Vec2{660, 350} : Vec2{520, 430};
        today->rect.anchoredPosition = portrait ? Vec2{0, -220} : Vec2{-300, -190};
        const float tw = today->rect.sizeDelta.x - 40, th = today->rect.sizeDelta.y;
        float y = th / 2 - 40;
        auto line = [&](const std::string& name, float size, float step) {
            auto* t = Text(today, name, size, {tw, step - 4}, {0, y});
            y -= step;
            return t;
        };
        screen->date = line("Date", 34, 56);
        screen->date->bold = true;
        screen->number = line("Number", 24, 44);
        screen->todayState = line("TodayState", 26, 48);
        screen->streak = line("Streak", 24, 40);
        screen->longest = line("Longest", 24, 40);
        screen->play = AddButton(today, "btnDailyPlay", "", {300, 80}, 32);
        screen->play->rect.anchoredPosition = {0, -th / 2 + (portrait ? 52.0f : 64.0f)};
        Spider::ClickSound::AddTo(screen->play);

        // The last 30 days, in two columns of 15, today first.
        auto* list = panel->AddChild<ImageView>("LastDays");
        list->color = kGlass;
        list->raycastTarget = false;
        top(list);
        list->rect.sizeDelta = portrait ? Vec2{660, 500} : Vec2{600, 430};
        list->rect.anchoredPosition = portrait ? Vec2{0, -590} : Vec2{290, -190};
        const float lw = list->rect.sizeDelta.x, lh = list->rect.sizeDelta.y;
        auto* heading = Text(list, "Heading", 26, {lw - 30, 40}, {0, lh / 2 - 30}, kAccent);
        heading->text = Phrase("DailyDeal_LastDays");
        heading->AddComponent<Spider::LocalizedText>(heading, "DailyDeal_LastDays");
        const float rowH = (lh - 80) / 15;
        for (int i = 0; i < Spider::DealOfTheDay::kListedDays; ++i) {
            const float x = (i < 15 ? -1.0f : 1.0f) * lw / 4;
            auto* t = Text(list, "Day" + std::to_string(i), 19, {lw / 2 - 20, rowH},
                           {x, lh / 2 - 70 - rowH * (i % 15)});
            t->hAlign = HAlign::Left;
            t->wrap = false;
            screen->days.push_back(t);
        }

        screen->back = AddButton(panel, "btnBack", Phrase("MainMenu_Back"), {260, 72}, 28);
        screen->back->rect.anchorMin = screen->back->rect.anchorMax = screen->back->rect.pivot = {0.5f, 0};
        screen->back->rect.anchoredPosition = {0, portrait ? 24.0f : 14.0f};
        screen->back->Caption()->AddComponent<Spider::LocalizedText>(screen->back->Caption(),
                                                                     "MainMenu_Back");
        Spider::ClickSound::AddTo(screen->back);
    });
}

}  // namespace app
