#include "app/SceneFrame.h"

#include "core/FadeAnimator.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "core/SceneLoader.h"
#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "gallery/BackgroundControl.h"
#include "game/GameManagerSPDR.h"

namespace app {

using namespace engine;

bool TakeWindowShape() {
    auto* gm = core::GameManager::instance;
    auto* rt = Runtime::Instance();
    if (!gm || !rt) return false;
    const Vec2 px = rt->backend().WindowSize();
    if (px.x <= 0 || px.y <= 0) return false;
    const bool tall = px.y > px.x;
    if (gm->isPortrait == tall) return false;
    gm->isPortrait = tall;
    return true;
}

void BuildSceneFrame(Scene& scene, Color background, const std::function<void(View* content)>& fill) {
    TakeWindowShape();
    auto* gm = core::GameManager::instance;
    // The canvas follows the shape the layout is built for; an unlisted or
    // absent orientation setting leaves it as the scene has it.
    const int orientation = gm ? core::PlayerPrefs::GetInt("_Orientation", -1) : -1;
    if (gm && orientation >= 0 && orientation <= 2)
        scene.referenceResolution = gm->isPortrait ? Vec2{720, 1280} : Vec2{1280, 720};
    View* root = scene.root();
    auto* bg = root->AddChild<ImageView>("Background");
    bg->rect.Stretch();
    bg->color = background;
    bg->raycastTarget = false;
    if (gm && Spider::Game(gm)->contentManager) {
        bg->color = Color::White();
        bg->AddComponent<Spider::BackgroundControl>()->image = bg;
    }
    auto* content = root->AddChild<View>("AdaptiveCanvas");
    content->rect.Stretch();
    fill(content);
    auto* shade = root->AddChild<ImageView>("Shade");
    shade->rect.Stretch();
    auto* fade = shade->AddComponent<core::FadeAnimator>(shade, true);
    root->AddComponent<core::SceneLoader>(&scene, content, fade)->Awake();
}

ButtonView* AddButton(View* parent, const std::string& name, const std::string& caption, Vec2 size,
                      float fontSize) {
    auto* b = parent->AddChild<ButtonView>(name);
    b->rect.sizeDelta = size;
    b->color = Color{0.1f, 0.18f, 0.12f, 0.85f};
    auto* t = b->AddChild<TextView>(name + "Caption");
    t->text = caption;
    t->fontSize = fontSize;
    t->rect.Stretch();
    return b;
}

TextView* AddText(View* parent, const std::string& name, float size, Vec2 box, Vec2 at) {
    auto* t = parent->AddChild<TextView>(name);
    t->fontSize = size;
    t->rect.sizeDelta = box;
    t->rect.anchoredPosition = at;
    return t;
}

}  // namespace app
