#pragma once
// The cloud store of the statistics backup: a WebDAV folder (PUT, GET, MKCOL)
// named by the player's identifier under the address the player gave, over
// HTTPS with basic authentication. Each cloud key is one resource,
// "<address>/<player id>/<key>.json". Every call returns at once; its outcome
// arrives between frames through its notifications.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/GameComponent.h"
#include "engine/Event.h"

namespace Spider {

namespace net {
class HttpClient;
struct HttpRequest;
struct HttpResponse;
}  // namespace net

// The cloud record.
struct UserDataObject {
    std::string userID;
    std::string userName;
    std::string StatisticsString;
    std::string AchievementsString;
    std::string lastUpdate;  // "dd.MM.yyyy"
    // The fields of the record this game does not know (written by a newer
    // version), kept in their order so that a backup from here writes them back.
    nlohmann::ordered_json otherFields = nlohmann::ordered_json::object();

    // The record as JSON text: the five fields in their order, all texts, then the other fields.
    std::string ToJsonText() const;
    // Throws when the record is not an object or a field is not a text; a lacking field stays empty.
    static UserDataObject FromJson(const nlohmann::ordered_json& j);
    static UserDataObject FromJson(const nlohmann::json& j) { return FromJson(nlohmann::ordered_json(j)); }
};

// The text of a cloud key in the number-or-text form: a whole number as an
// integer, else a number as a floating-point number, else the text.
nlohmann::json NumberOrText(const std::string& text);
// A date in the record's form, "dd.MM.yyyy".
std::string RecordDate(int year, int month, int day);
// Today's local date in that form.
std::string TodayRecordDate();

// One statistic a restore writes: the value of key + rule.
struct StatisticsEntry {
    std::string key;
    std::string rule;
    int value = 0;
};
// Reads a statistics text for a restore. Every entry must be a statistic of
// the list (or a rule's heading) of one of `rules`, with a value from 0 up,
// each at most once; then the values it sets come back. Anything else gives
// none, with the first fault in *why.
std::optional<std::vector<StatisticsEntry>> ReadStatisticsText(const std::string& statistics,
                                                               const std::vector<std::string>& rules,
                                                               std::string* why = nullptr);

class CloudDataService : public core::GameComponent {
public:
    // NotSecure: the address is not https, and credentials never travel in the clear.
    enum class Failure { None, NoAddress, NotSecure, WrongCredentials, Unreachable, Refused, BadRecord };

    std::optional<UserDataObject> userData;
    bool dataIsLoaded = false;
    // cloudSaveEvent: a backup is in the cloud, both of its keys stored.
    // cloudUnreadableEvent: the stored record cannot be read (not JSON, fields
    // of the wrong kind, statistics a restore refuses); a backup may replace it.
    engine::Event<> cloudReadEvent, cloudSaveEvent, cloudErrorEvent, cloudNoDataEvent, cloudUnreadableEvent;
    // Why the last cloudErrorEvent was raised.
    Failure lastFailure = Failure::None;
    long lastStatus = 0;
    // The date of the backup the last cloudSaveEvent told of.
    std::string lastSavedDate;

    // The transfers used (the game manager's when null) and the time-out of each.
    net::HttpClient* client = nullptr;
    long timeoutMs = 10000;

    // Store key: a backup was started and neither confirmed nor shown failing yet.
    static constexpr const char* kSavePendingKey = "_CloudData_SavePending";

    // Signs in (anonymously, on the device) and makes a fresh userData of the
    // player; `done` hears whether that worked.
    void Initialize(const std::function<void(bool ok)>& done);
    // The player whose folder the backups go to: this device's identifier, or
    // the one it took when the player restored another device's backup. Never
    // taken from a record read from the cloud.
    const std::string& PlayerId() const { return playerId_; }
    // From now on this device is the player of `id` (kept by the sign-in too);
    // false, changing nothing, for a text that is no identifier.
    bool AdoptIdentifier(const std::string& id);

