#pragma once
// The spine of the game: exactly one game manager exists from the first frame
// to the end of the run, surviving every scene change. It starts the managers
// in order while the loading bar advances, decides the first scene, and applies
// the orientation, the left-hand layout and the frame-rate policy.
//
// The managers themselves belong to the game's components: the game's own
// manager, derived from this one, holds the links to them, creates them and runs
// their start-up in InitManagers. The shell names none of them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ErrorReporter.h"
#include "core/EventManager.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/View.h"

namespace core {

class GameLoader;
class SceneLoader;
class FadeAnimator;
class Parameters;
class AppReviewManager;

// Assets every scene may use: the five localization files and the template of
// every card object.
struct Links {
    std::string common_localization;
    std::string game_localization;
    std::string cloudData_localization;
    std::string dialog_localization;
    std::string profile_localization;
    std::function<std::unique_ptr<engine::View>()> cardTemplate;
};

class GameManager : public engine::Behaviour {
public:
    GameManager();
    ~GameManager() override;

    static GameManager* instance;

    GameLoader* loader = nullptr;
    EventManager* eventManager = nullptr;
    AppReviewManager* appReviewManager = nullptr;
    FadeAnimator* _animation = nullptr;
    Parameters* parameters = nullptr;
    Links links;
    engine::View* AdaptiveCanvas = nullptr;
    engine::Scene* canvasScaler = nullptr;
    SceneLoader* _currentScene = nullptr;
    bool isDark = false;
    bool isPortrait = false;
    bool isLeftHand = false;
    bool isFirstRun = false;       // cleared once the board's help has been shown
    bool startedFirstRun = false;  // this run of the game was its very first
    std::string build;
    bool isTest = false;

    // The failure reporter (the game's error handler once it exists).
    ErrorReporter* errorReporter = nullptr;
    // Raised with the scene name when a scene change is reported (analytics listens).
    engine::Event<const std::string&> sceneLoadReported;
    // Raised when the application is about to quit (analytics ends the session).
    engine::Event<> sessionEnded;

    // Start-up, run when the game manager is created. Answers false when this
    // one was discarded because another game manager exists.
    bool Awake();
    virtual void InitManagers();
    void CheckFirstRun();
    void SetOrientation();
    void SetMainHand();
    void SetFrameRate(bool isFrameRateSensitive);
    engine::Routine LanguageChangeCorutine();
    // The orientation change of the settings screen: black, 0.25 s, then apply.
    engine::Routine OrientationChangeCorutine();
    // The first picture of the deck with that name, or none.
    static std::optional<std::string> GetCardSprite(const std::vector<std::string>& deck,
                                                    const std::string& name);

    void SetCurrentScene(SceneLoader* scene);
    SceneLoader* GetCurScene() const { return _currentScene; }
    void SetCurrentAnimation(FadeAnimator* animation) { _animation = animation; }
    FadeAnimator* GetCurAnimation() const { return _animation; }

    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    // Reports a failure through the error handler (or the log before it exists).
    void Report(const std::string& tag, const std::string& trace, int logType);

    // Managers are components of the game manager's view and live as long as it.
    template <typename T, typename... A>
    T* CreateManager(A&&... args) {
        return view()->AddComponent<T>(std::forward<A>(args)...);
    }

    // True once the first-run check has started the board's scene change.
    bool firstSceneStarted = false;
    // True once every step of start-up ran (a failure leaves it false).
    bool startupFinished = false;

protected:
    // The game layer makes its managers here (before any of them starts)...
    virtual void CreateManagers() {}
    // ...starts the anonymous sign-in in the background...
    virtual void StartSignIn() {}
    // ...and reloads the localized texts on a language change.
    virtual void ReloadLocalization() {}
    bool discarded_ = false;

private:
    std::unique_ptr<EventManager> ownedEvents_;
    engine::Event<bool>::Handle pauseHandle_ = 0;
    engine::Event<>::Handle quitHandle_ = 0;
    bool reportsFailures_ = false;  // the scheduler's error handler is ours
};

}  // namespace core
