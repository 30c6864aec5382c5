#pragma once
// The game's happenings as analytics events: games started and ended, screens
// opened, settings changed, adventure progress, level-ups, coins and errors.
// Each event is a name with text parameters; it goes into a bounded queue kept in
// the preference store's file and, once the player has said yes to the analytics'
// own question and an analytics address is set, out in batches over https to the
// analytics host (AnalyticsUploader). A no lets the waiting events go and keeps no
// more. The remote configuration switches the events on and off. Dates and event
// times come from the game clock (engine::GameClock).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GameComponent.h"
#include "engine/Event.h"
#include "services/AnalyticsQueue.h"
#include "services/AnalyticsUploader.h"

namespace core {
class GameManager;
}

namespace Spider {

class GameIndicators;

struct AnalyticsKey {
    // Counters and dates in the preference store.
    static constexpr const char* SessionID = "SessionID";
    static constexpr const char* GameID = "GameID";
    static constexpr const char* SessionGameCount = "SessionGameCount";
    static constexpr const char* FirstRunDate = "FirstRunDate";
    static constexpr const char* AdventureOpenID = "adventure_SessionID";
    static constexpr const char* AdventureMissionID = "adventure_MissionID";
    static constexpr const char* AdventureLastPointLevel = "adventure_LastPointLevel";
    // The visitor the analytics host knows this device as, before the sign-in gives
    // the player an identifier (16 hexadecimal digits).
    static constexpr const char* VisitorId = "_AnalyticsVisitorId";
    // The player's answer to the analytics' question: absent until asked, then 1
    // (yes, events may leave the device) or 0 (no). A setting the player can change.
    // The older "_HasConsented" answers nothing for the analytics: earlier versions
    // stored 1 there without asking anyone.
    static constexpr const char* Consent = "_AnalyticsConsent";
    // The texts of the question.
    static constexpr const char* ConsentQuestion = "Analytics_ConsentQuestion";

    // Parameters.
    static constexpr const char* dayAfterFirstRun = "dayAfterFirstRun";
    static constexpr const char* sessionID = "sessionID";
    static constexpr const char* gameId = "gameId";
    static constexpr const char* dealId = "dealId";
    static constexpr const char* rule = "rule";
    static constexpr const char* dffclt = "dffclt";
    static constexpr const char* result = "result";
    static constexpr const char* oneGameTime = "oneGameTime";
    static constexpr const char* settingKey = "settingKey";
    static constexpr const char* settingsOldValue = "settingsOldValue";
    static constexpr const char* settingsNewValue = "settingsNewValue";
    static constexpr const char* errorLogString = "errorLogString";
    static constexpr const char* errorType = "errorType";
    static constexpr const char* sessionGameCount = "sessionGameCount";
    static constexpr const char* adventure_OpenId = "adventure_OpenId";
    static constexpr const char* adventure_MissionId = "adventure_MissionId";
    static constexpr const char* adventure_Result = "adventure_Result";
    static constexpr const char* adventure_LastPointLevel = "adventure_LastPointLevel";
    static constexpr const char* adventure_BoardID = "adventure_BoardID";
    static constexpr const char* adventure_PointRow = "adventure_PointRow";
    static constexpr const char* adventure_MineResult = "adventure_MineResult";
    static constexpr const char* add_source = "add_source";
    static constexpr const char* userId = "userId";
    static constexpr const char* level = "level";
    static constexpr const char* addcoins = "addcoins";

    // Custom events.
    static constexpr const char* action_HowToPlayOpen = "HowToPlayOpen";
    static constexpr const char* action_StatisticsOpen = "StatisticsOpen";
    static constexpr const char* action_HintClick = "HintClick";
    static constexpr const char* action_UndoClick = "UndoClick";
    static constexpr const char* action_NewGameFromEndDialog = "NewGameFromEndDialog";
    static constexpr const char* action_UserDataCloudSave = "UserDataCloudSave";
    static constexpr const char* action_BoardMenu_OnSettings = "BoardMenu_OnSettings";
    static constexpr const char* action_BoardMenu_OnRedeal = "BoardMenu_OnRedeal";
    static constexpr const char* action_BoardMenu_OnHelp = "BoardMenu_OnHelp";
    static constexpr const char* action_BoardMenu_OnStatistics = "BoardMenu_OnStatistics";
    static constexpr const char* action_Profile_OnStartNewGame = "Profile_OnStartNewGame";
    static constexpr const char* action_Profile_OnQuite = "Profile_OnQuite";