    // Reads one key; `done` gets the record, or none (after cloudNoDataEvent,
    // cloudUnreadableEvent or cloudErrorEvent).
    void RetrieveSpecificData(const std::string& key,
                              const std::function<void(std::optional<nlohmann::ordered_json>)>& done);
    // Reads "userData" into userData; raises cloudReadEvent when one was read
    // whole. A record that does not read leaves a fresh userData of the player
    // (with the fields this game does not know) and raises cloudUnreadableEvent.
    void LoadDataFromServer(const std::function<void()>& done = nullptr);
    void GetUserData(const std::function<void()>& done = nullptr) { LoadDataFromServer(done); }
    // Writes a key, overwriting what is stored; a refusal raises cloudErrorEvent.
    void ForceSaveObjectData(const std::string& key, const UserDataObject& record);
    void ForceSaveSingleData(const std::string& key, const std::string& text);
    // Backs up userData into the player's folder: makes the folder when it is
    // not there, then writes "userData" and "userName" side by side. Raises
    // cloudSaveEvent once both are stored, cloudErrorEvent when the cloud
    // refuses. The backup goes on when the screen closes; its outcome then
    // goes to the screen open at the time, and a failure nobody saw is told
    // the next time the screen opens (TakeUnconfirmedSave).
    void SaveDataToServer();
    // A backup is on its way (started on this screen or an earlier one).
    static bool SaveInFlight();
    // True once when the last backup started was never confirmed nor shown
    // failing (the screen or the game was closed before it was answered).
    static bool TakeUnconfirmedSave();

    // Replaces the statistics by those of the record, all in one commit, after
    // checking the whole text: only the statistics of the known rules, each in
    // its range. False, with the reason in *why and nothing changed, otherwise.
    bool RestoreStatistics(const UserDataObject& record, std::string* why = nullptr);
    // The rules whose statistics a record may hold.
    std::vector<std::string> KnownRules() const;

    // What a look into another player's folder found.
    enum class Lookup { Found, NotFound, Failed, BadRecord };
    // Reads the record kept under another player identifier (the backup of
    // another device). This device's record, dataIsLoaded and the four
    // notifications are left alone; a failure sets lastFailure and lastStatus.
    void RetrieveRecordOf(const std::string& playerId,
                          const std::function<void(Lookup, std::optional<UserDataObject>)>& done);

    // The player's folder and a key's resource, from the address in the store
    // (empty without one).
    std::string FolderUrl() const;
    std::string ResourceUrl(const std::string& key) const;
    // The same for the folder of any player identifier: empty unless it is one
    // (32 hexadecimal digits), which goes into the address escaped.
    static std::string FolderUrlOf(const std::string& playerId);
    static std::string ResourceUrlOf(const std::string& playerId, const std::string& key);

private:
    struct SaveJob;

    net::HttpClient* Client() const;
    // The request to the cloud with the stored credentials; when it cannot be
    // made (no address, no https) the reason.
    Failure MakeRequest(const std::string& method, const std::string& url, std::string body,
                        net::HttpRequest* out) const;
    // Sends a request; its answer is heard only while this service lives.
    Failure Send(const std::string& method, const std::string& url, std::string body,
                 std::function<void(const net::HttpResponse&)> done);
    // Sends, or raises cloudErrorEvent with the reason; true when sent.
    bool SendOrFail(const std::string& method, const std::string& url, std::string body,
                    std::function<void(const net::HttpResponse&)> done);
    void Fail(Failure why, long status = 0);
    // The stored record does not read: a fresh one of the player (keeping the
    // fields of `found` this game does not know) and cloudUnreadableEvent.
    void Unreadable(const std::string& why, const nlohmann::ordered_json& found);
    // A fresh record of the player.
    UserDataObject FreshRecord() const;
    // The failure an answer stands for (None for a success), with the status in *status.
    static Failure FailureOf(const net::HttpResponse& r, long* status);
    // Classifies an answer that is not a success and raises cloudErrorEvent; true when it was one.
    bool Failed(const net::HttpResponse& r);
    void Put(const std::string& key, const std::string& body, const std::string& shown);

    std::string playerId_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Spider
