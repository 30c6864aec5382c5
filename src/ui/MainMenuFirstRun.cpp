#include "ui/MainMenuFirstRun.h"

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "text/FontsManager.h"
#include "text/LocalizationManager.h"

namespace Spider {

// ================================================================ intro cover

void IntroWindow::Start() {
    SetGameManagerLink();
    Show();
}

void IntroWindow::Show() {
    if (!img) return;
    StopAllCoroutines();
    img->SetActive(true);
    img->color = engine::Color{0, 0, 0, 0};
    // At once opaque: the first frame of the menu is never seen half built.
    img->color = engine::Color::Black();
    StartCoroutine(Hold());
}

engine::Routine IntroWindow::Hold() {
    co_await engine::NextFrame();
    co_await engine::Seconds(2.0 * shadowPauseTime);
    if (img) img->SetActive(false);
}

bool IntroWindow::IsShown() const { return img && img->activeSelf(); }

// ================================================================ greeting

void GreetingControl::Start() {
    SetGameManagerLink();
    if (button && !bound_) {
        bound_ = true;
        button->onClick.Add([this] { ButtonClicked(); });
    }
    ShowIfDue();
}

void GreetingControl::ShowIfDue() {
    try {
        auto* rt = engine::Runtime::Instance();
        const std::string version = rt ? rt->platform().versionText : std::string();
        if (!core::PlayerPrefs::HasKey(kSeenKey)) {
            ShowTexts("MainMenu_GreetingHeader", "MainMenu_GreetingText");
        } else if (core::PlayerPrefs::GetString(kSeenKey) != version) {
            ShowTexts("MainMenu_ReleaseNoteHeader", "MainMenu_ReleaseNoteText");
        } else {
            if (Panel()) Panel()->SetActive(false);
            return;
        }
        core::PlayerPrefs::SetString(kSeenKey, version);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[GreetingControl] error = ") + e.what());
        if (Panel()) Panel()->SetActive(false);
    }
}

void GreetingControl::ShowTexts(const std::string& headerKey, const std::string& textKey) {
    core::GameManager* g = gm ? gm : core::GameManager::instance;
    if (header) header->text = Spider::Phrase(headerKey);
    if (text) text->text = Spider::Phrase(textKey);
    if (g && Game(g)->fonts && Panel()) Game(g)->fonts->SetMainFontForAllObjects(Panel());
    if (Panel()) {
        Panel()->SetActive(true);
        Panel()->SetAsLastSibling();
    }
}

void GreetingControl::ButtonClicked() {
    if (Panel()) Panel()->SetActive(false);
}

bool GreetingControl::IsShown() const { return Panel() && Panel()->activeSelf(); }

}  // namespace Spider
