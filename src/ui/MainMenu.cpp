#include "ui/MainMenu.h"

#include "core/CrossSceneParameters.h"
#include "core/EventManager.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"
#include "services/AnalyticsManager.h"
#include "settings/ColorManager.h"
#include "sound/ClickSound.h"
#include "text/FontsManager.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"
#include "ui/DialogResult.h"
#include "ui/MainMenuFirstRun.h"

namespace Spider {

// The player's answer to the analytics' question.
struct MainMenu::ConsentAnswer : IDialogResult {
    MainMenu* menu = nullptr;
    void ReturnDialogResult(bool isOk) override {
        core::GameManager* g = menu && menu->gm ? menu->gm : core::GameManager::instance;
        if (AnalyticsManager* analytics = AnalyticsManager::Of(g))
            analytics->SetConsent(isOk);
        else
            core::PlayerPrefs::SetInt(AnalyticsKey::Consent, isOk ? 1 : 0);
    }
};

// ================================================================ the buttons

// One row per button: the field that holds it, its name, the key of its
// caption, the screen it needs (a button whose screen is missing stays
// hidden) and what a press does.
struct MainMenu::ButtonRow {
    enum class Does { Load, Call, Nothing };
    engine::ButtonView* MainMenu::*field;
    const char* name;
    const char* caption;  // "" for none
    const char* scene;    // nullptr when it needs none
    Does does;
    void (MainMenu::*action)();
};

// In the order they are made, which is their order in the column.
const std::vector<MainMenu::ButtonRow>& MainMenu::Rows() {
    using D = ButtonRow::Does;
    static const std::vector<ButtonRow> rows = {
        {&MainMenu::btnPlay, "btnPlay", "MainMenu_Play", "Board", D::Load, nullptr},
        {&MainMenu::btnDailyDeal, "btnDailyDeal", "DailyDeal_MenuButton", "DailyDeal", D::Load, nullptr},
        {&MainMenu::btnAdventures, "btnAdventures", "_Adventure", "Adventure", D::Load, nullptr},
        {&MainMenu::btnSettings, "btnSettings", "MainMenu_Settings", "Settings", D::Load, nullptr},
        {&MainMenu::btnStatisticsMenu, "btnStatisticsMenu", "MainMenu_Statistics", "Statistics", D::Call,
         &MainMenu::OnStatisticsMenuClick},
        {&MainMenu::btnStatistics, "btnStatistics", "MainMenu_Statistics", "Statistics", D::Load, nullptr},
        {&MainMenu::btnAchievments, "btnAchievments", "MainMenu_Achievements", "Achievements", D::Nothing,
         nullptr},
        {&MainMenu::btnHelp, "btnHelp", "MainMenu_Help", nullptr, D::Call, &MainMenu::OnHelpClick},
        {&MainMenu::btnCloudUserData, "btnCloudUserData", "Statistics_Restore", "CloudUserData", D::Load,
         nullptr},
        {&MainMenu::btnHowToPlay, "btnHowToPlay", "MainMenu_Info", "HowToPlay", D::Load, nullptr},
        {&MainMenu::btnErrorReport, "btnErrorReport", "MainMenu_ErrorReport", "BugReport", D::Load, nullptr},
        {&MainMenu::btnOtherGames, "btnOtherGames", "MainMenu_OtherGames", nullptr, D::Call,
         &MainMenu::OnOtherGamesClick},
        {&MainMenu::btnAppReview, "btnAppReview", "MainMenu_AppReview", nullptr, D::Call,
         &MainMenu::OnAppReviewClick},
        {&MainMenu::btnBack, "btnBack", "MainMenu_Back", nullptr, D::Call, &MainMenu::OnBackClick},
        {&MainMenu::btnQuit, "btnQuit", "MainMenu_Quit", nullptr, D::Call, &MainMenu::OnQuitClick},
    };
    return rows;
}

namespace {

void SetCaption(engine::ButtonView* b, const std::string& text) {
    if (auto* t = b ? b->Caption() : nullptr) t->text = text;
}

}  // namespace

MainMenu::MainMenu() = default;

MainMenu::~MainMenu() {
    if (languageHandle_ && gm && gm->eventManager) gm->eventManager->languageChanged.Remove(languageHandle_);
}

bool MainMenu::SceneExists(const std::string& scene) {
    auto* rt = engine::Runtime::Instance();
    return rt && rt->scenes().Has(scene);
}

std::string MainMenu::Phrase(const std::string& key) const { return lm ? lm->GetPhrase(key) : key; }

engine::ButtonView* MainMenu::InstantiateButton(const std::string& name, engine::View* layout) {
    if (!buttonTemplate || !layout) return nullptr;
    engine::ButtonView* b = buttonTemplate(layout, name);
    if (!b) return nullptr;
    b->name = name;
    if (gm && Game(gm)->contentManager && !Game(gm)->contentManager->GetMidBtnSprite().empty())
        b->picture = Game(gm)->contentManager->GetMidBtnSprite();
    if (gm && Game(gm)->colorManager) b->color = Game(gm)->colorManager->GetBtnCommonColor();
    return b;
}

// ================================================================ building

void MainMenu::Start() {
    Build();
    FirstRunConsent();
}

void MainMenu::Build() {
    if (built_) return;
    built_ = true;
    isFrameRateSensitive = false;
    Initialize();
    if (!gm) SetGameManagerLink();
    if (gm) lm = Game(gm)->localizationManager;

    for (const ButtonRow& row : Rows()) {
        engine::ButtonView* b =
            InstantiateButton(row.name, row.field == &MainMenu::btnPlay ? playLayout : menuLayout);
        this->*row.field = b;
        if (!b) continue;
        const std::string scene = row.scene ? row.scene : "";
        switch (row.does) {
            case ButtonRow::Does::Load:
                b->onClick.Add([this, scene] { OpenScene(scene); });
                break;
            case ButtonRow::Does::Call:
                b->onClick.Add([this, action = row.action] { (this->*action)(); });
                break;
            case ButtonRow::Does::Nothing:
                break;
        }
        // The table's own sounds greet the player: the play button is silent.
        if (row.field != &MainMenu::btnPlay) ClickSound::AddTo(b);
    }
    if (btnPrivacyPolicy) {
        btnPrivacyPolicy->onClick.Add([this] { OnPrivacyPolicyClick(); });
        ClickSound::AddTo(btnPrivacyPolicy);
    }
    if (gm && gm->eventManager)
        languageHandle_ = gm->eventManager->languageChanged.Add([this] { LocalizeText(); });
    if (!dialog && view()) dialog = view()->AddComponent<DialogControl>();
    if (dialog && !dialogControl) dialogControl = dialog;

    DisableAllButtons();
    EnableRootButtons();
    LocalizeText();
    if (gm && Game(gm)->fonts && view()) Game(gm)->fonts->SetMainFontForAllObjects(view());

    // Back from a screen opened on a level: straight to that level, once.
    if (core::GameManager* g = gm ? gm : core::GameManager::instance; g && g->loader) {
        auto& state = g->loader->SceneParameters().MainMenuState;
        if (state && !state->empty()) {
            const std::string level = *state;
            state = std::string();
            ReturnToLevel(level);
        }
    }
}

void MainMenu::ReturnToLevel(const std::string& state) {
    if (state == kHelpState) OnHelpClick();
}

void MainMenu::FirstRunConsent() {
    try {
        // The question belongs to the advertising, which the game shows none of
        // yet: there is nothing to ask, and the question is settled for good.
        if (!core::PlayerPrefs::HasKey(kConsentKey)) core::PlayerPrefs::SetInt(kConsentKey, 1);
        // The analytics ask their own, whatever an older version stored above.
        analyticsQuestionDue_ = !AnalyticsManager::ConsentAsked();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[FirstRunConsent] error = ") + e.what());
    }
}

void MainMenu::Update() {
    core::PanelControl::Update();
    if (!analyticsQuestionDue_ || !dialog || dialog->IsOpen()) return;
    // The greeting of this arrival, once it has decided to show, comes first.
    if (greeting && (!greeting->started() || greeting->IsShown())) return;
    AskAnalyticsConsent();
}

void MainMenu::AskAnalyticsConsent() {
    analyticsQuestionDue_ = false;
    try {
        // Answered meanwhile (in the settings of another run): nothing to ask.
        if (AnalyticsManager::ConsentAsked()) return;
        if (!consentAnswer_) {
            consentAnswer_ = std::make_unique<ConsentAnswer>();
            consentAnswer_->menu = this;
        }
        dialog->ShowYesNo(Phrase(AnalyticsKey::ConsentQuestion), consentAnswer_.get());
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[FirstRunConsent] error = ") + e.what());
    }
}

void MainMenu::Enable() {
    core::PanelControl::Enable();
    LocalizeText();
}

void MainMenu::LocalizeText() {
    for (const ButtonRow& row : Rows())
        if (auto* b = this->*row.field; b && *row.caption) SetCaption(b, Phrase(row.caption));
    SetCaption(btnPrivacyPolicy, Phrase("MainMenu_PrivacyPolicy"));
    for (auto& [text, key] : sceneTexts)
        if (text) text->text = Phrase(key);
    if (version) {
        auto* rt = engine::Runtime::Instance();
        version->text = Phrase("MainMenu_Version") + " " + (rt ? rt->platform().versionText : std::string());
    }
}

// ================================================================ levels

void MainMenu::DisableAllButtons() {
    for (const ButtonRow& row : Rows())
        if (auto* b = this->*row.field) b->SetActive(false);
    if (btnPrivacyPolicy) btnPrivacyPolicy->SetActive(IsOffered(btnPrivacyPolicy));
}

void MainMenu::ShowLevel(Level level, const std::vector<engine::ButtonView*>& buttons) {
    DisableAllButtons();
    level_ = level;
    for (engine::ButtonView* b : buttons) {
        if (!b) continue;
        bool shown = true;
        for (const ButtonRow& row : Rows())
            if (this->*row.field == b && row.scene) shown = SceneExists(row.scene);
        b->SetActive(shown && IsOffered(b));
    }
    if (playLayout && btnPlay) playLayout->SetActive(btnPlay->activeSelf());
    if (onLevelChanged) onLevelChanged();
}

void MainMenu::EnableRootButtons() {
    ShowLevel(Level::Root, {btnPlay, btnSettings, btnHelp, btnQuit, btnAdventures});
}

void MainMenu::OnBackClick() { EnableRootButtons(); }

void MainMenu::EscapePressed() {
    // A greeting over the menu is let go first.
    if (greeting && greeting->IsShown()) {
        greeting->ButtonClicked();
        return;
    }
    if (btnBack && btnBack->activeSelf())
        OnBackClick();
    else
        OnQuitClick();
}

void MainMenu::OnQuitClick() {
    // The same quit as closing the window: everything that listens for the
    // end of the run (the store, the session) hears it.
    if (auto* rt = engine::Runtime::Instance()) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Quit;
        rt->Inject(e);
    }
}

void MainMenu::OpenScene(const std::string& scene) {
    core::GameManager* g = gm ? gm : core::GameManager::instance;
    if (!g || !g->loader || scene.empty()) return;
    // The way back from the screen opened from here leads back here, to this level.
    core::CrossSceneParameters parameters;
    parameters.PreviousScene = "MainMenu";
    switch (level_) {
        case Level::Help:
            parameters.MainMenuState = std::string(kHelpState);
            break;
        case Level::Statistics:
            parameters.MainMenuState = std::string(kStatisticsState);
            break;
        case Level::Root:
            break;
    }
    g->loader->LoadScene(scene, std::move(parameters));
}

std::vector<engine::ButtonView*> MainMenu::ShownButtons() const {
    std::vector<engine::ButtonView*> shown;
    for (const ButtonRow& row : Rows())
        if (auto* b = this->*row.field; b && b->activeSelf()) shown.push_back(b);
    if (btnPrivacyPolicy && btnPrivacyPolicy->activeSelf()) shown.push_back(btnPrivacyPolicy);
    return shown;
}

}  // namespace Spider
