#include "engine/Scene.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)), root_(std::make_unique<View>("Canvas")) {}

void SceneManager::Register(const std::string& name, Factory factory) {
    if (!factories_.count(name)) buildList_.push_back(name);
    factories_[name] = std::move(factory);
}

bool SceneManager::Has(const std::string& name) const { return factories_.count(name) > 0; }

void SceneManager::Unregister(const std::string& name) {
    factories_.erase(name);
    buildList_.erase(std::remove(buildList_.begin(), buildList_.end(), name), buildList_.end());
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!Has(name)) {
        Log::Error("LoadScene: no scene named '" + name + "'");
        return false;
    }
    pending_ = name;
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) return false;
    return LoadScene(buildList_[buildIndex]);
}

const std::string& SceneManager::PendingName() const {
    static const std::string none;
    return pending_ ? *pending_ : none;
}

bool SceneManager::ApplyPending() {
    if (!pending_) return false;
    const std::string name = *pending_;
    pending_.reset();
    UnloadCurrent();
    auto scene = std::make_unique<Scene>(name);
    Scene* raw = scene.get();
    current_ = std::move(scene);
    factories_.at(name)(*raw);
    sceneLoaded.Invoke(name);
    return true;
}

void SceneManager::UnloadCurrent() {
    // Destroy the old scene before the new one is built: its components stop
    // their routines and let go of the managers' events.
    current_.reset();
}

}  // namespace engine
