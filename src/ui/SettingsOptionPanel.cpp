#include "ui/SettingsOptionPanel.h"

#include "core/FadeAnimator.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "settings/ColorManager.h"
#include "settings/KeySPDR.h"
#include "text/FontsManager.h"
#include "text/LocalizationManager.h"
#include "ui/SettingsPanel.h"

namespace Spider {

using core::PlayerPrefs;

void SettingsOptionPanel::Connect() {
    if (connected_) return;
    connected_ = true;
    if (btnExit) btnExit->onClick.Add([this] { Disable(); });
}

void SettingsOptionPanel::ShowList(const Option& o) {
    Enable();
    Connect();
    leaving = false;
    if (!contentTransform) return;
    while (!contentTransform->children().empty()) contentTransform->children().back()->Destroy();
    toggles.clear();
    inputField = nullptr;
    option = o;
    contentHeight = 0;
    auto phrase = [](const std::string& key) { return Spider::Phrase(key); };
    if (title) {
        title->text = "<b>" + phrase(o.key) + "</b>";
        if (auto* localized = title->GetComponent<LocalizedText>()) {
            localized->key = o.key;
            localized->Localize();
        }
    }
    // The page follows the background as the settings list does: a dark
    // backing under light texts, a light one under dark texts.
    const bool dark = gm && gm->isDark;
    if (auto* backing = dynamic_cast<engine::ImageView*>(contentTransform))
        backing->color = dark ? engine::Color{0, 0, 0, 0.5f} : engine::Color{1, 1, 1, 0.72f};
    const engine::Color textColor =
        gm && Game(gm)->colorManager ? Game(gm)->colorManager->GetOptionColor() : engine::Color::White();
    if (o.type == OptionType::Options) {
        const int n = PlayerPrefs::GetInt(o.key + "N");
        const int stored = PlayerPrefs::GetInt(o.key);
        // One group for all the switches: choosing one lets go of the others.
        auto* group = contentTransform->AddChild<engine::ToggleGroup>("Choices");
        group->rect.sizeDelta = {0, 0};
        ChoiceViews last;
        for (int i = 0; i < n && choiceTemplate; ++i) {
            const std::string key = o.key + std::to_string(i);
            ChoiceViews v = choiceTemplate(contentTransform, key);
            if (!v.row || !v.toggle) continue;
            v.row->rect.anchorMin = {0, 1};
            v.row->rect.anchorMax = {1, 1};
            v.row->rect.pivot = {0.5f, 1};
            v.row->rect.sizeDelta.x = 0;
            v.row->rect.anchoredPosition = {0, -contentHeight};
            contentHeight += kRowStep;
            if (v.text) {
                v.text->text = phrase(key);
                v.text->color = textColor;
            }
            v.toggle->SetGroup(group);
            v.toggle->SetIsOn(i == stored, false);
            if (o.key == KeySPDR::_Language)
                v.toggle->onValueChanged.Add([this, i](bool on) {
                    if (on) PickLanguage(i);
                });
            if (v.button) v.button->onClick.Add([t = v.toggle] { t->SetIsOn(true); });
            toggles.push_back(v.toggle);
            last = v;
        }
        if (last.divider) last.divider->SetActive(false);
    } else if ((o.type == OptionType::Number || o.type == OptionType::Chars) && inputTemplate) {
        inputField = inputTemplate(contentTransform);
        if (inputField) {
            inputField->rect.anchoredPosition = {0, -contentHeight};
            inputField->SetText(o.type == OptionType::Number ? std::to_string(PlayerPrefs::GetInt(o.key))
                                                             : PlayerPrefs::GetString(o.key + "Value"));
            contentHeight += kRowStep;
        }
    }
    contentTransform->rect.sizeDelta.y = contentHeight;
    if (gm && Game(gm)->fonts) Game(gm)->fonts->SetMainFontForAllObjects(view());
    if (gm && gm->GetCurAnimation()) gm->GetCurAnimation()->SetTrigger("FromBlack");
}

void SettingsOptionPanel::PickLanguage(int choice) {
    if (leaving || PlayerPrefs::GetInt(KeySPDR::_Language) == choice) return;
    PlayerPrefs::SetInt(KeySPDR::_Language, choice);
    if (auto* rt = engine::Runtime::Instance(); rt && gm)
        rt->scheduler().Start(gm, gm->LanguageChangeCorutine());
}

void SettingsOptionPanel::Disable() {
    if (leaving) return;  // already on the way back
    leaving = true;
    const int before = PlayerPrefs::GetInt(option.key);
    try {
        if (option.type == OptionType::Number && inputField) {
            PlayerPrefs::SetInt(option.key, std::stoi(inputField->text()));
        } else if (option.type == OptionType::Chars && inputField) {
            PlayerPrefs::SetString(option.key + "Value", inputField->text());
        } else if (option.type == OptionType::Options) {
            for (size_t i = 0; i < toggles.size(); ++i)
                if (toggles[i]->isOn() && static_cast<int>(i) != before) {
                    PlayerPrefs::SetInt(option.key, static_cast<int>(i));
                    break;
                }
        }
    } catch (const std::exception& e) {
        // A number that cannot be read leaves the setting as it was.
        engine::Log::Info(std::string("[OptionPanel] error = ") + e.what());
    }
    const bool changed = PlayerPrefs::GetInt(option.key) != before;
    if (option.key == KeySPDR::_Language && changed && gm)
        if (auto* rt = engine::Runtime::Instance()) rt->scheduler().Start(gm, gm->LanguageChangeCorutine());
    StartCoroutine(Leave(option.key == KeySPDR::_Orientation && changed));
}

engine::Routine SettingsOptionPanel::Leave(bool orientationChanged) {
    if (orientationChanged && gm) co_await gm->OrientationChangeCorutine();
    if (settingsPanel) settingsPanel->Reload();
}

void SettingsOptionPanel::Update() {
    if (leaving) return;
    PanelControl::Update();
}

}  // namespace Spider