    // The names of the events whose name the table leaves open.
    static constexpr const char* errors = "errors";
    static constexpr const char* levelUp = "LevelUp";
    static constexpr const char* currencyAccrual = "CurrencyAccrual";
};

class AnalyticsManager : public core::GameComponent {
public:
    // The parameters of the event being built, in their order.
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    Parameters parameters;

    bool isInitialized = false;
    bool isEnabled = false;             // _isAnalyticsEnable
    bool isCustomEventEnabled = false;  // _isAnalyticsCustomEventEnable
    bool isAdjustEnabled = false;       // _isAdjustEnable
    bool isDevToDevEnabled = false;     // _isDevToDevEnabled

    // Events kept while they cannot be sent; past this the oldest are dropped.
    static constexpr size_t kQueueCapacity = 1000;

    AnalyticsManager();
    ~AnalyticsManager() override;

    // Once: the link, the queue of the store, the switches of the configuration's
    // local copy (read before this manager listened), and the configuration's LoadEvent.
    void Initialize();
    // LoadEvent listener: copies the switches.
    void OnRemoteConfigApply();
    // Sends what is queued when allowed (every frame; costs nothing while idle).
    void Update() override;

    // ---- the events
    void CustomEventSingle(const std::string& name);
    void StartRandomDeal() { SingleGameStart("-1"); }
    void StartSavedDeal(const std::string& id) { SingleGameStart(id); }
    void SingleGameStart(const std::string& dealID);
    void SingleGameEnd(const std::string& rule, const std::string& dffclt, bool isWin,
                       const GameIndicators* indicators, bool isAdventure);
    void LaodSingleGame(const std::string& dealID);
    void SettingsChange(const std::string& key, const std::string& oldValue, const std::string& newValue);
    void LoadScene(const std::string& sceneName);
    void SessionEnd();
    void StartSession();
    void AdventureStartNewMission();
    void AdventureEndMission(bool isWin, const std::string& dfclt);
    void AdventureLoadGame();
    void AdventurePointDone(int row, const std::string& dealId, bool result);
    void LevelUP(int level);
    void AddCurrency(int coins);
    void ErrorEvent(const std::string& logString, const std::string& type);
    void InterstitialAdShow(const std::string& source);

    // Whole days since the first analytics use (0 on that day; -1 when it fails).
    int GetDayAfterFirstRun();

    // ---- the queue and the sending
    AnalyticsQueue* Queue() { return queue_.get(); }
    void UseQueue(std::unique_ptr<AnalyticsQueue> queue);
    AnalyticsUploader uploader;
    // Where the events go now: the settings' address and site, the player's visitor
    // id; an empty address while the player has not agreed or no address is set.
    AnalyticsEndpoint Endpoint();
    // The player's visitor id for the host: the sign-in's identifier made 16
    // hexadecimal digits, or the device's own random one before a sign-in. The
    // events carry this, never the player identifier itself.
    std::string VisitorId();
    // The 16 hexadecimal digits an identifier stands for (itself when it is such).
    static std::string VisitorIdOf(const std::string& playerId);

    // ---- the player's consent
    // Whether the player has answered the analytics' question, and said yes.
    static bool ConsentAsked();
    static bool HasConsented();
    // Stores the answer; a no lets the events waiting in the queue go.
    void SetConsent(bool yes);

    // The analytics of a game manager, or null.
    static AnalyticsManager* Of(core::GameManager* gm);

private:
    void Common();
    void Add(const char* key, const std::string& value) { parameters.emplace_back(key, value); }
    // Puts the event built in parameters into the queue; value is the event's number, if any.
    void Record(const std::string& category, const std::string& name, const std::string& value = "");
    // Runs body; a failure is reported with the tag as a warning.
    template <typename F>
    void Guarded(const char* tag, F&& body);
    double Now() const;
    static bool ConsentRefused();
    void DropQueued();

    std::unique_ptr<AnalyticsQueue> queue_;
    engine::Event<>::Handle loadHandle_ = 0;
    engine::Event<const std::string&>::Handle sceneHandle_ = 0;
    engine::Event<>::Handle quitHandle_ = 0;
    engine::Event<>::Handle levelHandle_ = 0;
    core::GameManager* listened_ = nullptr;
};

}  // namespace Spider
