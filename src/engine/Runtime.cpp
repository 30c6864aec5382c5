#include "engine/Runtime.h"

#include <algorithm>

#include "engine/Failure.h"
#include "engine/Log.h"

namespace engine {

namespace {
Runtime* g_runtime = nullptr;

// A listener of the application's events that fails is reported; the others still hear.
auto Reporter(const char* tag) {
    return [tag](std::exception_ptr e) { ReportFailure(nullptr, tag, e); };
}
}  // namespace

Runtime* Runtime::Instance() { return g_runtime; }

Runtime::Runtime(Backend& backend) : backend_(backend), persistent_(std::make_unique<View>("Persistent")) {
    previous_ = g_runtime;
    g_runtime = this;
}

Runtime::~Runtime() {
    // Scenes and persistent objects go first, while the scheduler still exists,
    // so their components can stop their routines.
    scenes_.UnloadCurrent();
    persistent_.reset();
    scheduler_.StopAll();
    g_runtime = previous_;
}

Vec2 Runtime::CanvasSize() const {
    const Scene* s = scenes_.Current();
    const Vec2 ref = s ? s->referenceResolution : Vec2{1280, 720};
    const Vec2 win = backend_.WindowSize();
    if (win.x <= 0 || win.y <= 0 || ref.x <= 0 || ref.y <= 0) return ref;
    // Expand: the whole reference area stays visible, the longer side grows.
    const float scale = std::min(win.x / ref.x, win.y / ref.y);
    return {win.x / scale, win.y / scale};
}

View* Runtime::SceneRoot() const { return scenes_.Current() ? scenes_.Current()->root() : nullptr; }

void Runtime::LayoutCanvas() {
    const Vec2 size = CanvasSize();
    if (View* root = SceneRoot()) root->SetRootRect({{0, 0}, size});
    persistent_->SetRootRect({{0, 0}, size});
}

void Runtime::Frame() {
    // Input of this frame.
    input_.BeginFrame();
    events_.clear();
    backend_.PollEvents(events_, CanvasSize());
    events_.insert(events_.end(), injected_.begin(), injected_.end());
    injected_.clear();
    for (const InputEvent& e : events_) {
        switch (e.kind) {
            case InputEvent::Kind::Quit:
                if (!quitting_) {
                    quitting_ = true;
                    onApplicationQuit.InvokeEach(Reporter("[onApplicationQuit]"));
                }
                break;
            case InputEvent::Kind::Pause:
                onApplicationPause.InvokeEach(Reporter("[onApplicationPause]"), true);
                break;
            case InputEvent::Kind::Resume:
                onApplicationPause.InvokeEach(Reporter("[onApplicationPause]"), false);
                break;
            default:
                input_.Process(e, SceneRoot());
                break;
        }
    }

    // A scene queued during the previous frame replaces the current one now.
    FlushDestroyed();
    scenes_.ApplyPending();
    LayoutCanvas();

    const double raw = backend_.FrameDelta();
    time_.unscaledDeltaTime = raw;
    time_.deltaTime = raw * time_.timeScale;
    time_.unscaledTime += raw;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    persistent_->UpdateTree();
    if (View* root = SceneRoot()) root->UpdateTree();
    // The keys the screens left go to the keyboard focus.
    focus_.HandleKeys(input_, SceneRoot());
    scheduler_.Tick(time_.deltaTime, time_.unscaledDeltaTime);

    persistent_->LayoutTree();
    if (View* root = SceneRoot()) root->LayoutTree();
    FlushDestroyed();
    // Views may have come, gone or moved under a mouse that did not move.
    input_.UpdateHover(SceneRoot());
    focus_.Refresh(SceneRoot());

    drawList_.Clear();
    if (View* root = SceneRoot()) root->DrawTree(drawList_);
    focus_.Draw(drawList_);
    persistent_->DrawTree(drawList_);
    backend_.Present(drawList_, CanvasSize());
    backend_.WaitForNextFrame(time_.targetFrameRate);
}

void Runtime::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

bool Runtime::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Frame();
    }
    return pred();
}

void Runtime::QueueDestroy(View* v) {
    if (!v) return;
    v->SetActive(false);
    if (std::find(toDestroy_.begin(), toDestroy_.end(), v) == toDestroy_.end()) toDestroy_.push_back(v);
}

void Runtime::OnViewDestroyed(const View* v) {
    input_.Forget(v);
    focus_.Forget(v);
    toDestroy_.erase(std::remove(toDestroy_.begin(), toDestroy_.end(), v), toDestroy_.end());
}

void Runtime::FlushDestroyed() {
    while (!toDestroy_.empty()) {
        std::vector<View*> batch;
        batch.swap(toDestroy_);
        // A view queued together with one of its ancestors goes with the ancestor.
        std::vector<View*> tops;
        for (View* v : batch) {
            bool underAnother = false;
            for (View* o : batch)
                if (o != v)
                    for (View* p = v->parent(); p; p = p->parent())
                        if (p == o) underAnother = true;
            if (!underAnother) tops.push_back(v);
        }
        for (View* v : tops) {
            auto owned = v->Detach();  // destroyed here, with its subtree
        }
    }
}

}  // namespace engine
