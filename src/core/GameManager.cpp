#include "core/GameManager.h"

#include "core/AppSettings.h"
#include "core/FadeAnimator.h"
#include "core/GameLoader.h"
#include "core/PlayerPrefs.h"
#include "core/SceneLoader.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace core {

GameManager* GameManager::instance = nullptr;

GameManager::GameManager() : ownedEvents_(std::make_unique<EventManager>()) {
    eventManager = ownedEvents_.get();
}

GameManager::~GameManager() {
    if (auto* rt = engine::Runtime::Instance()) {
        rt->onApplicationPause.Remove(pauseHandle_);
        rt->onApplicationQuit.Remove(quitHandle_);
        if (reportsFailures_) rt->scheduler().SetErrorHandler(engine::Scheduler::TaggedErrorHandler());
    }
    if (instance == this) instance = nullptr;
}

void GameManager::Report(const std::string& tag, const std::string& trace, int logType) {
    if (errorReporter)
        errorReporter->HandleException(tag, trace, logType);
    else
        engine::Log::Error(tag + " " + trace);
}

bool GameManager::Awake() {
    // 1. Only one game manager: a second one is discarded.
    if (instance && instance != this) {
        discarded_ = true;
        return false;
    }
    instance = this;
    build = AppSettings::Current().build;
    isTest = AppSettings::Current().isTest;
    if (auto* rt = engine::Runtime::Instance()) {
        pauseHandle_ = rt->onApplicationPause.Add([this](bool p) { OnApplicationPause(p); });
        quitHandle_ = rt->onApplicationQuit.Add([this] { OnApplicationQuit(); });
        // Whatever escapes a routine, a frame update, an input handler or a
        // button's listener is reported as an error under its owner's tag, and
        // the game goes on.
        rt->scheduler().SetErrorHandler(engine::Scheduler::TaggedErrorHandler(
            [this](const void*, const std::string& tag, std::exception_ptr error) {
                std::string message;
                try {
                    std::rethrow_exception(error);
                } catch (...) {
                    message = CurrentExceptionMessage();
                }
                Report(tag, message, LogError);
            }));
        reportsFailures_ = true;
    }
    try {
        loader = CreateManager<GameLoader>();
        CreateManagers();
        SetOrientation();
        loader->Initialize();
        loader->SetSliderPosition(5);
        StartSignIn();  // runs in the background; start-up does not wait for it
        InitManagers();
        startupFinished = true;
    } catch (...) {
        // Start-up stops where it was; the loading screen stays with what started.
        Report("[GameManager]", CurrentExceptionMessage(), LogError);
    }
    return true;
}

void GameManager::InitManagers() {
    SetMainHand();
    CheckFirstRun();
}

void GameManager::CheckFirstRun() {
    const std::string versionKey = "isFirstRun" + AppSettings::Current().version;
    bool startBoard = false;
    if (!PlayerPrefs::HasKey("isFirstRun")) {
        isFirstRun = true;
        startedFirstRun = true;
        startBoard = true;
    } else if (PlayerPrefs::HasKey(versionKey)) {
        isFirstRun = false;
        startBoard = true;
    } else {
        // The first run after an update: the loading screen opens the main menu.
        isFirstRun = false;
    }
    if (startBoard && loader) {
        firstSceneStarted = true;
        loader->LoadScene("Board");
    }
    PlayerPrefs::SetBool("isFirstRun", false);
    PlayerPrefs::SetBool(versionKey, false);
}

void GameManager::SetOrientation() {
    auto* rt = engine::Runtime::Instance();
    auto apply = [&](engine::ScreenOrientation o, bool portrait) {
        isPortrait = portrait;
        if (rt) rt->platform().SetOrientation(o);
    };
    if (!PlayerPrefs::HasKey("_Orientation")) {
        apply(engine::ScreenOrientation::LandscapeLeft, false);
        return;
    }
    switch (PlayerPrefs::GetInt("_Orientation")) {
        case 0:
            apply(engine::ScreenOrientation::Portrait, true);
            break;
        case 1:
            apply(engine::ScreenOrientation::LandscapeLeft, false);
            break;
        case 2:
            apply(engine::ScreenOrientation::LandscapeRight, false);
            break;
        default:
            break;  // unlisted: everything stays as it is
    }
}

void GameManager::SetMainHand() {
    isLeftHand = PlayerPrefs::GetInt("_LeftHand") != 0;
    eventManager->OrientationChangeAnnounce();
}

void GameManager::SetFrameRate(bool isFrameRateSensitive) {
    int rate = 10;
    if (isFrameRateSensitive) rate = PlayerPrefs::GetBool("_PowerSavings") ? 30 : 60;
    if (auto* rt = engine::Runtime::Instance()) rt->time().targetFrameRate = rate;
}

engine::Routine GameManager::LanguageChangeCorutine() {
    if (_animation) _animation->SetTrigger("FromBlack");
    co_await engine::Seconds(0.2);
    ReloadLocalization();
    eventManager->LanguageChangeAnnounce();
}

engine::Routine GameManager::OrientationChangeCorutine() {
    if (_animation) _animation->SetTrigger("Black");
    co_await engine::Seconds(0.25);
    SetOrientation();
}

std::optional<std::string> GameManager::GetCardSprite(const std::vector<std::string>& deck,
                                                      const std::string& name) {
    for (const auto& picture : deck)
        if (picture == name) return picture;
    return std::nullopt;
}

void GameManager::SetCurrentScene(SceneLoader* scene) {
    _currentScene = scene;
    canvasScaler = scene ? scene->scene() : nullptr;
    AdaptiveCanvas = scene ? scene->adaptiveCanvas : nullptr;
}

void GameManager::OnApplicationPause(bool paused) {
    engine::Log::Info(std::string("OnApplicationPause ") + (paused ? "True" : "False"));
}

void GameManager::OnApplicationQuit() {
    engine::Log::Info("OnApplicationQuit ");
    sessionEnded.Invoke();
    if (auto* rt = engine::Runtime::Instance()) rt->platform().Quit();
}

}  // namespace core
