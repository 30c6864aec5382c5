#pragma once
// The engine's one runtime: the game loop and everything it drives.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Backend.h"
#include "engine/Draw.h"
#include "engine/Event.h"
#include "engine/Focus.h"
#include "engine/Input.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/View.h"

namespace engine {

class Runtime {
public:
    explicit Runtime(Backend& backend);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime in use, or null when none exists (plain unit tests).
    static Runtime* Instance();

    Scheduler& scheduler() { return scheduler_; }
    InputSystem& input() { return input_; }
    FocusSystem& focus() { return focus_; }
    SceneManager& scenes() { return scenes_; }
    Time& time() { return time_; }
    Backend& backend() { return backend_; }
    Platform& platform() { return backend_.platform(); }
    Audio& audio() { return backend_.audio(); }
    // Views here survive scene changes (the game manager lives here).
    View* persistentRoot() { return persistent_.get(); }

    // One frame: input, a queued scene change, updates, routines, layout,
    // destruction of dropped views, drawing, and the wait for the next frame.
    void Frame();
    void RunFrames(int count);
    // Runs frames until the predicate holds or maxFrames have run; true when it held.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames);

    // The canvas size of the current scene (its reference resolution widened
    // or heightened to the window's shape).
    Vec2 CanvasSize() const;
    View* SceneRoot() const;

    // Destroys the view at the end of the frame.
    void QueueDestroy(View* v);
    // Every view tells the runtime when it goes away.
    void OnViewDestroyed(const View* v);
    // Delivers an event as if the backend had reported it (the automation interface).
    void Inject(const InputEvent& e) { injected_.push_back(e); }

    Event<bool> onApplicationPause;  // true on pause
    Event<> onApplicationQuit;
    bool quitting() const { return quitting_; }
    const DrawList& lastDrawList() const { return drawList_; }

private:
    void FlushDestroyed();
    void LayoutCanvas();

    Backend& backend_;
    Scheduler scheduler_;
    InputSystem input_;
    FocusSystem focus_;
    SceneManager scenes_;
    Time time_;
    std::unique_ptr<View> persistent_;
    std::vector<View*> toDestroy_;
    std::vector<InputEvent> injected_;
    std::vector<InputEvent> events_;
    DrawList drawList_;
    bool quitting_ = false;
    Runtime* previous_ = nullptr;
};

}  // namespace engine
