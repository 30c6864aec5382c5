#include "core/SceneLoader.h"

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"

namespace core {

SceneLoader::~SceneLoader() {
    // The scene goes away: the game manager must not keep pointing into it.
    if (GameManager* g = GameManager::instance) {
        if (g->GetCurScene() == this) g->SetCurrentScene(nullptr);
        if (g->GetCurAnimation() == fade_) g->SetCurrentAnimation(nullptr);
    }
}

void SceneLoader::Awake() {
    SetGameManagerLink();
    if (gm) {
        gm->SetCurrentScene(this);
        gm->SetCurrentAnimation(fade_);
    }
    if (!PlayerPrefs::HasKey("_Orientation")) return;  // both tables leave everything as set
    const int o = PlayerPrefs::GetInt("_Orientation");
    if (o < 0 || o > 2) return;  // an unlisted value leaves them too
    // The screen is laid out for the window's shape, which the setting asks
    // for but need not have: a window taller than wide gets the portrait
    // canvas and margins whatever orientation is chosen, a wider one those of
    // the landscape chosen (left when portrait is chosen).
    const bool portrait = gm ? gm->isPortrait : o == 0;
    const int shape = portrait ? 0 : o == 2 ? 2 : 1;
    if (scene_) scene_->referenceResolution = portrait ? engine::Vec2{720, 1280} : engine::Vec2{1280, 720};
    if (!adaptiveCanvas) return;
    auto& r = adaptiveCanvas->rect;
    engine::Vec2 offMin = r.OffsetMin(), offMax = r.OffsetMax();
    switch (shape) {
        case 0:
            offMax.y = -50;
            break;
        case 1:
            offMin.x = (gm && gm->isLeftHand) ? 40 : 0;
            offMax.x = 0;
            offMax.y = 10;
            break;
        default:
            offMin.x = 0;
            offMax.x = -40;
            offMax.y = 10;
            break;
    }
    r.SetOffsetMin(offMin);
    r.SetOffsetMax(offMax);
}

}  // namespace core
