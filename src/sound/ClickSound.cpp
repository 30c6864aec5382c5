#include "sound/ClickSound.h"

#include "core/GameManager.h"
#include "game/GameManagerSPDR.h"
#include "sound/SoundManager.h"

namespace Spider {

namespace {
// The existing click of a view, or a new one linked to the game manager.
ClickSound* Attach(engine::View* control, bool& isNew) {
    isNew = false;
    if (auto* existing = control->GetComponent<ClickSound>()) return existing;
    auto* sound = control->AddComponent<ClickSound>();
    sound->SetGameManagerLink();
    isNew = true;
    return sound;
}
}  // namespace

ClickSound* ClickSound::AddTo(engine::ButtonView* button) {
    if (!button) return nullptr;
    bool isNew = false;
    ClickSound* sound = Attach(button, isNew);
    // The component dies with the button, so the listener never outlives it.
    if (isNew) button->onClick.Add([sound] { sound->Play(); });
    return sound;
}

ClickSound* ClickSound::AddTo(engine::ToggleView* toggle) {
    if (!toggle) return nullptr;
    bool isNew = false;
    ClickSound* sound = Attach(toggle, isNew);
    if (isNew)
        toggle->onValueChanged.Add([sound](bool on) {
            if (on) sound->Play();
        });
    return sound;
}

void ClickSound::Play() const {
    if (gm && Game(gm)->soundManager) Game(gm)->soundManager->Click();
}

}  // namespace Spider
