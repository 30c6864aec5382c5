#pragma once
// Scenes are built by name from factories that the application registers.
// Loading a scene is queued and happens at the start of the next frame, so no
// view is destroyed while its own handler runs. Objects under the runtime's
// persistent root survive every scene change.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/View.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name);
    const std::string& name() const { return name_; }
    View* root() const { return root_.get(); }
    // The canvas scaler: the scene is laid out at this size and scaled to the window.
    Vec2 referenceResolution{1280, 720};

private:
    std::string name_;
    std::unique_ptr<View> root_;
};

class SceneManager {
public:
    using Factory = std::function<void(Scene&)>;

    // Scenes are also numbered in the order they are registered (the build list).
    void Register(const std::string& name, Factory factory);
    bool Has(const std::string& name) const;
    // Forgets a scene (a test of a game without one of its screens).
    void Unregister(const std::string& name);
    const std::vector<std::string>& BuildList() const { return buildList_; }

    // Queues the scene; false (and nothing queued) for an unknown name.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    bool IsLoading() const { return pending_.has_value(); }
    const std::string& PendingName() const;

    Scene* Current() const { return current_.get(); }
    std::string CurrentName() const { return current_ ? current_->name() : std::string(); }

    // Replaces the current scene with the queued one (the runtime calls it
    // between frames). Answers true when a scene was loaded.
    bool ApplyPending();
    void UnloadCurrent();

    Event<const std::string&> sceneLoaded;

private:
    std::map<std::string, Factory> factories_;
    std::vector<std::string> buildList_;
    std::optional<std::string> pending_;
    std::unique_ptr<Scene> current_;
};

}  // namespace engine
