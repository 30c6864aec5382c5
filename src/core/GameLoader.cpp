#include "core/GameLoader.h"

#include <algorithm>
#include <utility>

#include "core/FadeAnimator.h"
#include "core/GameManager.h"
#include "engine/Runtime.h"

namespace core {

void GameLoader::Initialize() {
    SetGameManagerLink();
    if (logoPanel && gm) {
        const float s = gm->isPortrait ? 3.0f : 1.0f;
        logoPanel->rect.scale = {s, s};
    }
}

void GameLoader::SetSliderPosition(float value) {
    slider.value = std::min(slider.maxValue, slider.value + value);
}

void GameLoader::LoadScene(const std::string& sceneName, CrossSceneParameters parameters) {
    StartCoroutine(LoadSceneRoutine(sceneName, std::move(parameters)));
}

engine::Routine GameLoader::LoadSceneRoutine(std::string sceneName, CrossSceneParameters parameters) {
    GameManager* g = gm ? gm : GameManager::instance;
    auto* runtime = engine::Runtime::Instance();
    // The loading screen gives way at once: the first scene fades in over it,
    // so that nothing stands between the start and the first table.
    const bool fromLoading = runtime && runtime->scenes().CurrentName() == "Loading";
    if (!fromLoading) {
        if (g && g->GetCurAnimation()) g->GetCurAnimation()->SetTrigger("ToBlack");
        co_await engine::Seconds(kFadeSeconds);
    }
    if (g) g->sceneLoadReported.Invoke(sceneName);
    auto* rt = engine::Runtime::Instance();
    if (!rt || !rt->scenes().LoadScene(sceneName)) co_return;
    // The scene is built on the next frame and finds its parameters here; the
    // one leaving is past reading its own.
    sceneParameters_ = std::move(parameters);
    auto loaded = [rt, sceneName] {
        return !rt->scenes().IsLoading() && rt->scenes().CurrentName() == sceneName;
    };
    co_await engine::WaitUntil(loaded);
}

void GameLoader::StartLoadMainMenu() {
    auto* rt = engine::Runtime::Instance();
    if (!rt) return;
    sceneParameters_ = {};
    rt->scenes().LoadScene(1);
    slider.value = 100;
}

}  // namespace core
